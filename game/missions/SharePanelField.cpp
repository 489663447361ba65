/*
 * Passes a row's values to the base Fill with ScorePanel's place limit, so both league boxes
 * follow the same setting.
 */
#include "game/missions/SharePanelField.h"

#include "engine/core/Reflect.h"
#include "game/missions/ScorePanel.h"

ENGINE_REGISTER(SharePanelField);

void SharePanelField::Reflect(engine::ClassBuilder<engine::Component>&) {}

void SharePanelField::SetScore(int place, const std::string& score, const std::string& nickName, bool own, bool last) {
    Fill(place, score, nickName, own, last, ScorePanel::maxShowPlace);
}
