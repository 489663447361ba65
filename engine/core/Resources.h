#pragma once

#include "engine/core/GameObject.h"

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// Templates by resource path: content/Resources/<path>.json, each file one object tree. Templates
// are live, never-waking objects: repeated loads return the same one, and a field written on a
// template is seen by later copies.
class Resources {
public:
    // The template at the path, or none (a missing file is not an error; a broken one is logged).
    static GameObject* Load(std::string_view path);
    template <class T> static T* Load(std::string_view path) {
        GameObject* go = Load(path);
        return go ? go->GetComponent<T>() : nullptr;
    }

    // Every template under the folder (subfolders included), in byte order of their paths.
    static std::vector<GameObject*> LoadAll(std::string_view folder);
    // Those whose root carries a T, in the same order.
    template <class T> static std::vector<T*> LoadAll(std::string_view folder) {
        std::vector<T*> out;
        for (GameObject* go : LoadAll(folder))
            if (T* t = go->GetComponent<T>()) out.push_back(t);
        return out;
    }

    // Registers a template made in code under a path (tests, generated content).
    static void Add(std::string_view path, GameObject* templateRoot);
    // Forgets cached templates (they are deleted with the world).
    static void UnloadAll();
    // Whether the template at the path is being read right now (a reference back to it has to wait).
    static bool IsLoading(std::string_view path);
    // Runs once the outermost template load has finished, so templates may refer to each other in a
    // cycle (a road block naming itself as its successor).
    static void AfterLoading(std::function<void()> settle);
    static std::string FilePath(std::string_view path);
    // Reads content/Resources/<path>.json as plain data (clips, controllers, not templates) and sets
    // ctx.file. A missing file is logged as "<kind>: no <kind> \"path\"", a broken one as not JSON.
    static bool ReadData(std::string_view path, std::string_view kind, Json& out, LoadContext& ctx);
};

// Builds object trees from data: templates and scenes share this format.
//   {"name": "...", "active": true, "layer": "UI", "tag": "Player",
//    "position": [x, y, z], "rotation": [ex, ey, ez], "scale": [x, y, z],
//    "components": [{"type": "Class", "enabled": true, "<field>": value, ...}],
//    "children": [ ...objects... ],
//    "prefab": "Resource/Path"   (this object is a copy of that template, then overridden)}
class ObjectLoader {
public:
    // A template tree (never wakes). Errors name the file and the field; the rest still loads.
    static GameObject* BuildTemplate(const Json& data, const std::string& file);
    static GameObject* LoadTemplateFile(const std::string& filePath);
};

// Layers by name: content/Layers.json lists the names of layers 0..31.
class LayerMask {
public:
    static int NameToLayer(std::string_view name); // -1 when unknown
    static std::string LayerToName(int layer);
    // The mask of the named layers; unknown names add nothing.
    static int GetMask(std::initializer_list<std::string_view> names);
};

} // namespace engine
