#pragma once

#include "engine/anim/AnimationCurve.h"
#include "engine/anim/Keyframe.h"
#include "engine/core/Component.h"
#include "engine/core/Transform.h"
#include "engine/core/Vector2.h"
#include "engine/core/Vector3.h"
#include "engine/render/Camera.h"
#include "engine/render/Plane.h"

class FallDownArea;

// The race camera, a perspective camera. The local racer's movement sets its x every frame; the camera
// decides its height (the camera rail, or the racer when it is well above the rail, each with its own
// easing), its depth (a zoom factor, larger in the lobby), stops at the finish's clamp point, and kills
// the local racer once it has fallen far below.
class MainCamera : public engine::Component {
    ENGINE_CLASS(MainCamera, engine::Component)

public:
    enum class Follower { NONE = 0, RAIL = 1, CHARACTER = 2 };

    static constexpr float kZoomEase = 0.05f; // of the gap to the zoom target, per frame

    engine::Ref<engine::Camera> _camera;
    engine::Plane hPlane{{0.0f, 0.0f, -1.0f}, 0.0f};
    float fixedZRail = 0.0f;
    // x: ahead of the racer; y: height above the rail or the racer (set by the zoom); z: added to the depth.
    engine::Vector3 cameraShift;
    float ySmothFactor = 0.12f;
    float minYSmothFactor = 0.12f;
    engine::AnimationCurve cameraRail;
    float yFolowTreshold = 2.0f;
    float dieHtresholdDst = 150.0f;
    float minFolowTime = 0.2f;
    engine::Ref<FallDownArea> fallDownArea;
    engine::Vector3 cachedStartPos;
    float folowDuration = 0.0f;
    // The finish's clamp point, which the camera does not pass.
    engine::Ref<engine::Transform> finishClamper;
    engine::Keyframe linearKeyFrame;
    // 2 in the lobby and the countdown, 1 once the racer runs.
    float cameraZoomFactor = 1.0f;
    float currentZoomFactor = 1.0f;
    Follower follower = Follower::NONE;
    engine::Vector3 disabledPos;
    bool isEnableFollow = true;
    float lerp = 0.0f;

    // A fresh race: the start placement, no clamp point, the zoom at once, a rail of two keys left of the
    // start line.
    void Clear();
    // The zoom target at once, without moving the camera.
    void FixPos();
    // A linear key at the point; only once the rail has its two first keys.
    void AddLinearRailPoint(engine::Vector2 point);
    void AddRailPoint(const engine::Keyframe& keyFrame);
    void AddRailPoint(engine::Vector2 point);
    float GetCameraRailY(float x) const { return cameraRail.Evaluate(x); }
    void SetCameraPosX(float x);
    // Holds the camera at the start placement for that long.
    void DisableCameraFor(float time);
    void _enable() { isEnableFollow = true; }

    void Awake() override;
    void LateUpdate() override;

    static void Reflect(engine::ClassBuilder<engine::Component>& b);

private:
    // The depth and height shift from the eased zoom.
    void ApplyZoom();
    // The height and depth step.
    void CameraPosShift();
};

ENGINE_ENUM_NAMES(MainCamera::Follower, {MainCamera::Follower::NONE, "NONE"}, {MainCamera::Follower::RAIL, "RAIL"},
                  {MainCamera::Follower::CHARACTER, "CHARACTER"});
