#pragma once

#include "engine/core/Component.h"

#include <cstdint>

namespace engine {
class Animator;
class Text;
} // namespace engine

class BaseDownMenu;

// A button of the bottom bar: raised for the current screen, lowered for the others, with a badge.
class BaseButton : public engine::Component {
    ENGINE_CLASS(BaseButton, engine::Component)

public:
    enum class State { Idle, Raised, Lowered };

    engine::Ref<engine::Animator> myAniamtor;
    engine::Ref<BaseDownMenu> baseDownMenu;
    int32_t menuID = 0;
    engine::Ref<engine::Text> hintText;
    float raisedScale = 1.14f; // the look of the three states, eased every frame
    float raisedLift = 14.0f;
    float loweredScale = 0.9f;

    State state() const { return state_; }

    void Awake() override;
    void Update() override;

    void ShowUp();
    void Idle();
    void HideUp();
    void hint(int32_t hints);
    void playSound();
    void OnPress();

    static void Reflect(engine::ClassBuilder<engine::Component>& b);

private:
    void Trigger(const char* set, const char* resetA, const char* resetB);
    State state_ = State::Idle;
    float baseY_ = 0.0f;
    bool baseTaken_ = false;
};
