/*
 * Turns anchors, pivot, size and anchored position into a rectangle and a Transform local
 * position, and back. Edits to anchors, pivot or size run through Change, which adopts an outside
 * move, applies the edit, syncs, and re-anchors the children if the rectangle changed. Sync
 * remembers the local position and anchor reference it left; a later mismatch reveals a move made
 * through the plain Transform. Parents must be synced before children, whose placement is computed
 * from the parent's rectangle.
 */
#include "engine/ui/RectTransform.h"

#include "engine/core/GameObject.h"
#include "engine/core/Reflect.h"

#include <cmath>

namespace engine {

ENGINE_REGISTER(RectTransform);

void RectTransform::Reflect(ClassBuilder<Component>& b) {
    b.Field("anchorMin", &RectTransform::anchorMin_)
        .Field("anchorMax", &RectTransform::anchorMax_)
        .Field("pivot", &RectTransform::pivot_)
        .Field("sizeDelta", &RectTransform::sizeDelta_)
        .Field("anchoredPosition", &RectTransform::anchoredPosition_);
}

RectTransform* RectTransform::parentRect() const { return parent() ? dynamic_cast<RectTransform*>(parent()) : nullptr; }

// Computed afresh up the chain of parents on each call. With a parent 800 wide, anchors 0 to 1,
// sizeDelta -20 and pivot 0.5, the width is 780 and x is -390.
Rect RectTransform::rect() const {
    Vector2 size = sizeDelta_;
    if (const RectTransform* p = parentRect()) {
        const Vector2 ps = p->rect().size();
        size += Vector2::Scale(ps, anchorMax_ - anchorMin_);
    }
    return Rect(-pivot_.x * size.x, -pivot_.y * size.y, size.x, size.y);
}

Vector2 RectTransform::AnchorReference() const {
    const RectTransform* p = parentRect();
    if (!p) return Vector2::zero;
    const Rect pr = p->rect();
    // The pivot picks the point between the two anchors: anchors 0 and 1 with pivot 0.25 give 0.25
    // of the parent.
    const Vector2 a = anchorMin_ + Vector2::Scale(anchorMax_ - anchorMin_, pivot_);
    return pr.position() + Vector2::Scale(pr.size(), a);
}

Vector2 RectTransform::anchoredPosition() const {
    const Vector3 lp = localPosition();
    // Never placed by anchors yet: the element stays where its Transform put it.
    if (std::isnan(anchoredPosition_.x) || std::isnan(anchoredPosition_.y))
        return Vector2(lp.x, lp.y) - AnchorReference();
    // Subtracts the reference of the last sync, not the current one, since the parent may have
    // been resized meanwhile. Reference 100 and local 110, moved to 130, gives 30.
    if (synced_ && (lp.x != syncedLocal_.x || lp.y != syncedLocal_.y)) return Vector2(lp.x, lp.y) - lastReference_;
    return anchoredPosition_;
}

void RectTransform::Adopt() {
    anchoredPosition_ = anchoredPosition();
    // From here the stored value counts as it is, so an edit made before the next Sync is not
    // overwritten by the old move.
    synced_ = false;
}

void RectTransform::OnBeforeSerialize() { Adopt(); }

void RectTransform::OnAfterDeserialize() {
    // Copied or loaded values are the truth; the parent was brought in step before this one.
    synced_ = false;
    Sync();
}

Vector3 RectTransform::anchoredPosition3D() const {
    Vector2 a = anchoredPosition();
    return {a.x, a.y, localPosition().z};
}

void RectTransform::Sync() {
    const Vector3 lp = localPosition();
    Adopt();
    const Vector2 ref = AnchorReference();
    const Vector2 placed = anchoredPosition_ + ref;
    SetLocalPosition({placed.x, placed.y, lp.z});
    // Keep what was stored exactly, so the next comparison sees no move.
    const Vector3 stored = localPosition();
    syncedLocal_ = {stored.x, stored.y};
    lastReference_ = ref;
    synced_ = true;
}

// A child without a RectTransform is skipped together with everything below it.
void RectTransform::SyncChildren() {
    for (Transform* child : children())
        if (auto* rt = dynamic_cast<RectTransform*>(child)) rt->SyncTree();
}

void RectTransform::SyncTree() {
    Sync();
    SyncChildren();
}

template <class Fn> void RectTransform::Change(Fn&& fn) {
    Adopt();
    const Rect before = rect();
    fn();
    Sync();
    // A new pivot shifts the rectangle's origin even at equal size, so it re-anchors the children
    // too.
    if (rect() != before) SyncChildren();
}

void RectTransform::OnParentChanged() {
    // Keeping world placement rewrote the local position: the anchored position follows it in the new
    // parent. Keeping local values leaves the local position alone: the anchored position is kept.
    if (synced_) {
        const Vector3 lp = localPosition();
        // Cleared before SyncTree, or Adopt would take the new local position for a move and
        // subtract the old parent's reference.
        synced_ = false;
        if (lp.x != syncedLocal_.x || lp.y != syncedLocal_.y) {
            anchoredPosition_ = Vector2(lp.x, lp.y) - AnchorReference();
        }
    }
    SyncTree();
}

void RectTransform::SetAnchorMin(Vector2 v) {
    Change([&] { anchorMin_ = v; });
}
void RectTransform::SetAnchorMax(Vector2 v) {
    Change([&] { anchorMax_ = v; });
}
void RectTransform::SetAnchors(Vector2 min, Vector2 max) {
    Change([&] {
        anchorMin_ = min;
        anchorMax_ = max;
    });
}
void RectTransform::SetPivot(Vector2 v) {
    Change([&] { pivot_ = v; });
}
void RectTransform::SetSizeDelta(Vector2 v) {
    Change([&] { sizeDelta_ = v; });
}
void RectTransform::SetAnchoredPosition(Vector2 v) {
    // Drops a pending Transform move, which Sync would otherwise adopt in place of `v`. Children
    // need no sync, as the rectangle does not depend on the position.
    synced_ = false;
    anchoredPosition_ = v;
    Sync();
}
void RectTransform::SetAnchoredPosition3D(Vector3 v) {
    SetAnchoredPosition({v.x, v.y});
    Vector3 lp = localPosition();
    SetLocalPosition({lp.x, lp.y, v.z});
}

Vector2 RectTransform::offsetMin() const { return anchoredPosition() - Vector2::Scale(sizeDelta_, pivot_); }
Vector2 RectTransform::offsetMax() const {
    return anchoredPosition() + Vector2::Scale(sizeDelta_, Vector2::one - pivot_);
}

// Moves the lower-left corner and keeps offsetMax. Size 100, pivot 0.5 and position 10 give
// offsets -40 and 60; setting -20 makes size 80 and position 20, and the upper offset stays 60.
void RectTransform::SetOffsetMin(Vector2 v) {
    const Vector2 offset = v - offsetMin();
    Change([&] {
        sizeDelta_ -= offset;
        anchoredPosition_ += Vector2::Scale(offset, Vector2::one - pivot_);
    });
}

void RectTransform::SetOffsetMax(Vector2 v) {
    const Vector2 offset = v - offsetMax();
    Change([&] {
        sizeDelta_ += offset;
        anchoredPosition_ += Vector2::Scale(offset, pivot_);
    });
}

void RectTransform::SetSizeWithCurrentAnchors(Axis axis, float size) {
    const int i = static_cast<int>(axis);
    float parentSize = 0.0f;
    if (const RectTransform* p = parentRect()) parentSize = p->rect().size()[i];
    Vector2 sd = sizeDelta_;
    // Takes off what the anchors already span: size 250 in a parent of 400 with anchors 0.25 to
    // 0.75 stores 50. Without a parent the whole size is stored.
    sd[i] = size - parentSize * (anchorMax_[i] - anchorMin_[i]);
    SetSizeDelta(sd);
}

void RectTransform::SetInsetAndSizeFromParentEdge(Edge edge, float inset, float size) {
    const int axis = (edge == Edge::Top || edge == Edge::Bottom) ? 1 : 0;
    const bool end = edge == Edge::Top || edge == Edge::Right;
    const float anchor = end ? 1.0f : 0.0f;
    Change([&] {
        anchorMin_[axis] = anchor;
        anchorMax_[axis] = anchor;
        sizeDelta_[axis] = size;
        // Measures from the edge to the pivot, negative from the top or right. Inset 10, size 100
        // and pivot 0.5 give 60 from the left and -60 from the right.
        const float p = end ? -inset - size * (1.0f - pivot_[axis]) : inset + size * pivot_[axis];
        anchoredPosition_[axis] = p;
    });
}

void RectTransform::GetLocalCorners(Vector3 corners[4]) const {
    const Rect r = rect();
    corners[0] = {r.x, r.y, 0.0f};
    corners[1] = {r.x, r.y + r.height, 0.0f};
    corners[2] = {r.x + r.width, r.y + r.height, 0.0f};
    corners[3] = {r.x + r.width, r.y, 0.0f};
}

void RectTransform::GetWorldCorners(Vector3 corners[4]) const {
    GetLocalCorners(corners);
    for (int i = 0; i < 4; ++i) corners[i] = TransformPoint(corners[i]);
}

} // namespace engine
