#include "game/missions/RewardPanel.h"

#include "engine/core/Reflect.h"

ENGINE_REGISTER(RewardPanel);

void RewardPanel::Reflect(engine::ClassBuilder<engine::Component>& b) { b.Field("type", &RewardPanel::type); }
