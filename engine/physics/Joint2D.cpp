/*
 * Ties a joint component to the physics world, which makes and holds the Box2D joint. Enabling
 * registers the component, and disabling or destroying it takes it out. The joint is made lazily:
 * Live asks the world to build what is due, and Remake drops the present joint so that the next
 * build uses the new settings.
 */
#include "engine/physics/Joint2D.h"

#include "engine/core/Reflect.h"
#include "engine/physics/PhysicsWorld2D.h"
#include "engine/physics/Rigidbody2D.h"

namespace engine {

ENGINE_REGISTER(Joint2D);

void Joint2D::Reflect(ClassBuilder<Component>& b) {
    b.Field("connectedBody", &Joint2D::connectedBody_).Field("enableCollision", &Joint2D::enableCollision_);
}

Joint2D::~Joint2D() {
    // Existing does not create a world, so destroying a joint never brings one up.
    if (PhysicsWorld2D* w = PhysicsWorld2D::Existing(); w && registered_) w->Unregister(this);
}

void Joint2D::OnEnable() { PhysicsWorld2D::Get().Register(this); }

void Joint2D::OnDisable() { PhysicsWorld2D::Get().Unregister(this); }

Rigidbody2D* Joint2D::attachedRigidbody() const { return GetComponent<Rigidbody2D>(); }

void Joint2D::SetConnectedBody(Rigidbody2D* body) {
    connectedBody_ = body;
    Remake();
}

void Joint2D::SetEnableCollision(bool enable) {
    enableCollision_ = enable;
    Remake();
}

bool Joint2D::isJoined() const { return Live() != nullptr; }

b2Joint* Joint2D::Live() const {
    if (!joint_ && registered_) PhysicsWorld2D::Get().EnsureStructure();
    return joint_;
}

void Joint2D::Remake() {
    if (registered_) PhysicsWorld2D::Get().RemoveJoint(this);
}

const Transform* Joint2D::connectedTransform() const {
    Rigidbody2D* rb = connectedBody_.get();
    return rb ? rb->transform() : nullptr;
}

} // namespace engine
