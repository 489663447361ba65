/*
 * Polls the touches and the mouse in Update and turns them into calls on handler components. Each
 * touch is raycast, the hit is stored in that finger's PointerEventData, and the phase then picks
 * press, drag or release; enter and exit come from comparing the old hit with the new one. Records
 * and hover lists sit in two maps keyed by finger id, with the hovering mouse under an id of its
 * own. Handlers run in the middle of these steps and may call back in, so later steps look state
 * up again by id.
 */
#include "engine/ui/EventSystem.h"

#include "engine/core/GameObject.h"
#include "engine/core/Reflect.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/render/RenderSystem.h"
#include "engine/ui/ExecuteEvents.h"
#include "engine/ui/GraphicRaycaster.h"
#include "engine/ui/UISystem.h"

#include <algorithm>

namespace engine {

ENGINE_REGISTER(EventSystem);

namespace {

constexpr int kMousePointer = -1;
constexpr float kDoubleClickTime = 0.3f;

std::vector<EventSystem*>& Enabled() {
    static std::vector<EventSystem*> systems;
    return systems;
}

// Takes a's ancestors nearest first and looks for each among b's, so the match is the deepest
// shared object, which may be a or b itself. Null when either is null or they sit in separate
// trees.
GameObject* CommonRoot(GameObject* a, GameObject* b) {
    if (!a || !b) return nullptr;
    for (Transform* x = a->transform(); x; x = x->parent())
        for (Transform* y = b->transform(); y; y = y->parent())
            if (x == y) return x->gameObject();
    return nullptr;
}

GameObject* ParentObject(GameObject* go) {
    Transform* p = go->transform()->parent();
    return p ? p->gameObject() : nullptr;
}

} // namespace

// Reads the selection at the time of the call, as the record stores none. Defined here because it
// needs the full EventSystem type, which EventData.h only declares.
GameObject* BaseEventData::selectedObject() const {
    return eventSystem_ ? eventSystem_->currentSelectedGameObject() : nullptr;
}

void EventSystem::Reflect(ClassBuilder<Component>& b) {
    b.Field("pixelDragThreshold", &EventSystem::pixelDragThreshold);
}

EventSystem* EventSystem::current() {
    auto& all = Enabled();
    return all.empty() ? nullptr : all.back();
}

void EventSystem::OnEnable() {
    // Erased first, so the system is listed once and moves to the back, which makes it the current
    // one.
    std::erase(Enabled(), this);
    Enabled().push_back(this);
}

void EventSystem::OnDisable() {
    std::erase(Enabled(), this);
    ReleaseAll();
}

void EventSystem::ReleaseAll() {
    // Presses under way end without up or click; elements the fingers were over are left.
    for (auto& [id, p] : pointers_) {
        if (p->pointerDrag && p->dragging)
            ExecuteEvents::Execute<IEndDragHandler>(p->pointerDrag.get(), *p,
                                                    [](IEndDragHandler& h, PointerEventData& e) { h.OnEndDrag(e); });
        HandlePointerExitAndEnter(*p, nullptr);
    }
    // Kept alive until the next frame: a handler may switch the system off while its own press is being
    // delivered (a button that opens a dialog behind a fader).
    for (auto& [id, p] : pointers_) retired_.push_back(std::move(p));
    pointers_.clear();
    hovered_.clear();
}

void EventSystem::RaycastAll(Vector2 position, std::vector<RaycastResult>& results) const {
    GraphicRaycaster::RaycastAll(position, results);
}

RaycastResult EventSystem::Raycast(Vector2 position) const {
    std::vector<RaycastResult> results;
    GraphicRaycaster::RaycastAll(position, results);
    return results.empty() ? RaycastResult{} : results.front();
}

bool EventSystem::IsPointerOverGameObject(int pointerId) const {
    if (!isActiveAndEnabled()) return false;
    if (pointerId == kMousePointer) {
        const Vector3 m = Input::mousePosition();
        return Raycast({m.x, m.y}).isValid();
    }
    for (const Touch& t : Input::touches())
        if (t.fingerId == pointerId) return Raycast(t.position).isValid();
    return false;
}

const PointerEventData* EventSystem::GetPointerEventData(int pointerId) const {
    auto it = pointers_.find(pointerId);
    return it == pointers_.end() ? nullptr : it->second.get();
}

PointerEventData& EventSystem::Pointer(int id) {
    auto& slot = pointers_[id];
    if (!slot) {
        slot = std::make_unique<PointerEventData>(this);
        slot->pointerId = id;
    }
    return *slot;
}

void EventSystem::SetSelectedGameObject(GameObject* selected, BaseEventData* eventData) {
    // A selection change made from inside a select or deselect handler is ignored, which keeps the
    // two from recursing.
    if (selecting_) return;
    if (selected == selected_.get()) return;
    selecting_ = true;
    BaseEventData fallback(this);
    BaseEventData& data = eventData ? *eventData : fallback;
    // The new selection is stored before the old object is told, so OnDeselect already sees the
    // new one as selected.
    Ref<GameObject> old = selected_;
    selected_ = selected;
    if (old)
        ExecuteEvents::Execute<IDeselectHandler>(old.get(), data,
                                                 [](IDeselectHandler& h, BaseEventData& e) { h.OnDeselect(e); });
    if (selected_)
        ExecuteEvents::Execute<ISelectHandler>(selected_.get(), data,
                                               [](ISelectHandler& h, BaseEventData& e) { h.OnSelect(e); });
    selecting_ = false;
}

// The object under the press is resolved to its nearest select handler, so pressing a label inside
// the selected button keeps the selection. A press elsewhere, or on nothing, clears it; selecting
// something new is not done here.
void EventSystem::DeselectIfSelectionChanged(GameObject* over, BaseEventData& data) {
    GameObject* handler = ExecuteEvents::GetEventHandler<ISelectHandler>(over);
    if (handler != selected_.get()) SetSelectedGameObject(nullptr, &data);
}

// The hovered list holds the objects that were told enter and not yet exit. Moving from C in A/B/C
// to E in A/D/E finds A as the common root, sends exit to C and B, then enter to E and D; A hears
// nothing and stays listed.
void EventSystem::HandlePointerExitAndEnter(PointerEventData& p, GameObject* newEnter) {
    auto& hovered = hovered_[p.pointerId];
    auto exitAll = [&] {
        for (auto& go : std::vector<Ref<GameObject>>(hovered))
            if (go)
                ExecuteEvents::Execute<IPointerExitHandler>(
                    go.get(), p, [](IPointerExitHandler& h, PointerEventData& e) { h.OnPointerExit(e); });
        hovered.clear();
    };
    // If pointerEnter has gone empty while the list has not, the objects still listed get their
    // exit here before the new chain is entered.
    if (!newEnter || !p.pointerEnter) {
        exitAll();
        if (!newEnter) {
            p.pointerEnter = nullptr;
            return;
        }
    }
    if (p.pointerEnter.get() == newEnter) return;
    GameObject* common = CommonRoot(p.pointerEnter.get(), newEnter);
    for (GameObject* go = p.pointerEnter.get(); go && go != common; go = ParentObject(go)) {
        ExecuteEvents::Execute<IPointerExitHandler>(
            go, p, [](IPointerExitHandler& h, PointerEventData& e) { h.OnPointerExit(e); });
        std::erase_if(hovered, [go](const Ref<GameObject>& r) { return r.get() == go; });
    }
    p.pointerEnter = newEnter;
    for (GameObject* go = newEnter; go && go != common; go = ParentObject(go)) {
        ExecuteEvents::Execute<IPointerEnterHandler>(
            go, p, [](IPointerEnterHandler& h, PointerEventData& e) { h.OnPointerEnter(e); });
        hovered.emplace_back(go);
    }
}

void EventSystem::ProcessPress(PointerEventData& p, GameObject* over) {
    p.eligibleForClick = true;
    p.delta = Vector2::zero;
    p.dragging = false;
    p.useDragThreshold = true;
    p.pressPosition = p.position;
    p.pointerPressRaycast = p.pointerCurrentRaycast;
    DeselectIfSelectionChanged(over, p);
    // A finger does not hover before it lands, so enter is delivered here, ahead of down.
    if (p.pointerEnter.get() != over) HandlePointerExitAndEnter(p, over);

    GameObject* pressed = ExecuteEvents::ExecuteHierarchy<IPointerDownHandler>(
        over, p, [](IPointerDownHandler& h, PointerEventData& e) { h.OnPointerDown(e); });
    // An object that handles only clicks must still become pointerPress, because ProcessRelease
    // sends a click only to that object.
    if (!pressed) pressed = ExecuteEvents::GetEventHandler<IPointerClickHandler>(over);
    const float now = Time::unscaledTime();
    if (pressed && pressed == p.lastPress.get() && now - p.clickTime < kDoubleClickTime)
        ++p.clickCount;
    else
        p.clickCount = 1;
    p.clickTime = now;
    p.pointerPress = pressed;
    p.lastPress = pressed;
    p.rawPointerPress = over;
    // Looked up separately from the press, so a card can take the press while the list around it
    // takes the drag; ProcessDrag settles the conflict once the finger moves.
    p.pointerDrag = ExecuteEvents::GetEventHandler<IDragHandler>(over);
    if (p.pointerDrag)
        ExecuteEvents::Execute<IInitializePotentialDragHandler>(
            p.pointerDrag.get(), p,
            [](IInitializePotentialDragHandler& h, PointerEventData& e) { h.OnInitializePotentialDrag(e); });
}

// Up goes to the object that took the press wherever the finger lifts, while a click also needs
// the lift to resolve to that same object: press A, lift over B, and A gets up but neither gets a
// click. A cancelled release still sends up, end drag and exit, but no click or drop.
void EventSystem::ProcessRelease(PointerEventData& p, GameObject* over, bool cancelled) {
    if (p.pointerPress)
        ExecuteEvents::Execute<IPointerUpHandler>(p.pointerPress.get(), p,
                                                  [](IPointerUpHandler& h, PointerEventData& e) { h.OnPointerUp(e); });
    GameObject* clickHandler = ExecuteEvents::GetEventHandler<IPointerClickHandler>(over);
    if (!cancelled && p.pointerPress && p.pointerPress.get() == clickHandler && p.eligibleForClick) {
        ExecuteEvents::Execute<IPointerClickHandler>(
            p.pointerPress.get(), p, [](IPointerClickHandler& h, PointerEventData& e) { h.OnPointerClick(e); });
    } else if (!cancelled && p.pointerDrag && p.dragging) {
        // Sent before end drag, while pointerDrag and dragging are still set, so the drop target
        // can see what is being dropped on it.
        ExecuteEvents::ExecuteHierarchy<IDropHandler>(over, p,
                                                      [](IDropHandler& h, PointerEventData& e) { h.OnDrop(e); });
    }
    p.eligibleForClick = false;
    p.pointerPress = nullptr;
    p.rawPointerPress = nullptr;
    if (p.pointerDrag && p.dragging)
        ExecuteEvents::Execute<IEndDragHandler>(p.pointerDrag.get(), p,
                                                [](IEndDragHandler& h, PointerEventData& e) { h.OnEndDrag(e); });
    p.dragging = false;
    p.pointerDrag = nullptr;
    // A lifted finger is over nothing.
    HandlePointerExitAndEnter(p, nullptr);
}

void EventSystem::ProcessDrag(PointerEventData& p) {
    if (!p.pointerDrag) return;
    if (!p.dragging) {
        const float threshold = static_cast<float>(std::max(pixelDragThreshold, 0));
        // Compares squared lengths: with a threshold of 10, a move of (6, 7) gives 85 and waits,
        // while (6, 8) gives 100, which is not below 100, and begins the drag.
        if (p.useDragThreshold && (p.pressPosition - p.position).sqrMagnitude() < threshold * threshold) return;
        ExecuteEvents::Execute<IBeginDragHandler>(p.pointerDrag.get(), p,
                                                  [](IBeginDragHandler& h, PointerEventData& e) { h.OnBeginDrag(e); });
        p.dragging = true;
    }
    if (!p.IsPointerMoving() && !p.dragging) return;
    // When another object owns the drag, the press is withdrawn: the pressed object gets its up
    // now, and clearing these fields keeps ProcessRelease from sending a second up or a click. An
    // object that takes both press and drag keeps its press and can still be clicked on release.
    if (p.pointerPress && p.pointerPress != p.pointerDrag) {
        ExecuteEvents::Execute<IPointerUpHandler>(p.pointerPress.get(), p,
                                                  [](IPointerUpHandler& h, PointerEventData& e) { h.OnPointerUp(e); });
        p.eligibleForClick = false;
        p.pointerPress = nullptr;
        p.rawPointerPress = nullptr;
    }
    if (p.pointerDrag && p.IsPointerMoving())
        ExecuteEvents::Execute<IDragHandler>(p.pointerDrag.get(), p,
                                             [](IDragHandler& h, PointerEventData& e) { h.OnDrag(e); });
}

void EventSystem::ProcessTouch(const Touch& t) {
    if (t.phase != TouchPhase::Began && !pointers_.count(t.fingerId)) return; // came down while the system was off
    PointerEventData& p = Pointer(t.fingerId);
    // The record is reused for as long as the finger is down, so a used mark from the last event
    // must be cleared.
    p.Reset();
    // Must run before position is overwritten below, since it measures from the previous one.
    p.delta = t.phase == TouchPhase::Began ? Vector2::zero : t.position - p.position;
    p.position = t.position;
    p.pointerCurrentRaycast = Raycast(t.position);
    GameObject* over = p.pointerCurrentRaycast.gameObject.get();
    switch (t.phase) {
    case TouchPhase::Began:
        ProcessPress(p, over);
        break;
    case TouchPhase::Ended:
    case TouchPhase::Canceled:
        ProcessRelease(p, over, t.phase == TouchPhase::Canceled);
        // Erased by id, because a handler may already have emptied the map through ReleaseAll;
        // erasing an absent key does nothing.
        pointers_.erase(t.fingerId);
        hovered_.erase(t.fingerId);
        return;
    case TouchPhase::Moved:
    case TouchPhase::Stationary:
        HandlePointerExitAndEnter(p, over);
        ProcessDrag(p);
        break;
    }
}

void EventSystem::ProcessHover() {
    const Vector3 m = Input::mousePosition();
    PointerEventData& p = Pointer(kMousePointer);
    p.delta = Vector2(m.x, m.y) - p.position;
    p.position = {m.x, m.y};
    p.pointerCurrentRaycast = Raycast(p.position);
    HandlePointerExitAndEnter(p, p.pointerCurrentRaycast.gameObject.get());
}

void EventSystem::Update() {
    retired_.clear();
    // Only the current system polls, so two enabled systems do not both deliver a press. The
    // retired records are dropped before this test, so a system that is no longer current frees
    // its own too.
    if (current() != this) return;
    const std::vector<Touch> touches = Input::touches();
    const bool window = RenderSystem::Get().hasWindow();
    // Pointers are part of the test so that fingers which vanished, leaving no touches, still
    // reach the release below.
    if (touches.empty() && pointers_.empty() && !window) return;
    // Pointer tests need this frame's placement of every element.
    UISystem::Get().UpdateCanvases();
    for (const Touch& t : touches) ProcessTouch(t);
    // A finger that vanished without ending is released without a click.
    std::vector<int> stale;
    // Ids are collected first and released in a second pass, because releasing erases from the map
    // walked here.
    for (const auto& [id, p] : pointers_) {
        // The hover record has no touch behind it and would otherwise be taken for a vanished
        // finger each frame.
        if (id == kMousePointer) continue;
        if (std::none_of(touches.begin(), touches.end(), [id](const Touch& t) { return t.fingerId == id; }))
            stale.push_back(id);
    }
    for (int id : stale) {
        auto it = pointers_.find(id);
        if (it == pointers_.end() || !it->second) continue; // released meanwhile
        PointerEventData& p = *it->second;
        ProcessRelease(p, nullptr, true);
        pointers_.erase(id);
        hovered_.erase(id);
    }
    if (window) {
        const bool fingerDown =
            std::any_of(touches.begin(), touches.end(), [](const Touch& t) { return t.fingerId == 0; });
        // While finger 0 is down, its own record reports enter and exit, so hovering pauses; what
        // the mouse had entered stays entered until hovering resumes.
        if (!fingerDown) ProcessHover();
    }
}

} // namespace engine
