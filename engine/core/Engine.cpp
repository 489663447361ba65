#include "engine/core/Engine.h"

#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"

namespace engine {

bool Engine::Init(const EngineOptions& options) {
    options_ = options;
    shutDown_ = false;
    announcedRunning_ = false;
    Application::headless_ = options.headless || !platform_;
    Application::quitRequested_ = false;
    if (!options.startScene.empty() && !SceneManager::LoadScene(options.startScene)) return false;
    return true;
}

void Engine::Step() {
    World& world = World::Get();
    double delta = 1.0 / Application::targetFrameRate();
    if (platform_ && !Application::isHeadless()) {
        if (!platform_->PumpEvents()) Application::Quit();
        double now = platform_->Now();
        if (lastFrameStart_ >= 0.0) delta = now - lastFrameStart_;
        lastFrameStart_ = now;
    }
    world.Frame(delta);
    if (!announcedRunning_) {
        announcedRunning_ = true;
        world.SendApplicationPause(false);
    }
    if (platform_ && !Application::isHeadless())
        platform_->WaitForNextFrame(lastFrameStart_, 1.0 / Application::targetFrameRate());
}

void Engine::RunFrames(long long n) {
    for (long long i = 0; i < n && !Application::quitRequested(); ++i) Step();
}

int Engine::Run() {
    long long frames = 0;
    while (!Application::quitRequested() && (options_.frames < 0 || frames < options_.frames)) {
        Step();
        ++frames;
    }
    framesRun_ = frames;
    gameSecondsRun_ = Time::timeAsDouble();
    Shutdown();
    return 0;
}

void Engine::Shutdown() {
    if (shutDown_) return;
    shutDown_ = true;
    Application::quitting_ = true;
    World::Get().SendApplicationQuit();
    Application::RunQuitHandlers();
    World::Get().Clear();
    Resources::UnloadAll();
    Application::quitting_ = false;
}

} // namespace engine
