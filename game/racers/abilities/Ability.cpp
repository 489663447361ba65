#include "game/racers/abilities/Ability.h"

#include "engine/core/Reflect.h"
#include "game/racers/CharAvatar.h"

ENGINE_REGISTER(Ability);

void Ability::Reflect(engine::ClassBuilder<engine::Component>& b) {
    b.Field("isKill", &Ability::isKill);
    b.Field("placePreferred", &Ability::placePreferred);
    b.Field("sizeMulSync", &Ability::sizeMulSync);
    b.Field("endblinkDuration", &Ability::endblinkDuration);
    b.Field("blinkPeriodMul", &Ability::blinkPeriodMul);
    b.Field("startVolume", &Ability::startVolume);
}

// The shared behaviour of the kinds comes with the ability framework; until then a base ability does nothing.
void Ability::blinking(float, float) {}
void Ability::OnStart() {}
void Ability::PlaySound(int) {}
void Ability::HideAbility() {}
void Ability::ShowAbility() {}
void Ability::MakeAction() {}
void Ability::BaseUpdate() {}
void Ability::DestroyMe() {}
void Ability::ReciveSyncCustom(int, const engine::ValueList&) {}
void Ability::ReciveSyncStart(engine::Vector3) {}
void Ability::ReciveSyncEnd(engine::Vector3, int, int) {}
