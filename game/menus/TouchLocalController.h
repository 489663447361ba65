#pragma once

#include "engine/core/Component.h"
#include "engine/core/Vector2.h"
#include "engine/core/Vector3.h"

#include <functional>
#include <map>

namespace engine {
class Camera;
}

// The menus' touch tracker: up to two fingers, each reported at its start, every frame it is held and at
// its end; and the ray operations that turn screen points into points on a plane.
class TouchLocalController : public engine::Component {
    ENGINE_CLASS(TouchLocalController, engine::Component)

public:
    // One tracked touch; positions as fractions of the screen's width and height.
    struct TouchData {
        bool isSwipeDown = false;
        engine::Vector2 firstSwipePos;
        engine::Vector2 currentSwipePos;
    };
    using TouchCallback = std::function<void(TouchData& data, engine::Vector2 screenPosition)>;

    bool isMenuTapAllowed = true;
    bool isTapEnable = true;
    engine::Ref<engine::Camera> myCamera;
    std::map<int, TouchData> touchesList;
    TouchCallback startTouchCallback, holdTouchCallback, endTouchCallback;

    void OnEnable() override { touchesList.clear(); }
    void Update() override;

    void SetTapEnable(bool isEnable);
    bool IsTapEnable() const { return isTapEnable; }
    engine::Camera* GetCamera() const;
    // Where the ray through the screen point meets the plane {p : n·p + z = 0}; zero when it never does.
    engine::Vector3 GetTapOnPlane(engine::Vector2 screenCoord, engine::Vector3 origin, float z) const;
    engine::Vector3 GetScreenBeginEdge(float z, engine::Vector3 origin) const;
    engine::Vector3 GetScreenEndEdge(float z, engine::Vector3 origin) const;

    static void Reflect(engine::ClassBuilder<engine::Component>& b);

private:
    void Track();
};
