#include "UIFixture.h"

#include "engine/core/Reflect.h"
#include "engine/render/Camera.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/ExecuteEvents.h"

using namespace engine;

namespace {

// Records the events its object receives.
class Recorder : public Component,
                 public IPointerDownHandler,
                 public IPointerUpHandler,
                 public IPointerClickHandler,
                 public IPointerEnterHandler,
                 public IPointerExitHandler {
    ENGINE_CLASS(Recorder, Component)

public:
    std::string log;
    void OnPointerDown(PointerEventData&) override { log += "down "; }
    void OnPointerUp(PointerEventData&) override { log += "up "; }
    void OnPointerClick(PointerEventData&) override { log += "click "; }
    void OnPointerEnter(PointerEventData&) override { log += "enter "; }
    void OnPointerExit(PointerEventData&) override { log += "exit "; }
};
ENGINE_REGISTER(Recorder);

// An operation by name, for listener lists written in data.
class Counter : public Component {
    ENGINE_CLASS(Counter, Component)

public:
    int count = 0;
    int last = 0;
    void Count() { ++count; }
    void Add(int n) { last = n, count += n; }
    static void Reflect(ClassBuilder<Component>& b) { b.Method("Count", &Counter::Count).Method("Add", &Counter::Add); }
};
ENGINE_REGISTER(Counter);

struct Clicks {
    int a = 0, b = 0;
};

Button* MakeButton(Transform* parent, const char* name, Vector2 size, Vector2 pos, int* counter) {
    Image* img = UIFixture::Panel(name, parent, size, pos, Color::white);
    auto* b = img->gameObject()->AddComponent<Button>();
    b->onClick.AddListener([counter] { ++*counter; });
    return b;
}

} // namespace

// Two buttons overlap; a tap on the overlap clicks only the one drawn on top (the later sibling, or
// the canvas sorted above).
TEST_F(UIFixture, ClickReachesTheTopMostButtonOnly) {
    Events();
    Canvas* canvas = OverlayCanvas();
    Clicks n;
    MakeButton(canvas->transform(), "Under", {200, 100}, {0, 0}, &n.a);
    Button* over = MakeButton(canvas->transform(), "Over", {200, 100}, {100, 0}, &n.b);
    Tap({450, 300}); // inside both
    EXPECT_EQ(n.a, 0);
    EXPECT_EQ(n.b, 1);
    Tap({340, 300}); // only under
    EXPECT_EQ(n.a, 1);
    EXPECT_EQ(n.b, 1);

    // The draw order decides: moved first, the other one is on top.
    over->transform()->SetAsFirstSibling();
    Tap({450, 300});
    EXPECT_EQ(n.a, 2);
    EXPECT_EQ(n.b, 1);

    // A canvas with a higher sorting order is above, whatever the creation order.
    Canvas* top = OverlayCanvas("Top", 5);
    int onTop = 0;
    MakeButton(top->transform(), "Popup", {100, 100}, {0, 0}, &onTop);
    canvas->sortingOrder = 10;
    Tap({400, 300});
    EXPECT_EQ(onTop, 0);
    canvas->sortingOrder = 0;
    Tap({400, 300});
    EXPECT_EQ(onTop, 1);
}

