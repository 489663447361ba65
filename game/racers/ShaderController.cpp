/*
 * Switches a renderer between looks by rewriting its material's shader name, colours and flash.
 * Most setters go through Reset, which clears what the previous look left behind, and then add
 * their own values; the morph look does the same by hand. A null renderer is ignored throughout.
 * The noise texture is built on first need and then shared by the materials that ask for it.
 */
#include "game/racers/ShaderController.h"

#include "engine/core/Instantiate.h"
#include "engine/core/Quaternion.h"
#include <cstdint>
#include "engine/core/Reflect.h"

#include <cmath>

ENGINE_REGISTER(ShaderController);

void ShaderController::Reflect(engine::ClassBuilder<engine::Component>& b) {
    b.Field("runShader", &ShaderController::runShader)
        .Field("resurectShader", &ShaderController::resurectShader)
        .Field("buyShader", &ShaderController::buyShader)
        .Field("morphShader", &ShaderController::morphShader)
        .Field("resurectColor", &ShaderController::resurectColor)
        .Field("morphColor", &ShaderController::morphColor)
        .Field("soulColor", &ShaderController::soulColor)
        .Field("gemsColor", &ShaderController::gemsColor)
        .Field("immortalColor", &ShaderController::immortalColor)
        .Field("shieldColor", &ShaderController::shieldColor)
        .Field("immortalFlash", &ShaderController::immortalFlash)
        .Field("shieldFlash", &ShaderController::shieldFlash)
        .Field("morphPortal", &ShaderController::morphPortal);
}

const std::shared_ptr<engine::Texture2D>& ShaderController::Noise() {
    // A texture already assigned is kept, so the pattern is computed at most once per controller.
    if (!perlinNoise) {
        // Smooth value noise from a fixed lattice: the same picture on every run.
        constexpr int kSize = 64, kCell = 8;
        // One more point than cells each way: pixel 63 lies in cell 7 and still reads lattice
        // point 8.
        float lattice[kSize / kCell + 1][kSize / kCell + 1];
        uint32_t h = 2166136261u;
        for (auto& row : lattice)
            for (float& v : row) {
                // Unsigned arithmetic wraps on overflow by definition, which keeps the sequence
                // the same on each platform.
                h = (h ^ 0x9e3779b9u) * 16777619u;
                // The upper 24 bits fit a float exactly, so the value lies in 0 up to but not
                // including 1.
                v = static_cast<float>(h >> 8) / static_cast<float>(1u << 24);
            }
        perlinNoise = std::make_shared<engine::Texture2D>(kSize, kSize);
        for (int y = 0; y < kSize; ++y)
            for (int x = 0; x < kSize; ++x) {
                const int cx = x / kCell, cy = y / kCell;
                float fx = static_cast<float>(x % kCell) / kCell, fy = static_cast<float>(y % kCell) / kCell;
                // Eases the fraction so the slope is zero at cell borders and the lattice does not
                // show as creases: 0.25 becomes 0.15625, while 0.5 stays 0.5.
                fx = fx * fx * (3 - 2 * fx);
                fy = fy * fy * (3 - 2 * fy);
                const float top = lattice[cy][cx] + (lattice[cy][cx + 1] - lattice[cy][cx]) * fx;
                const float bottom = lattice[cy + 1][cx] + (lattice[cy + 1][cx + 1] - lattice[cy + 1][cx]) * fx;
                const float v = top + (bottom - top) * fy;
                perlinNoise->SetPixel(x, y, engine::Color(v, v, v, 1.0f));
            }
    }
    return perlinNoise;
}

engine::Material* ShaderController::Reset(engine::Renderer* renderer, const std::string& shader, bool withNoise) {
    if (!renderer) return nullptr;
    engine::Material& m = renderer->material();
    m.shader = shader;
    if (withNoise) m.SetTexture(NOISE, Noise());
    m.SetColor(engine::Color::white);
    m.SetColor("_TintColor", engine::Color::white);
    // The flash colour may stay from an earlier look; the zero strength is what switches the flash
    // off.
    m.SetFloat("_Flash", 0.0f);
    return &m;
}

void ShaderController::SetRunShader(engine::Renderer* renderer) { Reset(renderer, runShader, true); }

void ShaderController::SetResurecShader(engine::Renderer* renderer) {
    if (engine::Material* m = Reset(renderer, resurectShader, true)) m->SetColor(resurectColor);
}

void ShaderController::SetBuyShader(engine::Renderer* renderer) {
    // The bought look shares resurectColor, so changing that colour alters both looks.
    if (engine::Material* m = Reset(renderer, buyShader, true)) m->SetColor(resurectColor);
}

void ShaderController::SetMorphShader(engine::Renderer* renderer) {
    if (!renderer) return;
    // The morph look keeps whatever noise the material had.
    engine::Material& m = renderer->material();
    m.shader = morphShader;
    m.SetColor(morphColor);
    m.SetColor("_TintColor", engine::Color::white);
    m.SetFloat("_Flash", 0.0f);
}

void ShaderController::SetImmortalShader(engine::Renderer* renderer) {
    if (engine::Material* m = Reset(renderer, runShader, true)) {
        // The flash is set after Reset, which would zero it again.
        m->SetFloat("_Flash", immortalFlash);
        m->SetColor("_FlashColor", immortalColor);
    }
}

void ShaderController::SetShieldShader(engine::Renderer* renderer) {
    if (engine::Material* m = Reset(renderer, runShader, true)) {
        // Only a fifth of the shield colour goes into the tint, so the racer's own colours stay
        // readable: the default red of 0.45 gives 0.8 + 0.09 = 0.89, and green 0.75 gives 0.95.
        m->SetColor("_TintColor", engine::Color(0.8f + 0.2f * shieldColor.r, 0.8f + 0.2f * shieldColor.g,
                                                0.8f + 0.2f * shieldColor.b, 1.0f));
        m->SetFloat("_Flash", shieldFlash);
        m->SetColor("_FlashColor", shieldColor);
    }
}

engine::GameObject* ShaderController::GetMorphPortal() {
    engine::GameObject* portal = morphPortal.get();
    if (!portal) return nullptr;
    // Each call makes a new instance, so the caller has to dispose of the one it receives.
    return engine::Instantiate(portal, engine::Vector3(0.0f, 0.326f, 0.0f), engine::Quaternion::identity);
}
