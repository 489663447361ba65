/*
 * Computes determinants and inverses, and builds transform and projection matrices. Determinant
 * and inverse share one cofactor routine and narrow to float at the end. TRS writes the rotated,
 * scaled axes into the first three columns, and rotation() reads those columns back with their
 * lengths removed.
 */
#include "engine/core/Matrix4x4.h"

namespace engine {

namespace {

// Cofactors of the 4x4 matrix, in double so that inverting a TRS of ordinary magnitudes stays accurate.
void Cofactors(const float* f, double* inv) {
    // Widening the inputs first makes the products below double; multiplying the floats directly
    // would round each product to float.
    double a[16];
    for (int i = 0; i < 16; ++i) a[i] = f[i];
    // The results are stored already transposed, in the same column-major layout as the input, so
    // dividing each entry by the determinant gives the inverse directly.
    inv[0] = a[5] * a[10] * a[15] - a[5] * a[11] * a[14] - a[9] * a[6] * a[15] + a[9] * a[7] * a[14] +
             a[13] * a[6] * a[11] - a[13] * a[7] * a[10];
    inv[4] = -a[4] * a[10] * a[15] + a[4] * a[11] * a[14] + a[8] * a[6] * a[15] - a[8] * a[7] * a[14] -
             a[12] * a[6] * a[11] + a[12] * a[7] * a[10];
    inv[8] = a[4] * a[9] * a[15] - a[4] * a[11] * a[13] - a[8] * a[5] * a[15] + a[8] * a[7] * a[13] +
             a[12] * a[5] * a[11] - a[12] * a[7] * a[9];
    inv[12] = -a[4] * a[9] * a[14] + a[4] * a[10] * a[13] + a[8] * a[5] * a[14] - a[8] * a[6] * a[13] -
              a[12] * a[5] * a[10] + a[12] * a[6] * a[9];
    inv[1] = -a[1] * a[10] * a[15] + a[1] * a[11] * a[14] + a[9] * a[2] * a[15] - a[9] * a[3] * a[14] -
             a[13] * a[2] * a[11] + a[13] * a[3] * a[10];
    inv[5] = a[0] * a[10] * a[15] - a[0] * a[11] * a[14] - a[8] * a[2] * a[15] + a[8] * a[3] * a[14] +
             a[12] * a[2] * a[11] - a[12] * a[3] * a[10];
    inv[9] = -a[0] * a[9] * a[15] + a[0] * a[11] * a[13] + a[8] * a[1] * a[15] - a[8] * a[3] * a[13] -
             a[12] * a[1] * a[11] + a[12] * a[3] * a[9];
    inv[13] = a[0] * a[9] * a[14] - a[0] * a[10] * a[13] - a[8] * a[1] * a[14] + a[8] * a[2] * a[13] +
              a[12] * a[1] * a[10] - a[12] * a[2] * a[9];
    inv[2] = a[1] * a[6] * a[15] - a[1] * a[7] * a[14] - a[5] * a[2] * a[15] + a[5] * a[3] * a[14] +
             a[13] * a[2] * a[7] - a[13] * a[3] * a[6];
    inv[6] = -a[0] * a[6] * a[15] + a[0] * a[7] * a[14] + a[4] * a[2] * a[15] - a[4] * a[3] * a[14] -
             a[12] * a[2] * a[7] + a[12] * a[3] * a[6];
    inv[10] = a[0] * a[5] * a[15] - a[0] * a[7] * a[13] - a[4] * a[1] * a[15] + a[4] * a[3] * a[13] +
              a[12] * a[1] * a[7] - a[12] * a[3] * a[5];
    inv[14] = -a[0] * a[5] * a[14] + a[0] * a[6] * a[13] + a[4] * a[1] * a[14] - a[4] * a[2] * a[13] -
              a[12] * a[1] * a[6] + a[12] * a[2] * a[5];
    inv[3] = -a[1] * a[6] * a[11] + a[1] * a[7] * a[10] + a[5] * a[2] * a[11] - a[5] * a[3] * a[10] -
             a[9] * a[2] * a[7] + a[9] * a[3] * a[6];
    inv[7] = a[0] * a[6] * a[11] - a[0] * a[7] * a[10] - a[4] * a[2] * a[11] + a[4] * a[3] * a[10] +
             a[8] * a[2] * a[7] - a[8] * a[3] * a[6];
    inv[11] = -a[0] * a[5] * a[11] + a[0] * a[7] * a[9] + a[4] * a[1] * a[11] - a[4] * a[3] * a[9] -
              a[8] * a[1] * a[7] + a[8] * a[3] * a[5];
    inv[15] = a[0] * a[5] * a[10] - a[0] * a[6] * a[9] - a[4] * a[1] * a[10] + a[4] * a[2] * a[9] + a[8] * a[1] * a[6] -
              a[8] * a[2] * a[5];
}

} // namespace

float Matrix4x4::determinant() const {
    double inv[16];
    Cofactors(m, inv);
    // Expands along the first column, m[0] to m[3], paired with the first row of the transposed
    // cofactors. For a pure scale of (2, 3, 4) this is 2 * 12 = 24.
    return static_cast<float>(m[0] * inv[0] + m[1] * inv[4] + m[2] * inv[8] + m[3] * inv[12]);
}

Matrix4x4 Matrix4x4::inverse() const {
    double inv[16];
    Cofactors(m, inv);
    const double det = m[0] * inv[0] + m[1] * inv[4] + m[2] * inv[8] + m[3] * inv[12];
    // A scale of 0 on one axis ends here with determinant 0, as do matrices holding NaN or
    // infinity. The zero test is exact, so a nearly singular matrix is still divided and can give
    // very large entries.
    if (det == 0.0 || !std::isfinite(det)) return zero;
    Matrix4x4 r;
    for (int i = 0; i < 16; ++i) r.m[i] = static_cast<float>(inv[i] / det);
    return r;
}

Quaternion Matrix4x4::rotation() const {
    // Each column of a TRS matrix is a rotated axis times its scale, so normalizing leaves the
    // axis alone: (0, 2, 0) becomes (0, 1, 0).
    return Quaternion::FromBasis(Vector3(GetColumn(0)).normalized(), Vector3(GetColumn(1)).normalized(),
                                 Vector3(GetColumn(2)).normalized());
}

Matrix4x4 Matrix4x4::TRS(Vector3 p, Quaternion q, Vector3 s) {
    // The products below form a pure rotation only for a unit quaternion.
    q = Quaternion::Normalize(q);
    const float xx = q.x * q.x, yy = q.y * q.y, zz = q.z * q.z;
    const float xy = q.x * q.y, xz = q.x * q.z, yz = q.y * q.z;
    const float wx = q.w * q.x, wy = q.w * q.y, wz = q.w * q.z;
    Matrix4x4 r;
    // Scaling whole columns means a point is scaled first, then rotated, then moved. A quarter
    // turn about Z has zz = wz = 0.5, so with s.x = 2 the first column is (0, 2, 0).
    r.SetColumn(0, Vector4{1.0f - 2.0f * (yy + zz), 2.0f * (xy + wz), 2.0f * (xz - wy), 0.0f} * s.x);
    r.SetColumn(1, Vector4{2.0f * (xy - wz), 1.0f - 2.0f * (xx + zz), 2.0f * (yz + wx), 0.0f} * s.y);
    r.SetColumn(2, Vector4{2.0f * (xz + wy), 2.0f * (yz - wx), 1.0f - 2.0f * (xx + yy), 0.0f} * s.z);
    r.SetColumn(3, Vector4{p.x, p.y, p.z, 1.0f});
    return r;
}

Matrix4x4 Matrix4x4::Perspective(float fovYDegrees, float aspect, float zNear, float zFar) {
    // Cotangent of half the vertical angle: 90 degrees gives 1, and an aspect of 2 then halves the
    // horizontal factor to 0.5.
    const float f = 1.0f / std::tan(fovYDegrees * Mathf::Deg2Rad * 0.5f);
    Matrix4x4 r;
    r(0, 0) = f / aspect;
    r(1, 1) = f;
    // These two terms map the near plane to -1 and the far plane to 1 after the division by w.
    // With zNear 1 and zFar 3 they are -2 and -3: z = -1 gives -1 / 1, and z = -3 gives 3 / 3. The
    // planes must differ.
    r(2, 2) = (zFar + zNear) / (zNear - zFar);
    r(2, 3) = 2.0f * zFar * zNear / (zNear - zFar);
    // Makes w equal to -z, so dividing by it shrinks distant points. Element (3, 3) must stay 0,
    // which is why r starts as the zero matrix and not identity.
    r(3, 2) = -1.0f;
    return r;
}

Matrix4x4 Matrix4x4::Ortho(float left, float right, float bottom, float top, float zNear, float zFar) {
    // Starting from identity keeps w at 1, so no perspective division takes effect. Opposite
    // bounds must differ, since each difference is a divisor.
    Matrix4x4 r = identity;
    r(0, 0) = 2.0f / (right - left);
    r(1, 1) = 2.0f / (top - bottom);
    // Negative because the view looks down -Z: z = -zNear maps to -1 and z = -zFar to 1.
    r(2, 2) = -2.0f / (zFar - zNear);
    // Recentres the range: for left 0 and right 800 the scale is 0.0025 and the offset -1, so x =
    // 800 lands on 1.
    r(0, 3) = -(right + left) / (right - left);
    r(1, 3) = -(top + bottom) / (top - bottom);
    r(2, 3) = -(zFar + zNear) / (zFar - zNear);
    return r;
}

} // namespace engine
