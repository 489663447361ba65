#pragma once

#include "engine/core/Color.h"
#include "engine/core/Object.h"
#include "engine/render/Renderer.h"
#include "engine/render/Texture2D.h"
#include "game/foundation/Singleton.h"

#include <memory>
#include <string>

// How racers are drawn while running, resurrecting, immortal or shielded, and when a character is bought
// in the menu. The drawing has no shaders, so each look is the shader's name (kept for the game) plus the
// material parameters the drawing does read: the main colour, a tint and a flash. Every setter works on
// the renderer's own material, so other renderers sharing the material keep theirs.
class ShaderController : public Singleton<ShaderController> {
    ENGINE_CLASS(ShaderController, Singleton<ShaderController>)

public:
    static constexpr const char* NOISE = "_Noice";

    std::string runShader = "Run";
    std::string resurectShader = "Resurect";
    std::string buyShader = "Buy";
    std::string morphShader = "Morph";
    // The noise the looks dissolve with; made once, on first use, when the scene object gives none.
    std::shared_ptr<engine::Texture2D> perlinNoise;
    engine::Color resurectColor{0.55f, 0.85f, 1.0f, 0.55f};
    engine::Color morphColor{0.75f, 0.45f, 1.0f, 1.0f};
    engine::Color soulColor{0.35f, 0.85f, 1.0f, 1.0f};
    engine::Color gemsColor{0.25f, 1.0f, 0.45f, 1.0f};
    // The two looks of a racer that cannot be hit: a warm pulse while immortal, a cool rim while shielded.
    engine::Color immortalColor{1.0f, 0.86f, 0.35f, 1.0f};
    engine::Color shieldColor{0.45f, 0.75f, 1.0f, 1.0f};
    float immortalFlash = 0.35f;
    float shieldFlash = 0.25f;
    engine::Ref<engine::GameObject> morphPortal; // template shown where a racer morphs

    void AfterInitInstance() override {}

    void SetRunShader(engine::Renderer* renderer);
    void SetResurecShader(engine::Renderer* renderer);
    void SetBuyShader(engine::Renderer* renderer);
    void SetMorphShader(engine::Renderer* renderer);
    void SetImmortalShader(engine::Renderer* renderer);
    void SetShieldShader(engine::Renderer* renderer);
    // A copy of the morph portal at (0, 0.326, 0); none without a template.
    engine::GameObject* GetMorphPortal();

    const std::shared_ptr<engine::Texture2D>& Noise();

    static void Reflect(engine::ClassBuilder<engine::Component>& b);

private:
    // The plain look under every other: the shader and noise set, colour white, no tint or flash.
    engine::Material* Reset(engine::Renderer* renderer, const std::string& shader, bool withNoise);
};
