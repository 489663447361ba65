#include "game/racers/CharAvatar.h"

#include "engine/core/Reflect.h"
#include "game/racers/CharMesh.h"

ENGINE_REGISTER(CharAvatar);

void CharAvatar::Reflect(engine::ClassBuilder<engine::Component>& b) {
    b.Field("speed", &CharAvatar::speed).Field("charMesh", &CharAvatar::charMesh);
}
