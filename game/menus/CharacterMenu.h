#pragma once

#include "game/menus/SlideMainMenu.h"

namespace engine {
class Animator;
class Image;
class Text;
} // namespace engine
class ScorePanel;

// The play screen: the player's lobby name, colour and trophies; a random race, a friends' room, the
// player's name dialog, the room size of random races, the daily reward and the league box.
class CharacterMenu : public SlideMainMenu {
    ENGINE_CLASS(CharacterMenu, SlideMainMenu)

public:
    static constexpr float kHideTime = 0.575f;

    engine::Ref<engine::Text> roomSizeText, trophytext, playerNameText;
    engine::Ref<engine::Image> playerColor;
    engine::Ref<ScorePanel> scorePanel; // the league box; the end screen reloads it on the way back
    engine::Ref<engine::Animator> myAnimator;

    void OnAwake() override;
    void Update() override;
    void Show() override;
    void Hide() override;

    void OnPlayPress();
    // The tutorial race, offline against bots, for a player who wants to learn the controls again.
    void OnTutorialPress();
    void OnPlayWithFriendsPress();
    void SetRoomSize();
    void ShowPlayerPopUp();
    void ShowDaylyPopUp();
    void _hide();

    static void Reflect(engine::ClassBuilder<engine::Component>& b);

private:
    void WriteRoomSize();
};
