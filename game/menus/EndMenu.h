#pragma once

#include "game/menus/AbstractMenu.h"

namespace engine {
class RectTransform;
class Transform;
} // namespace engine
class PopUpLevelSetting;

// The screen after a race: the score count-up, the level pop-up docked on it replaying what the race
// changed, the league box, and the next-run button that slides in once the replay is done (held down
// while a level-up shows). It paces interstitials by a saved counter and leads to the next race or back.
class EndMenu : public AbstractMenu {
    ENGINE_CLASS(EndMenu, AbstractMenu)

public:
    static constexpr const char* kCounterKey = "ints_counter";
    static constexpr const char* kWarningPopUp = "Warning2";
    static constexpr float kReplayDelay = 4.55f;

    engine::Ref<engine::RectTransform> nextRun;
    engine::Ref<engine::Transform> challangeHolder; // where the level pop-up docks
    engine::Ref<PopUpLevelSetting> challangePopUp;
    int counter = 2;
    int showInterstEvery = 0;
    int commercialShowStatus = 0; // 0 none, 1 armed, 2 shown
    bool showNextRun = false;

    void OnAwake() override;
    void Show() override;
    void Update() override;

    void ToLobby();
    void MainMenu();
    void ToMainMenuNoCheck();
    void ShowCommercial();

    // ---- timed calls by name
    void _delayUpdateWithAnim();
    void showcom();
    void showbtn();

    // The interstitial interval for the races started so far.
    static int IntervalForRaces(int races);

    static void Reflect(engine::ClassBuilder<engine::Component>& b);

private:
    void AskInterstitial();
    // The level pop-up is replaying a level gain: the button waits below.
    bool LevelUpOnScreen() const;
    bool buttonDue_ = false; // showbtn came this showing
};
