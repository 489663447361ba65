#pragma once

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/physics/PhysicsListener.h"

#include <vector>

class CharAvatar;
namespace engine {
class Renderer;
}

// The core a death soul carries: each rival that touches it once draws souls from the dead racer.
class SoulCore : public engine::Component, public engine::PhysicsListener {
    ENGINE_CLASS(SoulCore, engine::Component)

public:
    engine::Ref<engine::Renderer> myRenderer;
    std::vector<int> collectedStats; // photonIDs that touched it since it became active

    int ownerID() const { return ownerID_; }
    // The owner is counted as having touched it, so it never takes its own soul.
    void SetOwnerID(int id);

    void OnEnable() override;
    void OnTriggerEnter2D(engine::Collider2D* other) override;

    static void Reflect(engine::ClassBuilder<engine::Component>& b);

private:
    int ownerID_ = -1;
};
