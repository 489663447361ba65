/*
 * Moves fromValue towards toValue a frame at a time and writes both texts. OnEnable rewinds the
 * clock and runs a first Step, so the texts are right at once; Update then repeats Step. Since
 * fromValue is itself the running number, a caller wanting the same count again must set it back
 * before enabling the object.
 */
#include "game/menus/AnimCount.h"

#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorController.h"
#include "engine/core/GameObject.h"
#include "engine/core/Mathf.h"
#include "engine/core/Numbers.h"
#include "engine/core/Reflect.h"
#include "engine/core/Time.h"
#include "engine/ui/Text.h"
#include "game/foundation/SoundController.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <string>

ENGINE_REGISTER(AnimCount);

void AnimCount::Reflect(engine::ClassBuilder<engine::Component>& b) {
    b.Field("fromValue", &AnimCount::fromValue)
        .Field("toValue", &AnimCount::toValue)
        .Field("duration", &AnimCount::duration)
        .Field("minLerp", &AnimCount::minLerp)
        .Field("countDelay", &AnimCount::countDelay)
        .Field("soundType", &AnimCount::soundType)
        .Field("simpleCounter", &AnimCount::simpleCounter)
        .Field("text", &AnimCount::text)
        .Field("textUnCount", &AnimCount::textUnCount)
        .Field("rtimeanimcontroller", &AnimCount::rtimeanimcontroller)
        .Field("unCountAnimator", &AnimCount::unCountAnimator)
        .Field("soundTreshold", &AnimCount::soundTreshold);
}

void AnimCount::Awake() {
    myAnimator = gameObject()->AddComponent<engine::Animator>();
    myAnimator->SetController(rtimeanimcontroller);
    myAnimator->applyRootMotion = true;
    myAnimator->Update(0.0f);
}

void AnimCount::OnEnable() {
    baseValue = fromValue;
    soundCounter = 0;
    // Step adds the frame time straight back, so the first step lands on -countDelay and the delay
    // is not shortened by a frame.
    time = -engine::Time::deltaTime() - countDelay;
    hideCounter = false;
    if (myAnimator) myAnimator->Update(0.0f);
    // A "Hide" left pending from an earlier run would otherwise hide the remainder as soon as it
    // appears.
    if (unCountAnimator) unCountAnimator->ResetTrigger("Hide");
    Step();
}

void AnimCount::OnDisable() {
    if (myAnimator) myAnimator->SetTrigger("Hide");
}

void AnimCount::Step() {
    time += engine::Time::deltaTime();
    float f = 0.0f;
    if (time < 0.0f) {
        hideCounter = false;
        baseValue = fromValue;
    } else {
        // Rises from minLerp at the end of the delay to 1 at `duration`: with 0.1 and 1.5, half a
        // second in gives 0.4.
        f = minLerp + (1.0f - minLerp) * time / duration;
    }
    if (fromValue != toValue) {
        const int before = fromValue;
        const bool up = toValue > fromValue;
        if (simpleCounter <= 0.0f) {
            const float v =
                static_cast<float>(fromValue) + static_cast<float>(toValue - fromValue) * engine::Mathf::Clamp01(f);
            // The fraction applies to the gap still left, not to the whole range. Rounding towards
            // the target makes every step after the delay move by at least one: from 97 to 100 at
            // 0.1, 97.3 becomes 98. Rounding to nearest could stall there.
            fromValue = up ? engine::Mathf::CeilToInt(v) : engine::Mathf::FloorToInt(v);
        } else if (time > 0.0f) {
            // Worked out from baseValue each time, so fractions are not lost between frames: base
            // 10, 0.25 s per unit and 0.9 s elapsed give 13.6, shown as 13.
            const double k = time / simpleCounter;
            const double v = up ? std::clamp(baseValue + k, 0.0, static_cast<double>(toValue))
                                : std::clamp(baseValue - k, static_cast<double>(toValue), static_cast<double>(INT_MAX));
            fromValue = engine::TruncToInt(v);
        }
        // Counts frames, including those of the delay, until the target is reached. With a
        // threshold of 8, frames 0, 8, 16 and so on may tick, and only if the number changed in
        // that frame.
        const int counted = soundCounter++;
        // A threshold below 1 would divide by zero; it counts as 1 (a tick every frame).
        if (counted % std::max(1, soundTreshold) == 0 && fromValue != before) Tick();
    }
    // hideCounter keeps the trigger from being set again on every frame after the count is done.
    if (fromValue == toValue && unCountAnimator && !hideCounter) {
        hideCounter = true;
        unCountAnimator->SetTrigger("Hide");
    }
    if (textUnCount) {
        // Widened before subtracting, since the difference of two ints may not fit in an int.
        const long long d = static_cast<long long>(toValue) - fromValue;
        textUnCount->SetText(d > 0 ? "+" + std::to_string(d) : std::to_string(d));
    }
    if (text) text->SetText(std::to_string(fromValue));
}

void AnimCount::Tick() {
    if (!SoundController::IsExist()) return;
    SoundController* sound = SoundController::Instance();
    switch (soundType) {
    case SoundType::SOUND_TYPE_TROPHY:
        sound->PlayBonusSound(SoundController::TROPHY);
        break;
    case SoundType::SOUND_TYPE_GEMS:
        sound->PlayBonusSound(SoundController::GEMS);
        break;
    case SoundType::SOUND_TYPE_COIN:
        sound->PlayCoinSound();
        break;
    // Level counts run silently.
    case SoundType::SOUND_TYPE_LEVEL:
        break;
    }
}
