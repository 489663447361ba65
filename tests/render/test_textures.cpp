// Pictures the content ships and what the drawing does with them: textures by name, trails stretched with
// their material's picture, figures turned by their material, and the sky's panorama turned about the
// vertical axis.
#include "tests/render/RenderFixture.h"

#include "engine/render/Material.h"
#include "engine/render/Textures.h"
#include "engine/render/TrailRenderer.h"

#include <memory>

using namespace engine;

namespace {

std::shared_ptr<Texture2D> Picture(int w, int h, Color32 fill) {
    auto t = std::make_shared<Texture2D>(w, h);
    t->Fill(fill);
    return t;
}

bool Lit(Color32 c) { return c.r > 200 && c.g > 200 && c.b > 200; }

} // namespace

TEST_F(RenderFixture, TexturesAreFoundByNameOnceAndNeverOutsideTheContent) {
    Textures::UnloadAll();
    std::shared_ptr<Texture2D> frame = Textures::Find("Textures/Trail/Spark00");
    ASSERT_TRUE(frame);
    EXPECT_EQ(frame->width(), 128);
    EXPECT_EQ(frame->height(), 32);
    EXPECT_EQ(Textures::Find("Textures/Trail/Spark00.png"), Textures::Find("Textures/Trail/Spark00.png"));
    EXPECT_EQ(Textures::Find("Textures/Trail/Spark00"), frame) << "read once, shared";
    for (const char* bad : {"../content/Textures/Trail/Spark00", "/etc/hostname", "Textures/../../x", ""})
        EXPECT_FALSE(Textures::Find(bad)) << bad;
    Log::Clear();
    EXPECT_FALSE(Textures::Find("Textures/Nothing"));
    EXPECT_FALSE(Textures::Find("Textures/Nothing"));
    EXPECT_EQ(Log::Count("Textures/Nothing"), 1) << "a missing picture is logged once";

    // A material in data names its picture; a wrong kind of value is an error that names the field.
    GameObject* t =
        ObjectLoader::BuildTemplate(Json::parse(R"({"name": "Swirl", "components": [{"type": "TrailRenderer",
                        "material": {"mainTexture": "Textures/Portal/Swirl"}}]})"),
                                    "test");
    ASSERT_NE(t, nullptr);
    auto* trail = t->GetComponent<TrailRenderer>();
    ASSERT_TRUE(trail->drawMaterial().mainTexture);
    EXPECT_EQ(trail->drawMaterial().mainTexture->width(), 256);
    Log::Clear();
    ObjectLoader::BuildTemplate(Json::parse(R"({"name": "Bad", "components": [{"type": "TrailRenderer",
                                               "material": {"mainTexture": 3}}]})"),
                                "test");
    EXPECT_EQ(Log::Count("mainTexture"), 1);
}

TEST_F(RenderFixture, ATrailStretchesItsMaterialsPictureFromItsHeadToItsEnd) {
    OrthoCamera(5.0f); // 18 pixels a unit, the origin at (160, 90)
    auto* go = GameObject::Create("Comet");
    go->transform()->SetPosition({-3, 0, 0});
    auto* trail = go->AddComponent<TrailRenderer>();
    trail->time = 10.0f;
    trail->startWidth = trail->endWidth = 1.0f;
    trail->endColor = Color::white;
    for (int i = 0; i <= 12; ++i) {
        go->transform()->SetPosition({-3.0f + 0.5f * i, 0, 0});
        Frames();
    }
    auto picture = std::make_shared<Texture2D>(2, 1); // red at the head's end, blue at the far end
    picture->SetPixel32(0, 0, Color32(255, 0, 0, 255));
    picture->SetPixel32(1, 0, Color32(0, 0, 255, 255));
    trail->material().mainTexture = picture;
    const Texture2D& shot = RenderSystem::Get().DrawScreenImage();
    EXPECT_EQ(shot.GetPixel32(160 + 45, 90), Color32(255, 0, 0, 255)); // x 2.5, just behind the head at 3
    EXPECT_EQ(shot.GetPixel32(160 - 45, 90), Color32(0, 0, 255, 255));
    // A new picture (the flipbook's next frame) is what the next drawing shows, tinted by the trail's colours.
    trail->material().mainTexture = Picture(4, 4, Color32(0, 255, 0, 255));
    trail->startColor = trail->endColor = Color(1, 1, 1, 0.5f);
    const Color32 tinted = RenderSystem::Get().DrawScreenImage().GetPixel32(160, 90);
    EXPECT_EQ(tinted.r, 0);
    EXPECT_NEAR(tinted.g, 128, 2);
    trail->material().mainTexture = nullptr;
    EXPECT_NEAR(RenderSystem::Get().DrawScreenImage().GetPixel32(160, 90).r, 128, 2) << "plain colours again";
}

