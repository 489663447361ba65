/*
 * Finds sprites by name and builds them from textures or from painter functions. Find looks among
 * registered sprites, then drawn ones, then for a picture file in the content folder, and
 * remembers both hits and failures in one shared Library. Loading a sprite field from JSON goes
 * through Find too, so equal names normally share one Sprite object.
 */
#include "engine/ui/Sprite.h"

#include "engine/core/Log.h"
#include "engine/core/Settings.h"
#include "engine/render/Texture2D.h"

#include <filesystem>
#include <map>

namespace engine {

namespace {

// The maps use std::less<> so that a string_view can be looked up without building a string. In
// missing, the presence of the key is what counts, not the bool.
struct Library {
    std::map<std::string, std::shared_ptr<Sprite>, std::less<>> drawn;
    std::map<std::string, std::shared_ptr<Sprite>, std::less<>> registered;
    std::map<std::string, bool, std::less<>> missing;
};

// Built on first use, so the drawn sprites are registered once, before any lookup. If two share a
// name, the later one stays.
Library& Lib() {
    static Library lib = [] {
        Library l;
        std::vector<std::shared_ptr<Sprite>> all;
        detail::RegisterDrawnSprites(all);
        for (auto& s : all) l.drawn[s->name] = s;
        return l;
    }();
    return lib;
}

std::shared_ptr<Sprite> LoadFile(std::string_view name) {
    std::filesystem::path p = std::filesystem::path(Paths::ContentDir()) / std::string(name);
    // A name without an extension means a PNG: "icons/star" is looked up as "icons/star.png".
    if (!p.has_extension()) p += ".png";
    std::error_code ec;
    // The error_code form reports a bad path as false instead of throwing.
    if (!std::filesystem::is_regular_file(p, ec)) return nullptr;
    auto tex = std::make_shared<Texture2D>();
    if (!tex->LoadFile(p.string())) return nullptr;
    return Sprite::FromTexture(std::string(name), tex);
}

} // namespace

std::shared_ptr<Sprite> Sprite::Find(std::string_view name) {
    if (name.empty()) return nullptr;
    Library& lib = Lib();
    // Registered sprites come first, so registering one under a drawn sprite's name overrides it.
    if (auto it = lib.registered.find(name); it != lib.registered.end()) return it->second;
    if (auto it = lib.drawn.find(name); it != lib.drawn.end()) return it->second;
    // A name that failed once does not touch the disk or the log again until UnloadAll or Register
    // clears it.
    if (lib.missing.count(name)) return nullptr;
    if (auto s = LoadFile(name)) {
        lib.registered[std::string(name)] = s;
        return s;
    }
    lib.missing[std::string(name)] = true;
    Log::Error("sprite \"" + std::string(name) + "\" is neither a drawn sprite nor a picture file");
    return nullptr;
}

// Replaces an earlier sprite of the same name for later lookups; holders of the old one keep it.
// Null or unnamed sprites are ignored.
void Sprite::Register(std::shared_ptr<Sprite> sprite) {
    if (!sprite || sprite->name.empty()) return;
    Lib().missing.erase(sprite->name);
    Lib().registered[sprite->name] = std::move(sprite);
}

std::shared_ptr<Sprite> Sprite::FromTexture(std::string name, std::shared_ptr<Texture2D> texture, Vector4 border) {
    auto s = std::make_shared<Sprite>();
    s->name = std::move(name);
    // The size must be read before the texture is moved into the sprite below. Without a texture,
    // the rectangle and native size keep their defaults.
    if (texture) {
        s->textureRect = Rect(0, 0, static_cast<float>(texture->width()), static_cast<float>(texture->height()));
        s->nativeSize = {s->textureRect.width, s->textureRect.height};
    }
    s->texture = std::move(texture);
    s->border = border;
    return s;
}

std::shared_ptr<Sprite> Sprite::Drawn(std::string name, Vector2 nativeSize, float corner, Painter painter,
                                      OutlineFn outline) {
    auto s = std::make_shared<Sprite>();
    s->name = std::move(name);
    s->nativeSize = nativeSize;
    // The corner size serves as the border on all four sides.
    s->border = {corner, corner, corner, corner};
    s->painter = std::move(painter);
    s->outline = std::move(outline);
    return s;
}

std::vector<std::string> Sprite::DrawnNames() {
    std::vector<std::string> names;
    for (const auto& [name, s] : Lib().drawn) names.push_back(name);
    return names;
}

// Drawn sprites stay, since Lib fills them in just once. Forgetting the failures gives files added
// since then another chance, and sprites still in use live on through their shared pointers.
void Sprite::UnloadAll() {
    Lib().registered.clear();
    Lib().missing.clear();
}

// Null clears the field, and a value of the wrong type leaves it as it was. An unknown name sets
// it to null and is reported for each load, whereas Find logs a remembered failure just once.
void FieldTraits<std::shared_ptr<Sprite>>::Load(std::shared_ptr<Sprite>& v, const Json& j, LoadContext& ctx) {
    if (j.is_null()) {
        v.reset();
        return;
    }
    if (!j.is_string()) {
        detail::LoadError(ctx, "sprite name", j);
        return;
    }
    v = Sprite::Find(j.get<std::string>());
    if (!v) ctx.Error("unknown sprite \"" + j.get<std::string>() + "\"");
}

} // namespace engine
