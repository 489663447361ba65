/*
 * Applies the level's sky to the race camera when the component awakes and withdraws the material
 * when it is destroyed. Both steps reach the camera through GameController and do nothing if the
 * controller, its main camera or the engine camera is absent.
 */
#include "game/race/LevelSky.h"

#include "engine/core/Reflect.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "game/race/GameController.h"
#include "game/race/MainCamera.h"

ENGINE_REGISTER(LevelSky);

void LevelSky::Reflect(engine::ClassBuilder<engine::Component>& b) {
    b.Field("skyTopColor", &LevelSky::skyTopColor)
        .Field("skyBottomColor", &LevelSky::skyBottomColor)
        .Field("skyMaterial", &LevelSky::skyMaterial);
}

void LevelSky::Awake() {
    if (!GameController::IsExist()) return;
    MainCamera* main = GameController::Instance()->mainCamera.get();
    engine::Camera* camera = main ? main->_camera.get() : nullptr;
    if (!camera) return;
    camera->skyTopColor = skyTopColor;
    camera->skyBottomColor = skyBottomColor;
    // Without a template the camera receives null, which also drops any material it held before.
    given = skyMaterial ? std::make_shared<engine::Material>(*skyMaterial) : nullptr;
    camera->skyMaterial = given;
}

// The menus behind the race camera show a plain sky again.
void LevelSky::OnDestroy() {
    if (!given || !GameController::IsExist()) return;
    MainCamera* main = GameController::Instance()->mainCamera.get();
    engine::Camera* camera = main ? main->_camera.get() : nullptr;
    // Comparing with the copy handed over keeps a sky that something else has set on the camera
    // since.
    if (camera && camera->skyMaterial == given) camera->skyMaterial = nullptr;
}