TEST_F(RenderFixture, AMaterialsTurnSpinsTheFigureAboutItsOrigin) {
    OrthoCamera(5.0f);
    ShapeRenderer* bar = Box("Bar", {0, 0, 0}, {6, 1}, Color::white);
    struct Case {
        const char* name;
        std::vector<std::pair<const char*, float>> floats;
        bool upright;
    } cases[] = {
        {"none", {}, false},
        {"a quarter turn in degrees", {{"_Rotation", 90.0f}}, true},
        {"a quarter turn by sine and cosine", {{"_RotateSin", 1.0f}, {"_RotateCos", 0.0f}}, true},
        {"a turn and a quarter", {{"_Rotation", 450.0f}}, true},
        {"a half turn", {{"_RotateSin", 0.0f}, {"_RotateCos", -1.0f}}, false},
        {"the portal at rest", {{"_RotateSin", 0.0f}, {"_RotateCos", 1.0f}}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        bar->sharedMaterial = std::make_shared<Material>();
        for (const auto& [name, value] : c.floats) bar->material().SetFloat(name, value);
        const Texture2D& shot = RenderSystem::Get().DrawScreenImage();
        EXPECT_EQ(Lit(shot.GetPixel32(160, 90 + 45)), c.upright); // 2.5 units above the origin
        EXPECT_EQ(Lit(shot.GetPixel32(160 + 45, 90)), !c.upright);
        EXPECT_NEAR(bar->bounds().size().y, c.upright ? 6.0f : 1.0f, 0.01f);
    }
}

TEST_F(RenderFixture, TheSkysPanoramaTurnsAboutTheVerticalAxis) {
    // An orthographic camera takes in a quarter of the panorama: 90 of its 360 columns over 320 pixels.
    Camera* cam = OrthoCamera(5.0f);
    cam->clearFlags = CameraClearFlags::Skybox;
    cam->skyTopColor = cam->skyBottomColor = Color::black;
    cam->skyMaterial = std::make_shared<Material>("Skybox");
    auto panorama = std::make_shared<Texture2D>(360, 10);
    panorama->Fill(Color32(0, 0, 0, 0));
    for (int x = 9; x <= 11; ++x)
        for (int y = 0; y < 10; ++y) panorama->SetPixel32(x, y, Color32(255, 255, 255, 255));
    cam->skyMaterial->mainTexture = panorama;
    const float perDegree = 320.0f / 90.0f;
    struct Case {
        float rotation;
        float column; // where the white column's middle (10.5 degrees round) lands, in pixels
    } cases[] = {
        {0.0f, 10.5f * perDegree}, {5.0f, 5.5f * perDegree}, {350.0f, 20.5f * perDegree}, {-355.0f, 5.5f * perDegree}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rotation);
        cam->skyMaterial->SetFloat("_Rotation", c.rotation);
        const Texture2D& shot = RenderSystem::Get().DrawScreenImage();
        const int top = shot.height() - 5; // the panorama hangs from the top, 10 x 3.6 pixels deep
        EXPECT_TRUE(Lit(shot.GetPixel32(static_cast<int>(c.column), top)));
        EXPECT_FALSE(Lit(shot.GetPixel32(static_cast<int>(c.column + 12), top)));
        EXPECT_FALSE(Lit(shot.GetPixel32(static_cast<int>(c.column), top - 40))) << "below the panorama";
    }
}
