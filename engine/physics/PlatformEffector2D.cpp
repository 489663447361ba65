/*
 * Ties the component's enabled state and lifetime to the physics world: enabling announces an
 * effector, while disabling or destruction reports this one gone.
 */
#include "engine/physics/PlatformEffector2D.h"

#include "engine/core/Reflect.h"
#include "engine/physics/PhysicsWorld2D.h"

namespace engine {

ENGINE_REGISTER(PlatformEffector2D);

void PlatformEffector2D::Reflect(ClassBuilder<Component>& b) {
    b.Field("useOneWay", &PlatformEffector2D::useOneWay)
        .Field("surfaceArc", &PlatformEffector2D::surfaceArc)
        .Field("rotationalOffset", &PlatformEffector2D::rotationalOffset);
}

PlatformEffector2D::~PlatformEffector2D() {
    // With no world left there is nothing to notify, so destruction skips the call.
    if (PhysicsWorld2D* w = PhysicsWorld2D::Existing()) w->EffectorGone(this);
}

void PlatformEffector2D::OnEnable() { PhysicsWorld2D::Get().EffectorAdded(); }

void PlatformEffector2D::OnDisable() { PhysicsWorld2D::Get().EffectorGone(this); }

} // namespace engine
