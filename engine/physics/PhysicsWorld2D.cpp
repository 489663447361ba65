/*
 * Runs one Box2D world for the engine's bodies, colliders and joints. Components register in
 * creation-ordered lists and mark the structure dirty; EnsureStructure then builds bodies,
 * colliders and joints in that order, as each needs the ones before. Step pushes transforms in,
 * applies requested moves, steps Box2D, writes poses back, finds trigger overlaps that Box2D does
 * not pair, and then tells listeners. Beginning and ending contacts are recorded in pairs_ during
 * the step, and Dispatch turns them into enter, stay and exit events. Queries build pending
 * structure first, but take in transform moves only with autoSyncTransforms.
 */
#include "engine/physics/PhysicsWorld2D.h"

#include "engine/core/Log.h"
#include "engine/core/Matrix4x4.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/Joint2D.h"
#include "engine/physics/PhysicsListener.h"
#include "engine/physics/PlatformEffector2D.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/physics/ShapeSink.h"

#include <algorithm>
#include <cmath>
#include <typeinfo>
#include <unordered_map>
#include <utility>

namespace engine {

namespace {

PhysicsWorld2D* gWorld = nullptr;

b2Vec2 B2(Vector2 v) { return {v.x, v.y}; }
Vector2 V2(b2Vec2 v) { return {v.x, v.y}; }

// BuildCollider stores the collider in each fixture's user data and the ground body gets no
// fixtures, so callers use the result without a null test.
Collider2D* ColliderOf(const b2Fixture* f) {
    return reinterpret_cast<Collider2D*>(const_cast<b2Fixture*>(f)->GetUserData().pointer);
}

float ZRadians(const Transform* t) { return t->eulerAngles().z * Mathf::Deg2Rad; }

// The body's own angle moved by the shortest turn to the new one, so its winding (and any hinge
// angle measured from it) does not jump by whole turns.
float Unwound(float bodyAngle, float from, float to) {
    // remainder gives the nearest turn, at most half a turn either way. Going from 350 to 10
    // degrees is +20 rather than -340, so a body whose own angle is 710 goes on to 730.
    float d = std::remainder(to - from, 2.0f * b2_pi);
    return bodyAngle + d;
}

// Keeps the list sorted by creationOrder and free of duplicates. Bodies, colliders and joints are
// therefore built in the order they were created, whatever order they were enabled in, and
// registering twice adds nothing.
template <class T> void InsertByOrder(std::vector<T*>& list, T* item) {
    auto it = std::lower_bound(list.begin(), list.end(), item,
                               [](const T* a, const T* b) { return a->creationOrder() < b->creationOrder(); });
    if (it == list.end() || *it != item) list.insert(it, item);
}

template <class T> void Erase(std::vector<T*>& list, T* item) {
    auto it = std::find(list.begin(), list.end(), item);
    if (it != list.end()) list.erase(it);
}

bool Same(Vector3 a, Vector3 b) { return a.x == b.x && a.y == b.y && a.z == b.z; }

// Moving a static body does not wake what sleeps against it, so without this a sleeping body could
// hang in the air where the static one used to be.
void WakeTouching(b2Body* body) {
    for (b2ContactEdge* e = body->GetContactList(); e; e = e->next) e->other->SetAwake(true);
}

b2BodyType ToB2(RigidbodyType2D t) {
    switch (t) {
    case RigidbodyType2D::Kinematic:
        return b2_kinematicBody;
    case RigidbodyType2D::Static:
        return b2_staticBody;
    default:
        return b2_dynamicBody;
    }
}

// The view-plane part of a link's local placement, projected as the drawing projects it: its turn
// about z, its x and y scale (a half turn about x or y mirrors).
Affine2D LocalAffine(const Transform* t) {
    // Leaving out the third row and column projects onto the view plane: a half turn about y gives
    // m(0, 0) = -1 at scale 1, which mirrors x.
    const Matrix4x4 m = Matrix4x4::TRS(t->localPosition(), t->localRotation(), t->localScale());
    return {m(0, 0), m(0, 1), m(1, 0), m(1, 1), m(0, 3), m(1, 3)};
}

// The world map without its translation: a parent's scale acts after its children's turns.
Affine2D WorldLinear(const Transform* t) {
    Affine2D l;
    // Walks from the object to its root and multiplies each parent on the left, so the topmost map
    // acts last.
    for (; t; t = t->parent()) l = LocalAffine(t).Linear() * l;
    return l;
}

// Most transforms map as a turn by their z angle times their lossy scale; that is kept exact. A
// mirrored or stretched parent over a turned child does not, and needs its whole map.
bool MapsAsTurnAndScale(const Transform* t, const Affine2D& world) {
    const Vector3 s = t->lossyScale();
    // Under a parent scaled (2, 1), a child turned 45 degrees has its axes mapped to (1.41, 0.71)
    // and (-1.41, 0.71). These are not at right angles, so no turn times axis scale matches and
    // Near fails.
    return world.Near(Affine2D::Rotation(ZRadians(t)) * Affine2D::Scale({s.x, s.y}));
}

// The map a body's pieces take under its own object, for a Box2D body turned by `angle`.
Affine2D FrameOnBody(const Transform* top, float angle) {
    const Affine2D world = WorldLinear(top);
    const Vector3 s = top->lossyScale();
    // The Box2D body supplies the turn itself, so the plain case keeps only the scale. Otherwise
    // the body's turn is taken out of the whole map, and turning the body by its angle gives the
    // world map back.
    return MapsAsTurnAndScale(top, world) ? Affine2D::Scale({s.x, s.y}) : Affine2D::Rotation(-angle) * world;
}

// A bodiless collider's static body turn and the map its pieces take on it.
struct StaticPlacement {
    float angle = 0.0f;
    Affine2D frame;
};
StaticPlacement PlaceStatic(const Transform* t) {
    const Affine2D world = WorldLinear(t);
    const Vector3 s = t->lossyScale();
    if (MapsAsTurnAndScale(t, world)) return {ZRadians(t), Affine2D::Scale({s.x, s.y})};
    // The body turns with the mapped x axis, so a later turn of the object only moves the body.
    const float angle = std::atan2(world.m10, world.m00);
    // For a mapped x axis of (1.41, 0.71) the angle is about 26.6 degrees. Taking that turn out
    // leaves the scale and shear in the frame, which stays the same while the object only moves or
    // turns as a whole.
    return {angle, Affine2D::Rotation(-angle) * world};
}

int Depth(const Transform* t) {
    int d = 0;
    for (; t->parent(); t = t->parent()) ++d;
    return d;
}

} // namespace

PhysicsWorld2D& PhysicsWorld2D::Get() {
    if (!gWorld) gWorld = new PhysicsWorld2D(); // kept to the end: components may outlive static teardown
    return *gWorld;
}

PhysicsWorld2D* PhysicsWorld2D::Existing() { return gWorld; }

PhysicsWorld2D::PhysicsWorld2D() {
    NewWorld();
    ResetLayers();
    World::Get().AddSystem(this);
}

// Replacing world_ frees every Box2D object of the old one, so no component may still point into
// it. Restart clears those pointers beforehand, and ResetIfEmpty gets here only when no component
// is registered.
void PhysicsWorld2D::NewWorld() {
    world_ = std::make_unique<b2World>(B2(Physics2D::gravity));
    world_->SetContactListener(this);
    world_->SetContactFilter(this);
    world_->SetDestructionListener(this);
    b2BodyDef def;
    // A static body without fixtures; CreateJoint uses it as the other end of a joint that has no
    // connected body.
    ground_ = world_->CreateBody(&def);
    // The set holds contact pointers of the old world. A new contact at the same address would
    // otherwise be let through a platform it never entered.
    oneWayBlocked_.clear();
}

// Box2D's results depend on the order in which its tree and contact lists grew, so an emptied
// world starts afresh: the same scene then plays the same whatever ran before it.
void PhysicsWorld2D::ResetIfEmpty() {
    if (bodies_.empty() && colliders_.empty() && joints_.empty() && !world_->IsLocked()) NewWorld();
}

void PhysicsWorld2D::Restart() {
    if (world_->IsLocked()) {
        Log::Error("the physics world cannot start afresh during a physics step");
        return;
    }
    // Every Box2D object goes with the old world; the components keep what they need to be made again.
    for (b2Body* b = world_->GetBodyList(); b; b = b->GetNext()) {
        auto* rb = reinterpret_cast<Rigidbody2D*>(b->GetUserData().pointer);
        // The ground and the bodies of bodiless colliders carry no component in their user data.
        if (!rb) continue;
        // CreateBody reads these fields again, so the motion goes on in the new world. The
        // component keeps its spin in degrees per second, Box2D in radians.
        rb->velocity_ = V2(b->GetLinearVelocity());
        rb->angularVelocity_ = b->GetAngularVelocity() * Mathf::Rad2Deg;
        rb->body_ = nullptr;
    }
    for (Collider2D* c : colliders_) {
        c->fixtures_.clear();
        c->ownBody_ = nullptr;
        c->attached_ = nullptr;
        c->shapeDirty_ = true;
    }
    for (Joint2D* j : joints_) j->joint_ = nullptr;
    // Pairs stay, so what still touches in the new world goes on with stays.
    for (auto& [key, pair] : pairs_) pair.touching.clear();
    NewWorld();
    structureDirty_ = true;
    ++bodyEpoch_;
    ++effectorEpoch_;
}

// ---- registries ----

void PhysicsWorld2D::Register(Rigidbody2D* body) {
    body->registered_ = true;
    InsertByOrder(bodies_, body);
    structureDirty_ = true;
    ++bodyEpoch_;
}

void PhysicsWorld2D::Unregister(Rigidbody2D* rb) {
    // A body that left during a step is unregistered but still has its Box2D body, so only the
    // lack of both means there is nothing to do.
    if (!rb->registered_ && !rb->body_) return;
    rb->registered_ = false;
    Erase(bodies_, rb);
    structureDirty_ = true;
    ++bodyEpoch_;
    if (!rb->body_) {
        ResetIfEmpty();
        return;
    }
    if (world_->IsLocked()) {
        Log::Error("a Rigidbody2D left the world during a physics step; it stays until the next one");
        return;
    }
    // Keep the motion, so the body resumes it when it comes back.
    rb->velocity_ = V2(rb->body_->GetLinearVelocity());
    rb->angularVelocity_ = rb->body_->GetAngularVelocity() * Mathf::Rad2Deg;
    // The fixture pointers die with the body and must be dropped before it. Marking the shapes
    // dirty lets the next build attach these colliders to a registered body further up, or give
    // them static bodies of their own.
    for (Collider2D* c : colliders_) {
        if (c->attached_ != rb) continue;
        c->fixtures_.clear(); // they go with the body
        c->attached_ = nullptr;
        c->shapeDirty_ = true;
    }
    // Box2D also ends the body's contacts through EndContact and reports its joints to SayGoodbye,
    // which clears their pointers so that they can be made again later.
    world_->DestroyBody(rb->body_);
    rb->body_ = nullptr;
    ResetIfEmpty();
}

void PhysicsWorld2D::Register(Collider2D* c) {
    c->registered_ = true;
    c->shapeDirty_ = true;
    InsertByOrder(colliders_, c);
    structureDirty_ = true;
}

void PhysicsWorld2D::Unregister(Collider2D* c) {
    if (!c->registered_) return;
    // Must come first: it needs attached_ to reach the body, and the contacts it ends are looked
    // up through this collider.
    DropFixtures(c);
    c->attached_ = nullptr;
    c->effector_ = nullptr;
    c->registered_ = false;
    Erase(colliders_, c);
    ResetIfEmpty();
}

void PhysicsWorld2D::Register(Joint2D* joint) {
    joint->registered_ = true;
    InsertByOrder(joints_, joint);
    structureDirty_ = true;
}

void PhysicsWorld2D::Unregister(Joint2D* joint) {
    RemoveJoint(joint);
    joint->registered_ = false;
    Erase(joints_, joint);
    ResetIfEmpty();
}

void PhysicsWorld2D::RemoveJoint(Joint2D* joint) {
    if (joint->joint_ && !world_->IsLocked()) world_->DestroyJoint(joint->joint_);
    // DestroyJoint does not call SayGoodbye, so the pointer is cleared here. With the structure
    // dirty, a joint that is still registered is made again at the next build.
    joint->joint_ = nullptr;
    structureDirty_ = true;
}

// FindUnpairedOverlaps reads and clears this flag after the next step, and until then treats the
// body as one Box2D has not paired with anything.
void PhysicsWorld2D::BodyTypeSwitched(Rigidbody2D* body) { body->typeSwitched_ = true; }

void PhysicsWorld2D::EffectorAdded() {
    ++effectorEpoch_;
    structureDirty_ = true;
}

void PhysicsWorld2D::EffectorGone(PlatformEffector2D* effector) {
    // PreSolve reads effector_ during the step, so the pointers are cleared at once instead of
    // waiting for the next build.
    for (Collider2D* c : colliders_)
        if (c->effector_ == effector) c->effector_ = nullptr;
    ++effectorEpoch_;
    structureDirty_ = true;
}

void PhysicsWorld2D::ApplyMass(Rigidbody2D* rb) {
    b2Body* b = rb->body_;
    if (!b || b->GetType() != b2_dynamicBody) return;
    // Starts again from the fixtures, so repeated calls do not scale an inertia that was scaled
    // before. With a shape mass of 4, an inertia of 2 and a component mass of 10, the inertia
    // becomes 5.
    b->ResetMassData();
    b2MassData md;
    b->GetMassData(&md);
    // The shapes give the inertia's distribution, the component gives the mass.
    md.I = md.mass > 0.0f ? md.I * (rb->mass_ / md.mass) : 0.0f;
    md.mass = rb->mass_;
    b->SetMassData(&md);
}

// ---- building ----

void PhysicsWorld2D::CreateBody(Rigidbody2D* rb) {
    const Transform* t = rb->transform();
    const Vector3 p = t->position();
    const float angle = ZRadians(t);
    b2BodyDef def;
    def.type = ToB2(rb->bodyType_);
    def.position.Set(p.x, p.y);
    def.angle = angle;
    def.linearVelocity = B2(rb->velocity_);
    def.angularVelocity = rb->angularVelocity_ * Mathf::Deg2Rad;
    def.linearDamping = rb->drag_;
    def.angularDamping = rb->angularDrag_;
    def.gravityScale = rb->gravityScale_;
    def.fixedRotation = rb->freezeRotation();
    def.bullet = rb->collisionDetection_ == CollisionDetectionMode2D::Continuous;
    def.enabled = rb->simulated_;
    def.userData.pointer = reinterpret_cast<uintptr_t>(rb);
    rb->body_ = world_->CreateBody(&def);
    // Records the pose Box2D was just given, so SyncTransforms does not take it for a move.
    rb->syncedPosition_ = {p.x, p.y};
    rb->syncedAngle_ = angle;
    // Forces asked for before the body existed were held back. They are applied once here and
    // cleared, so that making the body again does not repeat them.
    if (rb->pendingForce_ != Vector2::zero) rb->body_->ApplyForceToCenter(B2(rb->pendingForce_), true);
    if (rb->pendingTorque_ != 0.0f) rb->body_->ApplyTorque(rb->pendingTorque_, true);
    rb->pendingForce_ = Vector2::zero;
    rb->pendingTorque_ = 0.0f;
    ApplyMass(rb);
}

void PhysicsWorld2D::DropFixtures(Collider2D* c) {
    if (c->ownBody_) {
        // A bodiless collider has this static body to itself, so destroying it takes all the
        // fixtures along.
        world_->DestroyBody(c->ownBody_);
        c->ownBody_ = nullptr;
    } else if (c->attached_ && c->attached_->body_) {
        for (b2Fixture* f : c->fixtures_) c->attached_->body_->DestroyFixture(f);
        // DestroyFixture recomputes the body's mass from the shapes that are left, so the
        // component's mass is put back.
        ApplyMass(c->attached_);
    }
    c->fixtures_.clear();
}

namespace {
// By class record rather than dynamic_cast: this runs for many colliders whenever bodies change.
template <class T> T* Find(const GameObject* go) {
    for (const auto& comp : go->components())
        if (comp->GetClass().IsSubclassOf(T::StaticClass())) return static_cast<T*>(comp.get());
    return nullptr;
}
} // namespace

// Finds the nearest registered body from the collider's own object upward. An unregistered one is
// passed over, so its colliders can go to a body higher up; null means the collider stands on its
// own static body.
Rigidbody2D* PhysicsWorld2D::FindBody(const Collider2D* c) const {
    for (const Transform* t = c->transform(); t; t = t->parent())
        for (const auto& comp : t->gameObject()->components())
            if (comp->GetClass().IsSubclassOf(Rigidbody2D::StaticClass())) {
                auto* rb = static_cast<Rigidbody2D*>(comp.get());
                if (rb->registered_) return rb;
            }
    return nullptr;
}

// Makes the collider's fixtures from scratch, on rb's body or on a new static one when rb is null.
// The Box2D body of rb must exist already; EnsureStructure sees to that by making bodies first.
void PhysicsWorld2D::BuildCollider(Collider2D* c, Rigidbody2D* rb) {
    DropFixtures(c);
    c->attached_ = rb;
    c->shapeDirty_ = false;
    c->layer_ = c->gameObject()->layer();
    const Transform* t = c->transform();
    Affine2D frame;
    b2Body* body = nullptr;
    if (rb) {
        // Placement relative to the body, composed from local values so that the body's own
        // moves never make it look changed.
        const Transform* top = rb->transform();
        frame = FrameOnBody(top, rb->body_->GetAngle());
        // The links are gathered from the collider up and applied from the top down, so the body's
        // scale stands leftmost and the collider's own placement acts first on its shapes. The
        // loop ends because FindBody found rb on this very chain.
        std::vector<const Transform*> links;
        for (const Transform* l = t; l != top; l = l->parent()) links.push_back(l);
        for (auto it = links.rbegin(); it != links.rend(); ++it) frame = frame * LocalAffine(*it);
        c->chain_.Capture(t, top);
        // SyncTransforms compares this scale separately when the chain below reports no change,
        // since a rescaled body needs new shapes as well.
        c->bodyScale_ = top->lossyScale();
        body = rb->body_;
    } else {
        const Vector3 p = t->position();
        const StaticPlacement place = PlaceStatic(t);
        b2BodyDef def;
        def.position.Set(p.x, p.y);
        def.angle = place.angle;
        body = c->ownBody_ = world_->CreateBody(&def);
        frame = c->frame_ = place.frame;
        c->chain_.Capture(t, nullptr);
    }
    ShapeSink sink(frame);
    c->AppendShapes(sink);
    if (sink.hadBadNumbers())
        Log::Error(c->GetClass().name + " on \"" + c->name() +
                   "\": a shape number is not finite; that part is left out");
    if (sink.stretchedRound() && !c->toldStretched_) {
        c->toldStretched_ = true;
        Log::Error(c->GetClass().name + " on \"" + c->name() +
                   "\": a non-uniform scale would make a circle an ellipse, which the physics cannot hold; "
                   "its radius follows the longer axis");
    }
    // One collider may give several shapes and gets a fixture for each. CreateFixture copies the
    // shape, so the sink may go at the end of this function.
    for (const ShapeSink::Shape& shape : sink.shapes()) {
        b2FixtureDef fd;
        fd.shape = std::visit([](const auto& s) -> const b2Shape* { return &s; }, shape);
        fd.density = c->isTrigger_ ? 0.0f : 1.0f; // triggers do not move the centre of mass
        fd.friction = c->friction_;
        fd.restitution = c->bounciness_;
        fd.isSensor = c->isTrigger_;
        fd.userData.pointer = reinterpret_cast<uintptr_t>(c);
        c->fixtures_.push_back(body->CreateFixture(&fd));
    }
    // Box2D recomputes the mass from density as fixtures are added, so the component's mass has to
    // be set again after the last one.
    if (rb) ApplyMass(rb);
}

void PhysicsWorld2D::CreateJoint(Joint2D* j) {
    Rigidbody2D* own = j->attachedRigidbody();
    // Not an error: the joint stays unmade and is tried again at a later build, for example after
    // the body registers and marks the structure dirty.
    if (!own || !own->registered_ || !own->body_) return;
    if (j->connectedBody_.IsDangling()) return; // its body is gone for good
    b2Body* other = ground_;
    if (Rigidbody2D* cb = j->connectedBody_.get()) {
        if (!cb->registered_ || !cb->body_) return;
        if (cb == own) {
            Log::Error(j->GetClass().name + " on \"" + j->name() + "\" is connected to its own body");
            return;
        }
        other = cb->body_;
    }
    b2Joint* bj = j->Create(*world_, other, own->body_);
    // Lets SayGoodbye find the component when Box2D destroys the joint together with one of its
    // bodies.
    if (bj) bj->GetUserData().pointer = reinterpret_cast<uintptr_t>(j);
    j->joint_ = bj;
}

void PhysicsWorld2D::EnsureStructure() {
    // Box2D allows no creating or destroying during its step, so a locked world leaves the flag
    // set and the work waits for a later call.
    if (!structureDirty_ || world_->IsLocked()) return;
    structureDirty_ = false;
    for (Rigidbody2D* rb : bodies_)
        if (!rb->body_) CreateBody(rb);
    for (Collider2D* c : colliders_) {
        const bool unbuilt = !c->attached_ && !c->ownBody_;
        Rigidbody2D* want = c->attached_;
        // The walk up the parents is made only when the set of bodies changed or the collider must
        // be rebuilt anyway; otherwise the present attachment stands.
        if (c->shapeDirty_ || unbuilt || c->bodyEpoch_ != bodyEpoch_) {
            want = FindBody(c);
            c->bodyEpoch_ = bodyEpoch_;
        }
        if (c->shapeDirty_ || unbuilt || c->effectorEpoch_ != effectorEpoch_) {
            auto* e = Find<PlatformEffector2D>(c->gameObject());
            c->effector_ = e && e->isActiveAndEnabled() ? e : nullptr;
            c->effectorEpoch_ = effectorEpoch_;
        }
        // A changed effector alone does not get here: PreSolve reads it from the collider, so the
        // fixtures can stay.
        if (want != c->attached_ || c->shapeDirty_ || unbuilt) BuildCollider(c, want);
    }
    for (Joint2D* j : joints_)
        if (!j->joint_) CreateJoint(j);
}

// ---- per step ----

void PhysicsWorld2D::SyncTransforms() {
    if (world_->IsLocked()) return;
    // Builds first so that new bodies have a synced pose to compare with; the second call at the
    // end rebuilds the colliders this pass marks dirty.
    EnsureStructure();
    for (Rigidbody2D* rb : bodies_) {
        b2Body* b = rb->body_;
        if (!b) continue;
        const Transform* t = rb->transform();
        const Vector3 p = t->position();
        const float a = ZRadians(t);
        // An exact comparison works because CreateBody, AfterStep and this loop store the very
        // values read from the transform.
        if (p.x == rb->syncedPosition_.x && p.y == rb->syncedPosition_.y && a == rb->syncedAngle_) continue;
        // If only the position changed, the body keeps its own angle, which may hold whole turns
        // and finer rounding than the transform gives back.
        const float angle = a == rb->syncedAngle_ ? b->GetAngle() : Unwound(b->GetAngle(), rb->syncedAngle_, a);
        b->SetTransform({p.x, p.y}, angle); // a teleport: the velocity stays
        if (b->GetType() == b2_staticBody)
            WakeTouching(b);
        else
            b->SetAwake(true);
        rb->syncedPosition_ = {p.x, p.y};
        rb->syncedAngle_ = a;
    }
    for (Collider2D* c : colliders_) {
        if (!c->attached_ && !c->ownBody_) continue; // not built yet
        const Transform* t = c->transform();
        const Transform* stop = c->attached_ ? c->attached_->transform() : nullptr;
        switch (c->chain_.Compare(t, stop)) {
        case TransformChain::Change::Reparented:
            c->shapeDirty_ = true;
            structureDirty_ = true;
            break;
        case TransformChain::Change::Moved: {
            // A static collider that only moved and turned keeps its pieces; anything else rebuilds them.
            const StaticPlacement place = c->attached_ ? StaticPlacement{} : PlaceStatic(t);
            // An attached collider's fixtures are stored relative to the body, so a move within
            // the body needs new ones. A bodiless one needs them only when its scale or shear
            // changed, as its body can take up any move or turn.
            if (c->attached_ || !place.frame.Near(c->frame_)) {
                c->shapeDirty_ = true;
                structureDirty_ = true;
            } else {
                const Vector3 p = t->position();
                c->ownBody_->SetTransform({p.x, p.y}, place.angle);
                WakeTouching(c->ownBody_);
                // Stores the new placement, so the next call does not see the same move again.
                c->chain_.Capture(t, nullptr);
            }
            break;
        }
        case TransformChain::Change::None:
            if (c->attached_ && !Same(stop->lossyScale(), c->bodyScale_)) {
                c->shapeDirty_ = true;
                structureDirty_ = true;
            }
            break;
        }
        if (c->gameObject()->layer() != c->layer_) {
            c->layer_ = c->gameObject()->layer();
            // Refilter makes Box2D ask ShouldCollide again for contacts that exist already. That
            // reads layer_, so the new layer has to be stored first.
            for (b2Fixture* f : c->fixtures_) f->Refilter();
        }
    }
    EnsureStructure();
}

void PhysicsWorld2D::BeforeStep(float dt) {
    for (Rigidbody2D* rb : bodies_) {
        b2Body* b = rb->body_;
        if (!b || !b->IsEnabled()) continue;
        // AfterStep compares against this pose to find what moved and to put frozen axes back, so
        // it is stored for each enabled body, asked to move or not.
        rb->preStepPosition_ = V2(b->GetPosition());
        rb->preStepAngle_ = b->GetAngle();
        b2Vec2 v = b->GetLinearVelocity();
        if (rb->moveRequested_) {
            rb->restoreVelocity_ = V2(v);
            // The speed that covers the way within one step: from x = 1 to 3 at dt = 0.02 it is
            // 100 units per second. The body is thus swept through the world and pushes what it
            // meets, and AfterStep restores the velocity saved above.
            v = (1.0f / dt) * (B2(rb->moveTarget_) - b->GetPosition());
        }
        if (rb->rotateRequested_) {
            rb->restoreAngularVelocity_ = b->GetAngularVelocity();
            // Takes the shorter way round: from 350 degrees to a target of 10 the goal is 370, a
            // turn of +20.
            float target = Unwound(b->GetAngle(), b->GetAngle(), rb->rotateTarget_ * Mathf::Deg2Rad);
            b->SetAngularVelocity((target - b->GetAngle()) / dt);
        }
        if (HasFlag(rb->constraints_, RigidbodyConstraints2D::FreezePositionX)) v.x = 0.0f;
        if (HasFlag(rb->constraints_, RigidbodyConstraints2D::FreezePositionY)) v.y = 0.0f;
        b->SetLinearVelocity(v);
        // Box2D's fixed rotation only stops torques; a spin set by code would still turn it.
        if (b->IsFixedRotation() && !rb->rotateRequested_) b->SetAngularVelocity(0.0f);
    }
}

// Corrects what the step did to frozen axes, puts requested moves exactly on their target, and
// writes changed poses to the transforms. It needs the pre-step pose and the saved velocities from
// BeforeStep.
void PhysicsWorld2D::AfterStep() {
    std::vector<std::pair<int, Rigidbody2D*>> moved;
    for (Rigidbody2D* rb : bodies_) {
        b2Body* b = rb->body_;
        if (!b || !b->IsEnabled()) continue;
        b2Vec2 p = b->GetPosition();
        float angle = b->GetAngle();
        b2Vec2 v = b->GetLinearVelocity();
        bool fix = false;
        // Box2D has no frozen axes: the step may move them, so they are put back.
        if (HasFlag(rb->constraints_, RigidbodyConstraints2D::FreezePositionX) && p.x != rb->preStepPosition_.x) {
            p.x = rb->preStepPosition_.x;
            v.x = 0.0f;
            fix = true;
        }
        if (HasFlag(rb->constraints_, RigidbodyConstraints2D::FreezePositionY) && p.y != rb->preStepPosition_.y) {
            p.y = rb->preStepPosition_.y;
            v.y = 0.0f;
            fix = true;
        }
        if (rb->moveRequested_) {
            // Contacts or Box2D's speed limit may have stopped the body short, so it is set on the
            // target itself.
            p = B2(rb->moveTarget_);
            v = B2(rb->restoreVelocity_);
            rb->moveRequested_ = false;
            fix = true;
        }
        if (rb->rotateRequested_) {
            angle = Unwound(rb->preStepAngle_, rb->preStepAngle_, rb->rotateTarget_ * Mathf::Deg2Rad);
            b->SetAngularVelocity(rb->restoreAngularVelocity_);
            rb->rotateRequested_ = false;
            fix = true;
        }
        if (fix) {
            b->SetTransform(p, angle);
            b->SetLinearVelocity(v);
        }
        if (p.x != rb->preStepPosition_.x || p.y != rb->preStepPosition_.y || angle != rb->preStepAngle_)
            moved.emplace_back(Depth(rb->transform()), rb);
    }
    // Parents first, so a child body's world pose is written against its parent's new one.
    std::stable_sort(moved.begin(), moved.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    for (auto& [depth, rb] : moved) {
        Transform* t = rb->transform();
        const b2Vec2 p = rb->body_->GetPosition();
        // The physics knows only x and y; the transform's z is read back and kept.
        t->SetPosition({p.x, p.y, t->position().z});
        // Skipped for a body that only slid, which spares its rotation a needless trip through
        // Euler angles.
        if (rb->body_->GetAngle() != rb->preStepAngle_) {
            Vector3 e = t->eulerAngles();
            e.z = rb->body_->GetAngle() * Mathf::Rad2Deg;
            t->SetRotation(Quaternion::Euler(e));
        }
    }
    // The pose is read back instead of copied from Box2D, because parents and the change to
    // degrees round it. Any difference would look like a teleport to the next SyncTransforms.
    for (auto& [depth, rb] : moved) {
        const Transform* t = rb->transform();
        const Vector3 p = t->position();
        rb->syncedPosition_ = {p.x, p.y};
        rb->syncedAngle_ = ZRadians(t);
    }
}

namespace {
// Gathers candidates by bounding box only, and Box2D may report a fixture with several children
// more than once. Callers therefore make an exact test and allow for repeats.
struct Collector : b2QueryCallback {
    std::vector<b2Fixture*> found;
    bool ReportFixture(b2Fixture* f) override {
        found.push_back(f);
        return true;
    }
};
} // namespace

void PhysicsWorld2D::FindUnpairedOverlaps() {
    for (auto& [key, pair] : pairs_) pair.overlapFound = false;
    // Box2D pairs nothing without a dynamic body; trigger overlaps of the other bodies are found here.
    Collector collector;
    // Searches start from registered bodies alone. Bodiless colliders are found as partners, so
    // two of them are never tested against each other.
    for (Rigidbody2D* rb : bodies_) {
        b2Body* b = rb->body_;
        // A body whose type just switched has no Box2D contacts yet: it is covered against everything.
        const bool switched = std::exchange(rb->typeSwitched_, false);
        if (!b || !b->IsEnabled() || (b->GetType() == b2_dynamicBody && !switched)) continue;
        for (b2Fixture* f = b->GetFixtureList(); f; f = f->GetNext()) {
            for (int32 child = 0; child < f->GetShape()->GetChildCount(); ++child) {
                b2AABB box;
                f->GetShape()->ComputeAABB(&box, b->GetTransform(), child);
                collector.found.clear();
                world_->QueryAABB(&collector, box);
                for (b2Fixture* g : collector.found) {
                    b2Body* gb = g->GetBody();
                    // Leaves out the body itself, dynamic partners (Box2D pairs those, unless this
                    // body has just switched type), and pairs in which neither side is a trigger.
                    if (gb == b || (gb->GetType() == b2_dynamicBody && !switched) || (!f->IsSensor() && !g->IsSensor()))
                        continue;
                    Collider2D* ca = ColliderOf(f);
                    Collider2D* cb = ColliderOf(g);
                    if (!LayersMeet(ca->layer_, cb->layer_)) continue;
                    bool hit = false;
                    for (int32 gc = 0; gc < g->GetShape()->GetChildCount() && !hit; ++gc)
                        hit = b2TestOverlap(f->GetShape(), child, g->GetShape(), gc, b->GetTransform(),
                                            gb->GetTransform());
                    if (!hit) continue;
                    ContactPair& pair = PairOf(ca, cb);
                    // Two kinematic bodies find each other twice, once from each side. The flag
                    // set below makes the second find change nothing, and a pair reported in an
                    // earlier step does not begin again.
                    if (pair.touching.empty() && !pair.overlapFound && !pair.reported) pair.began = true;
                    pair.overlapFound = true;
                }
            }
        }
    }
}

void PhysicsWorld2D::Step(float dt) {
    // Turns away zero, negative and NaN steps; BeforeStep divides by dt.
    if (!(dt > 0.0f)) return;
    if (inDispatch_ || world_->IsLocked()) {
        Log::Error("a physics step was asked for from inside a physics callback; it is skipped");
        return;
    }
    world_->SetGravity(B2(Physics2D::gravity));
    // The order matters: transforms go in before BeforeStep works out speeds from body positions,
    // and poses are written back before Dispatch, so listeners see objects where the step left
    // them.
    SyncTransforms();
    BeforeStep(dt);
    world_->Step(dt, std::max(1, Physics2D::velocityIterations), std::max(1, Physics2D::positionIterations));
    AfterStep();
    FindUnpairedOverlaps();
    Dispatch();
}

// ---- contacts ----

PhysicsWorld2D::ContactPair& PhysicsWorld2D::PairOf(Collider2D* a, Collider2D* b) {
    if (b->creationOrder() < a->creationOrder()) std::swap(a, b);
    ContactPair& pair = pairs_[PairKey{a->creationOrder(), b->creationOrder()}];
    if (!pair.first) {
        pair.first = a;
        pair.second = b;
    }
    return pair;
}

void PhysicsWorld2D::BeginContact(b2Contact* contact) {
    ContactPair& pair = PairOf(ColliderOf(contact->GetFixtureA()), ColliderOf(contact->GetFixtureB()));
    // Colliders with several fixtures can have several contacts. Only the first contact of a pair
    // not known yet counts as the meeting and stores the impact.
    if (pair.touching.empty() && !pair.overlapFound && !pair.reported) {
        pair.began = true;
        // Enter reports how they met, not what the solver left of it.
        b2Vec2 v = contact->GetFixtureB()->GetBody()->GetLinearVelocity() -
                   contact->GetFixtureA()->GetBody()->GetLinearVelocity();
        // Impact is kept as the second's velocity minus the first's. If the first moves at 5 along
        // x into a resting second, it is (-5, 0), whichever of them Box2D calls A.
        if (ColliderOf(contact->GetFixtureA()) != pair.first.get()) v = -v;
        pair.impact = V2(v);
    }
    pair.touching.push_back(contact);
}

void PhysicsWorld2D::EndContact(b2Contact* contact) {
    // Tells whether a one-way platform was letting this contact through. Erasing it also lets a
    // later contact be judged afresh.
    const bool blocked = oneWayBlocked_.erase(contact) > 0;
    uint64_t a = ColliderOf(contact->GetFixtureA())->creationOrder();
    uint64_t b = ColliderOf(contact->GetFixtureB())->creationOrder();
    // Uses find so that a contact's end cannot create a pair. The pair itself stays until Dispatch
    // has reported the exit.
    auto it = pairs_.find(PairKey{std::min(a, b), std::max(a, b)});
    if (it == pairs_.end()) return;
    ContactPair& pair = it->second;
    auto found = std::find(pair.touching.begin(), pair.touching.end(), contact);
    if (found == pair.touching.end()) return;
    pair.touching.erase(found);
    pair.parted = true;
    // True once any contact that ended was solid; Dispatch takes it as the pair's enabled state
    // when no contact is left to ask.
    pair.partedEnabled = pair.partedEnabled || !blocked;
}

void PhysicsWorld2D::PreSolve(b2Contact* contact, const b2Manifold*) {
    // Once a one-way platform let a body in, it lets it through until they part.
    if (oneWayBlocked_.count(contact)) {
        // Box2D enables a contact again each time it updates it, so this has to be repeated at
        // every step.
        contact->SetEnabled(false);
        return;
    }
    for (int side = 0; side < 2; ++side) {
        Collider2D* platform = ColliderOf(side == 0 ? contact->GetFixtureA() : contact->GetFixtureB());
        const PlatformEffector2D* e = platform->effector_;
        if (!e || !e->useOneWay) continue;
        b2WorldManifold wm;
        contact->GetWorldManifold(&wm);
        const b2Vec2 n = side == 0 ? wm.normal : -wm.normal; // from the platform toward the other body
        // A platform's upward direction is its y axis, hence the 90: with no turn and no offset
        // the direction is (0, 1).
        const float up = (e->transform()->eulerAngles().z + e->rotationalOffset + 90.0f) * Mathf::Deg2Rad;
        const float halfArc = std::clamp(e->surfaceArc, 0.0f, 360.0f) * 0.5f * Mathf::Deg2Rad;
        // With an arc of 180 the cosine is 0. A body on top has the normal (0, 1) and a product of
        // 1, so it is held; one from below gives -1 and passes. A side hit gives 0, and the small
        // margin lets it pass too.
        if (n.x * std::cos(up) + n.y * std::sin(up) < std::cos(halfArc) + 1e-4f) {
            contact->SetEnabled(false);
            oneWayBlocked_.insert(contact);
            return;
        }
    }
}

// Takes the place of Box2D's own category filter. It reads the layers stored in the colliders,
// which BuildCollider and SyncTransforms keep up to date.
bool PhysicsWorld2D::ShouldCollide(b2Fixture* a, b2Fixture* b) {
    return LayersMeet(ColliderOf(a)->layer_, ColliderOf(b)->layer_);
}

// Box2D calls this for joints that go with a destroyed body. The component only loses its pointer,
// and the dirty structure lets CreateJoint try again once both bodies are there.
void PhysicsWorld2D::SayGoodbye(b2Joint* joint) {
    if (auto* j = reinterpret_cast<Joint2D*>(joint->GetUserData().pointer)) j->joint_ = nullptr;
    structureDirty_ = true;
}

// Bodiless colliders stand still.
Vector2 PhysicsWorld2D::VelocityOf(const Collider2D* c) {
    return c && c->attached_ && c->attached_->body_ ? V2(c->attached_->body_->GetLinearVelocity()) : Vector2::zero;
}

Collision2D PhysicsWorld2D::MakeCollision(const ContactPair& pair, Collider2D* receiver, Collider2D* other,
                                          bool entering) const {
    Collision2D c;
    FillCollision(c, pair, receiver, other, entering);
    return c;
}

void PhysicsWorld2D::FillCollision(Collision2D& c, const ContactPair& pair, Collider2D* receiver, Collider2D* other,
                                   bool entering) const {
    // Event slots are reused, so old points must go; clear keeps the memory they took.
    c.contacts.clear();
    c.collider = other;
    c.otherCollider = receiver;
    c.rigidbody = other->attached_;
    c.otherRigidbody = receiver->attached_;
    for (b2Contact* k : pair.touching) {
        b2WorldManifold wm;
        k->GetWorldManifold(&wm);
        const b2Manifold* m = k->GetManifold();
        // Box2D's normal points from fixture A to B. Turning it when the receiver is A makes it
        // point toward the receiver in both cases.
        const b2Vec2 n = ColliderOf(k->GetFixtureA()) == receiver ? -wm.normal : wm.normal;
        for (int32 i = 0; i < m->pointCount; ++i)
            c.contacts.push_back(
                {V2(wm.points[i]), V2(n), wm.separations[i], m->points[i].normalImpulse, m->points[i].tangentImpulse});
    }
    c.enabled = pair.enabled;
    c.relativeVelocity = VelocityOf(other) - VelocityOf(receiver);
    // By now the solver has changed the velocities, so an enter uses the impact stored by
    // BeginContact. It is already the other minus the receiver for the first collider, and the
    // reverse for the second.
    if (entering) c.relativeVelocity = receiver == pair.first.get() ? pair.impact : pair.impact * -1.0f;
}

namespace {

enum class Phase { Enter, Stay, Exit };

// A snapshot taken before any callback runs, so later listeners are told what the step found even
// if earlier ones changed the scene. The refs let Deliver notice a side that has been destroyed
// meanwhile.
struct ContactEvent {
    Phase phase;
    bool trigger;
    Ref<Collider2D> a, b;
    Ref<GameObject> bodyA, bodyB; // the objects of the bodies they were on
    Collision2D forA, forB;
};

const char* HookName(Phase phase, bool trigger) {
    static const char* names[2][3] = {{"OnCollisionEnter2D", "OnCollisionStay2D", "OnCollisionExit2D"},
                                      {"OnTriggerEnter2D", "OnTriggerStay2D", "OnTriggerExit2D"}};
    return names[trigger ? 1 : 0][static_cast<int>(phase)];
}

// A cross-cast for every component at every step would cost more than the rest of the dispatch,
// so whether a class takes contact callbacks is found once per class.
PhysicsListener* ListenerOf(Component* c) {
    static std::unordered_map<const std::type_info*, bool> listens;
    const std::type_info* type = &typeid(*c);
    auto it = listens.find(type);
    if (it == listens.end()) it = listens.emplace(type, dynamic_cast<PhysicsListener*>(c) != nullptr).first;
    return it->second ? dynamic_cast<PhysicsListener*>(c) : nullptr;
}

bool ObjectListens(const GameObject* go) {
    for (const auto& comp : go->components())
        if (ListenerOf(comp.get())) return true;
    return false;
}

// Someone on the collider's object or on its body's object takes contact callbacks.
bool Listens(const Collider2D* c, const GameObject* body) {
    // The body's object is asked separately only when it is not the collider's own, as its
    // listeners would otherwise be looked through twice.
    return ObjectListens(c->gameObject()) || (body && body != c->gameObject() && ObjectListens(body));
}

// Every listener on the receiver's object and on its body's object, told in component order.
void Deliver(const ContactEvent& e, const Ref<Collider2D>& receiver, const Ref<GameObject>& body,
             const Ref<Collider2D>& other, const Collision2D& collision) {
    Collider2D* r = receiver.get();
    if (!r || !other) return;
    // The list is kept between calls (a nested call takes a fresh one), so a race's steps allocate nothing.
    static std::vector<Ref<Component>> spare;
    // The listeners are gathered before any is called, because a callback may add or remove
    // components and so disturb a loop over the object's list.
    std::vector<Ref<Component>> targets;
    targets.swap(spare);
    struct GiveBack {
        std::vector<Ref<Component>>& list;
        ~GiveBack() {
            list.clear();
            if (list.capacity() > spare.capacity()) spare.swap(list);
        }
    } giveBack{targets};
    auto collect = [&targets](GameObject* go) {
        for (const auto& comp : go->components())
            if (ListenerOf(comp.get())) targets.emplace_back(comp.get());
    };
    collect(r->gameObject());
    if (GameObject* b = body.get(); b && b != r->gameObject()) collect(b);
    for (const Ref<Component>& target : targets) {
        Component* comp = target.get();
        Collider2D* o = other.get();
        // Checked before each call, since an earlier listener may have destroyed the other
        // collider; no one is then left to report on.
        if (!o) return;
        // An earlier callback may also have destroyed or disabled this listener.
        if (!comp || !comp->isActiveAndEnabled()) continue;
        PhysicsListener* l = ListenerOf(comp);
        World::Guard(HookName(e.phase, e.trigger), comp, [&] {
            if (e.trigger) {
                if (e.phase == Phase::Enter)
                    l->OnTriggerEnter2D(o);
                else if (e.phase == Phase::Stay)
                    l->OnTriggerStay2D(o);
                else
                    l->OnTriggerExit2D(o);
            } else {
                if (e.phase == Phase::Enter)
                    l->OnCollisionEnter2D(collision);
                else if (e.phase == Phase::Stay)
                    l->OnCollisionStay2D(collision);
                else
                    l->OnCollisionExit2D(collision);
            }
        });
    }
}

} // namespace

// Works in two passes: the walk over pairs_ turns contact state into events, and only then are
// they delivered. A callback that removes a collider changes pairs_ through EndContact, which
// would upset the walk if it were still going on.
void PhysicsWorld2D::Dispatch() {
    // The events' slots (and their point lists) are kept between steps and filled again, so a race's steps
    // allocate nothing once they have grown; a nested dispatch would take a fresh list.
    static std::vector<ContactEvent> spare;
    std::vector<ContactEvent> events;
    events.swap(spare);
    // Counts the slots filled in this call. The list may be longer, as slots from earlier steps
    // are kept for reuse.
    size_t used = 0;
    struct GiveBack {
        std::vector<ContactEvent>& list;
        ~GiveBack() {
            if (list.capacity() > spare.capacity()) spare.swap(list);
        }
    } giveBack{events};
    auto add = [&](Phase phase, ContactPair& p) {
        Collider2D* a = p.first.get();
        Collider2D* b = p.second.get();
        if (!a || !b) return; // a destroyed side has no one to tell, nor anything to tell about
        if (!Listens(a, p.firstBody.get()) && !Listens(b, p.secondBody.get())) return;
        if (used == events.size()) events.emplace_back();
        ContactEvent& e = events[used++];
        e.phase = phase;
        e.trigger = p.trigger;
        e.a = p.first;
        e.b = p.second;
        e.bodyA = p.firstBody;
        e.bodyB = p.secondBody;
        // Trigger callbacks get only the collider, so the collision data is not filled for them
        // and Deliver does not read it.
        if (!p.trigger) {
            FillCollision(e.forA, p, a, b, phase == Phase::Enter);
            FillCollision(e.forB, p, b, a, phase == Phase::Enter);
        }
    };
    for (auto it = pairs_.begin(); it != pairs_.end();) {
        ContactPair& p = it->second;
        // A collider that left the world no longer knows its body; the pair remembers it.
        if (p.first && p.first->attached_) p.firstBody = p.first->attached_->gameObject();
        if (p.second && p.second->attached_) p.secondBody = p.second->attached_->gameObject();
        const bool touching = !p.touching.empty() || p.overlapFound;
        if (!p.touching.empty()) {
            // The pair counts as solid if at least one of its contacts was; it is not when one-way
            // platforms let all of them through.
            p.enabled = std::any_of(p.touching.begin(), p.touching.end(), [](b2Contact* k) { return k->IsEnabled(); });
        } else if (p.parted) {
            p.enabled = p.partedEnabled;
        }
        p.parted = p.partedEnabled = false;
        // A trigger flag switched while they touch ends the old kind of contact and begins the new one.
        const bool trigger = p.first && p.second ? p.first->isTrigger_ || p.second->isTrigger_ : p.trigger;
        if (p.reported && trigger != p.trigger) {
            add(Phase::Exit, p);
            p.reported = false;
            p.began = false;
            // The enter that follows reports impact, and the value from the first meeting is out
            // of date, so the present velocities take its place.
            p.impact = VelocityOf(p.second.get()) - VelocityOf(p.first.get());
        }
        // Set after the exit above, which has to go out under the old kind of contact.
        p.trigger = trigger;
        if (touching) {
            add(p.reported ? Phase::Stay : Phase::Enter, p);
            p.reported = true;
        } else if (p.reported) {
            add(Phase::Exit, p);
            p.reported = false;
        } else if (p.began) { // met and parted within the step
            // Without began, a touch that starts and ends within one step would leave no trace, as
            // touching is empty again by now.
            add(Phase::Enter, p);
            add(Phase::Exit, p);
        }
        p.began = false;
        // A finished pair is removed here, after its exit was recorded, so the next meeting starts
        // as a new one.
        if (!touching && !p.reported)
            it = pairs_.erase(it);
        else
            ++it;
    }
    // While this is set, Step refuses to run, so a callback cannot start a step in the middle of
    // delivery.
    inDispatch_ = true;
    for (size_t i = 0; i < used; ++i) {
        const ContactEvent& e = events[i];
        Deliver(e, e.a, e.bodyA, e.b, e.forA);
        Deliver(e, e.b, e.bodyB, e.a, e.forB);
    }
    inDispatch_ = false;
    // Nothing is kept alive by a slot until it is filled again.
    for (size_t i = 0; i < used; ++i) {
        ContactEvent& e = events[i];
        e.a = nullptr;
        e.b = nullptr;
        e.bodyA = nullptr;
        e.bodyB = nullptr;
        e.forA.collider = e.forA.otherCollider = nullptr;
        e.forB.collider = e.forB.otherCollider = nullptr;
        e.forA.rigidbody = e.forA.otherRigidbody = nullptr;
        e.forB.rigidbody = e.forB.otherRigidbody = nullptr;
    }
}

// ---- layers ----

void PhysicsWorld2D::SetLayerMask(int layer, uint32_t mask) {
    if (layer < 0 || layer > 31) return;
    for (int other = 0; other < 32; ++other) {
        const uint32_t meet = (mask >> other) & 1u;
        // Writes both rows so that the matrix stays symmetric: clearing bit 5 for layer 2 also
        // clears bit 2 for layer 5.
        layerMasks_[layer] = (layerMasks_[layer] & ~(1u << other)) | (meet << other);
        layerMasks_[other] = (layerMasks_[other] & ~(1u << layer)) | (meet << layer);
    }
    // Contacts that exist already were let in under the old matrix, so Box2D is made to ask again.
    for (Collider2D* c : colliders_)
        for (b2Fixture* f : c->fixtures_) f->Refilter();
}

void PhysicsWorld2D::ResetLayers() {
    for (uint32_t& m : layerMasks_) m = ~0u;
    for (Collider2D* c : colliders_)
        for (b2Fixture* f : c->fixtures_) f->Refilter();
}

// ---- queries ----

void PhysicsWorld2D::PrepareQuery() {
    if (Physics2D::autoSyncTransforms)
        SyncTransforms();
    else
        EnsureStructure();
}

// The collider's layer picks one bit of the mask: a mask of ~(1 << 2) has bit 2 clear and so
// leaves out layer 2.
bool PhysicsWorld2D::Accepts(const Collider2D* c, int layerMask) const {
    return ((static_cast<uint32_t>(layerMask) >> c->layer_) & 1u) && (Physics2D::queriesHitTriggers || !c->isTrigger_);
}

namespace {

bool Older(const Collider2D* a, const Collider2D* b) { return a->creationOrder() < b->creationOrder(); }

// A collider with several fixtures can turn up several times. Sorting by creation order puts the
// repeats side by side, which unique needs.
void SortUnique(std::vector<Collider2D*>& v) {
    std::sort(v.begin(), v.end(), Older);
    v.erase(std::unique(v.begin(), v.end()), v.end());
}

struct RayCollector : b2RayCastCallback {
    const PhysicsWorld2D* world;
    int mask;
    bool all;
    std::vector<std::pair<float, RaycastHit2D>> hits; // by fraction; for `all` one per collider
    std::vector<Collider2D*> skip;

    float ReportFixture(b2Fixture* f, const b2Vec2& point, const b2Vec2& normal, float fraction) override {
        Collider2D* c = ColliderOf(f);
        // Returning -1 makes Box2D pass over this fixture and go on with the ray unshortened. The
        // skip list holds colliders that Cast has already reported at the origin.
        if (!world->Accepts(c, mask) || std::find(skip.begin(), skip.end(), c) != skip.end()) return -1.0f;
        RaycastHit2D hit;
        hit.collider = c;
        hit.point = V2(point);
        hit.normal = V2(normal);
        hit.fraction = fraction;
        auto same = std::find_if(hits.begin(), hits.end(), [c](const auto& h) { return h.second.collider.get() == c; });
        if (!all) {
            // Ties go to the older collider, so the answer does not depend on the tree's order.
            if (hits.empty() || fraction < hits[0].first ||
                (fraction == hits[0].first && Older(c, hits[0].second.collider.get())))
                hits.assign(1, {fraction, hit});
            // Cuts the ray off at this hit, so Box2D need not report fixtures farther away.
            return fraction;
        }
        // Of a collider's several fixtures, only the nearest hit is kept.
        if (same == hits.end())
            hits.emplace_back(fraction, hit);
        else if (fraction < same->first)
            *same = {fraction, hit};
        // Keeps the ray at full length so that everything along it is reported.
        return 1.0f;
    }
};

} // namespace

std::vector<RaycastHit2D> PhysicsWorld2D::Cast(Vector2 origin, Vector2 direction, float distance, int layerMask,
                                               bool all) {
    PrepareQuery();
    const Vector2 d = direction.normalized();
    if (d == Vector2::zero || !std::isfinite(origin.x) || !std::isfinite(origin.y)) return {};
    constexpr float kFarthest = 1e6f; // an unbounded ray stops here
    // Box2D needs a finite end point, so infinity becomes kFarthest. A NaN or negative distance
    // becomes 0, which leaves only the colliders around the origin.
    const float length = std::isnan(distance) || distance < 0.0f ? 0.0f : std::min(distance, kFarthest);

    std::vector<RaycastHit2D> out;
    std::vector<Collider2D*> inside;
    if (Physics2D::queriesStartInColliders) {
        inside = OverlapPoint(origin, layerMask, true);
        for (Collider2D* c : inside) {
            RaycastHit2D hit;
            hit.collider = c;
            hit.point = origin;
            hit.normal = d * -1.0f;
            out.push_back(hit);
            // OverlapPoint returns the oldest first, so a single cast answers with the oldest
            // collider around the origin, at distance and fraction 0.
            if (!all) return out;
        }
    }
    if (length > 0.0f) {
        RayCollector rays;
        rays.world = this;
        rays.mask = layerMask;
        rays.all = all;
        rays.skip = inside;
        world_->RayCast(&rays, B2(origin), B2(origin + d * length));
        std::sort(rays.hits.begin(), rays.hits.end(), [](const auto& a, const auto& b) {
            return a.first != b.first ? a.first < b.first : Older(a.second.collider.get(), b.second.collider.get());
        });
        for (auto& [fraction, hit] : rays.hits) {
            // Box2D gives the hit as a share of the length cast: 0.25 on a ray of 8 is a distance
            // of 2.
            hit.distance = fraction * length;
            out.push_back(hit);
        }
    }
    return out;
}

std::vector<Collider2D*> PhysicsWorld2D::OverlapPoint(Vector2 point, int layerMask, bool all) {
    PrepareQuery();
    Collector collector;
    b2AABB box;
    // The tree is searched with a box, so the point gets a tiny one around it; TestPoint below
    // decides exactly.
    box.lowerBound = B2(point) - b2Vec2(b2_epsilon, b2_epsilon);
    box.upperBound = B2(point) + b2Vec2(b2_epsilon, b2_epsilon);
    world_->QueryAABB(&collector, box);
    std::vector<Collider2D*> out;
    for (b2Fixture* f : collector.found) {
        Collider2D* c = ColliderOf(f);
        if (Accepts(c, layerMask) && f->TestPoint(B2(point))) out.push_back(c);
    }
    SortUnique(out);
    // Cut down only after sorting, so a single query gives the oldest collider and not whichever
    // the tree came to first.
    if (!all && out.size() > 1) out.erase(out.begin() + 1, out.end());
    return out;
}

std::vector<Collider2D*> PhysicsWorld2D::Overlap(const b2Shape& shape, const b2Transform& xf, int layerMask, bool all) {
    PrepareQuery();
    Collector collector;
    b2AABB box;
    // Only child 0 of the query shape is looked at, which is the whole of a circle or polygon; a
    // shape with more children would be searched in part.
    shape.ComputeAABB(&box, xf, 0);
    world_->QueryAABB(&collector, box);
    std::vector<Collider2D*> out;
    for (b2Fixture* f : collector.found) {
        Collider2D* c = ColliderOf(f);
        if (!Accepts(c, layerMask)) continue;
        for (int32 child = 0; child < f->GetShape()->GetChildCount(); ++child) {
            if (b2TestOverlap(&shape, 0, f->GetShape(), child, xf, f->GetBody()->GetTransform())) {
                out.push_back(c);
                // One overlapping child is enough to count the collider.
                break;
            }
        }
    }
    SortUnique(out);
    if (!all && out.size() > 1) out.erase(out.begin() + 1, out.end());
    return out;
}

} // namespace engine
