/*
 * Adds a shield check to the tutorial zone: the hint on entry still comes from TutorArea, while
 * contact inside the zone clears the listed objects.
 */
#include "game/race/TutorAreaWithDisabler.h"

#include "engine/core/GameObject.h"
#include "engine/core/Reflect.h"
#include "engine/physics/Collider2D.h"
#include "game/racers/CharAvatar.h"
#include "game/racers/abilities/AbilitySpawnerPreDefine.h"

ENGINE_REGISTER(TutorAreaWithDisabler);

void TutorAreaWithDisabler::Reflect(engine::ClassBuilder<engine::Component>& b) {
    b.Field("disabls", &TutorAreaWithDisabler::disabls);
}

// Checked during contact, not at entry, so a shield raised inside the zone counts too. It can run
// many times over the same list, which is why missing targets and those already being destroyed
// are skipped.
void TutorAreaWithDisabler::OnTriggerStay2D(engine::Collider2D* other) {
    engine::GameObject* go = other->gameObject();
    if (!IsHintTaker(go)) return;
    const CharAvatar* racer = go->GetComponent<CharAvatar>();
    if (!racer || !racer->IsShielded()) return;
    for (const engine::Ref<engine::GameObject>& ref : disabls) {
        engine::GameObject* target = ref.get();
        if (!target || target->IsDestroyPending()) continue;
        // A fixed ability pick-up stays, handed to the bots; anything else goes.
        if (auto* pickUp = target->GetComponent<AbilitySpawnerPreDefine>()) {
            pickUp->caUsedByBots = true;
            continue;
        }
        engine::Object::Destroy(target);
    }
}
