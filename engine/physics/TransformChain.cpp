/*
 * Records the local poses from a transform up to, but excluding, a stop, and later tells whether
 * that chain is unchanged, moved or reparented.
 */
#include "engine/physics/TransformChain.h"

#include "engine/core/Transform.h"

namespace engine {

namespace {
bool Same(Vector3 a, Vector3 b) { return a.x == b.x && a.y == b.y && a.z == b.z; }
bool Same(Quaternion a, Quaternion b) { return a.x == b.x && a.y == b.y && a.z == b.z && a.w == b.w; }
} // namespace

void TransformChain::Capture(const Transform* from, const Transform* stop) {
    links_.clear();
    for (const Transform* t = from; t && t != stop; t = t->parent())
        links_.push_back({t, t->localPosition(), t->localRotation(), t->localScale()});
}

TransformChain::Change TransformChain::Compare(const Transform* from, const Transform* stop) const {
    Change change = Change::None;
    const Transform* t = from;
    for (const Link& link : links_) {
        // Pointers are compared before t is used, so a chain that now ends early returns here
        // instead of dereferencing null.
        if (t != link.transform || t == stop) return Change::Reparented;
        if (!Same(t->localPosition(), link.position) || !Same(t->localRotation(), link.rotation) ||
            !Same(t->localScale(), link.scale))
            change = Change::Moved;
        t = t->parent();
    }
    // Ending anywhere but at stop means the parents above the last link changed, which outranks
    // Moved.
    return t == stop ? change : Change::Reparented;
}

} // namespace engine
