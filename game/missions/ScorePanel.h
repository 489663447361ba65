#pragma once

#include "engine/core/Color.h"
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/services/GameServices.h"
#include "game/missions/ScorePanelField.h"

#include <array>
#include <string>
#include <vector>

namespace engine {
class Image;
class RectTransform;
class Text;
class Transform;
} // namespace engine

// The character menu's league box: a header in the colour of the player's league, the weekly top four
// of that league's board and the player's own row, or an error panel with a connect button when the
// player is not signed in. Shown from the second race on, or by its toggle (the header).
class ScorePanel : public engine::Component {
    ENGINE_CLASS(ScorePanel, engine::Component)

public:
    static inline int maxShowPlace = 4;
    // The box's size open, and folded to its header.
    static constexpr float kWidth = 460, kOpenHeight = 406, kClosedHeight = 84;

    engine::Ref<ScorePanelField> scorePanelField;
    std::string connectErrorText;
    engine::Ref<engine::RectTransform> userPanel, errorPanel;
    engine::Ref<engine::Image> header;
    engine::Ref<engine::Text> headerTxt, errorTxt;
    std::array<engine::Color, 4> leagueColors;
    std::array<std::string, 4> leagueNames{"LEAGUE_BRONZE", "LEAGUE_SILVER", "LEAGUE_GOLDEN", "LEAGUE_DIAMOND"};
    std::array<std::string, 4> loclaleagueNames = leagueNames;
    std::vector<engine::Ref<ScorePanelField>> panels;
    bool wasLogIn = false;
    bool showLeaderBoard = true;
    int prevLvl = -1;

    // The box in the game's look under parent (a canvas or a menu), at pos from its centre.
    static ScorePanel* Build(engine::Transform* parent, engine::Vector2 pos = {});

    void Start() override;
    void Update() override;
    void LoadLeaderBoard();
    void Connect();
    void SellectLeaderBordShow();
    void LoadScores(const std::string& title, const std::vector<std::string>& userIds,
                    const std::vector<engine::GameServices::Score>& scores,
                    const engine::GameServices::Score& localUserScore);
    static const engine::GameServices::UserProfile*
    FindUser(const std::vector<engine::GameServices::UserProfile>& users, const std::string& userID);

    static void Reflect(engine::ClassBuilder<engine::Component>& b);

private:
    void Fill(const std::vector<engine::GameServices::UserProfile>& users,
              const std::vector<engine::GameServices::Score>& scores, const engine::GameServices::Score& own);
    static constexpr const char* kRaceKey = "Race"; // races started (plain store)
    bool reloadAsked_ = false;
    bool started_ = false;
    int racesSeen_ = 0;
};
