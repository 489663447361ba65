#pragma once

// Internal to the physics layer: the one Box2D world behind Physics2D, its registries of bodies,
// colliders and joints, the per-step synchronisation with transforms and the contact bookkeeping.
// Game code uses Physics2D and the components instead.

#include "engine/core/World.h"
#include "engine/physics/Collision2D.h"
#include "engine/physics/Physics2D.h"

#include <box2d/box2d.h>
#include <cstdint>
#include <map>
#include <memory>
#include <unordered_set>
#include <vector>

namespace engine {

class Collider2D;
class Joint2D;
class PlatformEffector2D;
class Rigidbody2D;

class PhysicsWorld2D final : public EngineSystem, b2ContactListener, b2ContactFilter, b2DestructionListener {
public:
    // Made on first use and kept for the life of the process.
    static PhysicsWorld2D& Get();
    static PhysicsWorld2D* Existing();

    void FixedStep(float dt) override { Step(dt); }
    // A race must not depend on what ran before it: Box2D's results depend on its own history, so
    // a single-mode scene load starts a new world and the objects kept across the load join it.
    void OnScenesUnloaded() override { Restart(); }
    void Step(float dt);
    // Creates or rebuilds what registered components still lack (cheap when nothing changed).
    void EnsureStructure();
    void SyncTransforms();
    void MarkStructureDirty() { structureDirty_ = true; }
    bool locked() const { return world_->IsLocked(); }

    void Register(Rigidbody2D* body);
    void Unregister(Rigidbody2D* body);
    void Register(Collider2D* collider);
    void Unregister(Collider2D* collider);
    void Register(Joint2D* joint);
    void Unregister(Joint2D* joint);
    // Takes the joint out of the simulation; it is made again before the next step or query.
    void RemoveJoint(Joint2D* joint);
    // Box2D drops a body's contacts when its type changes and finds them again a step later; the
    // overlap pass covers that step, so a trigger around the body sees it stay.
    void BodyTypeSwitched(Rigidbody2D* body);
    void EffectorAdded();
    void EffectorGone(PlatformEffector2D* effector);
    // Box2D mass data reset after type or fixture changes; our mass is applied again.
    void ApplyMass(Rigidbody2D* body);

    // ---- layers ----
    bool LayersMeet(int a, int b) const { return (layerMasks_[a & 31] >> (b & 31)) & 1u; }
    uint32_t layerMask(int layer) const { return layerMasks_[layer & 31]; }
    void SetLayerMask(int layer, uint32_t mask);
    void ResetLayers();

    // ---- queries ----
    void PrepareQuery();
    std::vector<RaycastHit2D> Cast(Vector2 origin, Vector2 direction, float distance, int layerMask, bool all);
    std::vector<Collider2D*> Overlap(const b2Shape& shape, const b2Transform& xf, int layerMask, bool all);
    std::vector<Collider2D*> OverlapPoint(Vector2 point, int layerMask, bool all);
    bool Accepts(const Collider2D* c, int layerMask) const;

private:
    PhysicsWorld2D();
    void NewWorld();
    void ResetIfEmpty();
    void Restart();

    struct PairKey {
        uint64_t a, b; // creation orders, a < b
        bool operator<(const PairKey& o) const { return a != o.a ? a < o.a : b < o.b; }
    };
    struct ContactPair {
        Ref<Collider2D> first, second;         // first is the older collider
        Ref<GameObject> firstBody, secondBody; // their bodies' objects, kept for the exit
        std::vector<b2Contact*> touching;      // Box2D contacts between their fixtures that touch
        bool overlapFound = false;             // found by the pass for pairs Box2D does not make
        bool reported = false;                 // listeners were told enter and not yet exit
        bool began = false;                    // started touching during this step
        bool trigger = false;                  // the kind of contact last reported
        // One-way verdict: any contact switched on, as last seen while touching. Box2D switches a
        // contact back on before it says it ended, so a contact's own flag is lost by then.
        bool enabled = true;
        bool parted = false;        // a contact ended since the last dispatch
        bool partedEnabled = false; // and one of those that ended was switched on
        Vector2 impact;             // second's velocity minus first's when they began to touch, before the solver
    };

    // b2ContactListener, b2ContactFilter, b2DestructionListener
    void BeginContact(b2Contact* contact) override;
    void EndContact(b2Contact* contact) override;
    void PreSolve(b2Contact* contact, const b2Manifold* oldManifold) override;
    bool ShouldCollide(b2Fixture* a, b2Fixture* b) override;
    void SayGoodbye(b2Joint* joint) override;
    void SayGoodbye(b2Fixture*) override {}

    ContactPair& PairOf(Collider2D* a, Collider2D* b);
    void CreateBody(Rigidbody2D* body);
    void BuildCollider(Collider2D* collider, Rigidbody2D* body);
    void DropFixtures(Collider2D* collider);
    Rigidbody2D* FindBody(const Collider2D* collider) const;
    void CreateJoint(Joint2D* joint);
    void BeforeStep(float dt);
    void AfterStep();
    void FindUnpairedOverlaps();
    void Dispatch();
    static Vector2 VelocityOf(const Collider2D* c);
    Collision2D MakeCollision(const ContactPair& pair, Collider2D* receiver, Collider2D* other, bool entering) const;
    // The same into c, reusing its point list.
    void FillCollision(Collision2D& c, const ContactPair& pair, Collider2D* receiver, Collider2D* other,
                       bool entering) const;

    std::unique_ptr<b2World> world_;
    b2Body* ground_ = nullptr;           // the fixed point joints hold on to without a connected body
    std::vector<Rigidbody2D*> bodies_;   // in creation order
    std::vector<Collider2D*> colliders_; // in creation order
    std::vector<Joint2D*> joints_;       // in creation order
    std::map<PairKey, ContactPair> pairs_;
    std::unordered_set<b2Contact*> oneWayBlocked_;
    uint32_t layerMasks_[32];
    // Bumped when bodies or effectors come and go: only then do colliders look for theirs again.
    uint64_t bodyEpoch_ = 1;
    uint64_t effectorEpoch_ = 1;
    bool structureDirty_ = false;
    bool inDispatch_ = false;
};

} // namespace engine
