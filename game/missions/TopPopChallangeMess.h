#pragma once

#include "engine/core/Color.h"
#include "game/missions/TopPopMess.h"

#include <memory>
#include <vector>

class IMChallange;
namespace engine {
class Transform;
}

// The challenge toast: the challenge's text, a progress bar with "value / limit" and its star reward. It
// shows only while racing (or in the lobby when canShowinLobby) and ends at once otherwise.
class TopPopChallangeMess : public TopPopMess {
    ENGINE_CLASS(TopPopChallangeMess, TopPopMess)

public:
    bool canShowinLobby = false;
    std::vector<engine::Ref<engine::GameObject>> stars; // one per star count
    engine::Ref<engine::Image> back;
    engine::Ref<engine::Image> fillProgress;
    std::shared_ptr<engine::Sprite> progrBack, compBack, progrStarsSprite, compStarsSprite;
    engine::Color starsColor = engine::Color(1.0f, 1.0f, 1.0f, 0.42f); // faded while running
    engine::Color progrColor = engine::Color(0.18f, 0.2f, 0.31f, 0.96f);
    engine::Color compColor = engine::Color(0.18f, 0.62f, 0.33f, 0.96f);
    std::vector<engine::Ref<engine::Image>> starsImg;

    // The shown challenge, none once the controller dropped it.
    std::shared_ptr<IMChallange> challange() const { return challange_.lock(); }

    void Awake() override;
    void Update() override;
    bool SetData(std::shared_ptr<engine::Sprite> icon, const std::string& text, const std::string& text2,
                 int value) override;
    void _runAnim() override;

    // Builds the toast's look under its rectangle (a template built in data brings its own).
    void BuildLook();
    static void Reflect(engine::ClassBuilder<engine::Component>& b);

private:
    // Whether the game is where a challenge toast may show.
    bool CanShowNow() const;
    void Refresh();
    std::weak_ptr<IMChallange> challange_;
};
