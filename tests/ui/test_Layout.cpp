#include "UIFixture.h"

#include "engine/ui/LayoutGroup.h"
#include "engine/ui/Text.h"

using namespace engine;

namespace {

RectTransform* Child(Transform* parent, const char* name, Vector2 size, float preferredW = -1, float flexibleW = -1) {
    RectTransform* rt = UIFixture::Box(name, parent, size);
    if (preferredW >= 0 || flexibleW >= 0) {
        auto* e = rt->gameObject()->AddComponent<LayoutElement>();
        e->preferredWidthValue = preferredW;
        e->flexibleWidthValue = flexibleW;
        e->preferredHeightValue = size.y;
    }
    return rt;
}

// The root of a world-space canvas, where layout runs, of the given size and pivot.
RectTransform* Root(const char* name, Vector2 size, Vector2 pivot = {0.5f, 0.5f}) {
    auto* go = GameObject::Create(name);
    auto* rt = go->AddComponent<RectTransform>();
    go->AddComponent<Canvas>()->SetRenderMode(RenderMode::WorldSpace);
    rt->SetPivot(pivot);
    rt->SetSizeDelta(size);
    rt->SetPosition({0, 0, 0});
    return rt;
}

// Local rectangle of a child in its parent's space.
Rect InParent(const RectTransform* rt) {
    const Rect r = rt->rect();
    const Vector3 p = rt->localPosition();
    return Rect(r.x + p.x, r.y + p.y, r.width, r.height);
}

} // namespace

// A column with padding and spacing places its children top-down at their own sizes, aligned as
// asked; inactive children and those that ignore layout are left out.
TEST_F(UIFixture, VerticalGroupStacksChildren) {
    RectTransform* list = Root("List", {300, 500});
    auto* group = list->gameObject()->AddComponent<VerticalLayoutGroup>();
    group->padding = {10, 20, 30, 40};
    group->spacing = 5;
    group->childForceExpandWidth = false;
    group->childForceExpandHeight = false;
    group->childAlignment = TextAnchor::UpperRight;
    RectTransform* a = Child(list, "A", {100, 50});
    RectTransform* hidden = Child(list, "Hidden", {100, 50});
    hidden->gameObject()->SetActive(false);
    RectTransform* b = Child(list, "B", {120, 60});
    RectTransform* free = Child(list, "Free", {10, 10});
    free->gameObject()->AddComponent<LayoutElement>()->ignoreLayout = true;
    Canvas::ForceUpdateCanvases();

    // Parent rect: x -150..150, y -250..250. Right edge inside padding at 130; top at 220.
    EXPECT_RECT_NEAR(InParent(a), 30, 170, 130, 220);
    EXPECT_RECT_NEAR(InParent(b), 10, 105, 130, 165);
    EXPECT_RECT_NEAR(InParent(free), -5, -5, 5, 5);
    EXPECT_FLOAT_EQ(group->preferredHeight(), 30 + 50 + 5 + 60 + 40);
    EXPECT_FLOAT_EQ(group->preferredWidth(), 10 + 120 + 20);

    // Controlling sizes with force-expand: the children fill the column's width.
    group->childControlWidth = true;
    group->childForceExpandWidth = true;
    Canvas::ForceUpdateCanvases();
    EXPECT_NEAR(a->rect().width, 270, 1e-3f);
    EXPECT_NEAR(b->rect().width, 270, 1e-3f);
}

// A row shares spare width by flexible size, after every child got its preferred width.
TEST_F(UIFixture, HorizontalGroupSharesByFlexibleSize) {
    RectTransform* row = Root("Row", {400, 100});
    auto* group = row->gameObject()->AddComponent<HorizontalLayoutGroup>();
    group->childControlWidth = true;
    group->childControlHeight = true;
    group->childForceExpandWidth = false;
    group->spacing = 10;
    RectTransform* fixed = Child(row, "Fixed", {0, 100}, 100, 0);
    RectTransform* one = Child(row, "One", {0, 100}, 50, 1);
    RectTransform* two = Child(row, "Two", {0, 100}, 50, 2);
    Canvas::ForceUpdateCanvases();
    // 400 - 2 x 10 spacing - 200 preferred = 180 spare, shared 1 : 2.
    EXPECT_NEAR(fixed->rect().width, 100, 1e-3f);
    EXPECT_NEAR(one->rect().width, 110, 1e-3f);
    EXPECT_NEAR(two->rect().width, 170, 1e-3f);
    EXPECT_RECT_NEAR(InParent(two), 30, -50, 200, 50);
}

// A grid with a fixed column count fills rows from the top-left; the fitter grows the grid's
// height to its rows, as a shop list's content does.
TEST_F(UIFixture, GridWithFitterGrowsWithItsCells) {
    RectTransform* grid = Root("Grid", {330, 0}, {0.5f, 1});
    auto* layout = grid->gameObject()->AddComponent<GridLayoutGroup>();
    layout->cellSize = {100, 80};
    layout->spacing = {10, 20};
    layout->constraint = GridLayoutGroup::Constraint::FixedColumnCount;
    layout->constraintCount = 3;
    auto* fitter = grid->gameObject()->AddComponent<ContentSizeFitter>();
    fitter->verticalFit = ContentSizeFitter::FitMode::PreferredSize;
    std::vector<RectTransform*> cells;
    for (int i = 0; i < 7; ++i) cells.push_back(Child(grid, "Cell", {1, 1}));
    Canvas::ForceUpdateCanvases();
    EXPECT_NEAR(grid->rect().height, 3 * 80 + 2 * 20, 1e-3f);
    // Grid rect: x -165..165, y -280..0 (pivot at the top).
    EXPECT_RECT_NEAR(InParent(cells[0]), -165, -80, -65, 0);
    EXPECT_RECT_NEAR(InParent(cells[4]), -55, -180, 45, -100);
    EXPECT_RECT_NEAR(InParent(cells[6]), -165, -280, -65, -200);

    layout->startCorner = GridLayoutGroup::Corner::UpperRight;
    Canvas::ForceUpdateCanvases();
    EXPECT_RECT_NEAR(InParent(cells[0]), 55, -80, 155, 0); // the third column, cells aligned left as asked
}

// A fitter sizes a label to its text, so a price tag grows with its number.
TEST_F(UIFixture, FitterSizesTextToItsPreferredSize) {
    Canvas* canvas = OverlayCanvas();
    RectTransform* label = Box("Price", canvas->transform(), {10, 10});
    auto* text = label->gameObject()->AddComponent<Text>();
    text->fontSize = 30;
    text->horizontalOverflow = HorizontalWrapMode::Overflow;
    auto* fitter = label->gameObject()->AddComponent<ContentSizeFitter>();
    fitter->horizontalFit = ContentSizeFitter::FitMode::PreferredSize;
    fitter->verticalFit = ContentSizeFitter::FitMode::PreferredSize;
    text->SetText("99");
    Canvas::ForceUpdateCanvases();
    const float narrow = label->rect().width;
    EXPECT_FLOAT_EQ(narrow, text->preferredWidth());
    EXPECT_FLOAT_EQ(label->rect().height, static_cast<float>(text->fontAsset()->LineHeight(30)));
    text->SetText("12,500");
    Canvas::ForceUpdateCanvases();
    EXPECT_GT(label->rect().width, 2 * narrow);
}
