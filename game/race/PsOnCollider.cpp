/*
 * Answers a racer's touch with a timed effect copy and a sound, each skipped on its own when its
 * link is unset.
 */
#include "game/race/PsOnCollider.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/Instantiate.h"
#include "engine/core/Reflect.h"
#include "engine/physics/Collider2D.h"
#include "game/race/PSelfDestroy.h"
#include "game/race/PlayerTag.h"

ENGINE_REGISTER(PsOnCollider);

void PsOnCollider::Reflect(engine::ClassBuilder<engine::Component>& b) {
    b.Field("pss", &PsOnCollider::pss).Field("sound", &PsOnCollider::sound);
}

void PsOnCollider::OnTriggerEnter2D(engine::Collider2D* other) {
    if (!PlayerTag::Matches(other->gameObject(), PLAYER)) return;
    // Each touch makes its own copy, so bursts can overlap. The removal timer starts only when
    // ToDestroy is called on the copy.
    if (PSelfDestroy* prefab = pss.get()) {
        // Under this object, keeping the template's own local placement.
        if (PSelfDestroy* burst = engine::Instantiate(prefab, transform(), false)) burst->ToDestroy(DELAY);
    }
    if (engine::AudioSource* source = sound.get()) source->Play();
}
