#pragma once

#include "engine/core/Component.h"
#include "engine/core/Object.h"

class BotStimulator;

// The root of a bot's sensor set (the "StimulsHolder" template): above, ahead and below the racer.
class StimulatorHolder : public engine::Component {
    ENGINE_CLASS(StimulatorHolder, engine::Component)

public:
    engine::Ref<BotStimulator> topStimulator;
    engine::Ref<BotStimulator> centerStimulator;
    engine::Ref<BotStimulator> bottomStimulator;

    static void Reflect(engine::ClassBuilder<engine::Component>& b);
};
