/*
 * Builds interface objects from a few small steps. Node creates the object and places it by
 * anchors, and Centered and Fill are Node with fixed anchors. Img, Label and the shadow and
 * outline helpers each add one component to an object that already exists. BigButton puts these
 * together into a face, an optional icon and a caption.
 */
#include "engine/ui/UiKit.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/MeshEffect.h"
#include "engine/ui/RectTransform.h"

namespace engine::uikit {

Color Hex(const char* html) {
    Color c;
    Color::TryParseHtml(html, c);
    return c;
}

RectTransform* Node(const char* name, Transform* parent, Vector2 anchorMin, Vector2 anchorMax, Vector2 pivot,
                    Vector2 size, Vector2 pos) {
    auto* go = GameObject::Create(name);
    go->SetLayer(kLayer);
    auto* rt = go->AddComponent<RectTransform>();
    if (parent) rt->SetParent(parent, false);
    rt->SetAnchors(anchorMin, anchorMax);
    rt->SetPivot(pivot);
    rt->SetSizeDelta(size);
    rt->SetAnchoredPosition(pos);
    return rt;
}

// Anchors and pivot all sit at the middle, so pos is the offset from the parent's centre to the
// node's.
RectTransform* Centered(const char* name, Transform* parent, Vector2 size, Vector2 pos) {
    return Node(name, parent, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, size, pos);
}

RectTransform* Fill(const char* name, Transform* parent, float inset) {
    // With stretched anchors the size is added to the parent's: an inset of 10 in a parent 200
    // wide gives 200 - 20 = 180, centred, so 10 stays free on each side.
    return Node(name, parent, {0, 0}, {1, 1}, {0.5f, 0.5f}, {-2 * inset, -2 * inset}, {});
}

Image* Img(RectTransform* rt, const char* sprite, Color color, Image::Type type, bool raycast) {
    auto* img = rt->gameObject()->AddComponent<Image>();
    if (sprite) img->SetSprite(sprite);
    img->color = color;
    img->type = type;
    img->raycastTarget = raycast;
    return img;
}

Text* Label(RectTransform* rt, const std::string& s, int size, Color color, TextAnchor align, FontStyle style,
            bool richText) {
    auto* t = rt->gameObject()->AddComponent<Text>();
    t->supportRichText = richText;
    t->SetText(s);
    t->fontSize = size;
    t->color = color;
    t->alignment = align;
    t->fontStyle = style;
    t->raycastTarget = false;
    return t;
}

void SoftShadow(Graphic* g, float distance, float softness, float alpha) {
    auto* s = g->gameObject()->AddComponent<Shadow>();
    s->effectColor = Color(0.02f, 0.02f, 0.12f, alpha);
    // A positive distance moves the shadow towards negative y.
    s->effectDistance = {0.0f, -distance};
    s->softness = softness;
}

void TextShadow(Text* t, Color c, Vector2 d) {
    auto* s = t->gameObject()->AddComponent<Shadow>();
    s->effectColor = c;
    s->effectDistance = d;
}

void TextOutline(Text* t, Color c, float width) {
    auto* o = t->gameObject()->AddComponent<Outline>();
    o->effectColor = c;
    o->effectDistance = {width, width};
}

// The face is centred in the parent and the icon and caption are its children, so they move with
// it. The returned Button sits on the face's object.
Button* BigButton(Transform* parent, const char* name, Vector2 size, Vector2 pos, Color color, const char* icon,
                  const std::string& caption, int fontSize, std::function<void()> onClick, const ButtonLook& look) {
    RectTransform* rt = Centered(name, parent, size, pos);
    Image* face = Img(rt, "Button", color);
    SoftShadow(face, look.shadowDistance, look.shadowSoftness, look.shadowAlpha);
    auto* b = rt->gameObject()->AddComponent<Button>();
    b->targetGraphic = face;
    // An empty function is not added, so a button without an action has no listener to call.
    if (onClick) b->onClick.AddListener(std::move(onClick));
    float left = 0.0f;
    if (icon) {
        const float s = size.y * look.iconSize;
        Img(Node("Icon", rt, {0, 0.5f}, {0, 0.5f}, {0, 0.5f}, {s, s}, {size.y * look.iconX, look.iconY}), icon,
            Color::white, Image::Type::Simple, false);
        // With a height of 100 and the default look, the icon is 50 wide and starts at 30, so left
        // = 30 + 50 * 0.8 = 70. Without an icon left stays 0 and the caption has the full width.
        left = size.y * look.iconX + s * look.iconClear;
    }
    // Narrowing by left and shifting by half of it clears the left side only: in a button 300 wide
    // with left = 70 and no trim, the caption is 230 wide and runs from 70 to 300. captionShrink
    // works the same way on the height and clears the low-y side.
    RectTransform* trt =
        Node("Label", rt, {0, 0}, {1, 1}, {0.5f, 0.5f}, {-left - look.captionTrim, -look.captionShrink},
             {left * 0.5f, look.captionShrink * 0.5f});
    // A custom maker must return a Text, because the outline and shadow are attached to it.
    // look.richText reaches only the plain Label.
    Text* t = look.caption ? look.caption(trt, caption, fontSize, Color::white)
                           : Label(trt, caption, fontSize, Color::white, TextAnchor::MiddleCenter, FontStyle::Bold,
                                   look.richText);
    if (look.outline.a > 0.0f) TextOutline(t, look.outline, look.outlineWidth);
    TextShadow(t, look.shadow, look.shadowOffset);
    return b;
}

} // namespace engine::uikit
