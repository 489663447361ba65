/*
 * Keeps a body's settings in fields and passes them on to a Box2D body when there is one. Most
 * setters store the value first and then go through Body(), which asks the world to build pending
 * bodies before it answers. With no body, the stored value is all that changes; forces then
 * collect in velocity_ or the pending fields. Pose setters write the transform, then the body,
 * then the synced pose, while MovePosition and MoveRotation only leave a request.
 */
#include "engine/physics/Rigidbody2D.h"

#include "engine/core/Log.h"
#include "engine/core/Numbers.h"
#include "engine/core/Reflect.h"
#include "engine/physics/PhysicsWorld2D.h"

#include <cmath>

namespace engine {

ENGINE_REGISTER(Rigidbody2D);

void Rigidbody2D::Reflect(ClassBuilder<Component>& b) {
    b.Field("bodyType", &Rigidbody2D::bodyType_)
        .Field("mass", &Rigidbody2D::mass_)
        .Field("gravityScale", &Rigidbody2D::gravityScale_)
        .Field("drag", &Rigidbody2D::drag_)
        .Field("angularDrag", &Rigidbody2D::angularDrag_)
        .Field("constraints", &Rigidbody2D::constraints_)
        .Field("simulated", &Rigidbody2D::simulated_)
        .Field("collisionDetection", &Rigidbody2D::collisionDetection_)
        .Field("velocity", &Rigidbody2D::velocity_)
        .Field("angularVelocity", &Rigidbody2D::angularVelocity_);
}

Rigidbody2D::~Rigidbody2D() {
    // Either a registration or a remaining body is reason to unregister, so that the world drops
    // this pointer before the object goes away.
    if (PhysicsWorld2D* w = PhysicsWorld2D::Existing(); w && (registered_ || body_)) w->Unregister(this);
}

void Rigidbody2D::OnEnable() { PhysicsWorld2D::Get().Register(this); }

void Rigidbody2D::OnDisable() { PhysicsWorld2D::Get().Unregister(this); }

b2Body* Rigidbody2D::Body() const {
    // Building is tried only while registered. The result can still be null, so callers test it
    // before use.
    if (!body_ && registered_) PhysicsWorld2D::Get().EnsureStructure();
    return body_;
}

void Rigidbody2D::SetBodyType(RigidbodyType2D type) {
    bodyType_ = type;
    // bodyType_ is stored before this call, so a body built by it can already have the wanted
    // type, and the check below then returns early.
    if (b2Body* b = Body()) {
        const b2BodyType want = type == RigidbodyType2D::Dynamic     ? b2_dynamicBody
                                : type == RigidbodyType2D::Kinematic ? b2_kinematicBody
                                                                     : b2_staticBody;
        if (b->GetType() == want) return;
        b->SetType(want);
        PhysicsWorld2D& world = PhysicsWorld2D::Get();
        // b2Body::SetType recomputes the mass from the fixtures, so the mass set on this component
        // has to be applied again afterwards.
        world.ApplyMass(this);
        world.BodyTypeSwitched(this);
    }
}

void Rigidbody2D::SetMass(float mass) {
    // Written as a negated comparison so that NaN is refused too: NaN > 0 is false, but so is NaN
    // <= 0. Infinity is caught by isfinite.
    if (!(mass > 0.0f) || !std::isfinite(mass)) {
        Log::Error("Rigidbody2D on \"" + name() + "\": mass must be a positive number; it stays " + FormatFloat(mass_));
        return;
    }
    mass_ = mass;
    // Tests body_ rather than calling Body(), so changing the mass doesn't trigger a build of
    // pending bodies.
    if (body_) PhysicsWorld2D::Get().ApplyMass(this);
}

void Rigidbody2D::SetGravityScale(float scale) {
    gravityScale_ = scale;
    if (b2Body* b = Body()) b->SetGravityScale(scale);
}

void Rigidbody2D::SetDrag(float drag) {
    drag_ = drag;
    if (b2Body* b = Body()) b->SetLinearDamping(drag);
}

void Rigidbody2D::SetAngularDrag(float drag) {
    angularDrag_ = drag;
    if (b2Body* b = Body()) b->SetAngularDamping(drag);
}

Vector2 Rigidbody2D::velocity() const {
    // Once a body exists the simulation changes its velocity, so velocity_ may be out of date and
    // serves only as the fallback.
    if (b2Body* b = Body()) return {b->GetLinearVelocity().x, b->GetLinearVelocity().y};
    return velocity_;
}

void Rigidbody2D::SetVelocity(Vector2 v) {
    velocity_ = v;
    if (b2Body* b = Body()) b->SetLinearVelocity({v.x, v.y});
}

float Rigidbody2D::angularVelocity() const {
    // Box2D works in radians, this class in degrees; the conversion happens at each crossing.
    if (b2Body* b = Body()) return b->GetAngularVelocity() * Mathf::Rad2Deg;
    return angularVelocity_;
}

void Rigidbody2D::SetAngularVelocity(float degreesPerSecond) {
    if (freezeRotation()) degreesPerSecond = 0.0f;
    angularVelocity_ = degreesPerSecond;
    if (b2Body* b = Body()) b->SetAngularVelocity(degreesPerSecond * Mathf::Deg2Rad);
}

void Rigidbody2D::SetConstraints(RigidbodyConstraints2D constraints) {
    constraints_ = constraints;
    if (b2Body* b = Body()) {
        // SetFixedRotation also recomputes the mass data and clears the spin, so it is called only
        // on a real change and is followed by ApplyMass.
        if (b->IsFixedRotation() != freezeRotation()) {
            b->SetFixedRotation(freezeRotation());
            PhysicsWorld2D::Get().ApplyMass(this);
        }
        // Removes motion already under way along a newly frozen axis; the other axis keeps its
        // speed.
        b2Vec2 v = b->GetLinearVelocity();
        if (HasFlag(constraints, RigidbodyConstraints2D::FreezePositionX)) v.x = 0.0f;
        if (HasFlag(constraints, RigidbodyConstraints2D::FreezePositionY)) v.y = 0.0f;
        b->SetLinearVelocity(v);
    }
}

void Rigidbody2D::SetFreezeRotation(bool freeze) {
    // Clears the rotation bit and leaves the position bits alone: unfreezing 5 gives 5 & ~4 = 1,
    // so X stays frozen, and freezing again gives 1 | 4 = 5.
    int c = static_cast<int>(constraints_) & ~static_cast<int>(RigidbodyConstraints2D::FreezeRotation);
    if (freeze) c |= static_cast<int>(RigidbodyConstraints2D::FreezeRotation);
    SetConstraints(static_cast<RigidbodyConstraints2D>(c));
}

void Rigidbody2D::SetSimulated(bool simulated) {
    simulated_ = simulated;
    if (b2Body* b = Body()) b->SetEnabled(simulated);
}

void Rigidbody2D::SetCollisionDetectionMode(CollisionDetectionMode2D mode) {
    collisionDetection_ = mode;
    if (b2Body* b = Body()) b->SetBullet(mode == CollisionDetectionMode2D::Continuous);
}

Vector2 Rigidbody2D::position() const {
    if (b2Body* b = Body()) return {b->GetPosition().x, b->GetPosition().y};
    const Vector3 p = transform()->position();
    return {p.x, p.y};
}

void Rigidbody2D::SetPosition(Vector2 p) {
    Transform* t = transform();
    // The simulation has no depth, so the object's own z is carried over.
    t->SetPosition({p.x, p.y, t->position().z});
    if (b2Body* b = Body()) {
        b->SetTransform({p.x, p.y}, b->GetAngle());
        // SetTransform doesn't wake a sleeping body, which would otherwise hang at its new place
        // without falling.
        if (b->GetType() != b2_staticBody) b->SetAwake(true);
        // Records what the transform reports rather than p, since the two can differ by rounding.
        const Vector3 back = t->position();
        syncedPosition_ = {back.x, back.y};
    }
}

float Rigidbody2D::rotation() const {
    if (b2Body* b = Body()) return b->GetAngle() * Mathf::Rad2Deg;
    return transform()->eulerAngles().z;
}

void Rigidbody2D::SetRotation(float degrees) {
    Transform* t = transform();
    Vector3 e = t->eulerAngles();
    e.z = degrees;
    t->SetRotation(Quaternion::Euler(e));
    if (b2Body* b = Body()) {
        b->SetTransform(b->GetPosition(), degrees * Mathf::Deg2Rad);
        if (b->GetType() != b2_staticBody) b->SetAwake(true);
        // A quaternion doesn't keep full turns, so the transform's own reading is stored: the body
        // may get 370 degrees where the transform reads back an equivalent angle.
        syncedAngle_ = t->eulerAngles().z * Mathf::Deg2Rad;
    }
}

void Rigidbody2D::MovePosition(Vector2 p) {
    // Nothing moves yet, and a second call before the request is used replaces the target.
    moveRequested_ = true;
    moveTarget_ = p;
}

void Rigidbody2D::MoveRotation(float degrees) {
    rotateRequested_ = true;
    rotateTarget_ = degrees;
}

void Rigidbody2D::AddForce(Vector2 force, ForceMode2D mode) {
    if (b2Body* b = Body()) {
        if (mode == ForceMode2D::Impulse)
            b->ApplyLinearImpulseToCenter({force.x, force.y}, true);
        else
            b->ApplyForceToCenter({force.x, force.y}, true);
    } else if (mode == ForceMode2D::Impulse) {
        // Does by hand what Box2D would do to a body: an impulse of (6, 0) on mass 2 adds (3, 0)
        // to the velocity. SetMass keeps the divisor above zero.
        velocity_ += force / mass_;
    } else {
        pendingForce_ += force;
    }
}

void Rigidbody2D::AddForceAtPosition(Vector2 force, Vector2 worldPoint, ForceMode2D mode) {
    if (b2Body* b = Body()) {
        if (mode == ForceMode2D::Impulse)
            b->ApplyLinearImpulse({force.x, force.y}, {worldPoint.x, worldPoint.y}, true);
        else
            b->ApplyForce({force.x, force.y}, {worldPoint.x, worldPoint.y}, true);
    } else {
        AddForce(force, mode);
    }
}

void Rigidbody2D::AddTorque(float torque, ForceMode2D mode) {
    if (b2Body* b = Body()) {
        if (mode == ForceMode2D::Impulse)
            b->ApplyAngularImpulse(torque, true);
        else
            b->ApplyTorque(torque, true);
    } else if (mode == ForceMode2D::Force) {
        pendingTorque_ += torque;
    }
}

bool Rigidbody2D::IsAwake() const {
    b2Body* b = Body();
    // Without a body this is false, so IsSleeping() reports true.
    return b && b->IsAwake();
}

void Rigidbody2D::WakeUp() {
    if (b2Body* b = Body()) b->SetAwake(true);
}

void Rigidbody2D::Sleep() {
    if (b2Body* b = Body()) b->SetAwake(false);
}

} // namespace engine
