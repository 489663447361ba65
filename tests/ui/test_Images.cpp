#include "UIFixture.h"

#include "engine/render/Camera.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RectMask2D.h"

using namespace engine;

namespace {

// Share of the rectangle's pixels (screen, rows from the bottom) that are close to the colour.
double Coverage(const Texture2D& shot, int x0, int y0, int x1, int y1, Color32 c) {
    int hit = 0, total = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x, ++total) {
            const Color32 p = shot.GetPixel32(x, y);
            if (std::abs(p.r - c.r) < 40 && std::abs(p.g - c.g) < 40 && std::abs(p.b - c.b) < 40) ++hit;
        }
    return total ? static_cast<double>(hit) / total : 0.0;
}

const Color32 kRed(255, 0, 0), kBlack(0, 0, 0);

} // namespace

// Filled images show the fill amount's share: cut from a side, or swept around the centre, a side's
// middle or a corner, either way round.
TEST_F(UIFixture, FilledImagesShowTheirShare) {
    Canvas* canvas = OverlayCanvas();
    Panel("Back", canvas->transform(), {800, 600}, {}, Color::black);
    Image* img = Panel("Fill", canvas->transform(), {200, 200}, {}, Color::red); // x 300..500, y 200..400
    img->type = Image::Type::Filled;

    struct Case {
        Image::FillMethod method;
        int origin;
        bool clockwise;
        float amount;
        int x0, y0, x1, y1;     // a quarter that must be red
        int ex0, ey0, ex1, ey1; // a quarter that must be empty
    };
    const Case cases[] = {
        {Image::FillMethod::Horizontal, 0, true, 0.5f, 300, 200, 400, 400, 400, 200, 500, 400},
        {Image::FillMethod::Horizontal, 1, true, 0.5f, 400, 200, 500, 400, 300, 200, 400, 400},
        {Image::FillMethod::Vertical, 1, true, 0.5f, 300, 300, 500, 400, 300, 200, 500, 300},
        // From the top, clockwise: the top-right quarter first.
        {Image::FillMethod::Radial360, 2, true, 0.25f, 400, 300, 500, 400, 300, 300, 400, 400},
        {Image::FillMethod::Radial360, 2, false, 0.25f, 300, 300, 400, 400, 400, 300, 500, 400},
        // Three quarters: everything but the top-left.
        {Image::FillMethod::Radial360, 2, true, 0.75f, 300, 200, 500, 300, 300, 300, 400, 400},
        // From the bottom-left corner, clockwise from straight up: the upper-left half of the square.
        {Image::FillMethod::Radial90, 0, true, 0.5f, 300, 330, 360, 400, 440, 200, 500, 260},
        // From the bottom's middle, clockwise from the left: the left half.
        {Image::FillMethod::Radial180, 0, true, 0.5f, 300, 200, 390, 400, 410, 200, 500, 400},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(static_cast<int>(c.method)) + " origin " + std::to_string(c.origin) +
                     (c.clockwise ? " cw " : " ccw ") + std::to_string(c.amount));
        img->fillMethod = c.method;
        img->fillOrigin = c.origin;
        img->fillClockwise = c.clockwise;
        img->SetFillAmount(c.amount);
        Texture2D shot = Shot();
        EXPECT_GT(Coverage(shot, c.x0 + 4, c.y0 + 4, c.x1 - 4, c.y1 - 4, kRed), 0.97);
        EXPECT_GT(Coverage(shot, c.ex0 + 4, c.ey0 + 4, c.ex1 - 4, c.ey1 - 4, kBlack), 0.97);
    }
    img->SetFillAmount(0.0f);
    EXPECT_EQ(Coverage(Shot(), 300, 200, 500, 400, kRed), 0.0);
    img->SetFillAmount(2.0f);
    EXPECT_EQ(img->fillAmount, 1.0f);
    EXPECT_GT(Coverage(Shot(), 302, 202, 498, 398, kRed), 0.99);
}

