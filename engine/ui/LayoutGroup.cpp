/*
 * Arranges child rectangles in a row, a column or a grid, and sizes a rectangle to its content.
 * The horizontal input pass gathers the children into rectChildren_ and the later passes reuse
 * that list, so it has to run first. The input passes store totals per axis; the SetLayout passes
 * then turn the space actually given into child positions and sizes. Widths must be settled before
 * heights, because a grid can derive its rows from its width. Rows and columns share their
 * routines, told apart by isVertical.
 */
#include "engine/ui/LayoutGroup.h"

#include "engine/core/GameObject.h"
#include "engine/ui/RectTransform.h"

#include <algorithm>
#include <climits>
#include <cmath>

namespace engine {

ENGINE_REGISTER(LayoutGroup);
ENGINE_REGISTER(HorizontalOrVerticalLayoutGroup);
ENGINE_REGISTER(HorizontalLayoutGroup);
ENGINE_REGISTER(VerticalLayoutGroup);
ENGINE_REGISTER(GridLayoutGroup);
ENGINE_REGISTER(ContentSizeFitter);

void RectOffset::Reflect(ClassBuilder<RectOffset>& b) {
    b.Field("left", &RectOffset::left)
        .Field("right", &RectOffset::right)
        .Field("top", &RectOffset::top)
        .Field("bottom", &RectOffset::bottom);
}

void LayoutGroup::Reflect(ClassBuilder<Component>& b) {
    b.Field("padding", &LayoutGroup::padding).Field("childAlignment", &LayoutGroup::childAlignment);
}

RectTransform* LayoutGroup::rectTransform() const { return dynamic_cast<RectTransform*>(transform()); }

void LayoutGroup::CalculateLayoutInputHorizontal() {
    // Rebuilt in each horizontal input pass and read until the next one; a child added, hidden or
    // removed in between is not noticed before then. Children skipped here take no room.
    rectChildren_.clear();
    for (Transform* child : transform()->children()) {
        auto* rt = dynamic_cast<RectTransform*>(child);
        if (!rt || !rt->gameObject()->activeInHierarchy() || LayoutUtility::IgnoresLayout(rt)) continue;
        rectChildren_.push_back(rt);
    }
}

void LayoutGroup::SetLayoutInputForAxis(float totalMin, float totalPreferred, float totalFlexible, int axis) {
    totalMin_[axis] = totalMin;
    totalPreferred_[axis] = totalPreferred;
    totalFlexible_[axis] = totalFlexible;
}

float LayoutGroup::GetAlignmentOnAxis(int axis) const {
    const int a = static_cast<int>(childAlignment);
    // childAlignment counts in rows of three, giving 0, 0.5 or 1 as the share of free space that
    // goes before the content: value 5 is 1 across and 0.5 down.
    return axis == 0 ? static_cast<float>(a % 3) * 0.5f : static_cast<float>(a / 3) * 0.5f;
}

float LayoutGroup::GetStartOffset(int axis, float requiredSpaceWithoutPadding) const {
    const float required =
        requiredSpaceWithoutPadding + static_cast<float>(axis == 0 ? padding.horizontal() : padding.vertical());
    const RectTransform* rt = rectTransform();
    const float available = rt ? rt->rect().size()[axis] : 0.0f;
    const float surplus = available - required;
    // A width of 200 with 10 padding on each side and 100 of content leaves 80 over; centred, the
    // content starts at 10 + 40 = 50. When the content is too large the surplus is negative, and
    // centred content sticks out evenly on both sides of the padded area.
    return static_cast<float>(axis == 0 ? padding.left : padding.top) + surplus * GetAlignmentOnAxis(axis);
}

void LayoutGroup::SetChildAlongAxis(RectTransform* rect, int axis, float pos) const {
    SetChildAlongAxis(rect, axis, pos, rect->sizeDelta()[axis]);
}

void LayoutGroup::SetChildAlongAxis(RectTransform* rect, int axis, float pos, float size) const {
    rect->SetInsetAndSizeFromParentEdge(axis == 0 ? RectTransform::Edge::Left : RectTransform::Edge::Top, pos, size);
}

// ---- rows and columns ----

void HorizontalOrVerticalLayoutGroup::Reflect(ClassBuilder<Component>& b) {
    b.Field("spacing", &HorizontalOrVerticalLayoutGroup::spacing)
        .Field("childForceExpandWidth", &HorizontalOrVerticalLayoutGroup::childForceExpandWidth)
        .Field("childForceExpandHeight", &HorizontalOrVerticalLayoutGroup::childForceExpandHeight)
        .Field("childControlWidth", &HorizontalOrVerticalLayoutGroup::childControlWidth)
        .Field("childControlHeight", &HorizontalOrVerticalLayoutGroup::childControlHeight)
        .Field("reverseArrangement", &HorizontalOrVerticalLayoutGroup::reverseArrangement);
}

void HorizontalOrVerticalLayoutGroup::GetChildSizes(RectTransform* child, int axis, bool controlSize, bool forceExpand,
                                                    float& min, float& preferred, float& flexible) const {
    if (!controlSize) {
        // A child that keeps its own size counts with its sizeDelta as both minimum and preferred
        // size.
        min = child->sizeDelta()[axis];
        preferred = min;
        flexible = 0.0f;
    } else {
        min = LayoutUtility::GetMinSize(child, axis);
        preferred = LayoutUtility::GetPreferredSize(child, axis);
        flexible = LayoutUtility::GetFlexibleSize(child, axis);
    }
    // Raises the share to at least 1, so children without a flexible size take part in the
    // surplus, while a larger share keeps its weight.
    if (forceExpand) flexible = std::max(flexible, 1.0f);
}

void HorizontalOrVerticalLayoutGroup::CalcAlongAxis(int axis, bool isVertical) {
    const float combinedPadding = static_cast<float>(axis == 0 ? padding.horizontal() : padding.vertical());
    const bool controlSize = axis == 0 ? childControlWidth : childControlHeight;
    const bool forceExpand = axis == 0 ? childForceExpandWidth : childForceExpandHeight;
    float totalMin = combinedPadding, totalPreferred = combinedPadding, totalFlexible = 0.0f;
    // True when axis runs across the line of children: the height of a row or the width of a
    // column. The largest child then decides instead of the sum.
    const bool alongOtherAxis = isVertical != (axis == 1);
    for (RectTransform* child : rectChildren_) {
        float min = 0, preferred = 0, flexible = 0;
        GetChildSizes(child, axis, controlSize, forceExpand, min, preferred, flexible);
        if (alongOtherAxis) {
            totalMin = std::max(min + combinedPadding, totalMin);
            totalPreferred = std::max(preferred + combinedPadding, totalPreferred);
            totalFlexible = std::max(flexible, totalFlexible);
        } else {
            totalMin += min + spacing;
            totalPreferred += preferred + spacing;
            totalFlexible += flexible;
        }
    }
    // The loop adds a gap after each child, one too many: three children of 50 with 10 spacing and
    // 20 padding in total make 20 + 180 - 10 = 190.
    if (!alongOtherAxis && !rectChildren_.empty()) {
        totalMin -= spacing;
        totalPreferred -= spacing;
    }
    totalPreferred = std::max(totalMin, totalPreferred);
    SetLayoutInputForAxis(totalMin, totalPreferred, totalFlexible, axis);
}

void HorizontalOrVerticalLayoutGroup::SetChildrenAlongAxis(int axis, bool isVertical) {
    const RectTransform* rt = rectTransform();
    if (!rt) return;
    const float size = rt->rect().size()[axis];
    const bool controlSize = axis == 0 ? childControlWidth : childControlHeight;
    const bool forceExpand = axis == 0 ? childForceExpandWidth : childForceExpandHeight;
    const float alignment = GetAlignmentOnAxis(axis);
    const bool alongOtherAxis = isVertical != (axis == 1);
    const int count = static_cast<int>(rectChildren_.size());
    if (alongOtherAxis) {
        const float innerSize = size - static_cast<float>(axis == 0 ? padding.horizontal() : padding.vertical());
        for (RectTransform* child : rectChildren_) {
            float min = 0, preferred = 0, flexible = 0;
            GetChildSizes(child, axis, controlSize, forceExpand, min, preferred, flexible);
            // Fills the inner size when flexible, otherwise stops at the preferred size, and does
            // not go below min. In 200 with 20 of padding, a child with minimum 30 and preferred
            // 100 gets 100, or 180 if flexible. The inner max keeps the upper bound at or above
            // min, as std::clamp requires.
            const float required = std::clamp(innerSize, min, std::max(min, flexible > 0.0f ? size : preferred));
            const float start = GetStartOffset(axis, required);
            if (controlSize) {
                SetChildAlongAxis(child, axis, start, required);
            } else {
                const float offsetInCell = (required - child->sizeDelta()[axis]) * alignment;
                SetChildAlongAxis(child, axis, start + offsetInCell);
            }
        }
        return;
    }
    float pos = static_cast<float>(axis == 0 ? padding.left : padding.top);
    float itemFlexibleMultiplier = 0.0f;
    const float surplus = size - totalPreferred_[axis];
    if (surplus > 0.0f) {
        // With nothing flexible the whole block is aligned in the surplus; GetStartOffset adds the
        // padding itself, so it is taken out of the total first. Otherwise the surplus is shared
        // by weight: 100 left over and shares of 1 and 3 give 25 per unit, so 25 and 75 more.
        if (totalFlexible_[axis] == 0.0f)
            pos = GetStartOffset(axis, totalPreferred_[axis] -
                                           static_cast<float>(axis == 0 ? padding.horizontal() : padding.vertical()));
        else if (totalFlexible_[axis] > 0.0f)
            itemFlexibleMultiplier = surplus / totalFlexible_[axis];
    }
    float minMaxLerp = 0.0f;
    // Between the minimum and preferred totals each child grows by the same fraction: totals of
    // 100 and 200 in a size of 150 give 0.5. Below the minimum it stays 0 and the children
    // overflow. Equal totals are left out to avoid dividing by zero.
    if (totalMin_[axis] != totalPreferred_[axis])
        minMaxLerp = std::clamp((size - totalMin_[axis]) / (totalPreferred_[axis] - totalMin_[axis]), 0.0f, 1.0f);
    for (int k = 0; k < count; ++k) {
        // Reversing changes which child comes first, not the side the line starts from.
        RectTransform* child = rectChildren_[reverseArrangement ? count - 1 - k : k];
        float min = 0, preferred = 0, flexible = 0;
        GetChildSizes(child, axis, controlSize, forceExpand, min, preferred, flexible);
        const float childSize = min + (preferred - min) * minMaxLerp + flexible * itemFlexibleMultiplier;
        if (controlSize) {
            SetChildAlongAxis(child, axis, pos, childSize);
        } else {
            const float offsetInCell = (childSize - child->sizeDelta()[axis]) * alignment;
            SetChildAlongAxis(child, axis, pos + offsetInCell);
        }
        pos += childSize + spacing;
    }
}

void HorizontalLayoutGroup::CalculateLayoutInputHorizontal() {
    LayoutGroup::CalculateLayoutInputHorizontal();
    CalcAlongAxis(0, false);
}
void HorizontalLayoutGroup::CalculateLayoutInputVertical() { CalcAlongAxis(1, false); }
// Needs the totals that CalcAlongAxis stored for this axis.
void HorizontalLayoutGroup::SetLayoutHorizontal() { SetChildrenAlongAxis(0, false); }
void HorizontalLayoutGroup::SetLayoutVertical() { SetChildrenAlongAxis(1, false); }

void VerticalLayoutGroup::CalculateLayoutInputHorizontal() {
    LayoutGroup::CalculateLayoutInputHorizontal();
    CalcAlongAxis(0, true);
}
void VerticalLayoutGroup::CalculateLayoutInputVertical() { CalcAlongAxis(1, true); }
void VerticalLayoutGroup::SetLayoutHorizontal() { SetChildrenAlongAxis(0, true); }
void VerticalLayoutGroup::SetLayoutVertical() { SetChildrenAlongAxis(1, true); }

// ---- grid ----

void GridLayoutGroup::Reflect(ClassBuilder<Component>& b) {
    b.Field("cellSize", &GridLayoutGroup::cellSize)
        .Field("spacing", &GridLayoutGroup::spacing)
        .Field("startCorner", &GridLayoutGroup::startCorner)
        .Field("startAxis", &GridLayoutGroup::startAxis)
        .Field("constraint", &GridLayoutGroup::constraint)
        .Field("constraintCount", &GridLayoutGroup::constraintCount);
}

namespace {
// Rounds up, as a partly filled row still takes a row: 10 cells in rows of 4 need 3.
int CeilDiv(int a, int b) { return b <= 0 ? a : (a + b - 1) / b; }
} // namespace

void GridLayoutGroup::CalculateLayoutInputHorizontal() {
    LayoutGroup::CalculateLayoutInputHorizontal();
    const int count = static_cast<int>(rectChildren_.size());
    const int fixed = std::max(constraintCount, 1);
    int minColumns = 1, preferredColumns = 1;
    if (constraint == Constraint::FixedColumnCount) {
        minColumns = preferredColumns = fixed;
    } else if (constraint == Constraint::FixedRowCount) {
        minColumns = preferredColumns = CeilDiv(count, fixed);
    } else {
        minColumns = 1;
        // Without a constraint the preferred shape is close to a square: 10 children ask for 4
        // columns, with one column as the minimum.
        preferredColumns = static_cast<int>(std::ceil(std::sqrt(static_cast<float>(count))));
    }
    const float pad = static_cast<float>(padding.horizontal());
    // n cells have n - 1 gaps, so one spacing comes off: 4 columns of 100 with 10 spacing take 430
    // plus padding. The -1 gives no opinion on flexible size.
    SetLayoutInputForAxis(pad + (cellSize.x + spacing.x) * static_cast<float>(minColumns) - spacing.x,
                          pad + (cellSize.x + spacing.x) * static_cast<float>(preferredColumns) - spacing.x, -1.0f, 0);
}

void GridLayoutGroup::CalculateLayoutInputVertical() {
    const int count = static_cast<int>(rectChildren_.size());
    const int fixed = std::max(constraintCount, 1);
    int minRows = 0;
    if (constraint == Constraint::FixedColumnCount) {
        minRows = CeilDiv(count, fixed);
    } else if (constraint == Constraint::FixedRowCount) {
        minRows = fixed;
    } else {
        const RectTransform* rt = rectTransform();
        const float width = rt ? rt->rect().width : 0.0f;
        // Reads the width the rectangle has now, so the horizontal layout must be done before. One
        // spacing is added because the last cell needs none: 430 wide with cells of 100 and 10
        // spacing gives 440 / 110 = 4 columns. The 0.001 keeps a rounding error from losing a
        // column that just fits.
        const int cellCountX = std::max(
            1, static_cast<int>(std::floor((width - static_cast<float>(padding.horizontal()) + spacing.x + 0.001f) /
                                           std::max(cellSize.x + spacing.x, 1e-3f))));
        minRows = CeilDiv(count, cellCountX);
    }
    const float space =
        static_cast<float>(padding.vertical()) + (cellSize.y + spacing.y) * static_cast<float>(minRows) - spacing.y;
    SetLayoutInputForAxis(space, space, -1.0f, 1);
}

void GridLayoutGroup::SetLayoutHorizontal() { SetCellsAlongAxis(0); }
void GridLayoutGroup::SetLayoutVertical() { SetCellsAlongAxis(1); }

void GridLayoutGroup::SetCellsAlongAxis(int axis) {
    const int count = static_cast<int>(rectChildren_.size());
    if (axis == 0) {
        // Only anchors and size are set here; positions wait for the vertical pass, since rows and
        // columns can depend on both width and height.
        for (RectTransform* child : rectChildren_) {
            child->SetAnchors({0.0f, 1.0f}, {0.0f, 1.0f});
            child->SetSizeDelta(cellSize);
        }
        return;
    }
    const RectTransform* rt = rectTransform();
    // The clamps below need count to be at least 1, or their upper bound would fall under the
    // lower one.
    if (!rt || count == 0) return;
    const float width = rt->rect().width, height = rt->rect().height;
    const int fixed = std::max(constraintCount, 1);
    int cellCountX = 1, cellCountY = 1;
    auto fitting = [](float room, float cell, float gap) {
        if (cell + gap <= 0.0f) return INT_MAX;
        return std::max(1, static_cast<int>(std::floor((room + gap + 0.001f) / (cell + gap))));
    };
    if (constraint == Constraint::FixedColumnCount) {
        cellCountX = fixed;
        if (count > cellCountX) cellCountY = CeilDiv(count, cellCountX);
    } else if (constraint == Constraint::FixedRowCount) {
        cellCountY = fixed;
        if (count > cellCountY) cellCountX = CeilDiv(count, cellCountY);
    } else {
        cellCountX = fitting(width - static_cast<float>(padding.horizontal()), cellSize.x, spacing.x);
        cellCountY = fitting(height - static_cast<float>(padding.vertical()), cellSize.y, spacing.y);
    }
    // Odd values of startCorner start at the right, values of 2 and above at the bottom.
    const int cornerX = static_cast<int>(startCorner) % 2, cornerY = static_cast<int>(startCorner) / 2;
    int cellsPerMainAxis = 0, actualX = 0, actualY = 0;
    if (startAxis == Axis::Horizontal) {
        cellsPerMainAxis = cellCountX;
        // Counts the columns really used, so a part-filled grid is aligned by what it shows: 3
        // children with room for 4 columns make a block 3 wide.
        actualX = std::clamp(cellCountX, 1, count);
        actualY = std::clamp(cellCountY, 1, CeilDiv(count, cellsPerMainAxis));
    } else {
        cellsPerMainAxis = cellCountY;
        actualY = std::clamp(cellCountY, 1, count);
        actualX = std::clamp(cellCountX, 1, CeilDiv(count, cellsPerMainAxis));
    }
    const Vector2 required{static_cast<float>(actualX) * cellSize.x + static_cast<float>(actualX - 1) * spacing.x,
                           static_cast<float>(actualY) * cellSize.y + static_cast<float>(actualY - 1) * spacing.y};
    const Vector2 start{GetStartOffset(0, required.x), GetStartOffset(1, required.y)};
    for (int i = 0; i < count; ++i) {
        // With 4 cells to a line, child 6 lands at column 2, row 1 when filling by rows, and at
        // column 1, row 2 when filling by columns.
        int x = 0, y = 0;
        if (startAxis == Axis::Horizontal)
            x = i % cellsPerMainAxis, y = i / cellsPerMainAxis;
        else
            x = i / cellsPerMainAxis, y = i % cellsPerMainAxis;
        // Mirrors the index within the block: with 4 columns, 0 becomes 3.
        if (cornerX == 1) x = actualX - 1 - x;
        if (cornerY == 1) y = actualY - 1 - y;
        SetChildAlongAxis(rectChildren_[i], 0, start.x + (cellSize.x + spacing.x) * static_cast<float>(x), cellSize.x);
        SetChildAlongAxis(rectChildren_[i], 1, start.y + (cellSize.y + spacing.y) * static_cast<float>(y), cellSize.y);
    }
}

// ---- size fitter ----

void ContentSizeFitter::Reflect(ClassBuilder<Component>& b) {
    b.Field("horizontalFit", &ContentSizeFitter::horizontalFit).Field("verticalFit", &ContentSizeFitter::verticalFit);
}

void ContentSizeFitter::Fit(int axis) {
    auto* rt = dynamic_cast<RectTransform*>(transform());
    const FitMode mode = axis == 0 ? horizontalFit : verticalFit;
    if (!rt || mode == FitMode::Unconstrained) return;
    // Reads the layout elements on the fitter's own object, so their inputs for this axis must be
    // worked out before this runs.
    const float size =
        mode == FitMode::MinSize ? LayoutUtility::GetMinSize(rt, axis) : LayoutUtility::GetPreferredSize(rt, axis);
    rt->SetSizeWithCurrentAnchors(static_cast<RectTransform::Axis>(axis), size);
}

} // namespace engine
