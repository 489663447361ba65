#pragma once

#include "engine/core/Component.h"
#include "engine/core/Enum.h"

#include <memory>

namespace engine {
class Animator;
class AnimatorController;
class Text;
} // namespace engine

// A finish-panel number that counts from fromValue to toValue each time its object is enabled: after
// countDelay, eased over duration, or one unit every simpleCounter seconds; ticks as it goes, and shows
// what is still to count ("+7") until it is done.
class AnimCount : public engine::Component {
    ENGINE_CLASS(AnimCount, engine::Component)

public:
    enum class SoundType { SOUND_TYPE_COIN = 0, SOUND_TYPE_GEMS = 1, SOUND_TYPE_TROPHY = 2, SOUND_TYPE_LEVEL = 3 };

    int fromValue = 0;
    int toValue = 0;
    int baseValue = 0;
    float duration = 1.5f;
    float minLerp = 0.1f;
    float countDelay = 0.5f;
    SoundType soundType = SoundType::SOUND_TYPE_COIN;
    float simpleCounter = 0.0f;
    engine::Ref<engine::Text> text;
    engine::Ref<engine::Text> textUnCount;
    std::shared_ptr<const engine::AnimatorController> rtimeanimcontroller;
    engine::Ref<engine::Animator> unCountAnimator;
    engine::Ref<engine::Animator> myAnimator;
    float time = 0.0f;
    int soundTreshold = 8;
    int soundCounter = 0;
    bool hideCounter = false;

    void Awake() override;
    void OnEnable() override;
    void Update() override { Step(); }
    void OnDisable() override;

    // One frame of counting.
    void Step();

    static void Reflect(engine::ClassBuilder<engine::Component>& b);

private:
    void Tick();
};

ENGINE_ENUM_NAMES(AnimCount::SoundType, {AnimCount::SoundType::SOUND_TYPE_COIN, "SOUND_TYPE_COIN"},
                  {AnimCount::SoundType::SOUND_TYPE_GEMS, "SOUND_TYPE_GEMS"},
                  {AnimCount::SoundType::SOUND_TYPE_TROPHY, "SOUND_TYPE_TROPHY"},
                  {AnimCount::SoundType::SOUND_TYPE_LEVEL, "SOUND_TYPE_LEVEL"});
