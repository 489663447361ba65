/*
 * Steers the race camera in two stages: SetCameraPosX sets x from outside, then LateUpdate eases
 * the zoom and lets CameraPosShift choose height and depth. The zoom feeds cameraShift.y, which
 * both the follow height and the rail height use, so it is applied first. A finish clamp point
 * limits x and takes over the height, and a timed hold overrides everything else.
 */
#include "game/race/MainCamera.h"

#include "engine/core/GameObject.h"
#include "engine/core/Mathf.h"
#include "engine/core/Reflect.h"
#include "engine/core/Time.h"
#include "game/multiplayer/PhotonController.h"
#include "game/race/EnvObject.h"
#include "game/race/FallDownArea.h"
#include "game/race/GameController.h"
#include "game/racers/CharAvatar.h"

#include <cmath>

ENGINE_REGISTER(MainCamera);

namespace {
const engine::Vector3 kStartPos{-3.5f, 2.8f, -12.0f};
} // namespace

void MainCamera::Reflect(engine::ClassBuilder<engine::Component>& b) {
    b.Field("cameraShift", &MainCamera::cameraShift)
        .Field("ySmothFactor", &MainCamera::ySmothFactor)
        .Field("minYSmothFactor", &MainCamera::minYSmothFactor)
        .Field("yFolowTreshold", &MainCamera::yFolowTreshold)
        .Field("dieHtresholdDst", &MainCamera::dieHtresholdDst)
        .Field("minFolowTime", &MainCamera::minFolowTime)
        .Field("cameraZoomFactor", &MainCamera::cameraZoomFactor);
    b.Method("_enable", &MainCamera::_enable);
}

void MainCamera::Awake() {
    _camera = GetComponent<engine::Camera>();
    fixedZRail = transform()->position().z;
    fallDownArea = GetComponent<FallDownArea>();
    // The height of this placement is used while there is no local racer.
    cachedStartPos = transform()->position();
    linearKeyFrame = engine::Keyframe(0.0f, 0.0f, 0.0f, 0.0f);
    linearKeyFrame.tangentMode = 21; // both sides linear, broken
}

// Zoom 1 gives depth -14.4 and height shift 1.6, zoom 2 gives -12 and 1.4, and 1.5 gives -13.2 and
// 1.5. Values outside 1 to 2 are clamped.
void MainCamera::ApplyZoom() {
    float z = engine::Mathf::Clamp01(currentZoomFactor - 1.0f);
    fixedZRail = engine::Mathf::Lerp(-14.4f, -12.0f, z);
    cameraShift.y = engine::Mathf::Lerp(1.6f, 1.4f, z);
}

void MainCamera::Clear() {
    transform()->SetPosition(kStartPos);
    finishClamper.reset();
    currentZoomFactor = cameraZoomFactor;
    ApplyZoom();
    // Two flat keys give the rail a height at once and meet the two-key minimum of
    // AddLinearRailPoint.
    cameraRail = engine::AnimationCurve{engine::Keyframe(-20.0f, 0.0f), engine::Keyframe(-10.0f, 0.0f)};
}

void MainCamera::FixPos() {
    currentZoomFactor = cameraZoomFactor;
    ApplyZoom();
}

void MainCamera::AddLinearRailPoint(engine::Vector2 point) {
    if (cameraRail.length() < 2) return;
    engine::Keyframe key = linearKeyFrame;
    key.time = point.x;
    key.value = point.y;
    cameraRail.AddKey(key); // a key at a time already held (every block joint) is refused
}

void MainCamera::AddRailPoint(const engine::Keyframe& keyFrame) { cameraRail.AddKey(keyFrame); }

void MainCamera::AddRailPoint(engine::Vector2 point) {
    cameraRail.AddKey(engine::Keyframe(point.x, point.y, 0.0f, 0.0f));
}

void MainCamera::SetCameraPosX(float x) {
    float target = x + cameraShift.x;
    engine::Vector3 p = transform()->position();
    if (engine::Transform* clamp = finishClamper.get()) {
        float clampX = clamp->position().x;
        // Once the racer stops advancing, glide to the clamp point over about 20 frames.
        if (target <= p.x) {
            target += (clampX - target) * engine::Mathf::Clamp01(lerp);
            lerp += 0.05f;
        }
        // Holds in both cases, so a racer running on past the finish cannot drag the camera beyond
        // the clamp point.
        target = engine::Mathf::Min(target, clampX);
    } else {
        // Without a clamp point the glide is rewound, so the next finish starts it from zero.
        lerp = 0.0f;
    }
    transform()->SetPosition({target, p.y, p.z});
}

