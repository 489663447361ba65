/*
 * Gives the block its finish: a reference already set is kept, otherwise one is looked for among
 * the block's children.
 */
#include "game/race/FinishBlock.h"

#include "engine/core/GameObject.h"
#include "engine/core/Reflect.h"
#include "game/race/Finish.h"

ENGINE_REGISTER(FinishBlock);

void FinishBlock::Reflect(engine::ClassBuilder<engine::Component>& b) { b.Field("finish", &FinishBlock::finish); }

void FinishBlock::Awake() {
    RoadBlock::Awake();
    if (!finish) finish = gameObject()->GetComponentInChildren<Finish>(true);
}
