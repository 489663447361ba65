#pragma once

#include "engine/core/Quaternion.h"
#include "engine/core/Vector4.h"

namespace engine {

// 4x4 float matrix stored column-major (element (row, col) at m[col * 4 + row]), acting on column vectors.
// Projections follow the OpenGL clip conventions: the view looks down -Z and depth maps to [-1, 1].
struct Matrix4x4 {
    float m[16] = {};

    constexpr Matrix4x4() = default;
    constexpr Matrix4x4(Vector4 c0, Vector4 c1, Vector4 c2, Vector4 c3)
        : m{c0.x, c0.y, c0.z, c0.w, c1.x, c1.y, c1.z, c1.w, c2.x, c2.y, c2.z, c2.w, c3.x, c3.y, c3.z, c3.w} {}

    static const Matrix4x4 identity, zero;

    constexpr float operator()(int row, int col) const { return m[col * 4 + row]; }
    constexpr float& operator()(int row, int col) { return m[col * 4 + row]; }

    constexpr Vector4 GetColumn(int c) const { return {m[c * 4], m[c * 4 + 1], m[c * 4 + 2], m[c * 4 + 3]}; }
    constexpr void SetColumn(int c, Vector4 v) {
        m[c * 4] = v.x, m[c * 4 + 1] = v.y, m[c * 4 + 2] = v.z, m[c * 4 + 3] = v.w;
    }
    constexpr Vector4 GetRow(int r) const { return {m[r], m[4 + r], m[8 + r], m[12 + r]}; }
    constexpr void SetRow(int r, Vector4 v) { m[r] = v.x, m[4 + r] = v.y, m[8 + r] = v.z, m[12 + r] = v.w; }
    constexpr Vector3 GetPosition() const { return {m[12], m[13], m[14]}; }

    constexpr Matrix4x4 operator*(const Matrix4x4& b) const {
        Matrix4x4 r;
        for (int c = 0; c < 4; ++c)
            for (int row = 0; row < 4; ++row)
                r(row, c) = (*this)(row, 0) * b(0, c) + (*this)(row, 1) * b(1, c) + (*this)(row, 2) * b(2, c) +
                            (*this)(row, 3) * b(3, c);
        return r;
    }
    constexpr Vector4 operator*(Vector4 v) const {
        return {m[0] * v.x + m[4] * v.y + m[8] * v.z + m[12] * v.w, m[1] * v.x + m[5] * v.y + m[9] * v.z + m[13] * v.w,
                m[2] * v.x + m[6] * v.y + m[10] * v.z + m[14] * v.w,
                m[3] * v.x + m[7] * v.y + m[11] * v.z + m[15] * v.w};
    }
    // Exact comparison, element by element.
    constexpr bool operator==(const Matrix4x4& o) const {
        for (int i = 0; i < 16; ++i)
            if (m[i] != o.m[i]) return false;
        return true;
    }
    constexpr bool operator!=(const Matrix4x4& o) const { return !(*this == o); }

    // Full projective transform: divides by the resulting w (left undivided when w is 0).
    constexpr Vector3 MultiplyPoint(Vector3 p) const {
        const Vector4 r = *this * Vector4{p.x, p.y, p.z, 1.0f};
        if (r.w == 0.0f) return {r.x, r.y, r.z};
        return {r.x / r.w, r.y / r.w, r.z / r.w};
    }
    // Affine transform of a point: the bottom row is ignored.
    constexpr Vector3 MultiplyPoint3x4(Vector3 p) const {
        return {m[0] * p.x + m[4] * p.y + m[8] * p.z + m[12], m[1] * p.x + m[5] * p.y + m[9] * p.z + m[13],
                m[2] * p.x + m[6] * p.y + m[10] * p.z + m[14]};
    }
    // Direction: no translation.
    constexpr Vector3 MultiplyVector(Vector3 v) const {
        return {m[0] * v.x + m[4] * v.y + m[8] * v.z, m[1] * v.x + m[5] * v.y + m[9] * v.z,
                m[2] * v.x + m[6] * v.y + m[10] * v.z};
    }

    constexpr Matrix4x4 transpose() const {
        Matrix4x4 r;
        for (int row = 0; row < 4; ++row)
            for (int c = 0; c < 4; ++c) r(c, row) = (*this)(row, c);
        return r;
    }
    float determinant() const;
    // General inverse; a singular matrix gives the zero matrix.
    Matrix4x4 inverse() const;
    // Rotation of the upper 3x3 with the scale divided out (meaningful for TRS matrices).
    Quaternion rotation() const;
    Vector3 lossyScale() const {
        return {Vector3(GetColumn(0)).magnitude(), Vector3(GetColumn(1)).magnitude(),
                Vector3(GetColumn(2)).magnitude()};
    }

    static Matrix4x4 TRS(Vector3 position, Quaternion rotation, Vector3 scale);
    static Matrix4x4 Translate(Vector3 v) { return TRS(v, Quaternion::identity, Vector3::one); }
    static Matrix4x4 Rotate(Quaternion q) { return TRS(Vector3::zero, q, Vector3::one); }
    static Matrix4x4 Scale(Vector3 s) { return TRS(Vector3::zero, Quaternion::identity, s); }
    static Matrix4x4 Inverse(const Matrix4x4& a) { return a.inverse(); }
    static Matrix4x4 Transpose(const Matrix4x4& a) { return a.transpose(); }
    static Matrix4x4 Perspective(float fovYDegrees, float aspect, float zNear, float zFar);
    static Matrix4x4 Ortho(float left, float right, float bottom, float top, float zNear, float zFar);
    // Places an object at from with +Z toward to (a TRS, not a view matrix).
    static Matrix4x4 LookAt(Vector3 from, Vector3 to, Vector3 up) {
        return TRS(from, Quaternion::LookRotation(to - from, up), Vector3::one);
    }
};

inline constexpr Matrix4x4 Matrix4x4::identity{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}};
inline constexpr Matrix4x4 Matrix4x4::zero{};

} // namespace engine
