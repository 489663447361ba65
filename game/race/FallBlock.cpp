/*
 * Shares one falling block between clients through state messages. A touch by a racer driven here
 * sends SHOOT, and ReciveSyncState starts the fall when that state arrives. Shoot then queues
 * InitFallBlock, which sends NONE after kRearmDelay, and its receipt clears isTrigered for the
 * next touch.
 */
#include "game/race/FallBlock.h"

#include "engine/anim/Animation.h"
#include "engine/core/GameObject.h"
#include "engine/core/Reflect.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider2D.h"
#include "game/racers/CharAvatar.h"
#include "game/racers/CharSuppColliderData.h"

ENGINE_REGISTER(FallBlock);

void FallBlock::Reflect(engine::ClassBuilder<engine::Component>& b) {
    b.Field("fallBlock", &FallBlock::fallBlock);
    b.Method("InitFallBlock", &FallBlock::InitFallBlock);
}

void FallBlock::OnStart() {
    if (engine::Transform* part = fallBlock.get())
        fallBlockAnim = part->gameObject()->GetComponent<engine::Animation>();
    if (engine::Animation* anim = fallBlockAnim.get()) anim->Stop();
}

void FallBlock::OnTriggerEnter2D(engine::Collider2D* other) {
    if (isTrigered || !other) return;
    const auto* data = other->gameObject()->GetComponent<CharSuppColliderData>();
    const CharAvatar* racer = data ? data->myCharAvatar.get() : nullptr;
    // The check for the driving client keeps the others, which see the same touch, from reporting
    // it as well.
    if (racer && racer->IsDrivenHere()) SetState(static_cast<int>(STATE::SHOOT));
}

void FallBlock::ReciveSyncState(int nextState) {
    // A repeated state is ignored, so a second NONE for the same fall has no effect.
    if (nextState != state) {
        if (nextState == static_cast<int>(STATE::SHOOT))
            Shoot();
        else if (nextState == static_cast<int>(STATE::NONE))
            isTrigered = false;
    }
    state = nextState;
}

void FallBlock::Shoot() {
    if (isTrigered) return;
    isTrigered = true;
    if (engine::Animation* anim = fallBlockAnim.get()) {
        // Rewound so that a later fall plays from its beginning.
        anim->Rewind();
        anim->Play();
    }
    Invoke("InitFallBlock", kRearmDelay);
}

void FallBlock::InitFallBlock() { SetState(static_cast<int>(STATE::NONE)); }
