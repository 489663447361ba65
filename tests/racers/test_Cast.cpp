#include "LookFixture.h"

#include "engine/render/Camera.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/ScreenCapture.h"
#include "engine/render/ShapeRenderer.h"
#include "tests/support/ReferenceImage.h"

using namespace engine;

namespace {

// A stage for a line-up: sky, a lawn under each row and a soft shadow under each place.
void Lawn(float width, float centreX, float groundY) {
    auto* lawn = GameObject::Create("Lawn")->AddComponent<ShapeRenderer>();
    lawn->transform()->SetPosition({centreX, groundY - 0.3f, 1});
    lawn->size = {width + 2, 0.6f};
    lawn->color = Color(0.36f, 0.7f, 0.3f, 1.0f);
    lawn->gradientColor = Color(0.5f, 0.82f, 0.36f, 1.0f);
    lawn->gradient = GradientMode::Vertical;
    lawn->topEdgeWidth = 0.06f;
    lawn->topEdgeColor = Color(0.62f, 0.9f, 0.45f, 1.0f);
    lawn->sortingOrder = -10;
}

Camera* Stage(float height, Vector3 centre) {
    auto* go = GameObject::Create("Camera");
    go->transform()->SetPosition({centre.x, centre.y, -10});
    auto* cam = go->AddComponent<Camera>();
    cam->orthographic = true;
    cam->orthographicSize = height * 0.5f;
    cam->clearFlags = CameraClearFlags::Skybox;
    cam->skyTopColor = Color(0.32f, 0.58f, 0.95f, 1.0f);
    cam->skyBottomColor = Color(0.86f, 0.94f, 1.0f, 1.0f);
    return cam;
}

void Shadow(float x, float y = 0.0f) {
    auto* s = GameObject::Create("Shadow")->AddComponent<ShapeRenderer>();
    s->shape = ShapeKind::Circle;
    s->transform()->SetPosition({x + 0.05f, y, 0.5f});
    s->size = {0.9f, 0.14f};
    s->color = Color(0.1f, 0.2f, 0.1f, 0.3f);
    s->sortingOrder = -5;
}

} // namespace

// The whole cast in two rows in the outfits the character shop shows them in, the bot last: each told
// apart at a glance by build, colours, hair and hat.
TEST_F(LookTest, TheCastInDefaultOutfitsMatchesReference) {
    Screen::SetResolution(1280, 768);
    const std::vector<std::string> names = {"Runner", "Scout", "Ninja", "Pirate",  "Knight",   "Robot", "Viking",
                                            "Wizard", "Mummy", "Alien", "Samurai", "Skeleton", "Bot"};
    const float gap = 1.45f, rowY[2] = {3.25f, 0.0f};
    for (size_t i = 0; i < names.size(); ++i) {
        CharMesh* m = Preview(names[i]);
        ASSERT_NE(m, nullptr);
        DefaultOutfit(m);
        const size_t row = i < 7 ? 0 : 1, column = i < 7 ? i : i - 7;
        const float x = (static_cast<float>(column) + (row ? 0.5f : 0.0f)) * gap;
        m->transform()->SetPosition({x, rowY[row], 0});
        Stride(m, i % 2 ? 0.35f : -0.3f);
        m->SetSortingOrder(static_cast<int>(i) * 10);
        Shadow(x, rowY[row]);
    }
    Lawn(gap * 7.0f, gap * 3.0f, rowY[0]);
    Lawn(gap * 7.0f, gap * 3.0f, rowY[1]);
    Stage(6.3f, {gap * 3.0f, 2.85f, 0});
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
    Lawn(gap * 3.0f, gap, 0.0f);
    Stage(2.5f, {gap, 1.0f, 0});
    Frames(2);
    EXPECT_FALSE(Log::Contains("")) << Log::Entries().front().text;
    Texture2D shot = ScreenCapture::CaptureScreenshotAsTexture();
    testsupport::ExpectMatchesReference(shot, "tests/racers/reference/outfits.png", "racers_outfits.png");
}

// Every hair and hat of the shop on the runner, and every body and legs part on the character it was
// made for or, for parts everyone wears, on the runner: no item is lost or drawn out of place.
TEST_F(LookTest, TheWardrobeMatchesReference) {
    Screen::SetResolution(1536, 864);
    std::vector<std::pair<std::string, std::string>> items; // wearer, part
    for (const SkinPartInfo& p : catalogue->skinPartInfos) {
        std::string wearer = "Runner";
        if (p.skinPartType != SkinPartType::HAIR && !p.isCanPutOn(wearer)) wearer = p.partsByCharacter.Keys().front();
        items.emplace_back(wearer, p.name);
    }
    const int columns = 16;
    const float gap = 1.0f, rowH = 2.35f;
    for (size_t i = 0; i < items.size(); ++i) {
        CharMesh* m = Preview(items[i].first);
        ASSERT_NE(m, nullptr);
        Wear(m, {items[i].second});
        const int row = static_cast<int>(i) / columns, column = static_cast<int>(i) % columns;
        m->transform()->SetPosition({column * gap, -row * rowH, 0});
        m->SetSortingOrder(static_cast<int>(i) * 10);
    }
    const int rows = (static_cast<int>(items.size()) + columns - 1) / columns;
    for (int r = 0; r < rows; ++r) Lawn(gap * columns + 6.0f, gap * (columns - 1) * 0.5f, -r * rowH);
    Stage(rowH * rows, {gap * (columns - 1) * 0.5f, -rowH * (rows - 1) * 0.5f + 0.95f, 0});
    Frames(2);
    EXPECT_FALSE(Log::Contains(""));
    Texture2D shot = ScreenCapture::CaptureScreenshotAsTexture();
    testsupport::ExpectMatchesReference(shot, "tests/racers/reference/wardrobe.png", "racers_wardrobe.png");
}
