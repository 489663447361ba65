#pragma once

#include "engine/core/Object.h"
#include "engine/core/Vector2.h"

#include <vector>

namespace engine {

class Collider2D;
class Rigidbody2D;
class GameObject;
class Transform;

// One point of a touching contact, seen from the collider that receives the callback.
struct ContactPoint2D {
    Vector2 point;
    // Points from the other collider toward the receiving one (up, for a box resting on ground).
    Vector2 normal;
    float separation = 0.0f; // negative while overlapping
    float normalImpulse = 0.0f;
    float tangentImpulse = 0.0f;
};

// A collision as the receiving collider sees it.
struct Collision2D {
    Ref<Collider2D> collider;      // the other collider
    Ref<Collider2D> otherCollider; // the receiver's own collider
    Ref<Rigidbody2D> rigidbody;    // the other collider's body, if it has one
    Ref<Rigidbody2D> otherRigidbody;
    std::vector<ContactPoint2D> contacts; // empty on exit
    // Velocity of the other body minus that of the receiver's body (bodiless colliders stand still).
    Vector2 relativeVelocity;
    // False while the contact is switched off for this step (a one-way platform passed from below).
    bool enabled = true;

    // The other side: its body's object when it has a body, else its collider's object.
    GameObject* gameObject() const;
    Transform* transform() const;
    int contactCount() const { return static_cast<int>(contacts.size()); }
    // None-safe: an index out of range gives a zero point.
    ContactPoint2D GetContact(int index) const;
};

} // namespace engine
