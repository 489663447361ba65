#include "UIFixture.h"

#include "engine/core/Instantiate.h"

using namespace engine;

// A corner-anchored badge, a stretched bar and a centred panel land where their anchors say on two
// screen sizes, and move with the screen when it changes.
TEST_F(UIFixture, AnchorsAndPivotPlaceRectsAtTwoScreenSizes) {
    Canvas* canvas = OverlayCanvas();
    Transform* root = canvas->transform();
    // Top-right corner, pivot at its own top-right: 10 in from the right, 20 down from the top.
    RectTransform* badge = Node("Badge", root, {1, 1}, {1, 1}, {1, 1}, {100, 50}, {-10, -20});
    // Across the bottom, 8 in from each side, 40 high, sitting 4 above the bottom edge.
    RectTransform* bar = Node("Bar", root, {0, 0}, {1, 0}, {0.5f, 0}, {-16, 40}, {0, 4});
    // In the middle, pivot bottom-left, moved 30 right.
    RectTransform* panel = Node("Panel", root, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {200, 100}, {30, 0});

    struct Case {
        int w, h;
    };
    for (Case c : {Case{800, 600}, Case{1280, 720}}) {
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
        Screen::SetResolution(c.w, c.h);
        Canvas::ForceUpdateCanvases();
        const float W = static_cast<float>(c.w), H = static_cast<float>(c.h);
        EXPECT_RECT_NEAR(WorldRect(badge), W - 110, H - 70, W - 10, H - 20);
        EXPECT_RECT_NEAR(WorldRect(bar), 8, 4, W - 8, 44);
        EXPECT_RECT_NEAR(WorldRect(panel), W / 2 + 30, H / 2, W / 2 + 230, H / 2 + 100);
        EXPECT_EQ(badge->anchoredPosition(), Vector2(-10, -20)) << "the anchored position is kept";
        EXPECT_NEAR(bar->rect().width, W - 16, 1e-3f);
    }
}

// The scaler maps a reference layout onto other screens: width and height blended on a log scale,
// or the whole reference area kept in view.
TEST_F(UIFixture, ScalerFitsReferenceResolution) {
    Canvas* canvas = OverlayCanvas();
    auto* scaler = canvas->gameObject()->AddComponent<CanvasScaler>();
    scaler->uiScaleMode = CanvasScaler::ScaleMode::ScaleWithScreenSize;
    scaler->referenceResolution = {800, 600};
    RectTransform* corner = Node("Corner", canvas->transform(), {0, 1}, {0, 1}, {0, 1}, {100, 100}, {20, -20});

    struct Case {
        int w, h;
        CanvasScaler::ScreenMatchMode mode;
        float match, factor;
    };
    const Case cases[] = {
        {1600, 1200, CanvasScaler::ScreenMatchMode::MatchWidthOrHeight, 0.5f, 2.0f},
        {1600, 600, CanvasScaler::ScreenMatchMode::MatchWidthOrHeight, 0.0f, 2.0f},
        {1600, 600, CanvasScaler::ScreenMatchMode::MatchWidthOrHeight, 1.0f, 1.0f},
        {1600, 600, CanvasScaler::ScreenMatchMode::MatchWidthOrHeight, 0.5f, 1.41421356f},
        {1600, 600, CanvasScaler::ScreenMatchMode::Expand, 0.0f, 1.0f},
        {1600, 600, CanvasScaler::ScreenMatchMode::Shrink, 0.0f, 2.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h) + " match " + std::to_string(c.match));
        Screen::SetResolution(c.w, c.h);
        scaler->screenMatchMode = c.mode;
        scaler->matchWidthOrHeight = c.match;
        Canvas::ForceUpdateCanvases();
        EXPECT_NEAR(canvas->scaleFactor(), c.factor, 1e-4f);
        EXPECT_NEAR(canvas->rectTransform()->rect().width, c.w / c.factor, 1e-2f);
        const Rect r = WorldRect(corner);
        EXPECT_NEAR(r.xMin(), 20 * c.factor, 1e-2f);
        EXPECT_NEAR(r.yMax(), c.h - 20 * c.factor, 1e-2f);
        EXPECT_NEAR(r.width, 100 * c.factor, 1e-2f);
    }
}

