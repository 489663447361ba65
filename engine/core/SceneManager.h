#pragma once

#include <memory>
#include <string>
#include <string_view>

namespace engine {

enum class LoadSceneMode { Single, Additive };

struct Scene {
    std::string name;
    int handle = 0;
    bool IsValid() const { return handle > 0; }
};

// A scene load under way, polled once per frame.
class AsyncOperation {
public:
    float progress() const { return progress_; }
    bool isDone() const { return done_; }
    // Written by whoever does the work (the scene loader, web requests).
    void Report(float progress, bool done) {
        progress_ = progress;
        done_ = done;
    }

private:
    float progress_ = 0.0f;
    bool done_ = false;
};

// Scenes are content/Scenes/<name>.json: {"objects": [ ...object trees... ]}. A single-mode load
// deletes every object not marked to survive scene loads. All of a scene's objects exist before
// the first of their Awakes runs.
class SceneManager {
public:
    // Loads now when called outside a frame; inside a frame the load happens at the frame's end.
    // False when the scene file is missing or unreadable (logged; nothing is unloaded then).
    static bool LoadScene(std::string_view name, LoadSceneMode mode = LoadSceneMode::Single);
    // Reads the file in one frame and builds the scene in the next; progress goes 0 -> 0.9 -> 1.
    static std::shared_ptr<AsyncOperation> LoadSceneAsync(std::string_view name,
                                                          LoadSceneMode mode = LoadSceneMode::Single);
    static Scene GetActiveScene();
    static int sceneCount();
    static std::string ScenePath(std::string_view name);
};

} // namespace engine
