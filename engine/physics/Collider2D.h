#pragma once

#include "engine/core/Bounds.h"
#include "engine/core/Component.h"
#include "engine/core/Vector2.h"
#include "engine/physics/Affine2D.h"
#include "engine/physics/TransformChain.h"

#include <vector>

class b2Body;
class b2Fixture;

namespace engine {

class PlatformEffector2D;
class Rigidbody2D;
class ShapeSink;

// Base of the 2D colliders. A collider joins the nearest enabled Rigidbody2D on its object or an
// ancestor; without one it is static and follows its object's moves before each step. The shape
// is in the object's local space: it turns with the object's z rotation and grows with its scale.
class Collider2D : public Component {
    ENGINE_CLASS(Collider2D, Component)

public:
    ~Collider2D() override;

    Vector2 offset() const { return offset_; }
    void SetOffset(Vector2 offset);
    // A trigger reports overlaps and pushes nothing.
    bool isTrigger() const { return isTrigger_; }
    void SetIsTrigger(bool trigger);
    // Mixed as Box2D does: friction by geometric mean, bounciness by maximum.
    float friction() const { return friction_; }
    void SetFriction(float friction);
    float bounciness() const { return bounciness_; }
    void SetBounciness(float bounciness);

    // The body this collider moves with, none when static.
    Rigidbody2D* attachedRigidbody() const;
    // World box around the shape; empty (zero size at the object) when the collider is not in the world.
    Bounds bounds() const;
    bool OverlapPoint(Vector2 worldPoint) const;

    void OnEnable() override;
    void OnDisable() override;

    static void Reflect(ClassBuilder<Component>& b);

protected:
    // Adds the collider's pieces in its own local 2D space (offset applied here).
    virtual void AppendShapes(ShapeSink& sink) const = 0;
    // Setters of shape fields call this: the pieces are rebuilt before the next step or query.
    void ShapeChanged();

private:
    friend class PhysicsWorld2D;
    void EnsureInWorld() const;

    Vector2 offset_;
    bool isTrigger_ = false;
    float friction_ = 0.4f;
    float bounciness_ = 0.0f;

    // ---- owned by the physics world ----
    bool registered_ = false;
    bool shapeDirty_ = true;
    Rigidbody2D* attached_ = nullptr;
    b2Body* ownBody_ = nullptr; // static body of a collider without a Rigidbody2D
    std::vector<b2Fixture*> fixtures_;
    PlatformEffector2D* effector_ = nullptr;
    uint64_t bodyEpoch_ = 0; // of the world when the body was last looked for
    uint64_t effectorEpoch_ = 0;
    int layer_ = 0;
    TransformChain chain_;
    Affine2D frame_;             // the map the static pieces were built with, turn taken out
    Vector3 bodyScale_;          // the body object's lossy scale the attached pieces were built with
    bool toldStretched_ = false; // the error about a stretched round piece is given once
};

} // namespace engine
