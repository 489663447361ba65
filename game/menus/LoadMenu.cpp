/*
 * Starts the first scene load after a short delay and shows its progress. Awake schedules the
 * start, which launches a coroutine; that stores the operation in `async`, and from then on Update
 * feeds the bar from it. Both the coroutine and Update destroy the object at the end, whichever
 * sees the load finished first.
 */
#include "game/menus/LoadMenu.h"

#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/core/Reflect.h"
#include "game/foundation/SmartLogger.h"
#include "game/menus/LoadingBar.h"

ENGINE_REGISTER(LoadMenu);

void LoadMenu::Reflect(engine::ClassBuilder<engine::Component>& b) {
    b.Field("loadingBar", &LoadMenu::loadingBar).Field("delay", &LoadMenu::delay).Field("level", &LoadMenu::level);
    // Registered by name because Invoke and StartCoroutine look these methods up by string.
    b.Method("StartLoadAsyncMainMenu", &LoadMenu::StartLoadAsyncMainMenu)
        .Method("LoadMainMenuLevel", &LoadMenu::LoadMainMenuLevel);
}

void LoadMenu::Awake() {
    engine::Application::KeepScreenOn(true);
    if (loadingBar) loadingBar->SetProgress(0.0f);
    CancelInvoke("StartLoadAsyncMainMenu");
    Invoke("StartLoadAsyncMainMenu", delay);
}

void LoadMenu::StartLoadAsyncMainMenu() {
    // The flag is static, so a later LoadMenu in the same process stops here too.
    if (wasLoaded) return;
    wasLoaded = true;
    StartCoroutine("LoadMainMenuLevel");
}

engine::Coroutine LoadMenu::LoadMainMenuLevel() {
    if (!level.empty()) {
        SmartLogger::Log("start fist loading");
        if (!async) {
            async = engine::SceneManager::LoadSceneAsync(level, engine::LoadSceneMode::Single);
            level.clear();
            while (async && !async->isDone()) co_await engine::NextFrame();
        } else {
            co_await engine::NextFrame();
        }
    }
    SmartLogger::Log(std::string("loading end : ") + (async && async->isDone() ? "True" : "False"));
    engine::Object::Destroy(gameObject());
}

void LoadMenu::Update() {
    if (!async) return;
    if (loadingBar) loadingBar->SetProgress(async->progress());
    if (async->progress() >= 1.0f) engine::Object::Destroy(gameObject());
}
