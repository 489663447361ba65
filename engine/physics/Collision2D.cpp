/*
 * Finds the other side of a collision from its references when asked, so the results can be null.
 */
#include "engine/physics/Collision2D.h"

#include "engine/core/GameObject.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/Rigidbody2D.h"

namespace engine {

GameObject* Collision2D::gameObject() const {
    // The body comes first: for a collider on a child object, the result is the object holding the
    // body.
    if (Rigidbody2D* rb = rigidbody.get()) return rb->gameObject();
    if (Collider2D* c = collider.get()) return c->gameObject();
    return nullptr;
}

Transform* Collision2D::transform() const {
    GameObject* go = gameObject();
    return go ? go->transform() : nullptr;
}

ContactPoint2D Collision2D::GetContact(int index) const {
    if (index < 0 || index >= contactCount()) return {};
    return contacts[static_cast<size_t>(index)];
}

} // namespace engine
