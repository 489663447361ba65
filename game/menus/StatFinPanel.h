#pragma once

#include "engine/core/Color.h"
#include "engine/core/Component.h"

#include <string>
#include <vector>

namespace engine {
class Image;
class Text;
} // namespace engine

// One row of the finish table beside a racer at the finish: place, kills, deaths and race time; the local
// player's row is larger and lit.
class StatFinPanel : public engine::Component {
    ENGINE_CLASS(StatFinPanel, engine::Component)

public:
    engine::Ref<engine::Text> placeNumber, placeSufix, kills, death, time;
    engine::Ref<engine::Image> glow, plane;
    engine::Color globalColor, localColor, globalTextColor, localTextColor;
    std::vector<engine::Ref<engine::Text>> texts;

    // souls and gems are taken and not shown; place is 1-based.
    void SetFinishData(int souls, int gems, int death, int kills, float timeMilis, bool isLocal, int place);

    // "st", "nd", "rd", "th" for places 1 to 4, none after (and none for a place below 1).
    static std::string PlaceSuffix(int place);

    static void Reflect(engine::ClassBuilder<engine::Component>& b);
};
