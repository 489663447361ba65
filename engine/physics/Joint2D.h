#pragma once

#include "engine/core/Component.h"
#include "engine/core/Vector2.h"

class b2Body;
class b2Joint;
class b2World;

namespace engine {

class Rigidbody2D;

// Base of the 2D joints. A joint binds the Rigidbody2D on its own object to the connected body,
// or to a fixed point of the world when there is none. It acts while both bodies are in the
// world; when either leaves (deactivated, destroyed) the joint waits and is made again when
// they are back. Changing a setting that Box2D cannot change in place remakes the joint.
class Joint2D : public Component {
    ENGINE_CLASS(Joint2D, Component)

public:
    ~Joint2D() override;

    Rigidbody2D* attachedRigidbody() const;
    Rigidbody2D* connectedBody() const { return connectedBody_.get(); }
    void SetConnectedBody(Rigidbody2D* body);
    // Whether the two joined bodies still collide with each other.
    bool enableCollision() const { return enableCollision_; }
    void SetEnableCollision(bool enable);
    // True while the joint acts in the simulation.
    bool isJoined() const;

    void OnEnable() override;
    void OnDisable() override;

    static void Reflect(ClassBuilder<Component>& b);

protected:
    // Box2D's body A is the connected body (or the world's fixed body), B this object's body.
    virtual b2Joint* Create(b2World& world, b2Body* connected, b2Body* own) = 0;
    // The live joint, made first when it is due; none while it cannot act.
    b2Joint* Live() const;
    void Remake();
    const Transform* connectedTransform() const;

private:
    friend class PhysicsWorld2D;

    Ref<Rigidbody2D> connectedBody_;
    bool enableCollision_ = false;

    // ---- owned by the physics world ----
    b2Joint* joint_ = nullptr;
    bool registered_ = false;
};

} // namespace engine
