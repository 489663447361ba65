#pragma once

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/services/GameServices.h"
#include "game/missions/SharePanelField.h"

#include <memory>
#include <string>
#include <vector>

namespace engine {
class RectTransform;
class Text;
class Transform;
} // namespace engine

// The share screen's league box: the weekly top five of the player's league board with the board's own
// ranks, the player put into the last loaded row when not among them; an error panel when signed out.
class SharePanel : public engine::Component {
    ENGINE_CLASS(SharePanel, engine::Component)

public:
    static inline int maxShowPlace = 4;

    std::string connectErrorText;
    engine::Ref<engine::RectTransform> userPanel, errorPanel;
    engine::Ref<engine::Text> errorTxt;
    std::vector<engine::Ref<SharePanelField>> panels;
    bool wasLogIn = false;
    bool showLeaderBoard = true;
    int prevLvl = -1;

    static SharePanel* Build(engine::Transform* parent, engine::Vector2 pos = {});

    void Start() override;
    void Update() override;
    void LoadLeaderBoard();
    void Connect();
    void SellectLeaderBordShow();
    void DidLoadLeaderboard(std::shared_ptr<engine::GameServices::Leaderboard> lb, bool result);
    void LoadUser(std::shared_ptr<engine::GameServices::Leaderboard> lb);
    static const engine::GameServices::UserProfile*
    FindUser(const std::vector<engine::GameServices::UserProfile>& users, const std::string& userID);

    static void Reflect(engine::ClassBuilder<engine::Component>& b);

private:
    void Fill(const engine::GameServices::Leaderboard& lb, const std::vector<engine::GameServices::UserProfile>& users);
    bool loadAsked_ = false;
    bool started_ = false;
};
