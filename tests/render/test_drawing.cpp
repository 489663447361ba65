#include "RenderFixture.h"

#include "engine/core/Random.h"
#include "engine/render/DrawContext.h"
#include "engine/render/Rasterizer.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/ScreenCapture.h"

#include <cstdio>
#include <fstream>
#include <unistd.h>

using namespace engine;

namespace {

ScreenVertex V(float x, float y, Color32 c, float u = 0, float v = 0) {
    ScreenVertex s;
    s.x = x;
    s.y = y;
    s.color = c;
    s.u = u;
    s.v = v;
    return s;
}

Color32 TopLeft(const Texture2D& t, int x, int row) { return t.rows()[row * t.width() + x]; }

} // namespace

TEST_F(RenderFixture, RasterizerFillsFansExactlyOnce) {
    // Fans around a centre of random star-shaped polygons, some with every corner on a pixel centre (so edges
    // run through many centres), some nearly flat. Pixels whose centre lies inside are blended exactly once,
    // on the spokes between triangles too; those outside are untouched.
    RandomStream rnd(11);
    Texture2D img(64, 64);
    Rasterizer r(img);
    for (int round = 0; round < 24; ++round) {
        r.Clear(Color32(0, 0, 0, 255));
        DrawList list;
        const Color32 half(255, 255, 255, 128);
        const int n = 3 + round % 9;
        const bool onCentres = round % 3 == 0, flat = round % 3 == 1;
        auto snap = [&](Vector2 p) { return onCentres ? Vector2(std::floor(p.x) + 0.5f, std::floor(p.y) + 0.5f) : p; };
        const Vector2 c = snap({rnd.Range(24.0f, 40.0f), rnd.Range(24.0f, 40.0f)});
        std::vector<Vector2> corners;
        for (int i = 0; i < n; ++i) {
            float a = 6.2831853f * (i + rnd.Range(0.0f, 0.6f)) / n, rad = rnd.Range(8.0f, 19.0f);
            corners.push_back(snap({c.x + std::cos(a) * rad, c.y + std::sin(a) * rad * (flat ? 0.05f : 1.0f)}));
        }
        const int centre = list.AddVertex(V(c.x, c.y, half));
        for (Vector2 p : corners) list.AddVertex(V(p.x, p.y, half));
        for (int i = 0; i < n; ++i) list.AddTriangle(centre, 1 + i, 1 + (i + 1) % n);
        r.Draw(list);
        auto angle = [&](Vector2 p) {
            float a = std::atan2(p.y - c.y, p.x - c.x);
            return a < 0 ? a + 6.2831853f : a;
        };
        for (int row = 0; row < 64; ++row)
            for (int x = 0; x < 64; ++x) {
                const uint8_t v = TopLeft(img, x, row).r;
                ASSERT_TRUE(v == 0 || v == 128) << "round " << round << " at " << x << "," << row << ": " << int(v);
                const Vector2 p{x + 0.5f, row + 0.5f};
                if ((p - c).magnitude() < 0.02f) continue;
                // The sector of the fan holding the pixel, then which side of its outer edge it lies on.
                const float ap = angle(p);
                int sector = n - 1;
                for (int i = 0; i < n; ++i) {
                    float a0 = angle(corners[i]), a1 = angle(corners[(i + 1) % n]);
                    bool in = a0 <= a1 ? (ap >= a0 && ap < a1) : (ap >= a0 || ap < a1);
                    if (in) sector = i;
                }
                const Vector2 a = corners[sector], d = (corners[(sector + 1) % n] - a).normalized();
                const float sideP = d.x * (p.y - a.y) - d.y * (p.x - a.x);
                const float sideC = d.x * (c.y - a.y) - d.y * (c.x - a.x);
                const float inside = sideC > 0 ? sideP : -sideP;
                if (inside > 0.01f) {
                    ASSERT_EQ(v, 128) << "hole in round " << round << " at " << x << "," << row;
                } else if (inside < -0.01f) {
                    ASSERT_EQ(v, 0) << "spill in round " << round << " at " << x << "," << row;
                }
            }
    }
}

