/*
 * Scales a portal from nothing, closing a tenth of the gap to maxScale per Update while fading in
 * and keeping 80% of its size per Update while fading out.
 */
#include "game/racers/MorphPortal.h"

#include "engine/core/Reflect.h"
#include "engine/core/Transform.h"

ENGINE_REGISTER(MorphPortal);

void MorphPortal::Reflect(engine::ClassBuilder<engine::Component>& b) { b.Field("maxScale", &MorphPortal::maxScale); }

void MorphPortal::Awake() { transform()->SetLocalScale({0.0f, 0.0f, 0.0f}); }

void MorphPortal::Update() {
    const engine::Vector3 s = transform()->localScale();
    if (isFadeIn)
        transform()->SetLocalScale(s + (maxScale - s) * 0.1f);
    else if (isFadeOut)
        transform()->SetLocalScale(s * 0.8f);
}
