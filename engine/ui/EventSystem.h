#pragma once

#include "engine/core/Component.h"
#include "engine/input/Touch.h"
#include "engine/ui/EventData.h"

#include <map>
#include <memory>
#include <vector>

namespace engine {

// Turns fingers (the mouse is finger 0) into interface events, each frame in its Update:
// - enter and exit as a finger moves onto and off elements (every object along the way gets them);
// - down on the top-most element's nearest handler, up on the same one, and click only when the finger
//   lifts over the element that took the down;
// - drags: begin once the finger moved `pixelDragThreshold` pixels, then drag and end drag on the
//   nearest drag handler; a drag cancels the click of another pressed element (a list scrolls instead
//   of the card under the finger being pressed).
// Events bubble: an object without a handler of the kind passes the event to its nearest ancestor that
// has one. Switching the component off stops all interface input (presses under way are dropped);
// `current()` is then none. In a window the mouse also highlights what it hovers.
class EventSystem : public Component {
    ENGINE_CLASS(EventSystem, Component)

public:
    int pixelDragThreshold = 10;

    // The enabled event system made last, or none.
    static EventSystem* current();

    GameObject* currentSelectedGameObject() const { return selected_.get(); }
    void SetSelectedGameObject(GameObject* selected, BaseEventData* eventData = nullptr);

    // Whether the finger (or, for -1, the mouse) is over an element that takes pointer events.
    bool IsPointerOverGameObject(int pointerId = -1) const;
    // Elements under a screen point, top-most first.
    void RaycastAll(Vector2 screenPosition, std::vector<RaycastResult>& results) const;
    // The finger's event data while it is down, else none.
    const PointerEventData* GetPointerEventData(int pointerId) const;
    // A fresh event record (listener lists receive one).
    BaseEventData BuildBaseEventData() { return BaseEventData(this); }

    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

    static void Reflect(ClassBuilder<Component>& b);

private:
    PointerEventData& Pointer(int id);
    void ProcessTouch(const Touch& touch);
    void ProcessPress(PointerEventData& p, GameObject* over);
    void ProcessRelease(PointerEventData& p, GameObject* over, bool cancelled);
    void ProcessDrag(PointerEventData& p);
    void ProcessHover();
    void HandlePointerExitAndEnter(PointerEventData& p, GameObject* newEnter);
    void DeselectIfSelectionChanged(GameObject* over, BaseEventData& data);
    void ReleaseAll();
    RaycastResult Raycast(Vector2 position) const;

    std::map<int, std::unique_ptr<PointerEventData>> pointers_;
    std::vector<std::unique_ptr<PointerEventData>> retired_; // released while in use; dropped next frame
    std::map<int, std::vector<Ref<GameObject>>> hovered_;
    Ref<GameObject> selected_;
    bool selecting_ = false;
};

} // namespace engine