TEST_F(RenderFixture, RasterizerBlendsColoursTexturesAndClipsHugeTriangles) {
    Texture2D img(8, 8);
    Rasterizer r(img);
    r.Clear(Color32(0, 0, 0, 255));
    DrawList list;
    // Colours run across the triangle: red on the left, blue on the right.
    int a = list.AddVertex(V(0, 0, Color32(255, 0, 0, 255))), b = list.AddVertex(V(8, 0, Color32(0, 0, 255, 255)));
    int c = list.AddVertex(V(8, 8, Color32(0, 0, 255, 255))), d = list.AddVertex(V(0, 8, Color32(255, 0, 0, 255)));
    list.AddTriangle(a, b, c);
    list.AddTriangle(a, c, d);
    r.Draw(list);
    Color32 mid = TopLeft(img, 4, 4);
    EXPECT_NEAR(mid.r, 112, 2);
    EXPECT_NEAR(mid.b, 143, 2);

    // A texture tints by the vertex colour; v = 0 is the texture's top row.
    Texture2D tex(2, 2);
    tex.SetPixel32(0, 1, Color32(0, 255, 0, 255)); // top row
    tex.SetPixel32(1, 1, Color32(0, 255, 0, 255));
    tex.SetPixel32(0, 0, Color32(255, 255, 255, 0)); // bottom row, transparent
    tex.SetPixel32(1, 0, Color32(255, 255, 255, 0));
    r.Clear(Color32(10, 10, 10, 255));
    list.Clear();
    list.SetTexture(&tex);
    Color32 white(255, 255, 255, 255);
    a = list.AddVertex(V(0, 0, white, 0, 0));
    b = list.AddVertex(V(8, 0, white, 1, 0));
    c = list.AddVertex(V(8, 8, white, 1, 1));
    d = list.AddVertex(V(0, 8, white, 0, 1));
    list.AddTriangle(a, b, c);
    list.AddTriangle(a, c, d);
    r.Draw(list);
    EXPECT_EQ(TopLeft(img, 4, 0), Color32(0, 255, 0, 255));
    EXPECT_EQ(TopLeft(img, 4, 7), Color32(10, 10, 10, 255));

    // Far beyond the picture on every side: clipped, not lost, not wrapped.
    r.Clear(Color32(0, 0, 0, 255));
    list.Clear();
    a = list.AddVertex(V(-1e6f, -1e6f, white));
    b = list.AddVertex(V(3e6f, -1e6f, white));
    c = list.AddVertex(V(-1e6f, 3e6f, white));
    list.AddTriangle(a, b, c);
    r.Draw(list);
    for (int row = 0; row < 8; ++row)
        for (int x = 0; x < 8; ++x) EXPECT_EQ(TopLeft(img, x, row), white);
}

TEST_F(RenderFixture, EdgesAreSmoothedInsideStaysExact) {
    OrthoCamera(5.0f);
    // 2 x 2 units = 36 x 36 pixels, placed off the pixel grid.
    Box("box", {0.013f, 0.021f, 0}, {2, 2}, Color::white);
    const Texture2D& img = RenderSystem::Get().DrawScreenImage();
    EXPECT_EQ(img.GetPixel32(160, 90), Color32(255, 255, 255, 255));
    // Along the right edge some pixel is neither background nor fill.
    bool partial = false;
    for (int x = 170; x < 185; ++x) {
        Color32 p = img.GetPixel32(x, 90);
        partial = partial || (p.r > 10 && p.r < 245);
    }
    EXPECT_TRUE(partial);
    RenderSystem::Get().SetFeather(0.0f);
    const Texture2D& hard = RenderSystem::Get().DrawScreenImage();
    for (int x = 170; x < 185; ++x) {
        Color32 p = hard.GetPixel32(x, 90);
        EXPECT_TRUE(p.r == 0 || p.r == 255) << x;
    }
}

