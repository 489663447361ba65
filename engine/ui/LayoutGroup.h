#pragma once

#include "engine/core/Component.h"
#include "engine/core/Reflect.h"
#include "engine/core/Vector2.h"
#include "engine/ui/LayoutElement.h"
#include "engine/ui/TextGenerator.h"

#include <vector>

namespace engine {

struct RectOffset {
    int left = 0, right = 0, top = 0, bottom = 0;
    int horizontal() const { return left + right; }
    int vertical() const { return top + bottom; }
    static void Reflect(ClassBuilder<RectOffset>& b);
};

// Base of the groups that arrange their active children (those not ignoring layout) inside their
// rectangle, inside `padding`, aligned by `childAlignment` when there is room to spare. Children are
// anchored to the group's top-left corner as they are placed.
class LayoutGroup : public Component, public ILayoutElement, public ILayoutController {
    ENGINE_CLASS(LayoutGroup, Component)

public:
    RectOffset padding;
    TextAnchor childAlignment = TextAnchor::UpperLeft;

    void CalculateLayoutInputHorizontal() override;
    float minWidth() const override { return totalMin_.x; }
    float preferredWidth() const override { return totalPreferred_.x; }
    float flexibleWidth() const override { return totalFlexible_.x; }
    float minHeight() const override { return totalMin_.y; }
    float preferredHeight() const override { return totalPreferred_.y; }
    float flexibleHeight() const override { return totalFlexible_.y; }

    RectTransform* rectTransform() const;
    const std::vector<RectTransform*>& rectChildren() const { return rectChildren_; }

    static void Reflect(ClassBuilder<Component>& b);

protected:
    void SetLayoutInputForAxis(float totalMin, float totalPreferred, float totalFlexible, int axis);
    float GetStartOffset(int axis, float requiredSpaceWithoutPadding) const;
    float GetAlignmentOnAxis(int axis) const;
    void SetChildAlongAxis(RectTransform* rect, int axis, float pos) const;
    void SetChildAlongAxis(RectTransform* rect, int axis, float pos, float size) const;

    std::vector<RectTransform*> rectChildren_;
    Vector2 totalMin_, totalPreferred_, totalFlexible_;
};

// Children in a row (horizontal) or a column (vertical) with `spacing` between them. With
// childControlWidth/Height the group sets their sizes from their min/preferred/flexible sizes; with
// childForceExpand they share the spare room.
class HorizontalOrVerticalLayoutGroup : public LayoutGroup {
    ENGINE_CLASS(HorizontalOrVerticalLayoutGroup, LayoutGroup)

public:
    float spacing = 0.0f;
    bool childForceExpandWidth = true;
    bool childForceExpandHeight = true;
    bool childControlWidth = false;
    bool childControlHeight = false;
    bool reverseArrangement = false;

    static void Reflect(ClassBuilder<Component>& b);

protected:
    void CalcAlongAxis(int axis, bool isVertical);
    void SetChildrenAlongAxis(int axis, bool isVertical);

private:
    void GetChildSizes(RectTransform* child, int axis, bool controlSize, bool forceExpand, float& min, float& preferred,
                       float& flexible) const;
};

class HorizontalLayoutGroup : public HorizontalOrVerticalLayoutGroup {
    ENGINE_CLASS(HorizontalLayoutGroup, HorizontalOrVerticalLayoutGroup)

public:
    void CalculateLayoutInputHorizontal() override;
    void CalculateLayoutInputVertical() override;
    void SetLayoutHorizontal() override;
    void SetLayoutVertical() override;
    static void Reflect(ClassBuilder<Component>&) {}
};

class VerticalLayoutGroup : public HorizontalOrVerticalLayoutGroup {
    ENGINE_CLASS(VerticalLayoutGroup, HorizontalOrVerticalLayoutGroup)

public:
    void CalculateLayoutInputHorizontal() override;
    void CalculateLayoutInputVertical() override;
    void SetLayoutHorizontal() override;
    void SetLayoutVertical() override;
    static void Reflect(ClassBuilder<Component>&) {}
};

// Children in a grid of equal cells, filled from `startCorner` along `startAxis`; the number of columns
// or rows is fixed by `constraint` or follows from the group's size.
class GridLayoutGroup : public LayoutGroup {
    ENGINE_CLASS(GridLayoutGroup, LayoutGroup)

public:
    enum class Corner { UpperLeft, UpperRight, LowerLeft, LowerRight };
    enum class Axis { Horizontal, Vertical };
    enum class Constraint { Flexible, FixedColumnCount, FixedRowCount };

    Vector2 cellSize{100.0f, 100.0f};
    Vector2 spacing{0.0f, 0.0f};
    Corner startCorner = Corner::UpperLeft;
    Axis startAxis = Axis::Horizontal;
    Constraint constraint = Constraint::Flexible;
    int constraintCount = 2;

    void CalculateLayoutInputHorizontal() override;
    void CalculateLayoutInputVertical() override;
    void SetLayoutHorizontal() override;
    void SetLayoutVertical() override;

    static void Reflect(ClassBuilder<Component>& b);

private:
    void SetCellsAlongAxis(int axis);
};

// Sizes its own rectangle to what its layout elements ask for (a text's or a group's preferred size).
class ContentSizeFitter : public Component, public ILayoutController {
    ENGINE_CLASS(ContentSizeFitter, Component)

public:
    enum class FitMode { Unconstrained, MinSize, PreferredSize };
    FitMode horizontalFit = FitMode::Unconstrained;
    FitMode verticalFit = FitMode::Unconstrained;

    void SetLayoutHorizontal() override { Fit(0); }
    void SetLayoutVertical() override { Fit(1); }
    bool controlsSelf() const override { return true; }

    static void Reflect(ClassBuilder<Component>& b);

private:
    void Fit(int axis);
};

} // namespace engine

ENGINE_ENUM_NAMES(engine::GridLayoutGroup::Corner, {engine::GridLayoutGroup::Corner::UpperLeft, "UpperLeft"},
                  {engine::GridLayoutGroup::Corner::UpperRight, "UpperRight"},
                  {engine::GridLayoutGroup::Corner::LowerLeft, "LowerLeft"},
                  {engine::GridLayoutGroup::Corner::LowerRight, "LowerRight"});
ENGINE_ENUM_NAMES(engine::GridLayoutGroup::Axis, {engine::GridLayoutGroup::Axis::Horizontal, "Horizontal"},
                  {engine::GridLayoutGroup::Axis::Vertical, "Vertical"});
ENGINE_ENUM_NAMES(engine::GridLayoutGroup::Constraint, {engine::GridLayoutGroup::Constraint::Flexible, "Flexible"},
                  {engine::GridLayoutGroup::Constraint::FixedColumnCount, "FixedColumnCount"},
                  {engine::GridLayoutGroup::Constraint::FixedRowCount, "FixedRowCount"});
ENGINE_ENUM_NAMES(engine::ContentSizeFitter::FitMode,
                  {engine::ContentSizeFitter::FitMode::Unconstrained, "Unconstrained"},
                  {engine::ContentSizeFitter::FitMode::MinSize, "MinSize"},
                  {engine::ContentSizeFitter::FitMode::PreferredSize, "PreferredSize"});
