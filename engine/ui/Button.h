#pragma once

#include "engine/ui/Selectable.h"
#include "engine/ui/UIEvent.h"

namespace engine {

// A control that runs its on-click listeners when clicked while interactable.
class Button : public Selectable, public IPointerClickHandler {
    ENGINE_CLASS(Button, Selectable)

public:
    UIEvent<> onClick;

    void OnPointerClick(PointerEventData& e) override;
    // Runs the listeners as a click would (when active and interactable).
    void Press();

    static void Reflect(ClassBuilder<Component>& b);
};

} // namespace engine
