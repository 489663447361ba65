/*
 * Leaves the building to Platform and adds only the reflected coinLevel field.
 */
#include "game/race/CoinChunk.h"

#include "engine/core/Reflect.h"

ENGINE_REGISTER(CoinChunk);

void CoinChunk::Reflect(engine::ClassBuilder<engine::Component>& b) { b.Field("coinLevel", &CoinChunk::coinLevel); }

void CoinChunk::Build(bool isAutoDestroy) { Platform::Build(isAutoDestroy); }
