#pragma once

#include <cstdint>

// The race events, raised reliably through the room service.
enum class EventCode : uint8_t {
    START_LEVEL = 0,  // int array: 7 seeds, then two zeros per racer; from the master to all
    END_TIME = 1,     // none: a racer entered a finish rail; to all
    FINISH_LEVEL = 2, // [photonID, souls, gems, kills, deaths, time]: from the racer's driver to all
    RUN_END = 3,      // boxed photonID: a racer entered FINISH; to the master, which ignores it
};