void MainCamera::DisableCameraFor(float time) {
    isEnableFollow = false;
    // Drops a pending release, which would otherwise end this new hold too early.
    CancelInvoke("_enable");
    Invoke("_enable", time);
    disabledPos = kStartPos;
}

// After the racers moved: their movement sets the camera's x in their own frame step.
void MainCamera::LateUpdate() {
    // Closes 5% of the gap per frame: going from 2 to 1, the zoom passes 1.95 and then 1.9025.
    currentZoomFactor += (cameraZoomFactor - currentZoomFactor) * kZoomEase;
    ApplyZoom();
    if (engine::Transform* clamp = finishClamper.get()) {
        // Taken before CameraPosShift, whose height is discarded near the finish; the call still
        // supplies the depth and the fall check.
        float y0 = transform()->position().y;
        CameraPosShift();
        engine::Vector3 p = transform()->position();
        engine::Vector3 c = clamp->position();
        float y = y0 + (c.y + 2.0f * cameraShift.y - y0) * 0.05f;
        transform()->SetPosition({engine::Mathf::Min(p.x, c.x), y, p.z});
    } else {
        CameraPosShift();
    }
    // Comes last so that the hold wins over whatever the follow steps placed this frame.
    if (!isEnableFollow) transform()->SetPosition(disabledPos);
}

// Picks the racer or the rail as the height to follow and eases towards it. The easing share is
// kept in ySmothFactor between frames: it restarts at minYSmothFactor when the followed thing
// changes and otherwise keeps growing, so a switch begins softly and then tightens.
void MainCamera::CameraPosShift() {
    if (!GameController::CurrentLevel()) return;
    engine::Vector3 p = transform()->position();
    CharAvatar* local = PhotonController::LocalAvatar();
    if (!local) {
        transform()->SetPosition({p.x, cachedStartPos.y, p.z});
        return;
    }
    EnvObject* soul = local->soulResurect.get();
    engine::Vector3 target = soul ? soul->transform()->position() : local->transform()->position();
    // Measured from the camera's height before this frame's easing; with the default threshold the
    // racer must be more than 150 below it.
    if (p.y - target.y > dieHtresholdDst)
        if (FallDownArea* area = fallDownArea.get()) area->HitObstacle(local);

    folowDuration += engine::Time::deltaTime();
    float railY = cameraRail.Evaluate(target.x) + cameraShift.y;
    float d = 0.0f;
    float goal = 0.0f;
    // With the rail at 0, a shift of 1.6 and a threshold of 2, the racer is followed once it is
    // above 3.6.
    if (target.y - railY > yFolowTreshold || (follower == Follower::CHARACTER && folowDuration <= minFolowTime)) {
        d = follower != Follower::CHARACTER ? minYSmothFactor : ySmothFactor;
        follower = Follower::CHARACTER;
        goal = target.y + cameraShift.y;
        if (std::fabs(p.y - goal) > 0.3f) {
            // The share grows slowly while the goal is far and faster within 0.3 of it: from 0.12
            // it becomes 0.1244 here, but 0.1464 in the near case.
            d += (1.0f - d) * 0.005f;
        } else {
            d += (1.0f - d) * 0.03f;
            // A share of 1 locks the camera to the racer's height with no lag left.
            if (d > 0.9f) d = 1.0f;
        }
    } else {
        d = follower != Follower::RAIL ? minYSmothFactor : ySmothFactor;
        follower = Follower::RAIL;
        goal = railY + cameraShift.y; // the rail height plus twice the shift
        if (std::fabs(p.y - goal) > 0.3f) {
            d += (1.0f - d) * 0.001f;
        } else {
            d += (1.0f - d) * 0.05f;
            // Capped below 1, so on the rail a tenth of the gap always remains and bumps stay
            // softened.
            if (d > 0.9f) d = 0.9f;
        }
    }
    ySmothFactor = d;
    transform()->SetPosition({p.x, engine::Mathf::Lerp(p.y, goal, d), fixedZRail + cameraShift.z});
}
