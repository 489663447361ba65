/*
 * Moves a content rectangle behind a view rectangle, by dragging, by gliding after release and by
 * setting a normalized position. UpdateBounds measures both rectangles in the view's local space,
 * and CalculateOffset works from those stored bounds, so they must be refreshed first. The drag
 * handlers place the content from where the drag began. LateUpdate then springs, glides or clamps
 * it when no drag is on, derives the velocity while one is, and reports changes by comparing with
 * the values stored the last time something changed.
 */
#include "engine/ui/ScrollRect.h"

#include "engine/core/GameObject.h"
#include "engine/core/Reflect.h"
#include "engine/core/Time.h"
#include "engine/ui/GraphicRaycaster.h"

#include <cmath>

namespace engine {

ENGINE_REGISTER(ScrollRect);

void ScrollRect::Reflect(ClassBuilder<Component>& b) {
    b.Field("content", &ScrollRect::content)
        .Field("viewport", &ScrollRect::viewport)
        .Field("horizontal", &ScrollRect::horizontal)
        .Field("vertical", &ScrollRect::vertical)
        .Field("movementType", &ScrollRect::movementType)
        .Field("elasticity", &ScrollRect::elasticity)
        .Field("inertia", &ScrollRect::inertia)
        .Field("decelerationRate", &ScrollRect::decelerationRate)
        .Field("onValueChanged", &ScrollRect::onValueChanged);
}

namespace {
// Exact comparison on x and y, so even a tiny change counts as movement and leads to an event.
bool Same(const Bounds& a, const Bounds& b) {
    return a.center.x == b.center.x && a.center.y == b.center.y && a.extents.x == b.extents.x &&
           a.extents.y == b.extents.y;
}
} // namespace

// Gives null when no viewport is set and the object's own transform is not a RectTransform, so
// callers check it.
RectTransform* ScrollRect::viewRect() const {
    if (viewport) return viewport.get();
    return dynamic_cast<RectTransform*>(transform());
}

// The content's corners go through world space into the view's space, so its scale and rotation
// are included and both boxes can be compared directly. Without a view the old bounds stay.
void ScrollRect::UpdateBounds() {
    RectTransform* view = viewRect();
    if (!view) return;
    const Rect vr = view->rect();
    viewBounds_ = Bounds(Vector3(vr.center().x, vr.center().y, 0.0f), Vector3(vr.width, vr.height, 0.0f));
    if (!content) {
        contentBounds_ = Bounds();
        return;
    }
    Vector3 corners[4];
    content->GetWorldCorners(corners);
    // Both limits start at a real corner; starting at zero would stretch the box to the view's
    // origin.
    Vector3 lo = view->InverseTransformPoint(corners[0]), hi = lo;
    for (int i = 1; i < 4; ++i) {
        const Vector3 p = view->InverseTransformPoint(corners[i]);
        lo = Vector3::Min(lo, p);
        hi = Vector3::Max(hi, p);
    }
    Bounds b;
    b.SetMinMax(lo, hi);
    // Content smaller than the view counts as filling it, on the side its pivot says.
    Vector3 size = b.size(), centre = b.center;
    const Vector2 pivot = content->pivot();
    const Vector3 excess = viewBounds_.size() - size;
    // With a view from -50 to 50 and content from -50 to 10 with pivot x 0, the excess is 40. The
    // centre moves from -20 to 0 and the width becomes 100, so the padding goes to the right of
    // the content.
    if (excess.x > 0) {
        centre.x -= excess.x * (pivot.x - 0.5f);
        size.x = viewBounds_.size().x;
    }
    if (excess.y > 0) {
        centre.y -= excess.y * (pivot.y - 0.5f);
        size.y = viewBounds_.size().y;
    }
    contentBounds_ = Bounds(centre, size);
}

// Gives the correction that brings the content back to the edge if it were moved by delta, or zero
// if no gap would open. With a view from 0 to 100, content from 0 to 300 and a delta of 20, the
// left edge would land at 20, so offset.x is -20. Gaps up to 0.001 are ignored, which keeps
// rounding noise from starting a correction.
Vector2 ScrollRect::CalculateOffset(Vector2 delta) const {
    Vector2 offset;
    if (movementType == MovementType::Unrestricted) return offset;
    Vector3 min = contentBounds_.min(), max = contentBounds_.max();
    if (horizontal) {
        min.x += delta.x;
        max.x += delta.x;
        const float maxOffset = viewBounds_.max().x - max.x, minOffset = viewBounds_.min().x - min.x;
        // UpdateBounds has made the content at least as large as the view, so a gap at one end
        // rules out a gap at the other.
        if (minOffset < -0.001f)
            offset.x = minOffset;
        else if (maxOffset > 0.001f)
            offset.x = maxOffset;
    }
    if (vertical) {
        min.y += delta.y;
        max.y += delta.y;
        const float maxOffset = viewBounds_.max().y - max.y, minOffset = viewBounds_.min().y - min.y;
        if (maxOffset > 0.001f)
            offset.y = maxOffset;
        else if (minOffset < -0.001f)
            offset.y = minOffset;
    }
    return offset;
}

// Turns the distance pulled past an edge into the smaller distance shown, keeping its sign. In a
// view of 100, a pull of 20 shows about 9.9 and a pull of 100 about 35.5; the result approaches
// the view size but does not pass it.
float ScrollRect::RubberDelta(float over, float viewSize) {
    if (viewSize <= 0.0f) return 0.0f;
    return (1.0f - 1.0f / (std::fabs(over) * 0.55f / viewSize + 1.0f)) * viewSize * (over < 0 ? -1.0f : 1.0f);
}

// A locked axis keeps its present position. Bounds are measured again after a move, so a following
// CalculateOffset starts from the new place.
void ScrollRect::SetContentAnchoredPosition(Vector2 position) {
    if (!content) return;
    const Vector2 now = content->anchoredPosition();
    if (!horizontal) position.x = now.x;
    if (!vertical) position.y = now.y;
    if (position.x != now.x || position.y != now.y) {
        content->SetAnchoredPosition(position);
        UpdateBounds();
    }
}

// A press stops the glide at once, even if no drag follows.
void ScrollRect::OnInitializePotentialDrag(PointerEventData&) { velocity_ = Vector2::zero; }

void ScrollRect::OnBeginDrag(PointerEventData& e) {
    RectTransform* view = viewRect();
    if (!view || !isActiveAndEnabled()) return;
    UpdateBounds();
    pointerStartLocal_ = Vector2::zero;
    GraphicRaycaster::ScreenPointToLocalPointInRectangle(*view, e.position, e.pressEventCamera(), pointerStartLocal_);
    // Drags are measured from this start rather than added up step by step, so bringing the finger
    // back brings the content back too, even after a stretch.
    contentStartPosition_ = content ? content->anchoredPosition() : Vector2::zero;
    dragging_ = true;
}

void ScrollRect::OnDrag(PointerEventData& e) {
    RectTransform* view = viewRect();
    if (!dragging_ || !view || !isActiveAndEnabled() || !content) return;
    Vector2 local;
    if (!GraphicRaycaster::ScreenPointToLocalPointInRectangle(*view, e.position, e.pressEventCamera(), local)) return;
    UpdateBounds();
    Vector2 position = contentStartPosition_ + (local - pointerStartLocal_);
    // CalculateOffset wants a move relative to the measured bounds, so the wanted position is
    // turned into a difference from the current one.
    const Vector2 offset = CalculateOffset(position - content->anchoredPosition());
    position += offset;
    if (movementType == MovementType::Elastic) {
        // The position now sits exactly at the edge; taking away the signed rubber distance puts
        // part of the stretch back. An offset of -20 in a view of 100 leaves the content about 9.9
        // past the edge.
        if (offset.x != 0.0f) position.x -= RubberDelta(offset.x, viewBounds_.size().x);
        if (offset.y != 0.0f) position.y -= RubberDelta(offset.y, viewBounds_.size().y);
    }
    SetContentAnchoredPosition(position);
}

void ScrollRect::OnEndDrag(PointerEventData&) { dragging_ = false; }

// Forgets the drag and the speed, so enabling again does not resume an old movement.
void ScrollRect::OnDisable() {
    dragging_ = false;
    velocity_ = Vector2::zero;
}

void ScrollRect::LateUpdate() {
    if (!content) return;
    UpdateBounds();
    const float dt = Time::unscaledDeltaTime();
    const Vector2 offset = CalculateOffset(Vector2::zero);
    if (!dragging_ && dt > 0.0f && (offset != Vector2::zero || velocity_ != Vector2::zero)) {
        Vector2 position = content->anchoredPosition();
        for (int axis = 0; axis < 2; ++axis) {
            // Springs towards the nearest allowed position, starting at the current speed, so a
            // fast glide runs past the edge before it returns.
            if (movementType == MovementType::Elastic && offset[axis] != 0.0f) {
                float speed = velocity_[axis];
                const float smoothTime = std::max(elasticity, 1e-3f);
                position[axis] = Mathf::SmoothDamp(content->anchoredPosition()[axis],
                                                   content->anchoredPosition()[axis] + offset[axis], speed, smoothTime,
                                                   Mathf::Infinity, dt);
                // Cutting off speeds under one unit per second lets the movement end instead of
                // creeping on.
                if (std::fabs(speed) < 1.0f) speed = 0.0f;
                velocity_[axis] = speed;
            } else if (inertia) {
                // Raising the rate to dt makes the slowdown independent of the frame rate: at
                // 0.135, half a second leaves about 0.37 of the speed, and two halves leave 0.135.
                velocity_[axis] *= std::pow(std::clamp(decelerationRate, 0.0f, 1.0f), dt);
                if (std::fabs(velocity_[axis]) < 1.0f) velocity_[axis] = 0.0f;
                position[axis] += velocity_[axis] * dt;
            } else {
                velocity_[axis] = 0.0f;
            }
        }
        // The glide may have crossed an edge in this step, so the new position is corrected before
        // it is applied.
        if (movementType == MovementType::Clamped) position += CalculateOffset(position - content->anchoredPosition());
        SetContentAnchoredPosition(position);
    }
    // Must run before prevPosition_ is updated below. The blend smooths out uneven pointer
    // movement: with dt 0.02 the velocity moves a fifth of the way to the newest value.
    if (dragging_ && inertia && dt > 0.0f) {
        const Vector2 newVelocity = (content->anchoredPosition() - prevPosition_) / dt;
        velocity_ = Vector2::Lerp(velocity_, newVelocity, dt * 10.0f);
    }
    const Vector2 now = content->anchoredPosition();
    // A resized view or content changes the normalized position too, so bounds are compared as
    // well. The first pass just records values and sends no event.
    if (!hasPrev_ || !Same(viewBounds_, prevViewBounds_) || !Same(contentBounds_, prevContentBounds_) ||
        now.x != prevPosition_.x || now.y != prevPosition_.y) {
        if (hasPrev_) onValueChanged.Invoke(normalizedPosition());
        // This position was read before the event, so if a listener moves the content, the next
        // LateUpdate reports that move as well.
        prevPosition_ = now;
        prevViewBounds_ = viewBounds_;
        prevContentBounds_ = contentBounds_;
        hasPrev_ = true;
    }
}

Vector2 ScrollRect::normalizedPosition() {
    UpdateBounds();
    Vector2 out;
    for (int axis = 0; axis < 2; ++axis) {
        const float csize = contentBounds_.size()[axis], vsize = viewBounds_.size()[axis];
        const float cmin = contentBounds_.min()[axis], vmin = viewBounds_.min()[axis];
        // Nothing is hidden here and the division below would be by about zero, so the result is
        // one end or the other.
        if (csize <= vsize + 1e-4f)
            out[axis] = vmin > cmin ? 1.0f : 0.0f;
        else
            out[axis] = (vmin - cmin) / (csize - vsize);
    }
    return out;
}

// Works normalizedPosition backwards: for 0.25 with 200 hidden units and a view starting at 0, the
// content's lower edge belongs at -50, and the local position shifts by the difference. Values
// outside 0 to 1 are not clamped.
void ScrollRect::SetNormalizedAxis(float value, int axis) {
    if (!content || !std::isfinite(value)) return;
    UpdateBounds();
    const float hidden = contentBounds_.size()[axis] - viewBounds_.size()[axis];
    const float contentBoundsMinPosition = viewBounds_.min()[axis] - value * hidden;
    const float newLocal = content->localPosition()[axis] + contentBoundsMinPosition - contentBounds_.min()[axis];
    Vector3 lp = content->localPosition();
    if (std::fabs(lp[axis] - newLocal) > 0.01f) {
        lp[axis] = newLocal;
        content->SetLocalPosition(lp);
        // Stops the glide on this axis, which would otherwise carry the content away from the
        // position just set.
        velocity_[axis] = 0.0f;
        UpdateBounds();
    }
}

void ScrollRect::SetNormalizedPosition(Vector2 v) {
    SetNormalizedAxis(v.x, 0);
    SetNormalizedAxis(v.y, 1);
}
void ScrollRect::SetHorizontalNormalizedPosition(float v) { SetNormalizedAxis(v, 0); }
void ScrollRect::SetVerticalNormalizedPosition(float v) { SetNormalizedAxis(v, 1); }

} // namespace engine
