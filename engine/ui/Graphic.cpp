/*
 * Keeps a graphic's fading tint and builds its default shape, a plain white quad over its
 * rectangle. A cross fade stores the two end colours and a duration, and Update then adds the
 * elapsed time and moves the tint between them. A fade asked for while another runs takes over
 * from the tint reached so far, so the colour does not jump.
 */
#include "engine/ui/Graphic.h"

#include "engine/core/GameObject.h"
#include "engine/core/Reflect.h"
#include "engine/core/Time.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"

namespace engine {

ENGINE_REGISTER(Graphic);

void Graphic::Reflect(ClassBuilder<Component>& b) {
    b.Field("color", &Graphic::color)
        .Field("raycastTarget", &Graphic::raycastTarget)
        .Field("material", &Graphic::material);
}

RectTransform* Graphic::rectTransform() const { return dynamic_cast<RectTransform*>(transform()); }

Canvas* Graphic::canvas() const {
    for (Transform* t = transform(); t; t = t->parent())
        if (Canvas* c = t->gameObject()->GetComponent<Canvas>(); c && c->enabled()) return c;
    return nullptr;
}

void Graphic::CrossFadeColor(Color target, float duration, bool ignoreTimeScale, bool useAlpha) {
    // The alpha reached so far is kept, so a colour-only fade that interrupts an alpha fade stops
    // the alpha where it is.
    if (!useAlpha) target.a = tint_.a;
    if (duration <= 0.0f) {
        tint_ = target;
        fading_ = false;
        return;
    }
    fadeFrom_ = tint_;
    fadeTo_ = target;
    fadeElapsed_ = 0.0f;
    fadeDuration_ = duration;
    fadeIgnoreTimeScale_ = ignoreTimeScale;
    fading_ = true;
}

void Graphic::CrossFadeAlpha(float alpha, float duration, bool ignoreTimeScale) {
    CrossFadeColor(tint_.WithAlpha(alpha), duration, ignoreTimeScale, true);
}

void Graphic::Update() {
    if (!fading_) return;
    fadeElapsed_ += fadeIgnoreTimeScale_ ? Time::unscaledDeltaTime() : Time::deltaTime();
    // The duration is above zero here, since CrossFadeColor applies anything shorter at once
    // without starting a fade. 0.1 s into a 0.4 s fade gives t = 0.25.
    const float t = fadeElapsed_ / fadeDuration_;
    if (t >= 1.0f) {
        tint_ = fadeTo_;
        fading_ = false;
    } else {
        tint_ = Color::Lerp(fadeFrom_, fadeTo_, t);
    }
}

void Graphic::PopulateMesh(UIMesh& mesh, const MeshContext&) {
    const RectTransform* rt = rectTransform();
    if (!rt) return;
    const Rect r = rt->rect();
    Geometry& g = mesh.Begin(nullptr);
    const Color c = Color::white;
    const int a = g.Add(Vector2(r.xMin(), r.yMin()), c), b = g.Add(Vector2(r.xMax(), r.yMin()), c);
    const int d = g.Add(Vector2(r.xMax(), r.yMax()), c), e = g.Add(Vector2(r.xMin(), r.yMax()), c);
    g.Triangle(a, b, d);
    g.Triangle(a, d, e);
}

} // namespace engine
