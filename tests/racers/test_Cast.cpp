#include "LookFixture.h"

#include "engine/render/Camera.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/ScreenCapture.h"
#include "engine/render/ShapeRenderer.h"
#include "tests/support/ReferenceImage.h"

using namespace engine;

namespace {

// A stage for a line-up: sky, a lawn and a soft shadow under each place.
Camera* Stage(float width, float height, Vector3 centre) {
    auto* go = GameObject::Create("Camera");
    go->transform()->SetPosition({centre.x, centre.y, -10});
    auto* cam = go->AddComponent<Camera>();
    cam->orthographic = true;
    cam->orthographicSize = height * 0.5f;
    cam->clearFlags = CameraClearFlags::Skybox;
    cam->skyTopColor = Color(0.32f, 0.58f, 0.95f, 1.0f);
    cam->skyBottomColor = Color(0.86f, 0.94f, 1.0f, 1.0f);
    auto* lawn = GameObject::Create("Lawn")->AddComponent<ShapeRenderer>();
    lawn->transform()->SetPosition({centre.x, -0.45f, 1});
    lawn->size = {width + 2, 0.9f};
    lawn->color = Color(0.36f, 0.7f, 0.3f, 1.0f);
    lawn->gradientColor = Color(0.5f, 0.82f, 0.36f, 1.0f);
    lawn->gradient = GradientMode::Vertical;
    lawn->topEdgeWidth = 0.06f;
    lawn->topEdgeColor = Color(0.62f, 0.9f, 0.45f, 1.0f);
    lawn->sortingOrder = -10;
    return cam;
}

void Shadow(float x) {
    auto* s = GameObject::Create("Shadow")->AddComponent<ShapeRenderer>();
    s->shape = ShapeKind::Circle;
    s->transform()->SetPosition({x + 0.05f, 0.0f, 0.5f});
    s->size = {0.9f, 0.14f};
    s->color = Color(0.1f, 0.2f, 0.1f, 0.3f);
    s->sortingOrder = -5;
}

} // namespace

// The whole cast side by side in the outfits the character shop shows them in, the bot last: each told
// apart at a glance by build, colours, hair and hat.
TEST_F(LookTest, TheCastInDefaultOutfitsMatchesReference) {
    Screen::SetResolution(1664, 416);
    const std::vector<std::string> names = {"Runner", "Scout",  "Ninja", "Pirate",  "Knight",   "Robot", "Viking",
                                            "Wizard", "Mummy", "Alien", "Samurai", "Skeleton", "Bot"};
    const float gap = 1.25f;
    for (size_t i = 0; i < names.size(); ++i) {
        CharMesh* m = Preview(names[i]);
        ASSERT_NE(m, nullptr);
        DefaultOutfit(m);
        const float x = static_cast<float>(i) * gap;
        m->transform()->SetPosition({x, 0, 0});
        Stride(m, i % 2 ? 0.35f : -0.3f);
        m->SetSortingOrder(static_cast<int>(i) * 10);
        Shadow(x);
    }
    Stage(gap * static_cast<float>(names.size()), 4.0f, {gap * 6.0f, 1.3f, 0});
    Frames(2);
    EXPECT_FALSE(Log::Contains("")) << Log::Entries().front().text;
    Texture2D shot = ScreenCapture::CaptureScreenshotAsTexture();
    testsupport::ExpectMatchesReference(shot, "tests/racers/reference/cast.png", "racers_cast.png");
}

// One character in three outfits: every slot changes its shapes and colours.
TEST_F(LookTest, OneCharacterInThreeOutfitsMatchesReference) {
    Screen::SetResolution(960, 480);
    const std::vector<std::vector<std::string>> outfits = {
        {"Hair00", "BodyRunner", "LegsRunner"},
        {"HairSpiky", "HatBeanie", "BodyHoodie", "LegsStreet"},
        {"HairLong", "HatCrown", "BodyRoyal", "LegsRoyal"},
    };
    const float gap = 1.7f;
    for (size_t i = 0; i < outfits.size(); ++i) {
        CharMesh* m = Preview("Runner");
        ASSERT_NE(m, nullptr);
        Wear(m, outfits[i]);
        const float x = static_cast<float>(i) * gap;
        m->transform()->SetPosition({x, 0, 0});
        Stride(m, 1.0f - 0.6f * static_cast<float>(i));
        m->SetSortingOrder(static_cast<int>(i) * 10);
        Shadow(x);
    }
    Stage(gap * 3.0f, 2.5f, {gap, 1.0f, 0});
    Frames(2);
    EXPECT_FALSE(Log::Contains("")) << Log::Entries().front().text;
    Texture2D shot = ScreenCapture::CaptureScreenshotAsTexture();
    testsupport::ExpectMatchesReference(shot, "tests/racers/reference/outfits.png", "racers_outfits.png");
}
