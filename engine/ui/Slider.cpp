/*
 * Keeps a number within a range and mirrors it in the anchors of a fill and a handle. Pointer
 * presses and drags become a fraction of the sliding area in UpdateDrag, then a value in
 * SetNormalizedValue. Both this path and the plain setters end in Set, which clamps, redraws and
 * then notifies. The look and the pressed state come from Selectable.
 */
#include "engine/ui/Slider.h"

#include "engine/core/GameObject.h"
#include "engine/ui/GraphicRaycaster.h"
#include "engine/ui/Image.h"

#include <algorithm>
#include <cmath>

namespace engine {

ENGINE_REGISTER(Slider);

void Slider::Reflect(ClassBuilder<Component>& b) {
    b.Field("fillRect", &Slider::fillRect)
        .Field("handleRect", &Slider::handleRect)
        .Field("direction", &Slider::direction)
        .Field("minValue", &Slider::minValue)
        .Field("maxValue", &Slider::maxValue)
        .Field("wholeNumbers", &Slider::wholeNumbers)
        .Field("value", &Slider::value_)
        .Field("onValueChanged", &Slider::onValueChanged);
    b.Method("SetValue", &Slider::SetValue);
}

// NaN and infinities become minValue. The limits are sorted first because std::clamp needs them in
// order, which lets minValue be the larger one.
float Slider::ClampValue(float v) const {
    if (!std::isfinite(v)) v = minValue;
    const float lo = std::min(minValue, maxValue), hi = std::max(minValue, maxValue);
    v = std::clamp(v, lo, hi);
    return wholeNumbers ? std::round(v) : v;
}

// Clamped on every read, because the limits are public and may have changed since value_ was
// stored.
float Slider::value() const { return ClampValue(value_); }
void Slider::SetValue(float v) { Set(v, true); }
void Slider::SetValueWithoutNotify(float v) { Set(v, false); }

float Slider::normalizedValue() const {
    // An empty range would divide by zero. A descending one works: from 10 down to 0, a value of 4
    // gives -6 / -10 = 0.6.
    if (minValue == maxValue) return 0.0f;
    return std::clamp((value() - minValue) / (maxValue - minValue), 0.0f, 1.0f);
}

void Slider::SetNormalizedValue(float v) {
    if (!std::isfinite(v)) return;
    SetValue(minValue + (maxValue - minValue) * std::clamp(v, 0.0f, 1.0f));
}

// Listeners run last, so they see the new value and updated visuals. Comparing after clamping
// avoids empty events: with whole numbers, setting 2.3 while at 2 sends none.
void Slider::Set(float v, bool notify) {
    const float before = value();
    value_ = ClampValue(v);
    UpdateVisuals();
    if (notify && value_ != before) onValueChanged.Invoke(value_);
}

void Slider::OnEnable() {
    Selectable::OnEnable();
    // Brings a stored value into range without sending an event.
    value_ = ClampValue(value_);
    UpdateVisuals();
}

void Slider::UpdateVisuals() {
    const float n = normalizedValue();
    const int a = axis();
    if (RectTransform* fill = fillRect.get()) {
        Image* img = fill->gameObject()->GetComponent<Image>();
        if (img && img->type == Image::Type::Filled) {
            img->SetFillAmount(n);
        } else {
            // Just the slider's own axis is changed; the other keeps its anchors. At 0.3 the fill
            // spans 0 to 0.3, or 0.7 to 1 when reversed.
            Vector2 lo = fill->anchorMin(), hi = fill->anchorMax();
            lo[a] = reversed() ? 1.0f - n : 0.0f;
            hi[a] = reversed() ? 1.0f : n;
            fill->SetAnchors(lo, hi);
        }
    }
    if (RectTransform* handle = handleRect.get()) {
        Vector2 lo = handle->anchorMin(), hi = handle->anchorMax();
        // Both anchors meet at one point, so the handle follows the value without stretching along
        // this axis.
        lo[a] = hi[a] = reversed() ? 1.0f - n : n;
        handle->SetAnchors(lo, hi);
    }
}

void Slider::UpdateDrag(const PointerEventData& e) {
    // The area the value runs over: the handle's or the fill's parent, else the slider itself.
    RectTransform* area = nullptr;
    if (handleRect && handleRect->parentRect())
        area = handleRect->parentRect();
    else if (fillRect && fillRect->parentRect())
        area = fillRect->parentRect();
    else
        area = dynamic_cast<RectTransform*>(transform());
    if (!area) return;
    Vector2 local;
    if (!GraphicRaycaster::ScreenPointToLocalPointInRectangle(*area, e.position, e.pressEventCamera(), local)) return;
    const Rect r = area->rect();
    const int a = axis();
    if (r.size()[a] <= 0.0f) return;
    // The grab offset and the area's start are taken off before scaling. With a local position of
    // 30, an offset of 5 and an area of width 100 starting at -50, t is 75 / 100 = 0.75.
    const float t = std::clamp((local[a] - offset_[a] - r.position()[a]) / r.size()[a], 0.0f, 1.0f);
    SetNormalizedValue(reversed() ? 1.0f - t : t);
}

void Slider::OnPointerDown(PointerEventData& e) {
    if (!IsInteractable()) return;
    Selectable::OnPointerDown(e);
    // Clears the offset of an earlier handle grab, which would shift the value of a press on the
    // bar.
    offset_ = Vector2::zero;
    if (handleRect && GraphicRaycaster::RectangleContainsScreenPoint(*handleRect, e.position, e.pressEventCamera())) {
        // Grabbing the handle keeps it where it was grabbed.
        Vector2 local;
        if (GraphicRaycaster::ScreenPointToLocalPointInRectangle(*handleRect, e.position, e.pressEventCamera(), local))
            offset_ = local;
        // A press on the handle leaves the value alone until a drag; a press elsewhere jumps to
        // that point.
        return;
    }
    UpdateDrag(e);
}

void Slider::OnDrag(PointerEventData& e) {
    // Asked again on each drag event, so a slider disabled in mid-drag stops following the
    // pointer.
    if (!IsInteractable()) return;
    UpdateDrag(e);
}

// Lets even a small movement adjust the value, without first having to cover the drag threshold.
void Slider::OnInitializePotentialDrag(PointerEventData& e) { e.useDragThreshold = false; }

} // namespace engine
