#include "game/missions/LeaderboardLook.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/MeshEffect.h"
#include "engine/ui/RectTransform.h"

using namespace engine;

namespace LeaderboardLook {

constexpr int kUILayer = 5;

Color Hex(const char* html) {
    Color c;
    Color::TryParseHtml(html, c);
    return c;
}

RectTransform* Node(const char* name, Transform* parent, Vector2 anchorMin, Vector2 anchorMax, Vector2 pivot,
                    Vector2 size, Vector2 pos) {
    auto* go = GameObject::Create(name);
    go->SetLayer(kUILayer);
    auto* rt = go->AddComponent<RectTransform>();
    if (parent) rt->SetParent(parent, false);
    rt->SetAnchors(anchorMin, anchorMax);
    rt->SetPivot(pivot);
    rt->SetSizeDelta(size);
    rt->SetAnchoredPosition(pos);
    return rt;
}

Image* Img(RectTransform* rt, const char* sprite, Color color, Image::Type type, bool raycast) {
    auto* img = rt->gameObject()->AddComponent<Image>();
    img->SetSprite(sprite);
    img->color = color;
    img->type = type;
    img->raycastTarget = raycast;
    return img;
}

Text* Label(RectTransform* rt, const std::string& s, int size, Color color, TextAnchor align, FontStyle style) {
    auto* t = rt->gameObject()->AddComponent<Text>();
    t->supportRichText = false; // names are other players' own texts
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
    s->effectDistance = {0.0f, -distance};
    s->softness = softness;
}

Button* BigButton(Transform* parent, const char* name, Vector2 size, Vector2 pos, Color color, const char* icon,
                  const std::string& caption, int fontSize, std::function<void()> onClick) {
    RectTransform* rt = Node(name, parent, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, size, pos);
    Image* face = Img(rt, "Button", color, Image::Type::Sliced, true);
    SoftShadow(face, 4.0f, 8.0f, 0.3f);
    auto* b = rt->gameObject()->AddComponent<Button>();
    b->targetGraphic = face;
    if (onClick) b->onClick.AddListener(std::move(onClick));
    float left = 0.0f;
    if (icon) {
        const float s = size.y * 0.5f;
        Img(Node("Icon", rt, {0, 0.5f}, {0, 0.5f}, {0, 0.5f}, {s, s}, {size.y * 0.3f, 2}), icon, Color::white,
            Image::Type::Simple);
        left = size.y * 0.3f + s * 0.8f;
    }
    Text* t = Label(Node("Label", rt, {0, 0}, {1, 1}, {0.5f, 0.5f}, {-left, -6}, {left * 0.5f, 3}), caption, fontSize,
                    Color::white);
    auto* shadow = t->gameObject()->AddComponent<Shadow>();
    shadow->effectColor = Color(0, 0, 0, 0.3f);
    shadow->effectDistance = {0, -2};
    return b;
}

} // namespace LeaderboardLook
