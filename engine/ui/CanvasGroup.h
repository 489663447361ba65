#pragma once

#include "engine/core/Component.h"

namespace engine {

// Settings for a whole subtree of an interface: its opacity (multiplied down the tree), whether its
// controls take input, and whether its elements stop pointer events (false lets them through to what
// is under them). A group with ignoreParentGroups starts afresh from its own values.
class CanvasGroup : public Component {
    ENGINE_CLASS(CanvasGroup, Component)

public:
    float alpha = 1.0f;
    bool interactable = true;
    bool blocksRaycasts = true;
    bool ignoreParentGroups = false;

    // Whether the groups above a transform (itself included) let its controls take input.
    static bool AllowsInteraction(const Transform* t);

    static void Reflect(ClassBuilder<Component>& b);
};

} // namespace engine
