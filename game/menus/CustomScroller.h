#pragma once

#include "engine/core/Component.h"
#include "engine/core/Vector2.h"
#include "engine/ui/EventData.h"

#include <functional>

namespace engine {
class RectTransform;
}

// A vertical list of shop cards moved by the finger: each press is decided as a vertical scroll (the list
// follows and then glides within its bounds) or a horizontal swipe (handed to the carousel); a tap that did
// neither presses the nearest card.
class CustomScroller : public engine::Component,
                       public engine::IPointerDownHandler,
                       public engine::IPointerUpHandler,
                       public engine::IPointerClickHandler {
    ENGINE_CLASS(CustomScroller, engine::Component)

public:
    float lerping = 0.4f;
    float quickStartFactor = 1.5f;
    float yPreferFactor = 0.8f;
    float maxCheckTime = 0.15f;
    float allowingTapShift = 0.1f;
    float upBorederLim = 8.0f;
    float downBorederLim = 6.5f;
    bool isPressed = false;
    bool isSliding = false;
    bool isSlidingEnd = false;
    engine::Vector2 startPos, startMenuPos, touch, lastTouch, totalChange, slidingEndShift;
    // Deliberately counted in both the deciding and the gliding step during a press that follows a glide.
    float pressTime = 0.0f;
    float slidingTime = 0.0f;
    bool wasSwiping = false;
    // Where the pointer is in the world; unset: the pressing finger through the interface camera.
    std::function<engine::Vector2()> pointerInWorld;

    bool allowScreenSlide() const { return allowScreenSlide_; }
    void SetAllowScreenSlide(bool allow) { allowScreenSlide_ = allow; }

    void Update() override;
    void OnPointerDown(engine::PointerEventData& eventData) override;
    void OnPointerUp(engine::PointerEventData& eventData) override;
    void OnPointerClick(engine::PointerEventData& eventData) override;

    static void Reflect(engine::ClassBuilder<engine::Component>& b);

private:
    engine::Vector2 PointerWorld() const;
    engine::Vector2 ListPos() const;
    void SetListY(float y);
    int pointerId_ = 0;
    bool allowScreenSlide_ = false;
};
