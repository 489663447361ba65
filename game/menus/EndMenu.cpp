/*
 * Runs the screen after a race as a chain of timed calls and leads out of it. Show docks the level
 * pop-up, counts towards the next interstitial and schedules _delayUpdateWithAnim, which starts
 * the replay and in turn schedules showbtn. Update moves the next-run button every frame according
 * to showNextRun and buttonDue_. ToLobby starts another race, while MainMenu asks first and then
 * leaves through ToMainMenuNoCheck.
 */
#include "game/menus/EndMenu.h"

#include "engine/core/GameObject.h"
#include "engine/core/Reflect.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/ui/RectTransform.h"
#include "game/ads/AdvertisementsController.h"
#include "game/foundation/PopUpController.h"
#include "game/foundation/SmartLogger.h"
#include "game/menus/CharacterMenu.h"
#include "game/menus/GUIController.h"
#include "game/menus/MainMenu.h"
#include "game/missions/MTaskController.h"
#include "game/missions/PopUpLevelSetting.h"
#include "game/missions/PopUpLvlCompleted.h"
#include "game/missions/ScorePanel.h"
#include "game/multiplayer/PhotonController.h"
#include "game/profile/PlayerInfo.h"
#include "game/race/GameController.h"

ENGINE_REGISTER(EndMenu);

namespace {
constexpr engine::Vector2 kButtonDown{0, -100};
constexpr engine::Vector2 kButtonUp{0, 35};
} // namespace

void EndMenu::Reflect(engine::ClassBuilder<engine::Component>& b) {
    b.Field("nextRun", &EndMenu::nextRun).Field("challangeHolder", &EndMenu::challangeHolder);
    b.Method("ToLobby", &EndMenu::ToLobby)
        .Method("MainMenu", &EndMenu::MainMenu)
        .Method("ToMainMenuNoCheck", &EndMenu::ToMainMenuNoCheck)
        .Method("ShowCommercial", &EndMenu::ShowCommercial)
        .Method("_delayUpdateWithAnim", &EndMenu::_delayUpdateWithAnim)
        .Method("showcom", &EndMenu::showcom)
        .Method("showbtn", &EndMenu::showbtn);
}

int EndMenu::IntervalForRaces(int races) { return races < 3 ? 0 : races < 8 ? 1 : 2; }

void EndMenu::OnAwake() {
    // The saved count continues across sessions; with nothing saved it starts at 0, not at the
    // field's initial 2.
    counter = engine::PlayerPrefs::GetInt(kCounterKey, 0);
    showInterstEvery = IntervalForRaces(engine::PlayerPrefs::GetInt(GameController::kRaceKey, 0));
}

void EndMenu::Show() {
    AbstractMenu::Show();
    commercialShowStatus = 0;
    showNextRun = false;
    buttonDue_ = false;
    // Placed at once instead of sliding, so the button never shows in the raised position it had
    // at the end of the last showing.
    if (nextRun) nextRun->SetAnchoredPosition(kButtonDown);

    PopUp* popUp =
        PopUpController::IsExist() ? PopUpController::Instance()->ShowPopUp(PopUpLevelSetting::kName, true) : nullptr;
    challangePopUp = dynamic_cast<PopUpLevelSetting*>(popUp);
    if (!challangePopUp) {
        // A pop-up of another type was opened under this name; it is closed so that it does not
        // stay over the screen.
        if (popUp) popUp->ForceClose();
        SmartLogger::LogError("EndMenu: no level pop-up to dock");
        return;
    }
    GUIController* gui = GUIController::IsExist() ? GUIController::Instance() : nullptr;
    challangePopUp->FixPos(challangeHolder ? challangeHolder.get() : transform(), gui ? gui->guiCamera.get() : nullptr);
    // Drops a call still pending from an earlier showing, which would otherwise start this replay
    // too soon.
    CancelInvoke("_delayUpdateWithAnim");
    Invoke("_delayUpdateWithAnim", kReplayDelay);

    if (challangePopUp) {
        counter += 1;
        // With an interval of 2 and a count of 0, the first two showings reach 1 and 2, and the
        // third reaches 3 and asks for an ad. From then on the interval is 1, so every second
        // showing asks. Only the count is saved; OnAwake works out the interval anew.
        if (counter > showInterstEvery) {
            counter = 0;
            showInterstEvery = 1;
            AskInterstitial();
        }
        engine::PlayerPrefs::SetInt(kCounterKey, counter);
    }
}

void EndMenu::AskInterstitial() {
    // Not awaited: an ad that cannot show changes nothing here.
    if (AdvertisementsController* ads = AdvertisementsController::Instance()) (void)ads->ShowInterstitial(nullptr);
}

