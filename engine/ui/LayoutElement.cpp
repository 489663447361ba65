/*
 * Answers what size a rectangle wants by asking the enabled layout elements on its object. The
 * size getters share one search, Property, and differ in the value they read; axis 0 means widths
 * and any other value heights. LayoutElement supplies values set by hand and enters that search
 * like any other element.
 */
#include "engine/ui/LayoutElement.h"

#include "engine/core/GameObject.h"
#include "engine/core/Reflect.h"
#include "engine/ui/RectTransform.h"

#include <algorithm>

namespace engine {

ENGINE_REGISTER(LayoutElement);

void LayoutElement::Reflect(ClassBuilder<Component>& b) {
    b.Field("ignoreLayout", &LayoutElement::ignoreLayout)
        .Field("minWidth", &LayoutElement::minWidthValue)
        .Field("minHeight", &LayoutElement::minHeightValue)
        .Field("preferredWidth", &LayoutElement::preferredWidthValue)
        .Field("preferredHeight", &LayoutElement::preferredHeightValue)
        .Field("flexibleWidth", &LayoutElement::flexibleWidthValue)
        .Field("flexibleHeight", &LayoutElement::flexibleHeightValue)
        .Field("layoutPriority", &LayoutElement::priority);
}

namespace {

template <class Fn> float Property(const RectTransform* rect, Fn&& read, float fallback) {
    if (!rect) return fallback;
    float value = fallback;
    int best = INT32_MIN;
    for (const auto& c : rect->gameObject()->components()) {
        auto* e = dynamic_cast<ILayoutElement*>(c.get());
        if (!e || !c->isActiveAndEnabled()) continue;
        const int p = e->layoutPriority();
        if (p < best) continue;
        const float v = read(*e);
        // Skipped before best is raised, so an element without an opinion does not hide one of
        // lower priority: -1 at priority 1 and 120 at priority 0 give 120, in either order.
        if (v < 0.0f) continue;
        if (p > best) {
            value = v;
            best = p;
        } else if (v > value) {
            // At equal priority the larger value wins, whatever the component order.
            value = v;
        }
    }
    return value;
}

} // namespace

float LayoutUtility::GetMinSize(const RectTransform* rect, int axis) {
    return axis == 0 ? Property(
                           rect, [](const ILayoutElement& e) { return e.minWidth(); }, 0.0f)
                     : Property(
                           rect, [](const ILayoutElement& e) { return e.minHeight(); }, 0.0f);
}

float LayoutUtility::GetPreferredSize(const RectTransform* rect, int axis) {
    const float pref = axis == 0 ? Property(
                                       rect, [](const ILayoutElement& e) { return e.preferredWidth(); }, 0.0f)
                                 : Property(
                                       rect, [](const ILayoutElement& e) { return e.preferredHeight(); }, 0.0f);
    // Not below the minimum: a minimum of 50 and a preferred size of 30 give 50.
    return std::max(GetMinSize(rect, axis), pref);
}

float LayoutUtility::GetFlexibleSize(const RectTransform* rect, int axis) {
    return axis == 0 ? Property(
                           rect, [](const ILayoutElement& e) { return e.flexibleWidth(); }, 0.0f)
                     : Property(
                           rect, [](const ILayoutElement& e) { return e.flexibleHeight(); }, 0.0f);
}

bool LayoutUtility::IgnoresLayout(const RectTransform* rect) {
    // One enabled element with the flag is enough. Unlike in the size getters, rect must not be
    // null here.
    for (LayoutElement* e : rect->gameObject()->GetComponents<LayoutElement>())
        if (e->isActiveAndEnabled() && e->ignoreLayout) return true;
    return false;
}

} // namespace engine
