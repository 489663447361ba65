/*
 * Turns a jump-start event into a mission count if the stored racer is on a liana then.
 */
#include "game/missions/AboveLianaSender.h"

#include "engine/core/Reflect.h"
#include "game/racers/CharAvatar.h"

ENGINE_REGISTER(AboveLianaSender);

void AboveLianaSender::onJumpStart(int) {
    CharAvatar* racer = avatar.get();
    if (racer && racer->isOnLiana) Send();
}
