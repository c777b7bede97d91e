#include "platform/math/Quaternion.h"
#include "platform/math/Mathf.h"

#include <algorithm>
#include <cmath>
#include <glm/gtx/quaternion.hpp>

namespace Engine::Quaternions {

Quaternion Euler(const Vector3& d) { return Euler(d.x, d.y, d.z); }

Quaternion Euler(float x, float y, float z) {
    const Quaternion qx = glm::angleAxis(x * Mathf::Deg2Rad, Vector3{1, 0, 0});
    const Quaternion qy = glm::angleAxis(y * Mathf::Deg2Rad, Vector3{0, 1, 0});
    const Quaternion qz = glm::angleAxis(z * Mathf::Deg2Rad, Vector3{0, 0, 1});
    return qy * qx * qz;   // z applied first, y last
}

Quaternion AngleAxis(float degrees, const Vector3& axis) {
    return glm::angleAxis(degrees * Mathf::Deg2Rad, Vectors::Normalized(axis));
}

Vector3 ToEuler(const Quaternion& q) {
    // Inverse of qy * qx * qz: read the rotation matrix R = Ry Rx Rz.
    const glm::mat3 m = glm::mat3_cast(glm::normalize(q));
    // GLM is column-major: m[col][row].
    const float sinX = -m[2][1];
    const float cosX = std::sqrt(m[2][0] * m[2][0] + m[2][2] * m[2][2]);
    // atan2 keeps x exact right up to the poles, where asin loses half the digits.
    const float x = std::atan2(sinX, cosX);
    float y, z;
    if (cosX > 1e-3f) {
        y = std::atan2(m[2][0], m[2][2]);
        z = std::atan2(m[0][1], m[1][1]);
    } else {   // within 0.06 degrees of gimbal lock: y and z turn about one axis, fold z into y
        y = std::atan2(-m[0][2], m[0][0]);
        z = 0.f;
    }
    return {Mathf::NormalizeAngle(x * Mathf::Rad2Deg), Mathf::NormalizeAngle(y * Mathf::Rad2Deg),
            Mathf::NormalizeAngle(z * Mathf::Rad2Deg)};
}

Quaternion LookRotation(const Vector3& forward, const Vector3& up) {
    const Vector3 f = Vectors::Normalized(forward);
    if (glm::dot(f, f) < 1e-10f) return identity;
    Vector3 r = glm::cross(up, f);   // left-handed: right = up x forward
    if (glm::dot(r, r) < 1e-10f) r = glm::cross(std::fabs(f.y) < 0.99f ? Vectors::up : Vectors::right, f);
    r = glm::normalize(r);
    const Vector3 u = glm::cross(f, r);
    glm::mat3 m;
    m[0] = r;
    m[1] = u;
    m[2] = f;
    return glm::normalize(glm::quat_cast(m));
}

Quaternion FromToRotation(const Vector3& from, const Vector3& to) {
    return glm::rotation(Vectors::Normalized(from), Vectors::Normalized(to));
}

float Angle(const Quaternion& a, const Quaternion& b) {
    const float d = std::fabs(glm::dot(glm::normalize(a), glm::normalize(b)));
    return d > 0.999999f ? 0.f : 2.f * std::acos(Mathf::Clamp(d, 0.f, 1.f)) * Mathf::Rad2Deg;
}

Quaternion SlerpUnclamped(const Quaternion& a, const Quaternion& b, float t) {
    return glm::normalize(glm::slerp(a, glm::dot(a, b) < 0.f ? -b : b, t));
}

Quaternion Slerp(const Quaternion& a, const Quaternion& b, float t) {
    return SlerpUnclamped(a, b, Mathf::Clamp01(t));
}

Quaternion RotateTowards(const Quaternion& from, const Quaternion& to, float maxDegrees) {
    const float angle = Angle(from, to);
    if (angle == 0.f) return to;
    return SlerpUnclamped(from, to, std::min(1.f, maxDegrees / angle));
}

}  // namespace Engine::Quaternions
