/*
 * Fills the inherited panel from the catalogue's bodies: one override gives their count, the other
 * the entry at an index.
 */
#include "game/menus/BodyPanel.h"

#include "engine/core/Reflect.h"
#include "game/profile/SkinController.h"

ENGINE_REGISTER(BodyPanel);

void BodyPanel::Reflect(engine::ClassBuilder<engine::Component>&) {}

int BodyPanel::ItemCount() const { return SkinController::Instance()->FullBodyCount(); }
SkinPartInfo* BodyPanel::Item(int n) const { return SkinController::Instance()->GetBody(n); }
