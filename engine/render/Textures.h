#pragma once

#include "engine/core/ClassInfo.h"

#include <memory>
#include <string>
#include <string_view>

namespace engine {

class Texture2D;

// Pictures the content ships (made from shapes by apps/texgen), found by name: "Textures/Trail/Spark00"
// is content/Textures/Trail/Spark00.png. Each is read once and shared by everything that names it.
class Textures {
public:
    // None (and one logged error per name) when the file is missing, unreadable or the name leaves the
    // content folder.
    static std::shared_ptr<Texture2D> Find(std::string_view name);
    // Forgets what was read (the next Find reads the file again).
    static void UnloadAll();
};

// In data a texture is its name: "mainTexture": "Textures/Portal/Swirl".
template <> struct FieldTraits<std::shared_ptr<Texture2D>> {
    static void Load(std::shared_ptr<Texture2D>& v, const Json& j, LoadContext& ctx);
    static void Remap(std::shared_ptr<Texture2D>&, const RemapTable&) {}
};

} // namespace engine
