#pragma once

#include "engine/core/Component.h"
#include "engine/core/SceneManager.h"

#include <memory>
#include <string>

class LoadingBar;

// The boot screen's loader: keeps the screen awake, waits `delay`, then loads "0_InitMenu" in single mode,
// once per process, with its progress on the bar, and goes away when the load is done.
class LoadMenu : public engine::Component {
    ENGINE_CLASS(LoadMenu, engine::Component)

public:
    std::shared_ptr<engine::AsyncOperation> async;
    engine::Ref<LoadingBar> loadingBar;
    float delay = 0.5f;
    std::string level = "0_InitMenu";
    static inline bool wasLoaded = false;

    void Awake() override;
    void Update() override;
    void StartLoadAsyncMainMenu();
    engine::Coroutine LoadMainMenuLevel();

    static void Reflect(engine::ClassBuilder<engine::Component>& b);
};
