/*
 * Ties a collider's life and settings to the physics world. Enabling registers it and disabling
 * unregisters it; setters only mark the shape dirty, and queries first have the world bring its
 * structure up to date. The fixtures the queries read are filled in by the world, not here.
 */
#include "engine/physics/Collider2D.h"

#include "engine/core/Reflect.h"
#include "engine/physics/PhysicsWorld2D.h"

namespace engine {

ENGINE_REGISTER(Collider2D);

void Collider2D::Reflect(ClassBuilder<Component>& b) {
    b.Field("offset", &Collider2D::offset_)
        .Field("isTrigger", &Collider2D::isTrigger_)
        .Field("friction", &Collider2D::friction_)
        .Field("bounciness", &Collider2D::bounciness_);
}

Collider2D::~Collider2D() {
    // The world may already be gone at this point, so Existing is checked for null where the other
    // methods use Get.
    if (PhysicsWorld2D* w = PhysicsWorld2D::Existing(); w && registered_) w->Unregister(this);
}

void Collider2D::OnEnable() { PhysicsWorld2D::Get().Register(this); }

void Collider2D::OnDisable() { PhysicsWorld2D::Get().Unregister(this); }

void Collider2D::ShapeChanged() {
    // Set even while unregistered, so a change made then is not lost; only a registered collider
    // needs to alert the world.
    shapeDirty_ = true;
    if (registered_) PhysicsWorld2D::Get().MarkStructureDirty();
}

void Collider2D::SetOffset(Vector2 offset) {
    offset_ = offset;
    ShapeChanged();
}

void Collider2D::SetIsTrigger(bool trigger) {
    isTrigger_ = trigger;
    ShapeChanged();
}

void Collider2D::SetFriction(float friction) {
    friction_ = friction;
    ShapeChanged();
}

void Collider2D::SetBounciness(float bounciness) {
    bounciness_ = bounciness;
    ShapeChanged();
}

void Collider2D::EnsureInWorld() const {
    if (registered_) PhysicsWorld2D::Get().EnsureStructure();
}

Rigidbody2D* Collider2D::attachedRigidbody() const {
    EnsureInWorld();
    return attached_;
}

Bounds Collider2D::bounds() const {
    EnsureInWorld();
    const float z = transform()->position().z;
    // Box2D leaves a new b2AABB uninitialised, so the first box must be assigned rather than
    // combined.
    bool any = false;
    b2AABB all;
    for (const b2Fixture* f : fixtures_) {
        // A chain shape has one child per segment, each with its own box; other shapes have one.
        for (int32 child = 0; child < f->GetShape()->GetChildCount(); ++child) {
            b2AABB box;
            f->GetShape()->ComputeAABB(&box, f->GetBody()->GetTransform(), child);
            if (any)
                all.Combine(box);
            else
                all = box;
            any = true;
        }
    }
    if (!any) {
        const Vector3 p = transform()->position();
        return Bounds(p, Vector3::zero);
    }
    Bounds b;
    // The box is flat: both z limits are the object's own z.
    b.SetMinMax({all.lowerBound.x, all.lowerBound.y, z}, {all.upperBound.x, all.upperBound.y, z});
    return b;
}

bool Collider2D::OverlapPoint(Vector2 p) const {
    EnsureInWorld();
    // Box2D's edge and chain shapes contain no point, so only filled pieces can answer true.
    for (const b2Fixture* f : fixtures_)
        if (f->TestPoint({p.x, p.y})) return true;
    return false;
}

} // namespace engine