// A press on a child without handlers goes to the nearest ancestor that takes it; the click needs the
// finger to lift over the object that took the press; enter and exit reach every object on the way.
TEST_F(UIFixture, EventsBubbleToTheNearestHandler) {
    EventSystem* es = Events();
    Canvas* canvas = OverlayCanvas();
    Image* card = Panel("Card", canvas->transform(), {300, 300}, {}, Color::white);
    auto* rec = card->gameObject()->AddComponent<Recorder>();
    Image* icon = Panel("Icon", card->transform(), {100, 100}, {}, Color::red); // no handler of its own
    Panel("Elsewhere", canvas->transform(), {50, 50}, {-300, 0}, Color::blue);

    Input::InjectTouchDown(3, {400, 300});
    Frames(1);
    EXPECT_TRUE(es->IsPointerOverGameObject(3));
    ASSERT_NE(es->GetPointerEventData(3), nullptr);
    EXPECT_EQ(es->GetPointerEventData(3)->pointerPress.get(), card->gameObject());
    EXPECT_EQ(es->GetPointerEventData(3)->pointerCurrentRaycast.gameObject.get(), icon->gameObject());
    Input::InjectTouchUp(3, {400, 300});
    Frames(1);
    EXPECT_EQ(rec->log, "enter down up click exit ");

    // Lifting over another object: up, but no click.
    rec->log.clear();
    Input::InjectTouchDown(3, {400, 300});
    Frames(1);
    Input::InjectTouchMove(3, {100, 300});
    Frames(1);
    Input::InjectTouchUp(3, {100, 300});
    Frames(1);
    EXPECT_EQ(rec->log, "enter down exit up ");
    EXPECT_TRUE(es->IsPointerOverGameObject(3)) << "in its last frame the finger is over the other panel";
    Frames(1);
    EXPECT_FALSE(es->IsPointerOverGameObject(3)) << "the finger is gone";

    // Nothing handles it at all: no error, nothing happens.
    Tap({100, 300});
    EXPECT_FALSE(Log::Contains(""));
}

// A canvas group faded out and not blocking lets taps through to what is under it; blocking, it
// stops them even when invisible; not interactable, its buttons take no clicks.
TEST_F(UIFixture, CanvasGroupsGateHitsAndInteraction) {
    Events();
    Canvas* canvas = OverlayCanvas();
    int under = 0, popup = 0;
    MakeButton(canvas->transform(), "Under", {300, 300}, {}, &under);
    Image* overlay = Panel("Overlay", canvas->transform(), {400, 400}, {}, Color(0, 0, 0, 0.6f));
    auto* group = overlay->gameObject()->AddComponent<CanvasGroup>();
    MakeButton(overlay->transform(), "PopupButton", {100, 100}, {}, &popup);

    group->alpha = 0.0f;
    group->blocksRaycasts = false;
    Tap({400, 300});
    EXPECT_EQ(under, 1);
    EXPECT_EQ(popup, 0);
    Texture2D shot = Shot();
    EXPECT_GT(shot.GetPixel32(400, 300).r, 240) << "alpha 0 draws nothing over the (white) button";

    group->blocksRaycasts = true;
    Tap({400, 300});
    EXPECT_EQ(popup, 1) << "an invisible group still takes taps when it blocks";
    Tap({230, 300}); // on the overlay's own image, beside the popup button
    EXPECT_EQ(under, 1);

    group->alpha = 1.0f;
    group->interactable = false;
    Tap({400, 300});
    EXPECT_EQ(popup, 1) << "a group that is not interactable disables its buttons";
    EXPECT_EQ(under, 1) << "and still blocks what is under it";

    // A child group that ignores its parents starts afresh.
    auto* inner = overlay->transform()->GetChild(0)->gameObject()->AddComponent<CanvasGroup>();
    inner->ignoreParentGroups = true;
    Tap({400, 300});
    EXPECT_EQ(popup, 2);
}

// Switched off, the event system delivers nothing and is no longer the current one.
TEST_F(UIFixture, EventSystemCanBeSwitchedOff) {
    EventSystem* es = Events();
    Canvas* canvas = OverlayCanvas();
    int clicks = 0;
    MakeButton(canvas->transform(), "B", {200, 200}, {}, &clicks);
    EXPECT_EQ(EventSystem::current(), es);
    es->SetEnabled(false);
    EXPECT_EQ(EventSystem::current(), nullptr);
    Tap({400, 300});
    EXPECT_EQ(clicks, 0);
    es->SetEnabled(true);
    Tap({400, 300});
    EXPECT_EQ(clicks, 1);

    // Switched off between press and release: the press is dropped, no click later.
    Input::InjectTouchDown(1, {400, 300});
    Frames(1);
    es->SetEnabled(false);
    Frames(1);
    es->SetEnabled(true);
    Input::InjectTouchUp(1, {400, 300});
    Frames(1);
    EXPECT_EQ(clicks, 1);
}

