/*
 * Turns new touches during play into racer actions and maps screen points onto the scene's plane.
 * Update works while taps are enabled and the game is in GAME_PLAY; it skips fingers that are over
 * UI, keeps touchesList in step with the ones being held, and passes a fresh touch to StartTouch.
 * StartTouch picks the action from the horizontal position and records the finger once the action
 * has gone through. The coordinate methods share hPlane and give a zero vector when their camera
 * is missing.
 */
#include "game/racers/TapController.h"

#include "engine/core/GameObject.h"
#include "engine/core/Reflect.h"
#include "engine/input/Input.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/Physics2D.h"
#include "engine/render/Camera.h"
#include "engine/render/Screen.h"
#include "engine/core/Transform.h"
#include "engine/ui/EventSystem.h"
#include "game/foundation/SmartLogger.h"
#include "game/multiplayer/PhotonController.h"
#include "game/race/GameController.h"
#include "game/racers/CharAvatar.h"

#include <stdexcept>

ENGINE_REGISTER(TapController);

void TapController::Reflect(engine::ClassBuilder<engine::Component>& b) {
    b.Field("myCamera", &TapController::myCamera);
}

void TapController::SetTapEnable(bool isEnable) {
    isTapEnable = isEnable;
    // Drops held fingers too. They stay without effect after re-enabling, since Update starts a
    // touch on Began alone.
    touchesList.clear();
}

engine::Camera* TapController::GetCamera() const {
    if (engine::Camera* camera = myCamera.get()) return camera;
    return engine::Camera::main();
}

engine::Vector3 TapController::GetTappedPlanePos(engine::Vector3 screenPos) const {
    engine::Camera* camera = myCamera.get();
    if (!camera) return {};
    // Replaces the caller's z with the camera's distance to z = 0: a camera at z -10 gives a depth
    // of 10.
    const float depth = -camera->transform()->position().z;
    return hPlane.HitPointOrZero(camera->ScreenPointToRay({screenPos.x, screenPos.y, depth}));
}

engine::Vector3 TapController::GetScreenToSceneCoord(engine::Vector3 screenCoord) const {
    engine::Camera* camera = GetCamera();
    return camera ? hPlane.HitPointOrZero(camera->ScreenPointToRay(screenCoord)) : engine::Vector3{};
}

engine::Vector3 TapController::GetTapInSceneCoord() const {
    engine::Camera* camera = myCamera.get();
    return camera ? hPlane.HitPointOrZero(camera->ScreenPointToRay(engine::Input::mousePosition())) : engine::Vector3{};
}

// The race's scene is 2D: the first collider under the pointer's point on the plane.
engine::GameObject* TapController::GetTappedGameObject() const {
    if (!myCamera) return nullptr;
    const engine::Vector3 p = GetTapInSceneCoord();
    engine::Collider2D* hit = engine::Physics2D::OverlapPoint({p.x, p.y});
    return hit ? hit->gameObject() : nullptr;
}

void TapController::Update() {
    if (!isTapEnable || !GameController::IsExist() ||
        GameController::Instance()->gameState != GameController::GameState::GAME_PLAY)
        return;
    const std::vector<engine::Touch>& touches = engine::Input::touches();
    if (touches.empty()) return;
    const engine::EventSystem* events = engine::EventSystem::current();
    const float w = static_cast<float>(engine::Screen::width());
    const float h = static_cast<float>(engine::Screen::height());
    // A throw from StartTouch ends this frame's loop, so touches later in the list are not looked
    // at in this frame.
    try {
        for (const engine::Touch& touch : touches) {
            if (events && events->IsPointerOverGameObject(touch.fingerId)) continue;
            auto tracked = touchesList.find(touch.fingerId);
            if (tracked != touchesList.end()) {
                TouchData& data = tracked->second;
                const bool over =
                    touch.phase == engine::TouchPhase::Ended || touch.phase == engine::TouchPhase::Canceled;
                if (over && data.isSwipeDown) {
                    touchesList.erase(tracked);
                } else if (!over && data.isSwipeDown) {
                    data.currentSwipePos = {touch.position.x / w, touch.position.y / h}; // kept for its readers
                }
                // A new touch on a finger still tracked (its end was never seen) starts afresh.
                if (touch.phase == engine::TouchPhase::Began) {
                    // Erasing and falling through lets the finger pass the count check below and
                    // act again.
                    touchesList.erase(touch.fingerId);
                } else {
                    continue;
                }
            }
            // A third finger is refused at its Began and stays ignored for the whole touch, even
            // if another finger lifts.
            if (touch.phase != engine::TouchPhase::Began || static_cast<int>(touchesList.size()) >= kMaxFingers)
                continue;
            StartTouch(touch.fingerId, touch.position);
        }
    } catch (const std::exception& e) {
        SmartLogger::Log(e.what());
    }
}

void TapController::StartTouch(int fingerId, engine::Vector2 position) {
    const float w = static_cast<float>(engine::Screen::width());
    const float h = static_cast<float>(engine::Screen::height());
    TouchData data;
    data.isSwipeDown = true;
    data.firstSwipePos = {position.x / w, position.y / h};
    data.currentSwipePos = data.firstSwipePos;
    // The left third excludes its edge: on a screen 1200 wide, x 399 uses the ability and x 400
    // jumps.
    if (position.x < w / 3.0f) {
        if (!useAbility) throw std::runtime_error("TapController: no race screen to use the ability");
        useAbility();
    } else {
        CharAvatar* racer = PhotonController::LocalAvatar();
        if (!racer) throw std::runtime_error("TapController: no local racer to jump");
        racer->JumpAction();
    }
    // Reached when the action did not throw, so a failed touch takes up none of the kMaxFingers
    // places.
    touchesList[fingerId] = data;
}
