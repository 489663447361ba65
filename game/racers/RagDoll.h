#pragma once

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Random.h"
#include "engine/core/Vector2.h"

#include <cstdint>

#include <vector>

class RagDollElement;
namespace engine {
class Animator;
class Rigidbody2D;
class Transform;
} // namespace engine

// Takes over a dead racer's look: detached at the death place, its shadow bodies thrown by the death's
// force and the bones following them; handed back on resurrection.
class RagDoll : public engine::Component {
    ENGINE_CLASS(RagDoll, engine::Component)

public:
    engine::Ref<engine::Animator> relatedAnimator;
    engine::Ref<engine::Transform> doll;
    std::vector<engine::Ref<RagDollElement>> ragDollElements;
    engine::Ref<engine::Rigidbody2D> spine;
    engine::Vector2 dieForce{3.0f, 5.0f};
    bool isDoll = false;
    engine::Ref<engine::Transform> cachedParent;

    // A rag-doll for a puppet figure under owner: a small round body per bone, hinged to its parent's.
    static RagDoll* BuildFor(engine::Transform* figure, engine::Transform* owner);

    // The throws' own chance: seeded per racer, so a racer's falls repeat while differing between racers.
    void SeedThrows(uint32_t seed) { throws_.InitState(seed); }

    void EnableDoll(engine::Vector2 forceDirect);
    void DisableDoll();

    void Start() override;
    void Update() override;

    static void Reflect(engine::ClassBuilder<engine::Component>& b);

private:
    engine::RandomStream throws_{0x5eed};
    bool hadAnimator_ = false;
    bool hadParent_ = false;
};
