#pragma once

namespace engine {

class Collider2D;
struct Collision2D;

// Mix-in for components that want contact callbacks. A game component derives from both
// engine::Component and engine::PhysicsListener and overrides what it needs; after each physics
// step the layer calls these on every enabled listener of the collider's object and of its body's
// object. Creating or destroying objects from inside them is safe.
class PhysicsListener {
public:
    virtual ~PhysicsListener() = default;

    virtual void OnCollisionEnter2D(const Collision2D& /*collision*/) {}
    virtual void OnCollisionStay2D(const Collision2D& /*collision*/) {}
    virtual void OnCollisionExit2D(const Collision2D& /*collision*/) {}
    // `other` is the collider met; it is never none.
    virtual void OnTriggerEnter2D(Collider2D* /*other*/) {}
    virtual void OnTriggerStay2D(Collider2D* /*other*/) {}
    virtual void OnTriggerExit2D(Collider2D* /*other*/) {}
};

} // namespace engine
