/*
 * Loads scene files into the world in two steps: ReadScene builds template trees from the JSON,
 * and BuildScene clones them into live objects. Outside a frame LoadScene does both at once.
 * Requests made inside a frame, and all asynchronous ones, wait in a shared list that FrameEnd
 * works off, so a scene is not swapped under code that is still running in the frame.
 */
#include "engine/core/SceneManager.h"

#include "engine/core/Instantiate.h"
#include "engine/core/Resources.h"
#include "engine/core/Settings.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"

#include <fstream>
#include <map>
#include <vector>

namespace engine {
namespace {

struct PendingLoad {
    std::string name;
    LoadSceneMode mode;
    // Null marks a plain LoadScene request, which FrameEnd reads and builds in one go.
    std::shared_ptr<AsyncOperation> op;
    std::vector<GameObject*> built; // template roots read from the file, awaiting the build step
    bool read = false;
    int64_t readFrame = 0;
};

struct SceneState : EngineSystem {
    std::map<int, std::string> loaded; // handle -> name
    int active = 0;
    // Handles start at 1 and are not reused, so the initial active value 0 matches no loaded
    // scene.
    int nextHandle = 1;
    std::vector<PendingLoad> pending;
    bool registered = false;

    int order() const override { return 1000; }
    void FrameEnd() override;
};

SceneState& State() {
    static SceneState state;
    if (!state.registered) {
        state.registered = true;
        World::Get().AddSystem(&state);
    }
    return state;
}

bool ReadScene(const std::string& name, std::vector<GameObject*>& roots) {
    std::string file = SceneManager::ScenePath(name);
    std::ifstream in(file);
    if (!in) {
        Log::Error("scene \"" + name + "\" not found (" + file + ")");
        return false;
    }
    Json data = Json::parse(in, nullptr, false);
    if (data.is_discarded() || !data.is_object()) {
        Log::Error(file + ": not a scene (expected a JSON object with \"objects\")");
        return false;
    }
    auto objects = data.find("objects");
    if (objects == data.end() || !objects->is_array()) {
        Log::Error(file + ": \"objects\" must be an array");
        return false;
    }
    for (const Json& o : *objects)
        if (GameObject* root = ObjectLoader::BuildTemplate(o, file)) roots.push_back(root);
    return true;
}

// Copies the read trees into the world, then wakes them all, so every object exists before any Awake.
void BuildScene(SceneState& s, const std::string& name, LoadSceneMode mode, std::vector<GameObject*>& roots) {
    World& world = World::Get();
    if (mode == LoadSceneMode::Single) {
        for (auto& [handle, sceneName] : s.loaded) world.UnloadScene(handle);
        world.UnloadScene(0);
        s.loaded.clear();
        world.SendScenesUnloaded();
    }
    int handle = s.nextHandle++;
    s.loaded[handle] = name;
    s.active = handle;
    world.SetActiveScene(handle);
    std::vector<GameObject*> copies;
    world.SuspendWake(true);
    for (GameObject* root : roots) {
        RemapTable table;
        GameObject* copy = detail::CloneTree(root, table);
        copy->SetName(root->name());
        copies.push_back(copy);
    }
    world.SuspendWake(false);
    // These trees were just the read stage and are not in the resource cache. They go before
    // ActivateAll, so woken code does not meet them beside their copies.
    for (GameObject* root : roots) world.DestroyImmediate(root);
    roots.clear();
    world.ActivateAll(copies);
}

void SceneState::FrameEnd() {
    // Taken out first because the loop puts asynchronous loads back into pending, and code woken
    // by a build may ask for another scene. Both are handled at the next frame end.
    auto work = std::move(pending);
    pending.clear();
    for (PendingLoad& p : work) {
        if (!p.op) { // a plain load asked for inside a frame
            std::vector<GameObject*> roots;
            if (ReadScene(p.name, roots)) BuildScene(*this, p.name, p.mode, roots);
            continue;
        }
        // An asynchronous load takes two frame ends: asked for in frame 10, it is read at the end
        // of 10 and built at the end of 11.
        if (!p.read) {
            p.read = true;
            p.readFrame = Time::frameCount();
            if (!ReadScene(p.name, p.built)) {
                // A failed read ends the operation too, so whoever waits on it is not held
                // forever.
                p.op->Report(1.0f, true);
                continue;
            }
            p.op->Report(0.9f, false);
            pending.push_back(std::move(p));
            continue;
        }
        BuildScene(*this, p.name, p.mode, p.built);
        p.op->Report(1.0f, true);
    }
}

} // namespace

std::string SceneManager::ScenePath(std::string_view name) {
    return Paths::Join(Paths::Join(Paths::ContentDir(), "Scenes"), std::string(name) + ".json");
}

// Inside a frame, true means only that the file could be opened and the load is queued; a
// malformed file is logged at the frame end. Outside a frame, true means that the scene has been
// built.
bool SceneManager::LoadScene(std::string_view name, LoadSceneMode mode) {
    SceneState& s = State();
    std::string n(name);
    if (n.find('/') != std::string::npos || n.find("..") != std::string::npos) {
        Log::Error("scene name \"" + n + "\" is refused");
        return false;
    }
    if (World::Get().inFrame()) {
        std::ifstream probe(ScenePath(n));
        if (!probe) {
            Log::Error("scene \"" + n + "\" not found (" + ScenePath(n) + ")");
            return false;
        }
        s.pending.push_back({n, mode, nullptr, {}, false, 0});
        return true;
    }
    std::vector<GameObject*> roots;
    if (!ReadScene(n, roots)) return false;
    BuildScene(s, n, mode, roots);
    return true;
}

std::shared_ptr<AsyncOperation> SceneManager::LoadSceneAsync(std::string_view name, LoadSceneMode mode) {
    SceneState& s = State();
    auto op = std::make_shared<AsyncOperation>();
    s.pending.push_back({std::string(name), mode, op, {}, false, 0});
    return op;
}

Scene SceneManager::GetActiveScene() {
    SceneState& s = State();
    // BuildScene makes the newest scene active, whatever the mode.
    auto it = s.loaded.find(s.active);
    return it == s.loaded.end() ? Scene{} : Scene{it->second, it->first};
}

// Queued loads are not counted until they are built.
int SceneManager::sceneCount() { return static_cast<int>(State().loaded.size()); }

} // namespace engine
