/*
 * Builds, reads back and blends rotations held as quaternions. Euler angles become a product of
 * three single-axis turns, and eulerAngles undoes that same order through matrix elements. Since q
 * and -q are the same rotation, blending and measuring first settle on the sign that gives the
 * shorter arc. Directions or quaternions with no usable length lead to a fixed fallback, so that
 * no division by zero spreads NaN.
 */
#include "engine/core/Quaternion.h"

#include <algorithm>

namespace engine {

namespace {

Quaternion AxisRotation(int axis, float degrees) {
    // A quaternion holds half the angle: 90 degrees about axis 1 gives (0, 0.7071, 0, 0.7071). The
    // axis must be 0, 1 or 2, as 3 would overwrite w.
    const float half = degrees * Mathf::Deg2Rad * 0.5f;
    Quaternion q{0.0f, 0.0f, 0.0f, std::cos(half)};
    q[axis] = std::sin(half);
    return q;
}

// Degrees wrapped into [0, 360); a value that rounds up to 360 wraps to 0.
float WrapDegrees(double degrees) {
    double d = std::fmod(degrees, 360.0);
    // fmod keeps the sign, so -90 arrives here as -90 and becomes 270.
    if (d < 0.0) d += 360.0;
    float f = static_cast<float>(d);
    return f >= 360.0f ? 0.0f : f;
}

} // namespace

Quaternion Quaternion::Euler(float xDegrees, float yDegrees, float zDegrees) {
    return AxisRotation(1, yDegrees) * AxisRotation(0, xDegrees) * AxisRotation(2, zDegrees);
}

Vector3 Quaternion::eulerAngles() const {
    // Read the angles back from the rotation matrix of R = Ry * Rx * Rz, in double so that round trips hold.
    const Quaternion q = Normalize(*this);
    // The matrix formulas below hold only for unit length, hence the normalising first.
    const double qx = q.x, qy = q.y, qz = q.z, qw = q.w;
    const double m00 = 1.0 - 2.0 * (qy * qy + qz * qz);
    const double m02 = 2.0 * (qx * qz + qw * qy);
    const double m10 = 2.0 * (qx * qy + qw * qz);
    const double m11 = 1.0 - 2.0 * (qx * qx + qz * qz);
    const double m12 = 2.0 * (qy * qz - qw * qx);
    const double m20 = 2.0 * (qx * qz - qw * qy);
    const double m22 = 1.0 - 2.0 * (qx * qx + qy * qy);
    // Rounding can push the sine slightly past 1, where asin gives NaN.
    const double sinX = std::clamp(-m12, -1.0, 1.0);
    const double rad2deg = 180.0 / 3.14159265358979323846;
    double ax, ay, az;
    // The limit lies about 0.06 degrees from vertical. Past it, the four elements used for Y and Z
    // all shrink with the cosine of X, and atan2 would read mostly rounding noise.
    if (std::fabs(sinX) < 0.9999995) {
        ax = std::asin(sinX);
        ay = std::atan2(m02, m22);
        az = std::atan2(m10, m11);
    } else {
        // Looking straight up or down: Y and Z turn about the same axis, so put it all in Y.
        ax = sinX > 0.0 ? 3.14159265358979323846 / 2.0 : -3.14159265358979323846 / 2.0;
        ay = std::atan2(-m20, m00);
        az = 0.0;
    }
    return {WrapDegrees(ax * rad2deg), WrapDegrees(ay * rad2deg), WrapDegrees(az * rad2deg)};
}

void Quaternion::ToAngleAxis(float& angleDegrees, Vector3& axis) const {
    Quaternion q = Normalize(*this);
    // Making w non-negative keeps the angle within 180: a turn of 270 about +Y is reported as 90
    // about -Y.
    if (q.w < 0.0f) q = {-q.x, -q.y, -q.z, -q.w};
    angleDegrees = 2.0f * std::acos(Mathf::Clamp(q.w, -1.0f, 1.0f)) * Mathf::Rad2Deg;
    const float s = std::sqrt(Mathf::Max(0.0f, 1.0f - q.w * q.w));
    // With almost no turn there is no axis to recover, so a fixed one is returned instead of
    // dividing by nearly zero.
    axis = s > 1e-6f ? Vector3{q.x / s, q.y / s, q.z / s} : Vector3::right;
}

Quaternion Quaternion::AngleAxis(float angleDegrees, Vector3 axis) {
    const Vector3 n = axis.normalized();
    if (n.sqrMagnitude() == 0.0f) return identity;
    const float half = angleDegrees * Mathf::Deg2Rad * 0.5f;
    const float s = std::sin(half);
    return {n.x * s, n.y * s, n.z * s, std::cos(half)};
}

float Quaternion::Angle(Quaternion a, Quaternion b) {
    const float dot = Mathf::Min(std::fabs(Dot(a, b)), 1.0f);
    // Rotations closer than about 0.16 degrees count as equal, the same tolerance as operator==.
    return dot > 1.0f - 1e-6f ? 0.0f : std::acos(dot) * 2.0f * Mathf::Rad2Deg;
}

Quaternion Quaternion::Inverse(Quaternion q) {
    const float n = Dot(q, q);
    if (n <= 0.0f) return identity;
    // Dividing by the squared length makes this a true inverse for other lengths too: (0, 0, 0, 2)
    // gives w = 0.5.
    return {-q.x / n, -q.y / n, -q.z / n, q.w / n};
}

Quaternion Quaternion::Normalize(Quaternion q) {
    const float m = std::sqrt(Dot(q, q));
    if (m < 1e-20f) return identity;
    return {q.x / m, q.y / m, q.z / m, q.w / m};
}

Quaternion Quaternion::LerpUnclamped(Quaternion a, Quaternion b, float t) {
    if (Dot(a, b) < 0.0f) b = {-b.x, -b.y, -b.z, -b.w};
    return Normalize({a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t, a.w + (b.w - a.w) * t});
}

Quaternion Quaternion::SlerpUnclamped(Quaternion a, Quaternion b, float t) {
    a = Normalize(a);
    b = Normalize(b);
    float cosTheta = Dot(a, b);
    if (cosTheta < 0.0f) {
        b = {-b.x, -b.y, -b.z, -b.w};
        cosTheta = -cosTheta;
    }
    // Nearly the same rotation: the arc is flat enough for a linear blend.
    if (cosTheta > 0.9995f) return LerpUnclamped(a, b, t);
    // The cosine is between 0 and 0.9995 here, so the sine is at least about 0.03 and can be
    // divided by.
    const float theta = std::acos(cosTheta);
    const float sinTheta = std::sin(theta);
    const float wa = std::sin((1.0f - t) * theta) / sinTheta;
    const float wb = std::sin(t * theta) / sinTheta;
    return Normalize({a.x * wa + b.x * wb, a.y * wa + b.y * wb, a.z * wa + b.z * wb, a.w * wa + b.w * wb});
}

Quaternion Quaternion::RotateTowards(Quaternion from, Quaternion to, float maxDegreesDelta) {
    const float angle = Angle(from, to);
    // Also avoids dividing by zero below, and lands exactly on the target.
    if (angle == 0.0f) return to;
    // At 90 degrees apart with a step of 30, t is 1/3. The cap at 1 prevents overshoot; a negative
    // step turns away from the target.
    return SlerpUnclamped(from, to, Mathf::Min(1.0f, maxDegreesDelta / angle));
}

Quaternion Quaternion::FromBasis(Vector3 r, Vector3 u, Vector3 f) {
    // Matrix element m[row][col] with columns right, up, forward.
    const float m00 = r.x, m01 = u.x, m02 = f.x;
    const float m10 = r.y, m11 = u.y, m12 = f.y;
    const float m20 = r.z, m21 = u.z, m22 = f.z;
    // Each branch takes a root for a component that is well away from zero, then divides by s,
    // four times that component. The identity has trace 3, so s = 4 and w = 1; a half turn about Y
    // has trace -1 and goes to the m11 branch, where y = 1.
    const float trace = m00 + m11 + m22;
    Quaternion q;
    if (trace > 0.0f) {
        const float s = std::sqrt(trace + 1.0f) * 2.0f;
        q = {(m21 - m12) / s, (m02 - m20) / s, (m10 - m01) / s, 0.25f * s};
    } else if (m00 > m11 && m00 > m22) {
        const float s = std::sqrt(1.0f + m00 - m11 - m22) * 2.0f;
        q = {0.25f * s, (m01 + m10) / s, (m02 + m20) / s, (m21 - m12) / s};
    } else if (m11 > m22) {
        const float s = std::sqrt(1.0f + m11 - m00 - m22) * 2.0f;
        q = {(m01 + m10) / s, 0.25f * s, (m12 + m21) / s, (m02 - m20) / s};
    } else {
        const float s = std::sqrt(1.0f + m22 - m00 - m11) * 2.0f;
        q = {(m02 + m20) / s, (m12 + m21) / s, 0.25f * s, (m10 - m01) / s};
    }
    return Normalize(q);
}

Quaternion Quaternion::LookRotation(Vector3 forward, Vector3 up) {
    const Vector3 f = forward.normalized();
    if (f.sqrMagnitude() == 0.0f) return identity;
    const Vector3 r = Vector3::Cross(up, f).normalized();
    // Up parallel to forward: any roll will do, take the shortest turn from +Z.
    if (r.sqrMagnitude() == 0.0f) return FromToRotation(Vector3::forward, f);
    // Up is computed again from the other two axes, since the up passed in need not be
    // perpendicular to forward.
    return FromBasis(r, Vector3::Cross(f, r), f);
}

Quaternion Quaternion::FromToRotation(Vector3 from, Vector3 to) {
    const Vector3 a = from.normalized();
    const Vector3 b = to.normalized();
    if (a.sqrMagnitude() == 0.0f || b.sqrMagnitude() == 0.0f) return identity;
    const float dot = Vector3::Dot(a, b);
    if (dot >= 1.0f - 1e-6f) return identity;
    if (dot <= -1.0f + 1e-6f) {
        // Opposite directions: half a turn about any axis perpendicular to from.
        Vector3 axis = Vector3::Cross(a, Vector3::right);
        // When from lies along X the first cross product vanishes, so Y is used instead.
        if (axis.sqrMagnitude() < 1e-6f) axis = Vector3::Cross(a, Vector3::up);
        return AngleAxis(180.0f, axis);
    }
    const Vector3 c = Vector3::Cross(a, b);
    // This sum points at the half-angle quaternion without any trigonometry: for perpendicular
    // directions the cross product has length 1 and w is 1, and normalising makes both 0.7071.
    // Opposite directions would make all four parts vanish, so they are handled above.
    return Normalize({c.x, c.y, c.z, 1.0f + dot});
}

} // namespace engine