TEST_F(RenderFixture, CamerasDrawOnlyTheirLayersAndWhatTheySee) {
    Camera* cam = OrthoCamera(5.0f);
    ShapeRenderer* onDefault = Box("default", {-3, 0, 0}, {1, 1}, Color::red, 0);
    ShapeRenderer* onUi = Box("ui", {3, 0, 0}, {1, 1}, Color::green, 5);
    ShapeRenderer* away = Box("away", {40, 0, 0}, {1, 1}, Color::blue, 0);
    cam->cullingMask = 1 << 0;
    const Texture2D& img = RenderSystem::Get().DrawScreenImage();
    EXPECT_EQ(img.GetPixel32(160 - 54, 90), Color32(255, 0, 0, 255));
    EXPECT_EQ(img.GetPixel32(160 + 54, 90), Color32(0, 0, 0, 255));
    EXPECT_TRUE(onDefault->isVisible());
    EXPECT_FALSE(onUi->isVisible());
    EXPECT_FALSE(away->isVisible());

    // A second camera for the other layer draws over the first without clearing.
    Camera* second = OrthoCamera(5.0f);
    second->depth = 1;
    second->clearFlags = CameraClearFlags::Nothing;
    second->cullingMask = 1 << 5;
    const Texture2D& both = RenderSystem::Get().DrawScreenImage();
    EXPECT_EQ(both.GetPixel32(160 - 54, 90), Color32(255, 0, 0, 255));
    EXPECT_EQ(both.GetPixel32(160 + 54, 90), Color32(0, 255, 0, 255));
    EXPECT_TRUE(onUi->isVisible());
    EXPECT_EQ(RenderSystem::Get().stats().cameras, 2);

    // Inactive objects and disabled renderers are not drawn.
    onDefault->SetEnabled(false);
    onUi->gameObject()->SetActive(false);
    const Texture2D& none = RenderSystem::Get().DrawScreenImage();
    EXPECT_EQ(none.GetPixel32(160 - 54, 90), Color32(0, 0, 0, 255));
    EXPECT_EQ(none.GetPixel32(160 + 54, 90), Color32(0, 0, 0, 255));
}

TEST_F(RenderFixture, DrawOrderIsLayerThenOrderThenDistance) {
    auto* go = GameObject::Create("Camera");
    go->transform()->SetPosition({0, 0, -10});
    auto* cam = go->AddComponent<Camera>();
    cam->clearFlags = CameraClearFlags::SolidColor;
    auto centre = [] { return RenderSystem::Get().DrawScreenImage().GetPixel32(160, 90); };

    // Same layer and order: the nearer one covers the farther one whatever the creation order.
    ShapeRenderer* nearBox = Box("near", {0, 0, 0}, {1, 1}, Color::red);
    ShapeRenderer* farBox = Box("far", {0, 0, 5}, {4, 4}, Color::blue);
    EXPECT_EQ(centre(), Color32(255, 0, 0, 255));
    // A higher sorting order wins over distance.
    farBox->sortingOrder = 1;
    EXPECT_EQ(centre(), Color32(0, 0, 255, 255));
    // A later sorting layer wins over sorting order.
    nearBox->sortingLayerName = "Foreground";
    EXPECT_EQ(centre(), Color32(255, 0, 0, 255));
    // An unknown layer is reported once and sorts as Default.
    nearBox->sortingLayerName = "Nowhere";
    EXPECT_EQ(centre(), Color32(0, 0, 255, 255));
    RenderSystem::Get().DrawScreenImage();
    EXPECT_EQ(Log::Count("unknown sorting layer \"Nowhere\""), 1);
}

TEST_F(RenderFixture, ClearFlagsPaintSkyColourOrNothing) {
    Camera* cam = OrthoCamera(5.0f);
    cam->clearFlags = CameraClearFlags::Skybox;
    cam->skyTopColor = Color(0, 0, 1, 1);
    cam->skyBottomColor = Color(1, 0, 0, 1);
    const Texture2D& sky = RenderSystem::Get().DrawScreenImage();
    EXPECT_GT(sky.GetPixel32(10, 179).b, 240);
    EXPECT_GT(sky.GetPixel32(10, 0).r, 240);
    Color32 middle = sky.GetPixel32(10, 90);
    EXPECT_NEAR(middle.r, 128, 3);
    EXPECT_NEAR(middle.b, 128, 3);
    // A sky material's colours take the place of the camera's.
    cam->skyMaterial = std::make_shared<Material>();
    cam->skyMaterial->SetColor("_TopColor", Color::green);
    EXPECT_GT(RenderSystem::Get().DrawScreenImage().GetPixel32(10, 179).g, 240);
    cam->clearFlags = CameraClearFlags::Nothing;
    Texture2D& screen = RenderSystem::Get().screenImage();
    screen.Fill(Color32(7, 8, 9, 255));
    EXPECT_EQ(RenderSystem::Get().DrawScreenImage().GetPixel32(10, 10), Color32(7, 8, 9, 255));
}

