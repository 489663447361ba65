#pragma once

#include "game/missions/LeaderboardRow.h"

// A row of the share screen's league box; the box shows and hides the rows itself.
class SharePanelField : public LeaderboardRow {
    ENGINE_CLASS(SharePanelField, LeaderboardRow)

public:
    void SetScore(int place, const std::string& score, const std::string& nickName, bool isLocal, bool last);
    static void Reflect(engine::ClassBuilder<engine::Component>& b);
};
