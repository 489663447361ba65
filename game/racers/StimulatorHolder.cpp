/*
 * Registers a component that does no work of its own and publishes its three BotStimulator
 * references by name for reflection.
 */
#include "game/racers/StimulatorHolder.h"

#include "engine/core/Reflect.h"
#include "game/racers/BotStimulator.h"

ENGINE_REGISTER(StimulatorHolder);

void StimulatorHolder::Reflect(engine::ClassBuilder<engine::Component>& b) {
    b.Field("topStimulator", &StimulatorHolder::topStimulator)
        .Field("centerStimulator", &StimulatorHolder::centerStimulator)
        .Field("bottomStimulator", &StimulatorHolder::bottomStimulator);
}
