/*
 * Routes pointer clicks through Press, so clicks and calls from code meet the same active and
 * interactable checks before the listeners run.
 */
#include "engine/ui/Button.h"

#include "engine/core/GameObject.h"

namespace engine {

ENGINE_REGISTER(Button);

void Button::Reflect(ClassBuilder<Component>& b) {
    b.Field("onClick", &Button::onClick);
    b.Method("Press", &Button::Press);
}

void Button::Press() {
    if (!isActiveAndEnabled() || !IsInteractable()) return;
    onClick.Invoke();
}

void Button::OnPointerClick(PointerEventData&) { Press(); }

} // namespace engine