void EndMenu::_delayUpdateWithAnim() {
    if (challangePopUp) challangePopUp->UpdateWithAnim();
    showcom();
    CancelInvoke("showbtn");
    // The button comes later when there are changes to replay: 4.55 + 1.5 seconds after Show,
    // against 4.55 + 0.5 without any.
    Invoke("showbtn", challangePopUp && challangePopUp->IsHaveUpdates() ? 1.5f : 0.5f);
}

void EndMenu::showcom() {
    // Runs only when ShowCommercial has armed it, and moves on to 2, so it asks at most once until
    // Show resets the status.
    if (commercialShowStatus != 1) return;
    commercialShowStatus = 2;
    AskInterstitial();
    SmartLogger::Log("show_cm");
}

void EndMenu::ShowCommercial() {
    // Arming works only from 0; a repeated call, or one after the ad was asked for, changes
    // nothing.
    if (commercialShowStatus == 0) commercialShowStatus = 1;
}

void EndMenu::showbtn() {
    showNextRun = true;
    buttonDue_ = true;
    // The timer may fire after the screen has been switched off; both flags are then taken back.
    if (!isActiveAndEnabled()) showNextRun = buttonDue_ = false;
}

bool EndMenu::LevelUpOnScreen() const {
    // A cached level that differs from the profile's means the pop-up has not yet caught up with
    // the gain.
    const bool levelDiffers =
        challangePopUp && PlayerInfo::IsExist() && challangePopUp->Cachedlevel() != PlayerInfo::Instance()->level();
    return levelDiffers ||
           (PopUpController::IsExist() && PopUpController::Instance()->IsPopUpActive(PopUpLvlCompleted::kName));
}

void EndMenu::Update() {
    // The button waits below while a level-up shows, and comes up once the level pop-up has caught up.
    if (LevelUpOnScreen())
        showNextRun = false;
    else if (buttonDue_)
        showNextRun = true;
    if (!nextRun) return;
    const engine::Vector2 target = showNextRun ? kButtonUp : kButtonDown;
    const engine::Vector2 p = nextRun->anchoredPosition();
    // Covers a tenth of the remaining way per frame: rising from -100 to 35, y goes to -86.5, then
    // -74.35.
    nextRun->SetAnchoredPosition(p + (target - p) * 0.1f);
}

void EndMenu::ToLobby() {
    // A second press, or one after the screen has gone, must not start a second race.
    if (!isShow_) return;
    if (challangePopUp) challangePopUp->ForceClose();
    if (!PopUpController::IsExist()) return;
    PopUpController::Instance()->CloseAll();
    MTaskController* tasks = MTaskController::Instance();
    GUIController* gui = GUIController::Instance();
    GameController* game = GameController::Instance();
    PhotonController* photon = PhotonController::Instance();
    if (!tasks || !gui || !game || !photon) return;
    tasks->OnEndRound();
    gui->ShowMenu(MenuListID::MAIN, true);
    tasks->ReplaceCompletedChallanges();
    if (photon->createCustomRoom) {
        // Kept across the connect call and written back after it, so the next race is again a
        // custom room of the same size.
        const int size = photon->createCustomRoomSize;
        game->ConnectToLvlWithFriends(true);
        photon->createCustomRoom = true;
        photon->createCustomRoomSize = size;
    } else {
        game->ConnectToLvl(true);
    }
    if (PlayerInfo* player = PlayerInfo::Instance()) player->SendNotification();
}

void EndMenu::MainMenu() {
    if (!PopUpController::IsExist()) return;
    if (PopUp* popUp = PopUpController::Instance()->ShowPopUp(kWarningPopUp, true))
        popUp->okBtnCallback = [] {
            if (auto* menu = dynamic_cast<EndMenu*>(AbstractMenu::GetMenu(MenuListID::END))) menu->ToMainMenuNoCheck();
        };
    if (GUIController::IsExist()) GUIController::Instance()->OnWarningPlay();
}

// Each controller is tested separately, so an absent one skips its own step and the rest still
// run.
void EndMenu::ToMainMenuNoCheck() {
    if (challangePopUp) challangePopUp->ForceClose();
    if (MTaskController::IsExist()) MTaskController::Instance()->OnEndRound();
    if (PopUpController::IsExist()) PopUpController::Instance()->CloseAll();
    if (GameController::IsExist()) GameController::Instance()->ToMainMenuForce();
    if (PlayerInfo::IsExist()) PlayerInfo::Instance()->SendNotification();
    // The leading colons are needed because inside this class plain MainMenu names the method, not
    // the type.
    if (::MainMenu* main = AbstractMenu::GetMainMenu(); main && main->characterMenu && main->characterMenu->scorePanel)
        main->characterMenu->scorePanel->LoadLeaderBoard();
}
