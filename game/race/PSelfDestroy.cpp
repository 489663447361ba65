/*
 * Destroys its object after a delay through a timed call to a method given by name.
 */
#include "game/race/PSelfDestroy.h"

#include "engine/core/GameObject.h"
#include "engine/core/Reflect.h"

ENGINE_REGISTER(PSelfDestroy);

void PSelfDestroy::Reflect(engine::ClassBuilder<engine::Component>& b) {
    // Invoke names the method by this string, so the two must stay the same.
    b.Method("_toDestroy", &PSelfDestroy::_toDestroy);
}

void PSelfDestroy::ToDestroy(float t) { Invoke("_toDestroy", t); }

void PSelfDestroy::_toDestroy() { engine::Object::Destroy(gameObject()); }
