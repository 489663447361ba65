#pragma once

#include "engine/core/Component.h"
#include "game/race/RaceScreen.h"

#include <string>
#include <vector>

namespace engine {
class Animator;
class CanvasGroup;
class GameObject;
class RectTransform;
class Text;
} // namespace engine

// A tutorial hint bubble: a translated text, optionally with masks around the control it points at. A
// slow-motion bubble eases the whole game toward 1/100 of its speed until the shown control is pressed;
// the bubble fades out by time, by a press, by the loss of the held ability or at the finish, and puts
// the clock back when it goes.
class TutorHinter : public engine::Component {
    ENGINE_CLASS(TutorHinter, engine::Component)

public:
    using MoveUpType = RaceScreen::MoveUpType;
    static constexpr float kFixedStep = 0.03f;
    static constexpr float kSlowScale = 0.01f;

    engine::Ref<engine::Text> text;
    // The bubble's own text when it is opened with none (the race screen's unused-ability hint).
    std::string defaultText;
    engine::Ref<engine::CanvasGroup> alphaGroup;
    engine::Ref<engine::Animator> myAnimator;
    std::vector<engine::Ref<engine::GameObject>> masks;
    engine::Ref<engine::RectTransform> imageCircle;
    bool isShow = true;
    bool isHideFast = false;
    float duration = 1.75f;
    bool endAnim = false;
    float time = 0.0f;
    MoveUpType moveUpType = MoveUpType::NONE;
    bool slowDown = false;
    float x = 0.1f;
    float scale = 1.0f;

    void Show(const std::string& text, float duration, bool showMask, MoveUpType moveUpType);
    void Hide();
    void HideFast() { Hide(); }
    void OnJump();
    void OnAbility();

    void Start() override;
    void Update() override;
    void LateUpdate() override;
    void OnDisable() override;

    static void Reflect(engine::ClassBuilder<engine::Component>& b);

private:
    float Alpha() const;
    void SetAlpha(float a);
    float RingScale() const;
};
