/*
 * Puts the object at a scaled and shifted copy of the followed point's x and y, leaving its z
 * alone. LateUpdate eases x and sets y outright, never below minY, while FixPos takes the local
 * racer in place of followTo and applies neither the easing nor that floor.
 */
#include "game/race/BackGroundCamera.h"

#include "engine/core/Mathf.h"
#include "engine/core/Reflect.h"
#include "game/multiplayer/PhotonController.h"
#include "game/race/GameController.h"
#include "game/racers/CharAvatar.h"

#include <cmath>

ENGINE_REGISTER(BackGroundCamera);

void BackGroundCamera::Reflect(engine::ClassBuilder<engine::Component>& b) {
    b.Field("cameraShift", &BackGroundCamera::cameraShift)
        .Field("scaleMoveFactor", &BackGroundCamera::scaleMoveFactor)
        .Field("followTo", &BackGroundCamera::followTo)
        .Field("minY", &BackGroundCamera::minY);
}

void BackGroundCamera::Awake() { _camera = GetComponent<engine::Camera>(); }

void BackGroundCamera::FixPos() {
    CharAvatar* local = PhotonController::LocalAvatar();
    if (!local) return;
    engine::Vector3 r = local->transform()->position();
    float z = transform()->position().z;
    transform()->SetPosition({r.x * scaleMoveFactor.x + cameraShift.x, r.y * scaleMoveFactor.y + cameraShift.y, z});
}

void BackGroundCamera::LateUpdate() {
    engine::Transform* follow = followTo.get();
    if (!follow || !GameController::CurrentLevel()) return;
    engine::Vector3 f = follow->position();
    engine::Vector3 p = transform()->position();
    float tx = f.x * scaleMoveFactor.x + cameraShift.x;
    float ty = engine::Mathf::Max(minY, f.y * scaleMoveFactor.y + cameraShift.y);
    float dx = tx - p.x;
    float dy = ty - p.y;
    // The gap is measured over x and y together, so a large rise alone also snaps x. Otherwise x
    // closes a fifth of its gap per frame, whatever the frame time: from 0 towards 5 it goes to 1,
    // then 1.8.
    float x = std::sqrt(dx * dx + dy * dy) > kJumpDistance ? tx : p.x + dx * 0.2f;
    transform()->SetPosition({x, ty, p.z});
}
