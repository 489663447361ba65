#pragma once

#include "engine/core/Component.h"
#include "engine/core/Enum.h"
#include "engine/core/Vector2.h"

class b2Body;

namespace engine {

enum class RigidbodyType2D { Dynamic = 0, Kinematic = 1, Static = 2 };

// Flags; combinations are written as numbers in data (5 = FreezePositionX | FreezeRotation).
enum class RigidbodyConstraints2D {
    None = 0,
    FreezePositionX = 1,
    FreezePositionY = 2,
    FreezePosition = 3,
    FreezeRotation = 4,
    FreezeAll = 7,
};
constexpr RigidbodyConstraints2D operator|(RigidbodyConstraints2D a, RigidbodyConstraints2D b) {
    return static_cast<RigidbodyConstraints2D>(static_cast<int>(a) | static_cast<int>(b));
}
constexpr bool HasFlag(RigidbodyConstraints2D set, RigidbodyConstraints2D flag) {
    return (static_cast<int>(set) & static_cast<int>(flag)) == static_cast<int>(flag);
}

enum class ForceMode2D { Force = 0, Impulse = 1 };
enum class CollisionDetectionMode2D { Discrete = 0, Continuous = 1 };

} // namespace engine

ENGINE_ENUM_NAMES(engine::RigidbodyType2D, {engine::RigidbodyType2D::Dynamic, "Dynamic"},
                  {engine::RigidbodyType2D::Kinematic, "Kinematic"}, {engine::RigidbodyType2D::Static, "Static"});
ENGINE_ENUM_NAMES(engine::RigidbodyConstraints2D, {engine::RigidbodyConstraints2D::None, "None"},
                  {engine::RigidbodyConstraints2D::FreezePositionX, "FreezePositionX"},
                  {engine::RigidbodyConstraints2D::FreezePositionY, "FreezePositionY"},
                  {engine::RigidbodyConstraints2D::FreezePosition, "FreezePosition"},
                  {engine::RigidbodyConstraints2D::FreezeRotation, "FreezeRotation"},
                  {engine::RigidbodyConstraints2D::FreezeAll, "FreezeAll"});
ENGINE_ENUM_NAMES(engine::CollisionDetectionMode2D, {engine::CollisionDetectionMode2D::Discrete, "Discrete"},
                  {engine::CollisionDetectionMode2D::Continuous, "Continuous"});

namespace engine {

// A 2D body: the object's position (x, y) and rotation about z are simulated. Colliders on this
// object and on its descendants (down to the next body) move with it. Settings can be changed at
// any time, also before the body exists in the simulation (an inactive object keeps them).
class Rigidbody2D : public Component {
    ENGINE_CLASS(Rigidbody2D, Component)

public:
    ~Rigidbody2D() override;

    RigidbodyType2D bodyType() const { return bodyType_; }
    void SetBodyType(RigidbodyType2D type);
    bool isKinematic() const { return bodyType_ == RigidbodyType2D::Kinematic; }
    void SetIsKinematic(bool kinematic) {
        SetBodyType(kinematic ? RigidbodyType2D::Kinematic : RigidbodyType2D::Dynamic);
    }

    // Mass is set, not derived from collider sizes; inertia follows the colliders' shapes.
    float mass() const { return mass_; }
    void SetMass(float mass);
    float gravityScale() const { return gravityScale_; }
    void SetGravityScale(float scale);
    float drag() const { return drag_; }
    void SetDrag(float drag);
    float angularDrag() const { return angularDrag_; }
    void SetAngularDrag(float drag);

    Vector2 velocity() const;
    void SetVelocity(Vector2 v);
    // Degrees per second, counter-clockwise.
    float angularVelocity() const;
    void SetAngularVelocity(float degreesPerSecond);

    // Frozen axes keep their coordinate through every step; code may still move them.
    RigidbodyConstraints2D constraints() const { return constraints_; }
    void SetConstraints(RigidbodyConstraints2D constraints);
    bool freezeRotation() const { return HasFlag(constraints_, RigidbodyConstraints2D::FreezeRotation); }
    void SetFreezeRotation(bool freeze);

    // A body that is not simulated is out of the world: no motion, no contacts, no query hits.
    bool simulated() const { return simulated_; }
    void SetSimulated(bool simulated);
    CollisionDetectionMode2D collisionDetectionMode() const { return collisionDetection_; }
    void SetCollisionDetectionMode(CollisionDetectionMode2D mode);

    // The body's place; writing it moves the object at once and keeps the velocity.
    Vector2 position() const;
    void SetPosition(Vector2 p);
    // Degrees about z.
    float rotation() const;
    void SetRotation(float degrees);
    // Reaches the position (rotation) during the next step, pushing what is in the way.
    void MovePosition(Vector2 p);
    void MoveRotation(float degrees);

    // A force acts during the next step only; an impulse changes the velocity at once.
    void AddForce(Vector2 force, ForceMode2D mode = ForceMode2D::Force);
    void AddForceAtPosition(Vector2 force, Vector2 worldPoint, ForceMode2D mode = ForceMode2D::Force);
    void AddTorque(float torque, ForceMode2D mode = ForceMode2D::Force);

    bool IsAwake() const;
    bool IsSleeping() const { return !IsAwake(); }
    void WakeUp();
    void Sleep();

    void OnEnable() override;
    void OnDisable() override;

    static void Reflect(ClassBuilder<Component>& b);

private:
    friend class PhysicsWorld2D;
    b2Body* Body() const; // creates pending bodies first

    RigidbodyType2D bodyType_ = RigidbodyType2D::Dynamic;
    float mass_ = 1.0f;
    float gravityScale_ = 1.0f;
    float drag_ = 0.0f;
    float angularDrag_ = 0.05f;
    RigidbodyConstraints2D constraints_ = RigidbodyConstraints2D::None;
    bool simulated_ = true;
    CollisionDetectionMode2D collisionDetection_ = CollisionDetectionMode2D::Discrete;
    // Motion while no body exists; loaded from data as the starting motion.
    Vector2 velocity_;
    float angularVelocity_ = 0.0f;

    // ---- owned by the physics world ----
    b2Body* body_ = nullptr;
    bool registered_ = false;
    bool typeSwitched_ = false; // since the last overlap pass
    Vector2 pendingForce_;
    float pendingTorque_ = 0.0f;
    Vector2 syncedPosition_; // the transform's pose as last written or read
    float syncedAngle_ = 0.0f;
    bool moveRequested_ = false;
    Vector2 moveTarget_;
    bool rotateRequested_ = false;
    float rotateTarget_ = 0.0f;
    Vector2 preStepPosition_;
    float preStepAngle_ = 0.0f;
    Vector2 restoreVelocity_;
    float restoreAngularVelocity_ = 0.0f;
};

} // namespace engine
