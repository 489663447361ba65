#pragma once

#include "game/race/FallDownArea.h"

#include <map>
#include <vector>

// A fall area with successive respawn points: each racer's first death here brings it back at point 0,
// the next at point 1, and so on, then at the plain respawn point.
class FallDownAreaResArray : public FallDownArea {
    ENGINE_CLASS(FallDownAreaResArray, FallDownArea)

public:
    std::vector<engine::Ref<engine::Transform>> respawnPointArray;
    // Deaths here by racer id; emptied whenever the area is enabled.
    std::map<int, int> arr;

    void HitObstacle(CharAvatar* charAvatar) override;
    engine::Vector3 GetRespawn(int photonid) override;
    void OnEnable() override;

    static void Reflect(engine::ClassBuilder<engine::Component>& b);
};
