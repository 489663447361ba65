/*
 * Shows the player's name, colour and trophies and leads the buttons to a race, the tutorial or a
 * pop-up. Update refreshes the player's data every frame, while the room size text is rewritten
 * only on awake and when SetRoomSize changes it. Hiding takes two steps: the animator's flag drops
 * at once, and _hide switches the object off after kHideTime. Show and Hide both cancel a pending
 * _hide first.
 */
#include "game/menus/CharacterMenu.h"

#include "engine/anim/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/core/Reflect.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/foundation/PopUpController.h"
#include "game/menus/PopUpSettings.h"
#include "game/missions/MTaskController.h"
#include "game/missions/ScorePanel.h"
#include "game/multiplayer/PhotonController.h"
#include "game/profile/PlayerInfo.h"
#include "game/race/GameController.h"

#include <string>

ENGINE_REGISTER(CharacterMenu);

void CharacterMenu::Reflect(engine::ClassBuilder<engine::Component>& b) {
    b.Field("roomSizeText", &CharacterMenu::roomSizeText)
        .Field("trophytext", &CharacterMenu::trophytext)
        .Field("playerNameText", &CharacterMenu::playerNameText)
        .Field("playerColor", &CharacterMenu::playerColor)
        .Field("scorePanel", &CharacterMenu::scorePanel);
    b.Method("OnPlayPress", &CharacterMenu::OnPlayPress)
        .Method("OnPlayWithFriendsPress", &CharacterMenu::OnPlayWithFriendsPress)
        .Method("SetRoomSize", &CharacterMenu::SetRoomSize)
        .Method("ShowPlayerPopUp", &CharacterMenu::ShowPlayerPopUp)
        .Method("ShowDaylyPopUp", &CharacterMenu::ShowDaylyPopUp)
        .Method("_hide", &CharacterMenu::_hide)
        .Method("OnTutorialPress", &CharacterMenu::OnTutorialPress);
}

void CharacterMenu::OnAwake() {
    myAnimator = GetComponent<engine::Animator>();
    WriteRoomSize();
}

void CharacterMenu::WriteRoomSize() {
    const int size = PlayerInfo::IsExist() ? PlayerInfo::Instance()->roomSize : 0;
    if (roomSizeText) roomSizeText->SetText("Players\n" + std::to_string(size));
}

void CharacterMenu::Update() {
    // Without the controller the name and colour keep what they last showed.
    if (PhotonController::IsExist()) {
        const PhotonLobbyData& data = PhotonController::Instance()->photonLobbyData;
        // Shown as plain text: a typed name carries no markup.
        if (playerNameText) {
            playerNameText->supportRichText = false;
            playerNameText->SetText(data.userNameText);
        }
        if (playerColor) playerColor->color = data.color;
    }
    if (trophytext && PlayerInfo::IsExist()) trophytext->SetText(PlayerInfo::Instance()->trophy.ToString());
}

void CharacterMenu::OnPlayPress() {
    MTaskController::Instance()->ReplaceCompletedChallanges();
    // While the tutorial is on (a new player, or the settings' switch turned it on), PLAY runs it first.
    if (engine::PlayerPrefs::GetInt(PopUpSettings::kTutorialKey, 0) == 0) {
        // This also sets the key to 1, so the next PLAY goes on to the race. A key never written
        // reads as 0 and counts as a new player.
        OnTutorialPress();
        return;
    }
    GameController::Instance()->ConnectToLvl(true);
}

void CharacterMenu::OnTutorialPress() {
    // Once run, the tutorial is off, as the settings' switch then shows.
    engine::PlayerPrefs::SetInt(PopUpSettings::kTutorialKey, 1);
    if (GameController* game = GameController::Instance()) game->ConnectTotutorial();
}

void CharacterMenu::OnPlayWithFriendsPress() {
    MTaskController::Instance()->ReplaceCompletedChallanges();
    if (PopUpController::IsExist()) PopUpController::Instance()->ShowPopUp("CreateRoom", true);
}

void CharacterMenu::SetRoomSize() {
    if (!PlayerInfo::IsExist()) return;
    PlayerInfo* player = PlayerInfo::Instance();
    player->roomSize = static_cast<uint8_t>(player->roomSize + 1);
    // The size goes round: with a maximum of 4, a 3 becomes 4 and then 0. The test is for above
    // the maximum, so the maximum itself can be chosen.
    if (player->roomSize > player->maxRoomSize) player->roomSize = 0;
    WriteRoomSize();
}

void CharacterMenu::ShowPlayerPopUp() {
    if (PopUpController::IsExist()) PopUpController::Instance()->ShowPopUp("PlayerSetting", true);
}

void CharacterMenu::ShowDaylyPopUp() {
    if (PopUpController::IsExist()) PopUpController::Instance()->ShowPopUp("DailyPopUp", true);
}

void CharacterMenu::Show() {
    // Otherwise a _hide left from a recent Hide would switch off the menu just shown.
    CancelInvoke("_hide");
    isShow_ = true;
    gameObject()->SetActive(true);
    if (myAnimator) myAnimator->SetBool("Show", true);
}

void CharacterMenu::Hide() {
    // A second Hide restarts the wait instead of leaving two calls pending.
    CancelInvoke("_hide");
    Invoke("_hide", kHideTime);
    // False from this moment, though the object stays active until _hide runs, which leaves time
    // for the closing animation.
    isShow_ = false;
    if (myAnimator) myAnimator->SetBool("Show", false);
}

void CharacterMenu::_hide() { gameObject()->SetActive(false); }
