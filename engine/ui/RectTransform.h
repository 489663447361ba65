#pragma once

#include "engine/core/Rect.h"
#include "engine/core/Transform.h"
#include "engine/core/Vector2.h"

#include <cmath>

namespace engine {

// The place of an interface element: a rectangle laid out against its parent's rectangle.
//
// Anchors (0..1 fractions of the parent's rectangle) give the reference area; the pivot (0..1 of the
// own rectangle) is the point that sits at `anchoredPosition` from the anchor reference; `sizeDelta`
// is the size beyond the anchor area (the whole size when both anchors coincide). Setting anchors,
// pivot or size keeps the anchored position; when the parent's rectangle changes the children keep
// theirs, so an element anchored to the top-right corner stays there at any screen size.
//
// The local position of the plain Transform is kept in step. Code that moves the element through the
// Transform (local or world position) is honoured: the anchored position follows at the next look.
class RectTransform : public Transform {
    ENGINE_CLASS(RectTransform, Transform)

public:
    enum class Axis { Horizontal = 0, Vertical = 1 };
    enum class Edge { Left, Right, Top, Bottom };

    Vector2 anchorMin() const { return anchorMin_; }
    Vector2 anchorMax() const { return anchorMax_; }
    Vector2 pivot() const { return pivot_; }
    Vector2 sizeDelta() const { return sizeDelta_; }
    Vector2 anchoredPosition() const;
    Vector3 anchoredPosition3D() const;
    void SetAnchorMin(Vector2 v);
    void SetAnchorMax(Vector2 v);
    void SetAnchors(Vector2 min, Vector2 max);
    void SetPivot(Vector2 v);
    void SetSizeDelta(Vector2 v);
    void SetAnchoredPosition(Vector2 v);
    void SetAnchoredPosition3D(Vector3 v);

    // Edges relative to the anchor corners: offsetMin is the lower-left corner's distance from the
    // lower-left anchor, offsetMax the upper-right corner's from the upper-right anchor.
    Vector2 offsetMin() const;
    Vector2 offsetMax() const;
    void SetOffsetMin(Vector2 v);
    void SetOffsetMax(Vector2 v);

    // The rectangle in the element's own space (the pivot at the origin).
    Rect rect() const;
    float width() const { return rect().width; }
    float height() const { return rect().height; }

    void SetSizeWithCurrentAnchors(Axis axis, float size);
    // Anchors at one parent edge, the element `inset` inside it with the given size along that axis.
    void SetInsetAndSizeFromParentEdge(Edge edge, float inset, float size);

    // Corners bottom-left, top-left, top-right, bottom-right, in own space or in the world.
    void GetLocalCorners(Vector3 corners[4]) const;
    void GetWorldCorners(Vector3 corners[4]) const;

    // The parent's rectangle transform, or none.
    RectTransform* parentRect() const;
    // Where the anchors put the pivot when the anchored position is zero, in the parent's space.
    Vector2 AnchorReference() const;

    // Re-applies the anchoring of this element and everything under it to the current rectangles.
    void SyncTree();

    void OnBeforeSerialize() override;
    void OnAfterDeserialize() override;

    static void Reflect(ClassBuilder<Component>& b);

protected:
    void OnParentChanged() override;

private:
    // Brings the local position in step with the anchored position (or adopts a move made through the
    // plain Transform).
    void Sync();
    void SyncChildren();
    // Folds a move made through the Transform into the anchored position.
    void Adopt();
    // Runs a change to this element's own anchors, pivot or size, then re-anchors the children.
    template <class Fn> void Change(Fn&& fn);

    Vector2 anchorMin_{0.5f, 0.5f};
    Vector2 anchorMax_{0.5f, 0.5f};
    Vector2 pivot_{0.5f, 0.5f};
    Vector2 sizeDelta_{100.0f, 100.0f};
    // NaN until placed by anchors: a Transform that becomes a RectTransform keeps its place.
    Vector2 anchoredPosition_{NAN, NAN};

    // The anchor reference and local position of the last sync; a local position that differs was
    // moved through the Transform.
    Vector2 lastReference_;
    Vector2 syncedLocal_;
    bool synced_ = false;
};

} // namespace engine
