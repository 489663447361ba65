/*
 * Remembers a row's place and whether it is the player's, shows the row's object again, then
 * leaves the drawing to Fill with the league box's place limit.
 */
#include "game/missions/ScorePanelField.h"

#include "engine/core/GameObject.h"
#include "engine/core/Reflect.h"
#include "game/missions/ScorePanel.h"

ENGINE_REGISTER(ScorePanelField);

void ScorePanelField::Reflect(engine::ClassBuilder<engine::Component>&) {}

void ScorePanelField::SetScore(int newPlace, const std::string& score, const std::string& nickName, bool own,
                               bool last) {
    place = newPlace;
    isLocal = own;
    gameObject()->SetActive(true);
    Fill(newPlace, score, nickName, own, last, ScorePanel::maxShowPlace);
}
