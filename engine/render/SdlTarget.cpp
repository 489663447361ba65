/*
 * Sends draw lists to an SDL renderer and keeps the GPU copy of each texture on the texture
 * itself. TextureFor makes or refreshes that copy when a draw needs it, guided by two numbers: the
 * generation tells which window renderer it belongs to, the version which pixels it holds.
 * RendererGone must be called when the renderer goes away, so that copies made for it are neither
 * used nor destroyed again.
 */
#include "engine/render/SdlTarget.h"

#include "engine/core/Log.h"
#include "engine/render/Texture2D.h"

#include <SDL2/SDL.h>
#include <cstddef>

namespace engine {

static_assert(sizeof(ScreenVertex) == sizeof(SDL_Vertex), "screen vertices are handed to SDL as they stand");
static_assert(offsetof(ScreenVertex, color) == offsetof(SDL_Vertex, color));
static_assert(offsetof(ScreenVertex, u) == offsetof(SDL_Vertex, tex_coord));

namespace {

// Counts window renderers; a copy made for an earlier one died with it.
uint64_t& Generation() {
    static uint64_t generation = 1;
    return generation;
}

// The window renderer's copy of a texture, dropped with the texture.
struct Upload {
    SDL_Texture* texture = nullptr;
    uint64_t generation = 0;
    ~Upload() {
        // SDL frees a renderer's textures along with it, so a copy from an earlier generation must
        // not be destroyed a second time.
        if (texture && generation == Generation()) SDL_DestroyTexture(texture);
    }
};

SDL_Texture* TextureFor(SDL_Renderer* renderer, const Texture2D& tex) {
    // Draw lists hold const textures, yet the cached copy lives on them; only the backend fields
    // are changed through this cast.
    auto& t = const_cast<Texture2D&>(tex);
    auto* up = static_cast<Upload*>(t.backendData.get());
    if (up && up->generation != Generation()) {
        t.backendData.reset();
        up = nullptr;
    }
    if (!up) {
        auto owned = std::make_shared<Upload>();
        owned->texture =
            SDL_CreateTexture(renderer, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, tex.width(), tex.height());
        if (!owned->texture) {
            Log::Error(std::string("cannot make a window texture: ") + SDL_GetError());
            // Nothing has been stored on the texture yet, so the next draw tries again.
            return nullptr;
        }
        owned->generation = Generation();
        SDL_SetTextureBlendMode(owned->texture, SDL_BLENDMODE_BLEND);
        up = owned.get();
        t.backendData = owned;
        // A new copy has no pixels; version 0 makes the check below upload them for a texture at
        // any other version.
        t.backendVersion = 0;
    }
    if (t.backendVersion != tex.version()) {
        SDL_UpdateTexture(up->texture, nullptr, tex.rows(), tex.width() * 4);
        t.backendVersion = tex.version();
    }
    return up->texture;
}

} // namespace

void SdlTarget::RendererGone() { ++Generation(); }

int SdlTarget::width() const {
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(renderer_, &w, &h);
    return w;
}

int SdlTarget::height() const {
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(renderer_, &w, &h);
    return h;
}

void SdlTarget::Clear(Color32 c) {
    SDL_SetRenderDrawColor(renderer_, c.r, c.g, c.b, c.a);
    SDL_RenderClear(renderer_);
}

void SdlTarget::ClearGradient(Color32 top, Color32 bottom) {
    const float w = static_cast<float>(width()), h = static_cast<float>(height());
    SDL_Vertex v[4] = {{{0, 0}, {top.r, top.g, top.b, top.a}, {0, 0}},
                       {{w, 0}, {top.r, top.g, top.b, top.a}, {0, 0}},
                       {{w, h}, {bottom.r, bottom.g, bottom.b, bottom.a}, {0, 0}},
                       {{0, h}, {bottom.r, bottom.g, bottom.b, bottom.a}, {0, 0}}};
    const int idx[6] = {0, 1, 2, 0, 2, 3};
    // Without blending, the gradient replaces what was there even where its colours are
    // translucent.
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
    SDL_RenderGeometry(renderer_, nullptr, v, 4, idx, 6);
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
}

void SdlTarget::Draw(const DrawList& list) {
    if (list.vertices.empty()) return;
    // This mode governs untextured triangles; textured ones use the mode set on their texture.
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
    const auto* verts = reinterpret_cast<const SDL_Vertex*>(list.vertices.data());
    for (const DrawCommand& cmd : list.commands) {
        if (cmd.indexCount == 0) continue;
        // With a null texture, SDL fills the triangles with the vertex colours alone, which is
        // also what happens after a failed upload.
        SDL_Texture* tex = cmd.texture && !cmd.texture->empty() ? TextureFor(renderer_, *cmd.texture) : nullptr;
        // Each command gets the whole vertex array, because only its index range is cut out. A
        // failed command is logged and the rest still draw.
        if (SDL_RenderGeometry(renderer_, tex, verts, static_cast<int>(list.vertices.size()),
                               list.indices.data() + cmd.firstIndex, static_cast<int>(cmd.indexCount)) != 0)
            Log::Error(std::string("drawing failed: ") + SDL_GetError());
    }
}

} // namespace engine
