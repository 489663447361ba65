/*
 * Follows fingers on the menus and reports them through three callbacks. Update checks the gates
 * and calls Track, which matches each touch to touchesList by finger id: a new one is added at its
 * start, a known one is reported as held or ended. The plane methods are separate from this and
 * only need a camera.
 */
#include "game/menus/TouchLocalController.h"

#include "engine/core/Mathf.h"
#include "engine/core/Reflect.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "engine/render/Screen.h"
#include "engine/ui/EventSystem.h"
#include "game/foundation/SmartLogger.h"
#include "game/racers/TapController.h"

#include <exception>

ENGINE_REGISTER(TouchLocalController);

void TouchLocalController::Reflect(engine::ClassBuilder<engine::Component>& b) {
    b.Field("isMenuTapAllowed", &TouchLocalController::isMenuTapAllowed)
        .Field("isTapEnable", &TouchLocalController::isTapEnable)
        .Field("myCamera", &TouchLocalController::myCamera);
}

// Touches in progress are dropped without an end callback, and those fingers count again only
// after a new press.
void TouchLocalController::SetTapEnable(bool isEnable) {
    isTapEnable = isEnable;
    touchesList.clear();
}

engine::Camera* TouchLocalController::GetCamera() const { return myCamera ? myCamera.get() : engine::Camera::main(); }

engine::Vector3 TouchLocalController::GetTapOnPlane(engine::Vector2 screenCoord, engine::Vector3 origin,
                                                    float z) const {
    engine::Camera* camera = GetCamera();
    if (!camera) return {};
    const engine::Ray ray = camera->ScreenPointToRay({screenCoord.x, screenCoord.y, 0.0f});
    // Only the direction of origin matters: it is the plane's normal, not a point on it. A
    // near-zero vector gives a zero normal and so the zero result below.
    const engine::Vector3 n = origin.magnitude() < 0.00001f ? engine::Vector3{} : origin.normalized();
    const float along = engine::Vector3::Dot(ray.direction, n);
    if (engine::Mathf::Approximately(along, 0.0f)) return {};
    // For origin (0,0,2) and z = -5 the plane lies at z = 5; a ray from z = -10 straight along +z
    // gets enter = 15 and meets it there.
    const float enter = -(engine::Vector3::Dot(ray.origin, n) + z) / along;
    // A plane behind the ray's start counts as not hit; written this way, the test also turns away
    // NaN.
    if (!(enter > 0.0f)) return {};
    return ray.origin + ray.direction * enter;
}

engine::Vector3 TouchLocalController::GetScreenBeginEdge(float z, engine::Vector3 origin) const {
    return GetTapOnPlane({0.0f, 0.0f}, origin, z);
}

engine::Vector3 TouchLocalController::GetScreenEndEdge(float z, engine::Vector3 origin) const {
    return GetTapOnPlane({static_cast<float>(engine::Screen::width()), static_cast<float>(engine::Screen::height())},
                         origin, z);
}

void TouchLocalController::Update() {
    if (!isTapEnable) return;
    // The in-race touch input is the global gate: while it is off the menus take no touches either.
    if (TapController* tap = TapController::Instance(); tap && !tap->IsTapEnable()) return;
    if (engine::EventSystem::current() && engine::Input::touchCount() == 0) return;
    try {
        Track();
    } catch (const std::exception& e) {
        SmartLogger::LogException(e);
        // After a failed callback the table may be half updated, so tracking starts afresh with
        // the next presses.
        touchesList.clear();
    }
}

void TouchLocalController::Track() {
    const float w = static_cast<float>(engine::Screen::width());
    const float h = static_cast<float>(engine::Screen::height());
    auto fraction = [&](engine::Vector2 p) { return engine::Vector2{p.x / w, p.y / h}; };
    // Copied: a callback may open a pop-up or switch menus.
    const std::vector<engine::Touch> touches = engine::Input::touches();
    for (const engine::Touch& touch : touches) {
        if (!isMenuTapAllowed) {
            engine::EventSystem* events = engine::EventSystem::current();
            if (events && events->IsPointerOverGameObject(touch.fingerId)) continue;
        }
        auto it = touchesList.find(touch.fingerId);
        if (it != touchesList.end()) {
            if (touch.phase == engine::TouchPhase::Ended || touch.phase == engine::TouchPhase::Canceled) {
                if (it->second.isSwipeDown) {
                    // Copied and erased before the callback, which may itself clear the table.
                    // currentSwipePos here still holds the start; the release point comes only as
                    // the second argument.
                    TouchData data = it->second;
                    touchesList.erase(it);
                    data.isSwipeDown = false;
                    if (endTouchCallback) endTouchCallback(data, touch.position);
                }
            } else if (it->second.isSwipeDown) {
                // Changes the hold callback makes to this copy are lost.
                TouchData data = it->second; // the table keeps the start
                data.currentSwipePos = fraction(touch.position);
                if (holdTouchCallback) holdTouchCallback(data, touch.position);
            }
            continue;
        }
        // A third finger is ignored for its whole press: even if a place frees up, its Began phase
        // has passed.
        if (touchesList.size() >= 2 || touch.phase != engine::TouchPhase::Began) continue;
        TouchData data;
        data.isSwipeDown = true;
        data.firstSwipePos = data.currentSwipePos = fraction(touch.position);
        if (startTouchCallback) startTouchCallback(data, touch.position);
        // Stored after the callback, so what the start callback changes in data is kept.
        touchesList[touch.fingerId] = data;
    }
}
