#pragma once

#include "engine/core/Component.h"

namespace engine {

class RectTransform;

// Something with sizes that layout groups and size fitters read. The values are worked out bottom-up
// (children first) in two passes, widths then heights, before anything is placed. A value below 0
// means "no opinion".
class ILayoutElement {
public:
    virtual ~ILayoutElement() = default;
    virtual void CalculateLayoutInputHorizontal() {}
    virtual void CalculateLayoutInputVertical() {}
    virtual float minWidth() const { return -1.0f; }
    virtual float preferredWidth() const { return -1.0f; }
    virtual float flexibleWidth() const { return -1.0f; }
    virtual float minHeight() const { return -1.0f; }
    virtual float preferredHeight() const { return -1.0f; }
    virtual float flexibleHeight() const { return -1.0f; }
    // Among several elements on one object the highest priority that gives a value wins.
    virtual int layoutPriority() const { return 0; }
};

// Something that sets sizes or positions: run top-down, widths then heights.
class ILayoutController {
public:
    virtual ~ILayoutController() = default;
    virtual void SetLayoutHorizontal() = 0;
    virtual void SetLayoutVertical() = 0;
    // A controller of its own rectangle (size fitters) runs before the ones that place children.
    virtual bool controlsSelf() const { return false; }
};

// Sizes given by hand to an element, above what its text or picture would ask for (priority 1), or
// taking it out of its group's layout altogether.
class LayoutElement : public Component, public ILayoutElement {
    ENGINE_CLASS(LayoutElement, Component)

public:
    bool ignoreLayout = false;
    float minWidthValue = -1.0f;
    float minHeightValue = -1.0f;
    float preferredWidthValue = -1.0f;
    float preferredHeightValue = -1.0f;
    float flexibleWidthValue = -1.0f;
    float flexibleHeightValue = -1.0f;
    int priority = 1;

    float minWidth() const override { return minWidthValue; }
    float preferredWidth() const override { return preferredWidthValue; }
    float flexibleWidth() const override { return flexibleWidthValue; }
    float minHeight() const override { return minHeightValue; }
    float preferredHeight() const override { return preferredHeightValue; }
    float flexibleHeight() const override { return flexibleHeightValue; }
    int layoutPriority() const override { return priority; }

    static void Reflect(ClassBuilder<Component>& b);
};

// Reads the sizes of an element from whatever layout elements its object carries.
class LayoutUtility {
public:
    static float GetMinSize(const RectTransform* rect, int axis);
    static float GetPreferredSize(const RectTransform* rect, int axis);
    static float GetFlexibleSize(const RectTransform* rect, int axis);
    // Whether a LayoutElement asks its group to leave it alone.
    static bool IgnoresLayout(const RectTransform* rect);
};

} // namespace engine