// A world-space canvas is hit through its camera; a screen-space canvas of a camera too.
TEST_F(UIFixture, CanvasesSeenThroughCameras) {
    Events();
    auto* camGo = GameObject::Create("GuiCamera");
    camGo->transform()->SetPosition({0, 0, -10});
    auto* cam = camGo->AddComponent<Camera>();
    cam->orthographic = true;
    cam->orthographicSize = 3.0f; // 6 units over 600 pixels: 100 pixels per unit

    auto* worldGo = GameObject::Create("WorldCanvas");
    auto* wrt = worldGo->AddComponent<RectTransform>();
    auto* world = worldGo->AddComponent<Canvas>();
    world->SetRenderMode(RenderMode::WorldSpace);
    world->worldCamera = cam;
    wrt->SetSizeDelta({400, 200});
    wrt->SetLocalScale({0.01f, 0.01f, 0.01f});
    wrt->SetPosition({2, 0, 0});
    int clicks = 0;
    MakeButton(wrt, "Sign", {100, 100}, {}, &clicks);
    Tap({600, 300}); // world (2, 0)
    EXPECT_EQ(clicks, 1);
    Tap({400, 300});
    EXPECT_EQ(clicks, 1);
    wrt->SetPosition({0, 0, 0}); // moved, as a carousel moves its screens
    Tap({400, 300});
    EXPECT_EQ(clicks, 2);

    // Screen space through the camera: placed in front of it, covering the screen.
    auto* screenGo = GameObject::Create("CameraCanvas");
    auto* srt = screenGo->AddComponent<RectTransform>();
    auto* screen = screenGo->AddComponent<Canvas>();
    screen->worldCamera = cam;
    screen->planeDistance = 5.0f;
    screen->SetRenderMode(RenderMode::ScreenSpaceCamera);
    Canvas::ForceUpdateCanvases();
    EXPECT_NEAR(srt->position().z, -5.0f, 1e-4f);
    EXPECT_NEAR(srt->rect().width, 800.0f, 1e-3f);
    int corner = 0;
    Button* b = MakeButton(srt, "Corner", {100, 100}, {}, &corner);
    auto* brt = dynamic_cast<RectTransform*>(b->transform());
    brt->SetAnchors({0, 0}, {0, 0});
    brt->SetAnchoredPosition({60, 60});
    Tap({60, 60});
    EXPECT_EQ(corner, 1);
    // Switched to world space it stays where it was.
    const Vector3 before = srt->position();
    screen->SetRenderMode(RenderMode::WorldSpace);
    Frames(1);
    EXPECT_NEAR((srt->position() - before).magnitude(), 0.0f, 1e-4f);
}

// Listener lists written in data call operations by name on their target, with a fixed argument
// or none; copies of the template call into the copy.
TEST_F(UIFixture, ListenersFromDataCallOperationsByName) {
    Events();
    const Json data = Json::parse(R"({
        "name": "Popup", "components": [{"type": "RectTransform", "sizeDelta": [800, 600]}, {"type": "Canvas"},
                                        {"type": "Counter"}],
        "children": [{"name": "Ok", "components": [
            {"type": "RectTransform", "sizeDelta": [200, 100]},
            {"type": "Image", "sprite": "Button", "color": "#35C759"},
            {"type": "Button", "onClick": [
                {"target": {"ref": ""}, "method": "Count"},
                {"target": {"ref": ""}, "component": "Counter", "method": "Add", "mode": "Int", "intArgument": 5},
                {"target": {"ref": ""}, "method": "Missing"}]}]}]
    })");
    GameObject* tmpl = ObjectLoader::BuildTemplate(data, "popup.json");
    ASSERT_NE(tmpl, nullptr);
    EXPECT_FALSE(Log::Contains(""));
    GameObject* popup = Instantiate(tmpl);
    Log::SetEcho(false);
    Tap({400, 300});
    Log::SetEcho(true);
    auto* counter = popup->GetComponent<Counter>();
    EXPECT_EQ(counter->count, 6);
    EXPECT_EQ(counter->last, 5);
    EXPECT_TRUE(Log::Contains("has no operation \"Missing\"")) << "an unknown name is logged, the rest still run";
    EXPECT_EQ(tmpl->GetComponent<Counter>()->count, 0);
}
