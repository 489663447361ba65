/*
 * Turns JSON files into template object trees, caches them by path, and maps layer names to
 * numbers. Resources::Load normalizes the path, looks in the cache, then has ObjectLoader parse
 * the file and build the tree recursively; a prefab entry calls Load again in the middle of that.
 * Nested calls share the cache, the set of paths being read, and the steps waiting for the
 * outermost load. References inside a tree are resolved once the tree is complete, those between
 * templates that are loading each other later still.
 */
#include "engine/core/Resources.h"

#include "engine/core/Instantiate.h"
#include "engine/core/Settings.h"
#include "engine/core/World.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <functional>
#include <set>

namespace engine {
namespace fs = std::filesystem;

namespace {

std::map<std::string, Ref<GameObject>, std::less<>>& Cache() {
    static std::map<std::string, Ref<GameObject>, std::less<>> cache;
    return cache;
}

// Holds a path from just before its file is read until its tree is built. Empty means no load is
// running, which is when the AfterLoads steps may run.
std::set<std::string>& Loading() {
    static std::set<std::string> loading;
    return loading;
}

std::vector<std::function<void()>>& AfterLoads() {
    static std::vector<std::function<void()>> after;
    return after;
}

// Makes "/Roads/Bend/" and "Roads/Bend" one cache key.
std::string Normalize(std::string_view path) {
    while (!path.empty() && path.front() == '/') path.remove_prefix(1);
    while (!path.empty() && path.back() == '/') path.remove_suffix(1);
    return std::string(path);
}

// Resource paths come from data and peers: keep them inside the resources folder.
bool SafePath(const std::string& path) {
    if (path.find("..") != std::string::npos || path.find('\\') != std::string::npos) return false;
    return path.find('\0') == std::string::npos;
}

// Keys missing from the data leave the transform as it is, which is how a prefab copy keeps its
// own placement. Each pushed field name must be popped again, or later errors would name the wrong
// field.
void LoadTransform(GameObject* go, const Json& j, LoadContext& ctx) {
    Transform* t = go->transform();
    if (auto it = j.find("position"); it != j.end()) {
        Vector3 p;
        ctx.fieldPath.push_back("position");
        FieldTraits<Vector3>::Load(p, *it, ctx);
        ctx.fieldPath.pop_back();
        t->SetLocalPosition(p);
    }
    if (auto it = j.find("rotation"); it != j.end()) {
        Quaternion q;
        ctx.fieldPath.push_back("rotation");
        FieldTraits<Quaternion>::Load(q, *it, ctx);
        ctx.fieldPath.pop_back();
        t->SetLocalRotation(q);
    }
    if (auto it = j.find("scale"); it != j.end()) {
        Vector3 s{1, 1, 1};
        ctx.fieldPath.push_back("scale");
        FieldTraits<Vector3>::Load(s, *it, ctx);
        ctx.fieldPath.pop_back();
        t->SetLocalScale(s);
    }
}

void LoadFields(Component* c, const Json& entry, LoadContext& ctx) {
    const ClassInfo& type = c->GetClass();
    for (auto it = entry.begin(); it != entry.end(); ++it) {
        const std::string& key = it.key();
        if (key == "type" || key == "enabled") continue;
        const FieldInfo* f = type.FindField(key);
        ctx.fieldPath.push_back(key);
        if (!f)
            ctx.Error("unknown field of " + type.name);
        else
            f->load(c, it.value(), ctx);
        ctx.fieldPath.pop_back();
    }
    if (auto it = entry.find("enabled"); it != entry.end() && it->is_boolean()) c->SetEnabledSilently(it->get<bool>());
}

// Builds one object and, by recursion, its children. Returns null just for data that is not an
// object; a prefab that fails to load is reported and a plain object takes its place. The
// components touched are collected in loaded, because their OnAfterDeserialize has to wait until
// references are resolved.
GameObject* BuildObject(const Json& j, Transform* parent, LoadContext& ctx, std::vector<Component*>& loaded) {
    if (!j.is_object()) {
        ctx.Error(std::string("expected an object, found ") + j.type_name());
        return nullptr;
    }
    GameObject* go = nullptr;
    if (auto p = j.find("prefab"); p != j.end()) {
        GameObject* source = p->is_string() ? Resources::Load(p->get<std::string>()) : nullptr;
        if (!source) {
            ctx.Error("no template \"" + (p->is_string() ? p->get<std::string>() : p->dump()) + "\"");
        } else {
            RemapTable table;
            // Overrides below are written to this clone, so the cached source stays unchanged for
            // its other users.
            go = detail::CloneTree(source, table);
            World::Get().MakeTemplate(go);
        }
    }
    std::string name = j.value("name", go ? go->name() : std::string("GameObject"));
    if (!go) go = World::Get().NewObject(name, true);
    go->SetName(name);
    if (parent) go->transform()->SetParent(parent, false);
    if (auto it = j.find("active"); it != j.end()) {
        if (it->is_boolean())
            go->SetActiveSelfSilently(it->get<bool>());
        else
            ctx.Error("\"active\" must be true or false");
    }
    if (auto it = j.find("layer"); it != j.end()) {
        // Any other kind of value becomes -1, the same as an unknown name, so one range check
        // below catches both.
        int layer = it->is_number_integer() ? it->get<int>()
                    : it->is_string()       ? LayerMask::NameToLayer(it->get<std::string>())
                                            : -1;
        if (layer < 0 || layer > 31)
            ctx.Error("unknown layer " + it->dump());
        else
            go->SetLayer(layer);
    }
    if (auto it = j.find("tag"); it != j.end() && it->is_string()) go->SetTag(it->get<std::string>());
    LoadTransform(go, j, ctx);

    if (auto comps = j.find("components"); comps != j.end()) {
        if (!comps->is_array())
            ctx.Error("\"components\" must be an array");
        else
            for (size_t i = 0; i < comps->size(); ++i) {
                const Json& entry = (*comps)[i];
                ctx.fieldPath.push_back(go->name() + ".components[" + std::to_string(i) + "]");
                std::string typeName = entry.is_object() ? entry.value("type", std::string()) : std::string();
                const ClassInfo* type = ClassInfo::Find(typeName);
                if (!type || !type->create) {
                    ctx.Error("unknown component type \"" + typeName + "\"");
                } else {
                    Component* c = nullptr;
                    // An entry for a class the object already has (its Transform, or one from the prefab) edits it.
                    for (const auto& existing : go->components())
                        if (&existing->GetClass() == type) {
                            // Matches the exact class, not subclasses, and takes the first one.
                            // Two entries of the same class on one object therefore edit a single
                            // component, the later one winning field by field.
                            c = existing.get();
                            break;
                        }
                    if (!c) c = go->AddComponent(*type);
                    if (c) {
                        LoadFields(c, entry, ctx);
                        loaded.push_back(c);
                    }
                }
                ctx.fieldPath.pop_back();
            }
    }
    // Entries here add new objects; they are not matched by name with children that came from the
    // prefab.
    if (auto kids = j.find("children"); kids != j.end()) {
        if (!kids->is_array())
            ctx.Error("\"children\" must be an array");
        else
            for (const Json& child : *kids) BuildObject(child, go->transform(), ctx, loaded);
    }
    return go;
}

} // namespace

GameObject* ObjectLoader::BuildTemplate(const Json& data, const std::string& file) {
    LoadContext ctx;
    ctx.file = file;
    std::vector<Component*> loaded;
    GameObject* root = BuildObject(data, nullptr, ctx, loaded);
    if (!root) return nullptr;
    ctx.root = root;
    // Order matters: the deferred steps look up paths from the root, so ctx.root is set first, and
    // the hooks run last so that they see resolved references. A reference put off through
    // Resources::AfterLoading is still unset in the hooks.
    for (auto& resolve : ctx.deferred) resolve();
    for (Component* c : loaded) World::Guard("OnAfterDeserialize", c, [c] { c->OnAfterDeserialize(); });
    return root;
}

GameObject* ObjectLoader::LoadTemplateFile(const std::string& filePath) {
    std::ifstream in(filePath);
    if (!in) return nullptr;
    Json data = Json::parse(in, nullptr, false);
    if (data.is_discarded()) {
        Log::Error(filePath + ": not valid JSON; nothing loaded from it");
        return nullptr;
    }
    return BuildTemplate(data, filePath);
}

std::string Resources::FilePath(std::string_view path) {
    return Paths::Join(Paths::Join(Paths::ContentDir(), "Resources"), Normalize(path) + ".json");
}

bool Resources::ReadData(std::string_view path, std::string_view kind, Json& out, LoadContext& ctx) {
    // Set before anything can fail, so the caller's later field errors name this file too. When
    // the result is false, out may hold a discarded value.
    ctx.file = FilePath(path);
    std::ifstream in(ctx.file);
    if (!in) {
        Log::Error(std::string(kind) + ": no " + std::string(kind) + " \"" + std::string(path) + "\" (" + ctx.file +
                   ")");
        return false;
    }
    out = Json::parse(in, nullptr, false);
    if (out.is_discarded()) {
        ctx.Error("not valid JSON");
        return false;
    }
    return true;
}

GameObject* Resources::Load(std::string_view rawPath) {
    std::string path = Normalize(rawPath);
    auto& cache = Cache();
    if (auto it = cache.find(path); it != cache.end()) {
        if (GameObject* go = it->second.get()) return go;
        // The object is gone since it was cached; drop the entry and read the file again.
        cache.erase(it);
    }
    if (!SafePath(path)) {
        Log::Error("resource path \"" + path + "\" is refused (it leaves the resources folder)");
        return nullptr;
    }
    // A prefab chain that comes back to itself lands here: A copies B, B copies A. The null result
    // makes BuildObject report the template and use a plain object.
    if (Loading().count(path)) {
        Log::Error("resource \"" + path + "\" refers to itself");
        return nullptr;
    }
    Loading().insert(path);
    GameObject* go = ObjectLoader::LoadTemplateFile(FilePath(path));
    Loading().erase(path);
    // Failures are not cached, so the next request tries the file again.
    if (go) cache[path] = Ref<GameObject>(go);
    // References between templates that load each other are settled once the outermost load is done.
    while (Loading().empty() && !AfterLoads().empty()) {
        // Swapped out first, since a step can call Load and queue more steps, which would change
        // the vector while it is walked. The outer loop repeats until none are left.
        std::vector<std::function<void()>> pending;
        pending.swap(AfterLoads());
        for (auto& settle : pending) settle();
    }
    return go;
}

bool Resources::IsLoading(std::string_view path) { return Loading().count(Normalize(path)) > 0; }

void Resources::AfterLoading(std::function<void()> settle) { AfterLoads().push_back(std::move(settle)); }

std::vector<GameObject*> Resources::LoadAll(std::string_view rawFolder) {
    std::string folder = Normalize(rawFolder);
    std::vector<GameObject*> out;
    if (!SafePath(folder)) {
        Log::Error("resource folder \"" + folder + "\" is refused");
        return out;
    }
    fs::path base = fs::path(Paths::ContentDir()) / "Resources";
    fs::path dir = folder.empty() ? base : base / folder;
    std::vector<std::string> paths;
    std::error_code ec;
    if (fs::is_directory(dir, ec)) {
        for (auto it = fs::recursive_directory_iterator(dir, ec); !ec && it != fs::recursive_directory_iterator();
             it.increment(ec)) {
            if (!it->is_regular_file() || it->path().extension() != ".json") continue;
            std::string rel = fs::relative(it->path(), base).generic_string();
            // Drops the 5 characters of ".json": "Roads/Bend.json" becomes "Roads/Bend", the form
            // used as cache key.
            paths.push_back(rel.substr(0, rel.size() - 5));
        }
    }
    // Templates registered in code under the folder count too.
    std::string prefix = folder.empty() ? "" : folder + "/";
    // The prefix ends in a slash, so folder "Road" does not take in "Roads/Bend". Paths are
    // gathered completely before the first Load, because Load changes the cache that is walked
    // here.
    for (auto& [path, ref] : Cache())
        if (ref && path.compare(0, prefix.size(), prefix) == 0 &&
            std::find(paths.begin(), paths.end(), path) == paths.end())
            paths.push_back(path);
    // Directory order is unspecified; sorting makes the result repeatable.
    std::sort(paths.begin(), paths.end());
    for (const std::string& p : paths)
        if (GameObject* go = Load(p)) out.push_back(go);
    return out;
}

// An existing entry at the path is replaced in the cache without being destroyed here. Later Load
// calls return this tree without looking for a file.
void Resources::Add(std::string_view path, GameObject* templateRoot) {
    if (!templateRoot) return;
    if (!templateRoot->isTemplate()) World::Get().MakeTemplate(templateRoot);
    Cache()[Normalize(path)] = Ref<GameObject>(templateRoot);
}

void Resources::UnloadAll() { Cache().clear(); }

// ---- layers ----

namespace {
// The list is built once, on the first lookup, so later changes to Layers.json have no effect. The
// file is laid over the built-in names slot by slot: {"Road": 6} names layer 6 and leaves the
// others.
const std::vector<std::string>& LayerNames() {
    static const std::vector<std::string> names = [] {
        std::vector<std::string> n(32);
        n[0] = "Default";
        n[1] = "TransparentFX";
        n[2] = "Ignore Raycast";
        n[4] = "Water";
        n[5] = "UI";
        std::ifstream in(Paths::Join(Paths::ContentDir(), "Layers.json"));
        if (!in) return n;
        Json j = Json::parse(in, nullptr, false);
        if (!j.is_object()) {
            Log::Error("Layers.json: expected an object of layer numbers by name");
            return n;
        }
        for (auto it = j.begin(); it != j.end(); ++it) {
            if (!it->is_number_integer() || it->get<int>() < 0 || it->get<int>() > 31) {
                Log::Error("Layers.json: layer \"" + it.key() + "\" needs a number from 0 to 31");
                continue;
            }
            n[static_cast<size_t>(it->get<int>())] = it.key();
        }
        return n;
    }();
    return names;
}
} // namespace

int LayerMask::NameToLayer(std::string_view name) {
    const auto& names = LayerNames();
    // Unnamed slots hold empty strings, so without the check an empty name would match the first
    // of them.
    for (size_t i = 0; i < names.size(); ++i)
        if (!name.empty() && names[i] == name) return static_cast<int>(i);
    return -1;
}

std::string LayerMask::LayerToName(int layer) {
    if (layer < 0 || layer > 31) return {};
    return LayerNames()[static_cast<size_t>(layer)];
}

int LayerMask::GetMask(std::initializer_list<std::string_view> names) {
    // Unsigned so that bit 31 can be set without signed overflow. With the built-in names, Water
    // and UI are layers 4 and 5: 16 | 32 = 48.
    unsigned mask = 0;
    for (std::string_view n : names) {
        int l = NameToLayer(n);
        if (l >= 0) mask |= 1u << l;
    }
    return static_cast<int>(mask);
}

} // namespace engine
