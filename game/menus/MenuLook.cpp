/*
 * Builds the recurring pieces of the menu screens in code, from single labels and buttons up to
 * whole canvases and world shapes. The interface pieces are nodes placed under a parent by
 * anchors, pivot, size and offset, then given images and text from the interface kit. Functions
 * that make a text return that text, so the caller can change it later and reach the surrounding
 * piece through its parent. Sizes and offsets are in units of the 1280x720 reference screen that
 * the canvases here set up.
 */
#include "game/menus/MenuLook.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/MeshEffect.h"
#include "engine/ui/RectTransform.h"
#include "game/foundation/LocalText.h"

using namespace engine;

namespace menulook {

Text* LocalLabel(RectTransform* rt, const std::string& key, int size, Color color, TextAnchor align) {
    auto* t = rt->gameObject()->AddComponent<LocalText>();
    t->fontSize = size;
    t->color = color;
    t->alignment = align;
    t->fontStyle = FontStyle::Bold;
    // The label must not catch presses meant for the button it lies on.
    t->raycastTarget = false;
    t->SetText(key);
    return t;
}

Button* BigButton(Transform* parent, const char* name, Vector2 size, Vector2 pos, Color color, const char* icon,
                  const std::string& captionKey, int fontSize, std::function<void()> onClick) {
    // The menus' captions are translated and outlined, and clear a little more room on the right.
    uikit::ButtonLook look;
    look.captionTrim = 12.0f;
    look.outline = Color(0, 0, 0, 0.28f);
    look.shadowOffset = {0, -3};
    // The kit builds its caption through this function, so the string passed on as captionKey is
    // looked up as a key and not shown as plain text.
    look.caption = [](RectTransform* rt, const std::string& key, int size, Color c) {
        return LocalLabel(rt, key, size, c);
    };
    return uikit::BigButton(parent, name, size, pos, color, icon, captionKey, fontSize, std::move(onClick), look);
}

Button* RoundButton(Transform* parent, const char* name, Vector2 anchor, Vector2 pos, float size, Color color,
                    const char* icon, std::function<void()> onClick) {
    // The same anchor serves as minimum and maximum, so the button keeps its size whatever the
    // parent's, and the centred pivot makes pos the place of its middle.
    RectTransform* rt = Node(name, parent, anchor, anchor, {0.5f, 0.5f}, {size, size}, pos);
    Image* back = Img(rt, "Circle", color, Image::Type::Simple);
    SoftShadow(back, 4.0f, 8.0f, 0.35f);
    auto* b = rt->gameObject()->AddComponent<Button>();
    b->targetGraphic = back;
    // An empty onClick adds no listener; the caller can still add one to the returned button.
    if (onClick) b->onClick.AddListener(std::move(onClick));
    // The icon takes 62% of the circle, so a button of 100 gets an icon of 62. Its raycasts are
    // off, which leaves the circle behind it to receive the press.
    Img(Centered("Icon", rt, {size * 0.62f, size * 0.62f}), icon, Color::white, Image::Type::Simple)->raycastTarget =
        false;
    return b;
}

Text* Counter(Transform* parent, const char* name, Vector2 pos, const char* icon, Color accent) {
    RectTransform* rt = Node(name, parent, {0, 1}, {0, 1}, {0, 1}, {210, 52}, pos);
    Img(rt, "Pill", Color(0.05f, 0.06f, 0.20f, 0.55f))->raycastTarget = false;
    // The icon is taller than the pill (62 against 52) and centred 20 from its left end, so it
    // sticks out on purpose-sized margins from -11 to 51.
    RectTransform* irt = Node("Icon", rt, {0, 0.5f}, {0, 0.5f}, {0.5f, 0.5f}, {62, 62}, {20, 2});
    Img(irt, icon, Color::white, Image::Type::Simple)->raycastTarget = false;
    // Stretched anchors with a width of -110 leave 210 - 110 = 100 units for the amount, from 55
    // to 155, which clears the icon on the left and the plus on the right, whose circle starts at
    // 164.
    RectTransform* trt = Node("Amount", rt, {0, 0}, {1, 1}, {0.5f, 0.5f}, {-110, 0}, {0, 0});
    Text* t = Label(trt, "0", 26, Color::white);
    TextShadow(t);
    RectTransform* prt = Node("Plus", rt, {1, 0.5f}, {1, 0.5f}, {1, 0.5f}, {40, 40}, {-6, 0});
    Img(prt, "Circle", accent, Image::Type::Simple)->raycastTarget = false;
    Img(Centered("Icon", prt, {26, 26}), "Plus", Color::white, Image::Type::Simple)->raycastTarget = false;
    return t;
}

Text* Badge(Transform* parent, Vector2 pos) {
    // Anchored to the parent's top right corner with a centred pivot, so a pos of zero puts the
    // middle of the dot exactly on that corner.
    RectTransform* dot = Node("Badge", parent, {1, 1}, {1, 1}, {0.5f, 0.5f}, {32, 32}, pos);
    Image* dotImg = Img(dot, "Circle", Hex("#FF3B5C"), Image::Type::Simple);
    dotImg->raycastTarget = false;
    SoftShadow(dotImg, 2.0f, 4.0f, 0.3f);
    Text* t = Label(Fill("Count", dot), "", 18, Color::white);
    // A badge starts hidden and empty; the caller has to set the number and also switch on the
    // text's parent.
    dot->gameObject()->SetActive(false);
    return t;
}

Text* Ribbon(Transform* parent, const std::string& key, Color color, float width) {
    // The pivot is the ribbon's middle while the anchor is the panel's top edge, so half of the 70
    // units, 35, stands above the panel.
    RectTransform* ribbon = Node("Title", parent, {0.5f, 1}, {0.5f, 1}, {0.5f, 0.5f}, {width, 70}, {0, 0});
    Image* ribbonImg = Img(ribbon, "Button", color);
    ribbonImg->raycastTarget = false;
    SoftShadow(ribbonImg, 5.0f, 10.0f, 0.3f);
    Text* title = LocalLabel(Fill("Label", ribbon), key, 38, Color::white);
    title->rectTransform()->SetAnchoredPosition({0, 4});
    TextOutline(title, Color(0.3f, 0.1f, 0.3f, 0.45f), 2.0f);
    TextShadow(title, Color(0.2f, 0.05f, 0.2f, 0.5f), {0, -3});
    return title;
}

void Decorate(Transform* r) {
    // Placed from the parent's centre: 900 wide at x -460 reaches from -910 to -10, well past the
    // left edge at -640 of a parent as wide as the reference screen. Raycasts are off on all
    // decorations, so they never block the controls.
    Img(Centered("LightA", r, {900, 900}, {-460, 220}), "Glow", Color(0.62f, 0.5f, 1.0f, 0.45f), Image::Type::Simple)
        ->raycastTarget = false;
    Img(Centered("LightB", r, {800, 800}, {520, -260}), "Glow", Color(0.3f, 0.75f, 1.0f, 0.35f), Image::Type::Simple)
        ->raycastTarget = false;
    struct Deco {
        const char* sprite;
        Vector2 pos;
        float size, angle, alpha;
    };
    const Deco decos[] = {{"Star", {-560, 150}, 70, 18, 0.10f},   {"Star", {590, 200}, 54, -12, 0.09f},
                          {"Circle", {-600, -250}, 40, 0, 0.07f}, {"Star", {-380, -300}, 46, 30, 0.08f},
                          {"Circle", {600, -40}, 26, 0, 0.08f},   {"Star", {330, 300}, 36, -25, 0.07f}};
    for (const Deco& d : decos) {
        RectTransform* drt = Centered("Deco", r, {d.size, d.size}, d.pos);
        drt->SetLocalEulerAngles({0, 0, d.angle});
        Img(drt, d.sprite, Color(1, 1, 1, d.alpha), Image::Type::Simple)->raycastTarget = false;
    }
}

namespace {

// The canvas is set up before its scaler comes, so the scaler starts from the final mode.
Canvas* ReferenceCanvas(GameObject* go, int order, Camera* camera, float planeDistance) {
    go->AddComponent<RectTransform>();
    auto* canvas = go->AddComponent<Canvas>();
    // Without a camera the canvas stays in its default render mode and planeDistance is not used.
    if (camera) {
        canvas->worldCamera = camera;
        canvas->planeDistance = planeDistance;
        canvas->SetRenderMode(RenderMode::ScreenSpaceCamera);
    }
    canvas->sortingOrder = order;
    auto* scaler = go->AddComponent<CanvasScaler>();
    scaler->uiScaleMode = CanvasScaler::ScaleMode::ScaleWithScreenSize;
    scaler->referenceResolution = {1280, 720};
    // A match of 1 scales by height alone: a screen 1080 high gives a factor of 1.5, so 1920
    // pixels across are 1280 units and 2400 are 1600. Layouts can count on 720 units of height but
    // not on a fixed width.
    scaler->matchWidthOrHeight = 1.0f;
    return canvas;
}

} // namespace

Canvas* OverlayCanvas(GameObject* go, int order) {
    go->SetLayer(uikit::kLayer);
    return ReferenceCanvas(go, order, nullptr, 0.0f);
}

Canvas* CameraCanvas(GameObject* go, Camera* camera, float planeDistance, int order) {
    // The layer is left alone here, unlike in OverlayCanvas, so the caller must have put go on a
    // layer that this camera draws.
    return ReferenceCanvas(go, order, camera, planeDistance);
}

ShapeRenderer* Shape(const char* name, Transform* parent, ShapeKind kind, Vector3 pos, Vector2 size, Color color,
                     int order, int layer) {
    GameObject* go = GameObject::Create(name, parent);
    go->SetLayer(layer);
    // The position is local to parent, so the shape moves along with it.
    go->transform()->SetLocalPosition(pos);
    auto* s = go->AddComponent<ShapeRenderer>();
    s->shape = kind;
    s->size = size;
    s->color = color;
    s->sortingOrder = order;
    return s;
}

} // namespace menulook
