/*
 * Static front of the physics world: checks and converts arguments, then passes the work to the
 * one PhysicsWorld2D, which is created on first use. Single-result queries and their All versions
 * share the same world call and differ in a flag that asks for one result or the whole list.
 */
#include "engine/physics/Physics2D.h"

#include "engine/core/Transform.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/PhysicsWorld2D.h"
#include "engine/physics/Rigidbody2D.h"

namespace engine {

namespace {
PhysicsWorld2D& W() { return PhysicsWorld2D::Get(); }
bool ValidLayer(int layer) { return layer >= 0 && layer < 32; }

b2Transform Placement(Vector2 center, float degrees) {
    return b2Transform({center.x, center.y}, b2Rot(degrees * Mathf::Deg2Rad));
}
} // namespace

Rigidbody2D* RaycastHit2D::rigidbody() const { return collider ? collider->attachedRigidbody() : nullptr; }

Transform* RaycastHit2D::transform() const {
    // The body's object comes first, so a hit on a child collider gives the transform that the
    // physics moves; a collider without a body gives its own.
    if (Rigidbody2D* rb = rigidbody()) return rb->transform();
    return collider ? collider->transform() : nullptr;
}

void Physics2D::IgnoreLayerCollision(int a, int b, bool ignore) {
    if (!ValidLayer(a) || !ValidLayer(b)) {
        Log::Error("IgnoreLayerCollision: layers must be 0..31, got " + std::to_string(a) + " and " +
                   std::to_string(b));
        return;
    }
    uint32_t mask = W().layerMask(a);
    // Ignoring layer 3 clears bit 3 of a's mask, so 0xFFFFFFFF becomes 0xFFFFFFF7. SetLayerMask
    // writes the same answer into the other layer's mask.
    mask = ignore ? mask & ~(1u << b) : mask | (1u << b);
    W().SetLayerMask(a, mask);
}

bool Physics2D::GetIgnoreLayerCollision(int a, int b) {
    // A layer outside 0..31 gives false, the same answer as for two layers that do meet.
    return ValidLayer(a) && ValidLayer(b) && !W().LayersMeet(a, b);
}

int Physics2D::GetLayerCollisionMask(int layer) {
    // The cast keeps the bits, so a layer that meets every layer reads as -1.
    return ValidLayer(layer) ? static_cast<int>(W().layerMask(layer)) : 0;
}

void Physics2D::SetLayerCollisionMask(int layer, int mask) {
    if (!ValidLayer(layer)) {
        Log::Error("SetLayerCollisionMask: layer must be 0..31, got " + std::to_string(layer));
        return;
    }
    W().SetLayerMask(layer, static_cast<uint32_t>(mask));
}

RaycastHit2D Physics2D::Raycast(Vector2 origin, Vector2 direction, float distance, int layerMask) {
    auto hits = W().Cast(origin, direction, distance, layerMask, false);
    return hits.empty() ? RaycastHit2D{} : hits.front();
}

std::vector<RaycastHit2D> Physics2D::RaycastAll(Vector2 origin, Vector2 direction, float distance, int layerMask) {
    return W().Cast(origin, direction, distance, layerMask, true);
}

RaycastHit2D Physics2D::Linecast(Vector2 start, Vector2 end, int layerMask) {
    // The direction is normalized in Cast, so the length has to be passed separately. Equal start
    // and end give a zero direction and thus no hit, even inside a collider.
    RaycastHit2D hit = Raycast(start, end - start, (end - start).magnitude(), layerMask);
    return hit;
}

std::vector<RaycastHit2D> Physics2D::LinecastAll(Vector2 start, Vector2 end, int layerMask) {
    return RaycastAll(start, end - start, (end - start).magnitude(), layerMask);
}

Collider2D* Physics2D::OverlapPoint(Vector2 point, int layerMask) {
    auto found = W().OverlapPoint(point, layerMask, false);
    return found.empty() ? nullptr : found.front();
}

std::vector<Collider2D*> Physics2D::OverlapPointAll(Vector2 point, int layerMask) {
    return W().OverlapPoint(point, layerMask, true);
}

namespace {
std::vector<Collider2D*> CircleQuery(Vector2 center, float radius, int layerMask, bool all) {
    // Written as a negated comparison so that a NaN radius is turned away along with zero and
    // negative ones.
    if (!(radius > 0.0f)) return {};
    b2CircleShape circle;
    circle.m_radius = radius;
    return W().Overlap(circle, Placement(center, 0.0f), layerMask, all);
}

std::vector<Collider2D*> BoxQuery(Vector2 center, Vector2 size, float angle, int layerMask, bool all) {
    if (!(size.x > 0.0f) || !(size.y > 0.0f)) return {};
    b2PolygonShape box;
    // Box2D takes half extents: a size of 4 by 2 is passed as 2 and 1.
    box.SetAsBox(size.x * 0.5f, size.y * 0.5f);
    return W().Overlap(box, Placement(center, angle), layerMask, all);
}
} // namespace

Collider2D* Physics2D::OverlapCircle(Vector2 center, float radius, int layerMask) {
    auto found = CircleQuery(center, radius, layerMask, false);
    return found.empty() ? nullptr : found.front();
}

std::vector<Collider2D*> Physics2D::OverlapCircleAll(Vector2 center, float radius, int layerMask) {
    return CircleQuery(center, radius, layerMask, true);
}

Collider2D* Physics2D::OverlapBox(Vector2 center, Vector2 size, float angle, int layerMask) {
    auto found = BoxQuery(center, size, angle, layerMask, false);
    return found.empty() ? nullptr : found.front();
}

std::vector<Collider2D*> Physics2D::OverlapBoxAll(Vector2 center, Vector2 size, float angle, int layerMask) {
    return BoxQuery(center, size, angle, layerMask, true);
}

void Physics2D::Simulate(float step) { W().Step(step); }

void Physics2D::SyncTransforms() { W().SyncTransforms(); }

void Physics2D::ResetSettings() {
    // These values repeat the initializers in the header and must change together with them.
    gravity = {0.0f, -9.81f};
    queriesHitTriggers = true;
    queriesStartInColliders = true;
    autoSyncTransforms = false;
    velocityIterations = 8;
    positionIterations = 3;
    W().ResetLayers();
}

} // namespace engine
