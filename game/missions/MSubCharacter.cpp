/*
 * Asks AvatarController for the name under the truncated sub value, 2.0 asking for avatar 2.
 */
#include "game/missions/MSubCharacter.h"

#include "engine/core/Numbers.h"
#include "engine/core/Reflect.h"
#include "game/profile/AvatarController.h"

ENGINE_REGISTER(MSubCharacter);

std::string MSubCharacter::ConvertVToStr(float v) {
    return AvatarController::Main()->GenAvatarName(engine::TruncToInt(v));
}
