#pragma once

// Internal to the animation layer: evaluates every enabled animator and clip player once a
// frame, in creation order, after Update and before LateUpdate.

#include "engine/core/World.h"

#include <vector>

namespace engine {

class Animation;
class Animator;

class AnimationSystem final : public EngineSystem {
public:
    static AnimationSystem& Get();
    static AnimationSystem* Existing();

    void Add(Animator* animator);
    void Remove(Animator* animator);
    void Add(Animation* player);
    void Remove(Animation* player);

    void Animate(float dt) override;

private:
    AnimationSystem();
    std::vector<Animator*> animators_; // in creation order
    std::vector<Animation*> players_;
};

} // namespace engine
