/*
 * Fixes the generic object pool to kill-feed lines, with no fields of its own to reflect.
 */
#pragma once

#include "game/foundation/PoolObject.h"
#include "game/menus/KillingStatusText.h"

// The kill feed's reusable lines.
class KillingStatusTextPool : public Pools::PoolObject<KillingStatusText> {
    ENGINE_CLASS(KillingStatusTextPool, Pools::PoolObject<KillingStatusText>)

public:
    static void Reflect(engine::ClassBuilder<engine::Component>&) {}
};
