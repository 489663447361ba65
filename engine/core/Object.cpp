/*
 * Gives each object a new id and a life block for handles to watch, and passes destruction
 * requests to the World.
 */
#include "engine/core/Object.h"

#include "engine/core/GameObject.h"
#include "engine/core/World.h"

namespace engine {
namespace {
uint64_t g_nextId = 1;
}

Object::Object() : life_(std::make_shared<LifeBlock>()), id_(g_nextId++) { life_->object = this; }

// Handles may outlive the object through their share of the block.
Object::~Object() { life_->object = nullptr; }

void Object::Destroy(Object* object, float delay) { World::Get().Destroy(object, delay); }

void Object::DestroyImmediate(Object* object) { World::Get().DestroyImmediate(object); }

void Object::DontDestroyOnLoad(Object* object) {
    if (!object) return;
    GameObject* go = dynamic_cast<GameObject*>(object);
    if (!go) {
        // A component is kept through its game object.
        if (auto* c = dynamic_cast<Component*>(object)) go = c->gameObject();
    }
    if (go) World::Get().DontDestroyOnLoad(go);
}

} // namespace engine