// Edges, insets and sizes move the rectangle the way their names say, keeping the rest.
TEST_F(UIFixture, OffsetsInsetsAndSizes) {
    RectTransform* parent = Node("Parent", nullptr, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {400, 200});
    RectTransform* r = Node("Child", parent, {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0});
    r->SetOffsetMin({10, 20});
    r->SetOffsetMax({-30, -40});
    EXPECT_EQ(r->offsetMin(), Vector2(10, 20));
    EXPECT_EQ(r->offsetMax(), Vector2(-30, -40));
    EXPECT_NEAR(r->rect().width, 360, 1e-4f);
    EXPECT_NEAR(r->rect().height, 140, 1e-4f);
    EXPECT_RECT_NEAR(WorldRect(r), -190, -80, 170, 60);

    r->SetInsetAndSizeFromParentEdge(RectTransform::Edge::Top, 15, 50);
    EXPECT_RECT_NEAR(WorldRect(r), -190, 35, 170, 85);
    r->SetInsetAndSizeFromParentEdge(RectTransform::Edge::Left, 5, 60);
    EXPECT_RECT_NEAR(WorldRect(r), -195, 35, -135, 85);

    // A stretched axis takes a size by its delta from the parent's.
    RectTransform* s = Node("Stretch", parent, {0, 0}, {1, 0}, {0.5f, 0}, {0, 30});
    s->SetSizeWithCurrentAnchors(RectTransform::Axis::Horizontal, 300);
    EXPECT_NEAR(s->sizeDelta().x, -100, 1e-4f);
    EXPECT_NEAR(s->rect().width, 300, 1e-4f);

    // Growing the parent carries the children along: corner anchors keep their distance.
    RectTransform* corner = Node("Corner", parent, {1, 1}, {1, 1}, {1, 1}, {20, 20}, {-5, -5});
    parent->SetSizeDelta({600, 300});
    EXPECT_RECT_NEAR(WorldRect(corner), 275, 125, 295, 145);
    EXPECT_NEAR(s->rect().width, 500, 1e-4f);
}

// Moves made through the plain Transform are honoured, and both parenting modes keep what they promise.
TEST_F(UIFixture, TransformMovesAndParenting) {
    RectTransform* a = Node("A", nullptr, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {400, 400});
    RectTransform* b = Node("B", nullptr, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {200, 200});
    b->SetPosition({1000, 0, 0});
    RectTransform* item = Node("Item", a, {0, 1}, {0, 1}, {0, 1}, {50, 50}, {10, -10});
    EXPECT_RECT_NEAR(WorldRect(item), -190, 140, -140, 190);

    item->SetLocalPosition({0, 0, 0});
    EXPECT_EQ(item->anchoredPosition(), Vector2(200, -200)) << "the top-left anchor sits at (-200, 200)";

    item->SetAnchoredPosition({10, -10});
    item->SetParent(b, false); // keep local values: same anchored position in the new parent
    EXPECT_EQ(item->anchoredPosition(), Vector2(10, -10));
    EXPECT_RECT_NEAR(WorldRect(item), 910, 40, 960, 90);

    const Vector3 world = item->position();
    item->SetParent(a, true); // keep the world place
    EXPECT_NEAR((item->position() - world).magnitude(), 0.0f, 1e-3f);
    EXPECT_EQ(item->anchoredPosition(), Vector2(1110, -110));
}

// Rotation and negative scale turn and mirror the corners.
TEST_F(UIFixture, WorldCornersFollowRotationAndMirroring) {
    RectTransform* r = Node("R", nullptr, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {40, 20});
    r->SetLocalScale({-1, 1, 1});
    EXPECT_RECT_NEAR(WorldRect(r), -40, 0, 0, 20);
    r->SetLocalScale({1, 1, 1});
    r->SetLocalEulerAngles({0, 0, 90});
    Vector3 c[4];
    r->GetWorldCorners(c);
    EXPECT_NEAR(c[3].x, 0, 1e-4f); // bottom-right corner (40, 0) turned a quarter left
    EXPECT_NEAR(c[3].y, 40, 1e-4f);
}

// A copy of a template keeps its children's anchoring under a parent of another size.
TEST_F(UIFixture, CopiesKeepAnchoring) {
    RectTransform* tmpl = Node("Card", nullptr, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {100, 100});
    RectTransform* price = Node("Price", tmpl, {1, 0}, {1, 0}, {1, 0}, {30, 10}, {-4, 4});
    tmpl->gameObject()->SetActive(false);
    RectTransform* holder = Node("Holder", nullptr, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {500, 500});

    GameObject* copy = Instantiate(tmpl->gameObject(), holder, false);
    copy->SetActive(true);
    auto* crt = dynamic_cast<RectTransform*>(copy->transform());
    ASSERT_NE(crt, nullptr);
    crt->SetSizeDelta({200, 120});
    auto* cprice = dynamic_cast<RectTransform*>(crt->Find("Price"));
    ASSERT_NE(cprice, nullptr);
    EXPECT_EQ(cprice->anchoredPosition(), Vector2(-4, 4));
    EXPECT_RECT_NEAR(WorldRect(cprice), 66, -56, 96, -46);
    EXPECT_RECT_NEAR(WorldRect(price), 16, -46, 46, -36); // the template is untouched
}
