#pragma once

#include "game/missions/LeaderboardRow.h"

// A row of the character menu's league box; it remembers its place and whether it is the player's own.
class ScorePanelField : public LeaderboardRow {
    ENGINE_CLASS(ScorePanelField, LeaderboardRow)

public:
    bool isLocal = false;
    int place = 0;

    void SetScore(int place, const std::string& score, const std::string& nickName, bool isLocal, bool last);
    static void Reflect(engine::ClassBuilder<engine::Component>& b);
};
