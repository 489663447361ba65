#pragma once

#include "engine/core/Object.h"
#include "engine/core/Vector2.h"
#include "engine/core/Vector3.h"
#include "engine/render/Plane.h"
#include "game/foundation/Singleton.h"

#include <functional>
#include <map>

namespace engine {
class Camera;
class GameObject;
} // namespace engine

// The race screen's touches: one that begins in the left third uses the held ability, any other makes the
// local racer jump. At most two fingers are tracked; a held finger acts once.
class TapController : public Singleton<TapController> {
    ENGINE_CLASS(TapController, Singleton<TapController>)

public:
    struct TouchData {
        bool isSwipeDown = false;
        engine::Vector2 firstSwipePos; // fractions of the screen width and height
        engine::Vector2 currentSwipePos;
    };

    static constexpr int kMaxFingers = 2;

    bool isTapEnable = false;
    engine::Plane hPlane{engine::Vector3{0.0f, 0.0f, -1.0f}, engine::Vector3{0.0f, 0.0f, 0.0f}};
    engine::Ref<engine::Camera> myCamera;
    std::map<int, TouchData> touchesList;

    // The race screen's ability button; the menus set it. Empty: no race screen, and a touch there fails.
    static inline std::function<void()> useAbility;

    bool IsTapEnable() const { return isTapEnable; }
    void SetTapEnable(bool isEnable);
    engine::Camera* GetCamera() const;
    engine::Vector3 GetTappedPlanePos(engine::Vector3 screenPos) const;
    engine::Vector3 GetScreenToSceneCoord(engine::Vector3 screenCoord) const;
    engine::Vector3 GetTapInSceneCoord() const;
    engine::GameObject* GetTappedGameObject() const;

    void AfterInitInstance() override { isTapEnable = true; }
    void Update() override;

    static void Reflect(engine::ClassBuilder<engine::Component>& b);

private:
    // Starts a touch at (x, y) pixels; throws when the action it asks for has nobody to do it.
    void StartTouch(int fingerId, engine::Vector2 position);
};
