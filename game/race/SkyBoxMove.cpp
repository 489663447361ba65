/*
 * Ties the sky material's angle to the local racer's x. Start picks the material, Update rewrites
 * the angle while a level and a local racer exist, and OnDestroy puts the starting angle back
 * because the material object is shared with its other holders.
 */
#include "game/race/SkyBoxMove.h"

#include "engine/core/Reflect.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "game/multiplayer/PhotonController.h"
#include "game/race/GameController.h"
#include "game/race/MainCamera.h"
#include "game/racers/CharAvatar.h"

ENGINE_REGISTER(SkyBoxMove);

void SkyBoxMove::Reflect(engine::ClassBuilder<engine::Component>& b) {
    b.Field("defaultSkyBox", &SkyBoxMove::defaultSkyBox)
        .Field("rotateFrom", &SkyBoxMove::rotateFrom)
        .Field("scaleRoateFactor", &SkyBoxMove::scaleRoateFactor);
}

void SkyBoxMove::Start() {
    rotation = rotateFrom;
    if (defaultSkyBox || !GameController::IsExist()) return;
    if (MainCamera* main = GameController::Instance()->mainCamera.get())
        if (auto* camera = main->GetComponent<engine::Camera>()) defaultSkyBox = camera->skyMaterial;
}

void SkyBoxMove::Update() {
    if (!GameController::CurrentLevel()) return;
    const CharAvatar* racer = PhotonController::LocalAvatar();
    if (!racer) return;
    // Worked out from the position alone, so no error builds up over frames: with the defaults, x
    // = 50 gives 0 + 50 * 0.1 = 5.
    rotation = rotateFrom + racer->transform()->position().x * scaleRoateFactor;
    if (defaultSkyBox) defaultSkyBox->SetFloat(kRotation, rotation);
}

void SkyBoxMove::OnDestroy() {
    if (defaultSkyBox) defaultSkyBox->SetFloat(kRotation, rotateFrom);
}
