/*
 * Registers the component and reflects its racer reference, so a template can fill it by name.
 */
#include "game/racers/CharSuppColliderData.h"

#include "engine/core/Reflect.h"
#include "game/racers/CharAvatar.h"

ENGINE_REGISTER(CharSuppColliderData);

void CharSuppColliderData::Reflect(engine::ClassBuilder<engine::Component>& b) {
    b.Field("myCharAvatar", &CharSuppColliderData::myCharAvatar);
}
