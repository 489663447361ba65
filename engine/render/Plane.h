#pragma once

#include "engine/core/Mathf.h"
#include "engine/render/Ray.h"

namespace engine {

// The points p with normal·p + distance = 0. The normal is kept at unit length; a normal shorter
// than 0.00001 reads as the zero vector (and then no ray meets the plane).
struct Plane {
    Vector3 normal;
    float distance = 0.0f;

    Plane() = default;
    Plane(Vector3 inNormal, float d) : normal(inNormal.normalized()), distance(d) {}
    Plane(Vector3 inNormal, Vector3 point) : normal(inNormal.normalized()), distance(-Vector3::Dot(normal, point)) {}

    float GetDistanceToPoint(Vector3 p) const { return Vector3::Dot(normal, p) + distance; }
    bool GetSide(Vector3 p) const { return GetDistanceToPoint(p) > 0.0f; }

    // Where the ray meets the plane: true with the distance along the ray when it meets it in front of
    // its origin. Parallel rays give false and 0; a plane behind the origin gives false and a distance <= 0.
    bool Raycast(const Ray& ray, float& enter) const {
        const float along = Vector3::Dot(ray.direction, normal);
        if (Mathf::Approximately(along, 0.0f)) {
            enter = 0.0f;
            return false;
        }
        enter = -(Vector3::Dot(ray.origin, normal) + distance) / along;
        return enter > 0.0f;
    }

    // The meeting point, or the zero vector when the ray is parallel or meets the plane at a distance <= 0
    // (the convention the touch and scenery code relies on).
    Vector3 HitPointOrZero(const Ray& ray) const {
        float enter = 0.0f;
        return Raycast(ray, enter) ? ray.GetPoint(enter) : Vector3::zero;
    }
};

} // namespace engine
