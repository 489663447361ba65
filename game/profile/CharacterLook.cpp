/*
 * Ties the look's colours and proportions to the field names under which they are reflected; it
 * has no other behaviour.
 */
#include "game/profile/CharacterLook.h"

#include "engine/core/Reflect.h"

ENGINE_REGISTER(CharacterLook);

void CharacterLook::Reflect(engine::ClassBuilder<engine::Component>& b) {
    b.Field("skinColor", &CharacterLook::skinColor)
        .Field("bodyColor", &CharacterLook::bodyColor)
        .Field("hairColor", &CharacterLook::hairColor)
        .Field("height", &CharacterLook::height)
        .Field("headScale", &CharacterLook::headScale);
}
