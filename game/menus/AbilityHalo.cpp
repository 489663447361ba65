/*
 * Each frame turns the object and sizes it from startSize, then picks full or zero opacity. Play
 * and Stop only flip a flag, which LateUpdate reads.
 */
#include "game/menus/AbilityHalo.h"

#include "engine/core/GameObject.h"
#include "engine/core/Reflect.h"
#include "engine/core/Time.h"
#include "engine/ui/CanvasGroup.h"

#include <algorithm>

ENGINE_REGISTER(AbilityHalo);

void AbilityHalo::Reflect(engine::ClassBuilder<engine::Component>& b) {
    b.Field("startSize", &AbilityHalo::startSize)
        .Field("sizeToScale", &AbilityHalo::sizeToScale)
        .Field("spin", &AbilityHalo::spin);
}

void AbilityHalo::LateUpdate() {
    // Unscaled time keeps it turning while the game's time scale is zero.
    angle_ += engine::Time::unscaledDeltaTime() * spin;
    if (angle_ > 360.0f) angle_ -= 360.0f;
    // A negative start size counts as zero, so the image is never mirrored; a size of 10 at 0.24
    // gives scale 2.4.
    const float s = std::max(0.0f, startSize) * sizeToScale;
    transform()->SetLocalScale({s, s, 1.0f});
    transform()->SetLocalEulerAngles({0.0f, 0.0f, angle_});
    // A stopped halo still shows while it shrinks, as a particle system's last particles do.
    if (auto* group = GetComponent<engine::CanvasGroup>()) group->alpha = playing_ || startSize >= 0.5f ? 1.0f : 0.0f;
}
