#pragma once

#include "engine/core/Component.h"
#include "engine/core/Rect.h"

// The current track: its view rectangles, running places, finish places and finish timer.
class Level : public engine::Component {
    ENGINE_CLASS(Level, engine::Component)

public:
    engine::Rect playerViewRect;     // the racers driven on this client, widened by the road's margin
    engine::Rect allPlayersViewRect; // every racer of the roster

    void Awake() override;

    static void Reflect(engine::ClassBuilder<engine::Component>& b);
};
