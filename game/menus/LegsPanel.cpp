/*
 * Points the panel logic inherited from HatPanel at SkinController's legs list, by overriding its
 * count and lookup by index.
 */
#include "game/menus/LegsPanel.h"

#include "engine/core/Reflect.h"
#include "game/profile/SkinController.h"

ENGINE_REGISTER(LegsPanel);

void LegsPanel::Reflect(engine::ClassBuilder<engine::Component>&) {}

int LegsPanel::ItemCount() const { return SkinController::Instance()->FullLegsCount(); }
SkinPartInfo* LegsPanel::Item(int n) const { return SkinController::Instance()->GetLegs(n); }
