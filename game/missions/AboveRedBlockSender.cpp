/*
 * Sends a count straight from the trigger callback when the local racer, in state RUN or RESURECT,
 * touches a FallRock block that is not among the last two counted.
 */
#include "game/missions/AboveRedBlockSender.h"

#include "engine/core/Reflect.h"
#include "engine/physics/Collider2D.h"
#include "game/racers/CharAvatar.h"

ENGINE_REGISTER(AboveRedBlockSender);

void AboveRedBlockSender::CollideMe(engine::Collider2D* other) {
    const std::string* name = ObstacleNameOf(other);
    if (!name || *name != "FallRock") return;
    CharAvatar* local = LocalRacer();
    if (!local) return;
    engine::GameObject* block = other->gameObject();
    // Stay callbacks repeat during contact, so remembered blocks are ignored. After A, B and C,
    // only B and C are remembered and A can count again.
    if (block == lastRedBlock.get() || block == lastRedBlock2.get()) return;
    using State = CharAvatar::CharacterState;
    // Tested before the block is remembered, so a touch in another state does not use the block
    // up.
    if (local->characterState != State::RUN && local->characterState != State::RESURECT) return;
    lastRedBlock2 = lastRedBlock;
    lastRedBlock = block;
    Send();
}
