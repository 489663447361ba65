#pragma once

#include "engine/core/Bounds.h"
#include "engine/core/Component.h"
#include "engine/core/Enum.h"
#include "engine/ui/EventData.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UIEvent.h"

namespace engine {

// A window (viewport, else its own rectangle) onto a larger content rectangle that the finger drags.
// Released, the content glides on and slows down (inertia, `decelerationRate` of the speed left after
// one second); past the edges it stretches with growing resistance and springs back (Elastic, in about
// `elasticity` seconds), stops at them (Clamped), or goes anywhere (Unrestricted). Times are real time.
class ScrollRect : public Component,
                   public IInitializePotentialDragHandler,
                   public IBeginDragHandler,
                   public IDragHandler,
                   public IEndDragHandler {
    ENGINE_CLASS(ScrollRect, Component)

public:
    enum class MovementType { Unrestricted, Elastic, Clamped };

    Ref<RectTransform> content;
    Ref<RectTransform> viewport;
    bool horizontal = true;
    bool vertical = true;
    MovementType movementType = MovementType::Elastic;
    float elasticity = 0.1f;
    bool inertia = true;
    float decelerationRate = 0.135f;
    UIEvent<Vector2> onValueChanged;

    Vector2 velocity() const { return velocity_; }
    void SetVelocity(Vector2 v) { velocity_ = v; }
    void StopMovement() { velocity_ = Vector2::zero; }
    bool dragging() const { return dragging_; }

    // 0..1 along each axis: 0 is the left or bottom end of the content in view, 1 the right or top.
    Vector2 normalizedPosition();
    void SetNormalizedPosition(Vector2 v);
    float horizontalNormalizedPosition() { return normalizedPosition().x; }
    float verticalNormalizedPosition() { return normalizedPosition().y; }
    void SetHorizontalNormalizedPosition(float v);
    void SetVerticalNormalizedPosition(float v);

    void OnInitializePotentialDrag(PointerEventData& e) override;
    void OnBeginDrag(PointerEventData& e) override;
    void OnDrag(PointerEventData& e) override;
    void OnEndDrag(PointerEventData& e) override;
    void LateUpdate() override;
    void OnDisable() override;

    static void Reflect(ClassBuilder<Component>& b);

private:
    RectTransform* viewRect() const;
    void UpdateBounds();
    Vector2 CalculateOffset(Vector2 delta) const;
    void SetContentAnchoredPosition(Vector2 position);
    void SetNormalizedAxis(float value, int axis);
    static float RubberDelta(float overStretching, float viewSize);

    Bounds viewBounds_;
    Bounds contentBounds_;
    Vector2 velocity_;
    bool dragging_ = false;
    Vector2 pointerStartLocal_;
    Vector2 contentStartPosition_;
    Vector2 prevPosition_;
    Bounds prevViewBounds_;
    Bounds prevContentBounds_;
    bool hasPrev_ = false;
};

} // namespace engine

ENGINE_ENUM_NAMES(engine::ScrollRect::MovementType, {engine::ScrollRect::MovementType::Unrestricted, "Unrestricted"},
                  {engine::ScrollRect::MovementType::Elastic, "Elastic"},
                  {engine::ScrollRect::MovementType::Clamped, "Clamped"});