TEST_F(RenderFixture, MaterialParametersChangeTheDrawnColours) {
    OrthoCamera(5.0f);
    ShapeRenderer* a = Box("a", {-3, 0, 0}, {1, 1}, Color::white);
    ShapeRenderer* b = Box("b", {3, 0, 0}, {1, 1}, Color::white);
    auto shared = std::make_shared<Material>();
    shared->SetColor(Color::red);
    a->sharedMaterial = b->sharedMaterial = shared;
    auto at = [](int x) { return RenderSystem::Get().DrawScreenImage().GetPixel32(x, 90); };
    EXPECT_EQ(at(106), Color32(255, 0, 0, 255));
    EXPECT_EQ(at(214), Color32(255, 0, 0, 255));
    // The renderer's own material changes only that renderer.
    b->material().SetFloat("_Hue", 1.0f / 3.0f);
    EXPECT_EQ(at(106), Color32(255, 0, 0, 255));
    Color32 turned = at(214);
    EXPECT_LT(turned.r, 5);
    EXPECT_GT(turned.g, 250);
    b->material().SetFloat("_Hue", 0.0f);
    b->material().SetFloat("_Flash", 1.0f);
    b->material().SetColor("_FlashColor", Color::blue);
    EXPECT_EQ(at(214), Color32(0, 0, 255, 255));
    b->material().SetFloat("_Flash", 0.0f);
    b->material().SetColor("_TintColor", Color(1, 1, 1, 0.5f));
    EXPECT_NEAR(at(214).r, 128, 1);
    // Copies of an object share its material until one asks for its own.
    EXPECT_EQ(a->sharedMaterial, shared);
    EXPECT_NE(b->sharedMaterial, shared);
}

TEST_F(RenderFixture, CamerasRenderIntoTexturesThatReadBackFromTheBottom) {
    Camera* cam = OrthoCamera(5.0f);
    cam->targetTexture = std::make_shared<RenderTexture>(64, 32);
    Box("top", {0, 4, 0}, {20, 2}, Color::green);
    Box("bottom", {0, -4, 0}, {20, 2}, Color::red);
    cam->Render();
    RenderTexture::SetActive(cam->targetTexture);
    Texture2D picture(64, 32, TextureFormat::RGB24);
    picture.ReadPixels(Rect(0, 0, 64, 32), 0, 0);
    RenderTexture::SetActive(nullptr);
    EXPECT_EQ(picture.GetPixel32(32, 1), Color32(255, 0, 0, 255));  // row 1 from the bottom
    EXPECT_EQ(picture.GetPixel32(32, 30), Color32(0, 255, 0, 255)); // near the top
}

TEST_F(RenderFixture, ScreenshotIsTakenAtTheAskedFrame) {
    OrthoCamera(5.0f);
    Box("box", {0, 0, 0}, {1, 1}, Color::white);
    const std::string path = ::testing::TempDir() + "frame3-" + std::to_string(::getpid()) + ".png";
    std::remove(path.c_str());
    ScreenCapture::CaptureScreenshot(path, 3);
    Frames(2);
    EXPECT_FALSE(std::ifstream(path).good());
    Frames(1);
    Texture2D saved;
    ASSERT_TRUE(saved.LoadFile(path));
    EXPECT_EQ(saved.width(), 320);
    EXPECT_EQ(saved.GetPixel32(160, 90), Color32(255, 255, 255, 255));
    std::remove(path.c_str());
}
