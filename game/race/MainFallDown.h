#pragma once

#include "game/race/FallDownArea.h"

// The fall area under the whole road (on the race camera too): catches whatever the others missed.
class MainFallDown : public FallDownArea {
    ENGINE_CLASS(MainFallDown, FallDownArea)

public:
    void HitObstacle(CharAvatar* charAvatar) override;
};
