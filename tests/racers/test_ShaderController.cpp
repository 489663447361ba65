/*
 * Checks the looks that ShaderController puts on a renderer, and the portal and noise texture it
 * hands out. A table pairs each setter with the shader, colour, noise and flash it should leave,
 * and one loop runs each row on a fresh pair of renderers that share a material. Expected values
 * come mostly from the controller's own fields, so the table follows its settings. Both tests use
 * the shared instance, and the first one overwrites its morphPortal.
 */
#include "LookFixture.h"

#include "engine/anim/Animation.h"
#include "engine/render/Material.h"
#include "engine/render/ShapeRenderer.h"

#include <functional>

using namespace engine;

namespace {
// The shader and color entries are functions, so they read the controller when a row is checked,
// while flash is copied when the table is built.
struct LookCase {
    const char* name;
    std::function<void(ShaderController&, Renderer*)> set;
    std::function<std::string(ShaderController&)> shader;
    std::function<Color(ShaderController&)> color;
    // False leaves the noise texture unchecked; it does not demand that there is none.
    bool noise;
    float flash;
};
} // namespace

// Each look is the shader's name plus the parameters the drawing reads, on the renderer's own material.
TEST_F(LookTest, EachLookSetsItsShaderAndParametersOnTheRenderersOwnMaterial) {
    ShaderController* sc = ShaderController::Instance();
    ASSERT_NE(sc, nullptr);
    const Color white = Color::white;
    const LookCase cases[] = {
        {"run", &ShaderController::SetRunShader, [](ShaderController& s) { return s.runShader; },
         [&](ShaderController&) { return white; }, true, 0.0f},
        {"resurrect", &ShaderController::SetResurecShader, [](ShaderController& s) { return s.resurectShader; },
         [](ShaderController& s) { return s.resurectColor; }, true, 0.0f},
        {"buy", &ShaderController::SetBuyShader, [](ShaderController& s) { return s.buyShader; },
         [](ShaderController& s) { return s.resurectColor; }, true, 0.0f},
        {"morph", &ShaderController::SetMorphShader, [](ShaderController& s) { return s.morphShader; },
         [](ShaderController& s) { return s.morphColor; }, false, 0.0f},
        {"immortal", &ShaderController::SetImmortalShader, [](ShaderController& s) { return s.runShader; },
         [&](ShaderController&) { return white; }, true, sc->immortalFlash},
        {"shielded", &ShaderController::SetShieldShader, [](ShaderController& s) { return s.runShader; },
         [&](ShaderController&) { return white; }, true, sc->shieldFlash},
    };
    auto shared = std::make_shared<Material>("Plain");
    for (const LookCase& c : cases) {
        auto* a = GameObject::Create("A")->AddComponent<ShapeRenderer>();
        auto* b = GameObject::Create("B")->AddComponent<ShapeRenderer>();
        // Only a is given a look. b stays as it is, so a setter that wrote to the shared material
        // would show up on b.
        a->sharedMaterial = b->sharedMaterial = shared;
        // A look over another one replaces it whole: flashes and tints do not linger.
        sc->SetImmortalShader(a);
        sc->SetShieldShader(a);
        c.set(*sc, a);
        const Material& m = a->material();
        EXPECT_EQ(m.shader, c.shader(*sc)) << c.name;
        EXPECT_EQ(m.color(), c.color(*sc)) << c.name;
        EXPECT_FLOAT_EQ(m.GetFloat("_Flash"), c.flash) << c.name;
        // The tint is compared only where the expected flash is exactly zero.
        if (c.flash == 0.0f) {
            EXPECT_EQ(m.GetColor("_TintColor"), white) << c.name;
        }
        if (c.noise) {
            EXPECT_EQ(m.GetTexture(ShaderController::NOISE), sc->Noise()) << c.name;
        }
        EXPECT_EQ(shared->shader, "Plain") << c.name << ": the shared material is untouched";
        EXPECT_EQ(b->drawMaterial().shader, "Plain") << c.name;
    }
    // Null renderers are ignored; no portal template gives no portal.
    sc->SetRunShader(nullptr);
    engine::GameObject* content = sc->GetMorphPortal();
    ASSERT_NE(content, nullptr) << "the content's portal";
    EXPECT_NE(content->GetComponent<engine::Animation>(), nullptr) << "which turns while it shows";
    sc->morphPortal = nullptr;
    EXPECT_EQ(sc->GetMorphPortal(), nullptr);
    GameObject* portal = GameObject::CreateTemplate("MorphPortal");
    sc->morphPortal = portal;
    GameObject* made = sc->GetMorphPortal();
    ASSERT_NE(made, nullptr);
    // The template is given no position here, so the height of 0.326 comes from GetMorphPortal.
    EXPECT_NEAR(made->transform()->position().y, 0.326f, 1e-6f);
}

TEST_F(LookTest, TheNoiseIsMadeOnceAndIsTheSameEveryRun) {
    ShaderController* sc = ShaderController::Instance();
    const auto& first = sc->Noise();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(sc->Noise().get(), first.get());
    const Color a = first->GetPixel(5, 9), b = first->GetPixel(40, 33);
    // Two unlike pixels rule out a flat fill, which would make the repeat check below pass for
    // nothing.
    EXPECT_NE(a, b);
    // Dropping the held texture forces the next Noise() to build it again. The colour in a was
    // copied beforehand, so it can still be compared.
    sc->perlinNoise.reset();
    EXPECT_EQ(sc->Noise()->GetPixel(5, 9), a);
}