// Sprites: native size, sliced corners that keep their radius, preserved proportions of pictures, and
// a canvas group's alpha over a whole subtree.
TEST_F(UIFixture, SpritesSizesAndGroupAlpha) {
    Canvas* canvas = OverlayCanvas();
    Panel("Back", canvas->transform(), {800, 600}, {}, Color::black);
    Image* coin = Panel("Coin", canvas->transform(), {10, 10}, {-200, 0}, Color::white);
    coin->SetSprite("Coin");
    ASSERT_NE(coin->sprite, nullptr);
    coin->SetNativeSize();
    EXPECT_EQ(coin->rectTransform()->sizeDelta(), Vector2(64, 64));
    EXPECT_EQ(coin->preferredWidth(), 64.0f);

    // A rounded panel drawn sliced: corners of 16 whatever its size, so its corner pixel is empty and a
    // pixel 20 in from the corner is filled.
    Image* panel = Panel("Panel", canvas->transform(), {400, 100}, {100, 0}, Color::red); // x 300..700, y 250..350
    panel->SetSprite("Rounded");
    panel->type = Image::Type::Sliced;
    Texture2D shot = Shot();
    EXPECT_EQ(Coverage(shot, 300, 346, 304, 350, kRed), 0.0) << "the corner is cut";
    EXPECT_GT(Coverage(shot, 316, 330, 324, 334, kRed), 0.99) << "inside the corner's curve";
    EXPECT_GT(Coverage(shot, 306, 290, 310, 310, kRed), 0.99) << "the straight edge";

    // A picture kept in proportion inside a wider rectangle: centred, full height.
    auto tex = std::make_shared<Texture2D>(10, 20);
    tex->Fill(Color32(0, 0, 255));
    tex->Apply();
    Sprite::Register(Sprite::FromTexture("TestTall", tex));
    Image* pic = Panel("Picture", canvas->transform(), {200, 100}, {0, -200}, Color::white); // x 300..500, y 50..150
    pic->SetSprite("TestTall");
    pic->preserveAspect = true;
    shot = Shot();
    EXPECT_GT(Coverage(shot, 378, 55, 422, 145, Color32(0, 0, 255)), 0.99);
    EXPECT_EQ(Coverage(shot, 300, 55, 370, 145, Color32(0, 0, 255)), 0.0);

    // Half alpha on a group halves its whole subtree.
    Panel("Dot", panel->transform(), {10, 10}, {}, Color::red);
    auto* group = panel->gameObject()->AddComponent<CanvasGroup>();
    group->alpha = 0.5f;
    shot = Shot();
    const Color32 p = shot.GetPixel32(600, 300);
    EXPECT_NEAR(p.r, 128, 3);
    EXPECT_EQ(p.g, 0);

    Log::SetEcho(false);
    EXPECT_EQ(Sprite::Find("NoSuchSprite"), nullptr);
    EXPECT_TRUE(Log::Contains("NoSuchSprite"));
    Log::SetEcho(true);
}

// A rectangle mask clips both the drawing and the hits of what is under it.
TEST_F(UIFixture, MasksClipDrawingAndHits) {
    EventSystem* es = Events();
    Canvas* canvas = OverlayCanvas();
    Panel("Back", canvas->transform(), {800, 600}, {}, Color::black)->raycastTarget = false;
    Image* view = Panel("View", canvas->transform(), {200, 200}, {}, Color(0, 0, 0, 0)); // x 300..500
    view->gameObject()->AddComponent<RectMask2D>();
    Image* wide = Panel("Wide", view->transform(), {600, 100}, {}, Color::red);
    (void)wide;
    Texture2D shot = Shot();
    EXPECT_GT(Coverage(shot, 304, 260, 496, 340, kRed), 0.99);
    EXPECT_EQ(Coverage(shot, 200, 260, 296, 340, kRed), 0.0);
    Input::InjectTouchDown(1, {250, 300});
    Frames(1);
    EXPECT_FALSE(es->IsPointerOverGameObject(1)) << "outside the mask nothing is hit";
    Input::InjectTouchMove(1, {350, 300});
    Frames(1);
    EXPECT_TRUE(es->IsPointerOverGameObject(1));
}

// A camera's canvas draws in that camera's turn, so a later camera draws over it; a world-space canvas
// draws where it stands in the world.
TEST_F(UIFixture, CameraCanvasesDrawInTheirCamerasTurn) {
    auto makeCamera = [](const char* name, float depth, int mask) {
        auto* go = GameObject::Create(name);
        go->transform()->SetPosition({0, 0, -10});
        auto* cam = go->AddComponent<Camera>();
        cam->orthographic = true;
        cam->orthographicSize = 3.0f;
        cam->depth = depth;
        cam->cullingMask = mask;
        cam->clearFlags = depth == 0 ? CameraClearFlags::SolidColor : CameraClearFlags::Nothing;
        cam->backgroundColor = Color::black;
        return cam;
    };
    Camera* gui = makeCamera("Gui", 0, 1 << 5);
    Camera* over = makeCamera("Over", 1, 1 << 6);

    auto* go = GameObject::Create("CameraCanvas");
    go->SetLayer(5);
    go->AddComponent<RectTransform>();
    auto* canvas = go->AddComponent<Canvas>();
    canvas->worldCamera = gui;
    canvas->planeDistance = 5.0f;
    canvas->SetRenderMode(RenderMode::ScreenSpaceCamera);
    Image* red = Panel("Red", go->transform(), {200, 200}, {}, Color::red);
    red->gameObject()->SetLayer(5);

    // A second canvas on the later camera's layer, in world space, covering the right half of the red.
    auto* wgo = GameObject::Create("WorldCanvas");
    wgo->SetLayer(6);
    auto* wrt = wgo->AddComponent<RectTransform>();
    auto* world = wgo->AddComponent<Canvas>();
    world->SetRenderMode(RenderMode::WorldSpace);
    wrt->SetSizeDelta({100, 200});
    wrt->SetLocalScale({0.01f, 0.01f, 0.01f});
    wrt->SetPosition({0.5f, 0, 0});
    auto* blue = wgo->AddComponent<Image>();
    blue->color = Color::blue;
    (void)over;

    Texture2D shot = Shot();
    EXPECT_GT(Coverage(shot, 304, 204, 396, 396, kRed), 0.99);
    EXPECT_GT(Coverage(shot, 404, 204, 496, 396, Color32(0, 0, 255)), 0.99);
    EXPECT_EQ(Coverage(shot, 520, 204, 600, 396, kRed), 0.0);
}
