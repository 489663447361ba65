#pragma once

#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/UIEvent.h"

namespace engine {

// A value between minValue and maxValue, shown by a fill rectangle that stretches from the start to the
// value (a filled Image as the fill shows it by its fill amount instead) and a handle at the value.
// Pressing or dragging over it sets the value; with interactable off it is a progress bar.
class Slider : public Selectable, public IDragHandler, public IInitializePotentialDragHandler {
    ENGINE_CLASS(Slider, Selectable)

public:
    enum class Direction { LeftToRight, RightToLeft, BottomToTop, TopToBottom };

    Ref<RectTransform> fillRect;
    Ref<RectTransform> handleRect;
    Direction direction = Direction::LeftToRight;
    float minValue = 0.0f;
    float maxValue = 1.0f;
    bool wholeNumbers = false;
    UIEvent<float> onValueChanged;

    float value() const;
    void SetValue(float v);
    void SetValueWithoutNotify(float v);
    float normalizedValue() const;
    void SetNormalizedValue(float v);

    void OnEnable() override;
    void OnPointerDown(PointerEventData& e) override;
    void OnDrag(PointerEventData& e) override;
    void OnInitializePotentialDrag(PointerEventData& e) override;

    static void Reflect(ClassBuilder<Component>& b);

private:
    float ClampValue(float v) const;
    void Set(float v, bool notify);
    void UpdateVisuals();
    void UpdateDrag(const PointerEventData& e);
    int axis() const { return direction == Direction::LeftToRight || direction == Direction::RightToLeft ? 0 : 1; }
    bool reversed() const { return direction == Direction::RightToLeft || direction == Direction::TopToBottom; }

    float value_ = 0.0f;
    Vector2 offset_;
};

} // namespace engine

ENGINE_ENUM_NAMES(engine::Slider::Direction, {engine::Slider::Direction::LeftToRight, "LeftToRight"},
                  {engine::Slider::Direction::RightToLeft, "RightToLeft"},
                  {engine::Slider::Direction::BottomToTop, "BottomToTop"},
                  {engine::Slider::Direction::TopToBottom, "TopToBottom"});
