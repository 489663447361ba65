#include "engine/render/Textures.h"

#include "engine/core/Log.h"
#include "engine/core/Settings.h"
#include "engine/render/Texture2D.h"

#include <filesystem>
#include <map>

namespace engine {

namespace {

// Read pictures by name; a name that failed once keeps its none, so its error is logged once.
std::map<std::string, std::shared_ptr<Texture2D>, std::less<>>& Library() {
    static std::map<std::string, std::shared_ptr<Texture2D>, std::less<>> library;
    return library;
}

// Names come from data: only plain relative paths inside the content folder are read.
bool SafeName(std::string_view name) {
    if (name.empty() || name.front() == '/' || name.find('\\') != std::string_view::npos) return false;
    for (const auto& part : std::filesystem::path(std::string(name)))
        if (part == ".." || part == "." || part.has_root_name()) return false;
    return true;
}

std::shared_ptr<Texture2D> Read(std::string_view name) {
    if (!SafeName(name)) {
        Log::Error("texture \"" + std::string(name) + "\" is not a name inside the content folder");
        return nullptr;
    }
    std::filesystem::path p = std::filesystem::path(Paths::ContentDir()) / std::string(name);
    if (!p.has_extension()) p += ".png";
    std::error_code ec;
    auto texture = std::make_shared<Texture2D>();
    if (!std::filesystem::is_regular_file(p, ec)) {
        Log::Error("texture \"" + std::string(name) + "\" has no picture file " + p.string());
        return nullptr;
    }
    return texture->LoadFile(p.string()) ? texture : nullptr; // a bad file is logged by the reader
}

} // namespace

std::shared_ptr<Texture2D> Textures::Find(std::string_view name) {
    auto& library = Library();
    if (auto it = library.find(name); it != library.end()) return it->second;
    auto texture = Read(name);
    library.emplace(std::string(name), texture);
    return texture;
}

void Textures::UnloadAll() { Library().clear(); }

void FieldTraits<std::shared_ptr<Texture2D>>::Load(std::shared_ptr<Texture2D>& v, const Json& j, LoadContext& ctx) {
    if (j.is_null()) {
        v.reset();
        return;
    }
    if (!j.is_string()) {
        detail::LoadError(ctx, "texture name", j);
        return;
    }
    v = Textures::Find(j.get<std::string>());
}

} // namespace engine
