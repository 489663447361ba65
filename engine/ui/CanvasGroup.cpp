/*
 * Registers the group's four settings for reflection and answers, by walking from a transform up
 * to its root, whether controls there may take input.
 */
#include "engine/ui/CanvasGroup.h"

#include "engine/core/GameObject.h"
#include "engine/core/Reflect.h"

namespace engine {

ENGINE_REGISTER(CanvasGroup);

void CanvasGroup::Reflect(ClassBuilder<Component>& b) {
    b.Field("alpha", &CanvasGroup::alpha)
        .Field("interactable", &CanvasGroup::interactable)
        .Field("blocksRaycasts", &CanvasGroup::blocksRaycasts)
        .Field("ignoreParentGroups", &CanvasGroup::ignoreParentGroups);
}

bool CanvasGroup::AllowsInteraction(const Transform* t) {
    for (; t; t = t->parent()) {
        for (CanvasGroup* g : t->gameObject()->GetComponents<CanvasGroup>()) {
            if (!g->enabled()) continue;
            if (!g->interactable) return false;
            // Tested after interactable, so a group that ignores its parents can still refuse
            // input itself.
            if (g->ignoreParentGroups) return true;
        }
    }
    return true;
}

} // namespace engine
