// The race screen: the ability roll and use, the counters and place, the finish panel and the way to the
// end screen, the leave question, countdowns and count-ups, the kill feed, hint bubbles and slow motion,
// the score count-up and the finish rows.
#include "tests/menus/RaceScreenFixture.h"

#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RectTransform.h"
#include "game/foundation/PopUp.h"
#include "game/foundation/PopUpController.h"
#include "game/menus/AnimCount.h"
#include "game/menus/FinishPanel.h"
#include "game/menus/GUIController.h"
#include "game/menus/KillingStatusPanel.h"
#include "game/menus/KillingStatusText.h"
#include "game/menus/LobbyMenu.h"
#include "game/menus/ScoreCollectHolder.h"
#include "game/menus/StartCountdown.h"
#include "game/menus/StatFinPanel.h"
#include "game/menus/TutorHinter.h"
#include "game/profile/PlayerInfo.h"
#include "game/racers/RaceScore.h"

using namespace engine;

// Registered so that the engine can create this test ability as a component. It counts its uses in
// the static actions, which UseAbilityGuards compares with its own count.
ENGINE_REGISTER(CountingAbility);

namespace {

// Adds nothing to the fixture, which supplies MakeMenu, Me, Runner, Give, Catalogue and RunUntil;
// it gives these tests their own name and a base for the hint and score fixtures below.
class RaceScreenTest : public RaceScreenFixture {};

TEST_F(RaceScreenTest, RollIndexAvoidsTheLastTwoAndCopesWithSmallCatalogues) {
    struct Case {
        int n, random, prev, prevprev, want;
    };
    // The index starts at the random one and moves up, round the end if needed, to the first that
    // differs from the last two. With 6 abilities, a random 3 and the last two 3 and 4, it goes
    // past both to 5. An index of -1 stands for nothing shown yet.
    const Case cases[] = {
        {6, 4, 4, 2, 5},
        {6, 2, 4, 2, 3},
        {6, 5, 4, 2, 5},
        {6, 3, 3, 4, 5},
        {6, 0, -1, -1, 0},
        // Two abilities: none differs from both of the last two, so not the last one.
        {2, 0, 0, 1, 1},
        {2, 1, 1, 0, 0},
        {2, 1, 0, -1, 1},
        // One ability: it is the only one to show.
        {1, 0, 0, -1, 0},
        {1, 0, 0, 0, 0},
        {0, 0, -1, -1, -1}, // nothing to show
    };
    for (const Case& c : cases)
        EXPECT_EQ(GameMenu::NextRollIndex(c.n, c.random, c.prev, c.prevprev), c.want)
            << "n " << c.n << " random " << c.random << " last " << c.prev << ", " << c.prevprev;
}

// Follows one roll from the pick-up through its ticks to the arrival of the ability, then a roll
// in which nothing arrives, and last a roll with an empty catalogue.
TEST_F(RaceScreenTest, RollTicksUntilTheAbilityArrivesAndNeverRepeatsTheLastTwo) {
    Catalogue(6);
    GameMenu* menu = MakeMenu();
    CharAvatar* me = Me();
    // With a constant 0 the variety comes from the avoiding rule alone: 0, then 1, then 2, then 0
    // again, since by then 0 is no longer one of the last two.
    menu->randomIndex = [](int) { return 0; }; // the worst generator: always the same
    std::vector<int> shown;
    menu->RollAbility();
    Frames(4); // 0.067 s: the roll starts 0.1 s after the pick-up
    EXPECT_LE(menu->rollTime, 0.0f);
    for (int i = 0; i < 60; ++i) {
        const int before = menu->prevID;
        Frames();
        // A tick is noticed by a change of prevID. The second condition takes the first index even
        // if it was already set before this loop began.
        if (menu->prevID != before || (shown.empty() && menu->prevID >= 0)) shown.push_back(menu->prevID);
    }
    // 60 frames are one second, room for about six ticks, so five leave some margin for where the
    // first one falls.
    ASSERT_GE(shown.size(), 5u) << "a tick every 0.15 s";
    for (size_t i = 2; i < shown.size(); ++i) {
        EXPECT_NE(shown[i], shown[i - 1]);
        EXPECT_NE(shown[i], shown[i - 2]);
    }
    EXPECT_TRUE(menu->avatarImg->enabled());
    EXPECT_FALSE(menu->avImgBtn->interactable()) << "not usable while it rolls";
    Ability* held = Give(me);
    // Ten frames are 0.167 s, just more than one tick of 0.15 s, so the arrived ability is shown
    // at the latest by the next tick.
    Frames(10);
    EXPECT_EQ(menu->avatarImg->sprite, held->abilityInfo.icon) << "the next tick shows the arrived ability";
    EXPECT_TRUE(menu->avImgBtn->interactable());
    EXPECT_FLOAT_EQ(menu->rollTime, 0.0f);

    // Without an arrival the icon goes blank when the roll runs out.
    me->myAbility = nullptr;
    // Takes both the ability and its icon away; otherwise the roll below would end at once on the
    // ability still held.
    menu->SetAbilityAvatar(nullptr);
    menu->RollAbility();
    // Longer than a whole roll, so the icon has gone blank because the time ran out.
    RunUntil(Time::time() + 2.8f);
    EXPECT_FALSE(menu->avatarImg->enabled());

    // With no catalogue a roll does not tick.
    AbilitiesController::Instance()->abilities.clear();
    // The last index is remembered because an empty catalogue has no valid one. A tick would have
    // to change prevID or read from an empty list.
    const int last = menu->prevID;
    menu->RollAbility();
    Frames(20);
    EXPECT_EQ(menu->prevID, last);
}

TEST_F(RaceScreenTest, UseAbilityGuards) {
    Catalogue(3);
    GameMenu* menu = MakeMenu();
    CharAvatar* me = Me();
    int uses = 0;
    // Nothing is held yet, so this call may not be counted: the first row below expects exactly
    // one use in total.
    TapController::useAbility(); // the touch input reaches the same use
    struct Case {
        const char* what;
        bool hold, rolling, interactable, dead, used;
    };
    // An ability is used if it is held, the racer is alive and the button is not both rolling and
    // usable. The third row is the special case: with the button not usable, a running roll does
    // not block an ability that is already there.
    const Case cases[] = {{"held", true, false, true, false, true},
                          {"rolling and usable", true, true, true, false, false},
                          {"rolling, not usable, already held", true, true, false, false, true},
                          {"dead", true, false, true, true, false},
                          {"nothing held", false, false, true, false, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Drops what a refused use in the row before has left, so that hold alone decides what
        // this row starts with.
        me->myAbility = nullptr;
        if (c.hold) Give(me);
        me->characterState = c.dead ? CharAvatar::CharacterState::DIE : CharAvatar::CharacterState::RUN;
        menu->rollTime = c.rolling ? 1.0f : 0.0f;
        menu->avImgBtn->SetInteractable(c.interactable);
        menu->UseAbility();
        // The count runs on over all the rows, so a use too many in one row also shows up in the
        // rows after it.
        if (c.used) ++uses;
        EXPECT_EQ(CountingAbility::actions, uses);
        // A use takes the ability away from the racer. It is therefore empty after a use, or if
        // nothing was held to begin with.
        EXPECT_EQ(me->myAbility == nullptr, c.used || !c.hold) << "a refused use keeps the ability";
    }
}

TEST_F(RaceScreenTest, CountersMoveAtLeastOneAFrameAndLandExactly) {
    for (auto [from, to] : {std::pair{0, 7}, {10, 3}, {0, 1000}, {1000, 0}, {5, 5}}) {
        int v = from, frames = 0;
        // The frame limit ends the loop if a step ever came out as zero; the check after it then
        // fails instead of the test hanging.
        while (v != to && frames < 1000) {
            const int next = GameMenu::CountToward(v, to);
            EXPECT_GE(std::abs(next - v), 1);
            // The distance may not grow, so a step neither goes the wrong way nor swings past the
            // target by more than it had left.
            EXPECT_LE(std::abs(to - next), std::abs(to - v));
            v = next;
            ++frames;
        }
        EXPECT_EQ(v, to);
    }
    // Small distances move by one in both directions: 0 toward 7 gives 1 and 10 toward 3 gives 9.
    // A plain fraction of 7 would round to nothing.
    EXPECT_EQ(GameMenu::CountToward(0, 7), 1);
    EXPECT_EQ(GameMenu::CountToward(10, 3), 9);

    GameMenu* menu = MakeMenu();
    CharAvatar* me = Me();
    me->Souls = 7;
    me->Gemss = 2;
    // Seven souls at one a frame take seven frames; the eighth is a reserve.
    Frames(8);
    EXPECT_EQ(menu->soulsText->text(), "7");
    EXPECT_EQ(menu->gemsText->text(), "2");
}

TEST_F(RaceScreenTest, PlaceNumberAndSuffixComeFromTheSamePlace) {
    struct Case {
        int place, finishPlace;
        const char* want;
    };
    // A finish place of -1 means that the racer is still running and the live place counts. Once
    // it is set it replaces both the number and the ending, so live place 4 with finish place 3
    // reads 3 rd.
    const Case cases[] = {{1, -1, "<size=60>1</size> st"}, {2, -1, "<size=60>2</size> nd"},
                          {3, -1, "<size=60>3</size> rd"}, {7, -1, "<size=60>7</size> th"},
                          {1, 2, "<size=60>2</size> nd"}, // finished 2nd, live place 1: not "2st"
                          {4, 3, "<size=60>3</size> rd"}};
    for (const Case& c : cases) EXPECT_EQ(GameMenu::PlaceText(c.place, c.finishPlace), c.want);
}

TEST_F(RaceScreenTest, JumpIconFollowsTheJumpsLeft) {
    GameMenu* menu = MakeMenu();
    CharAvatar* me = Me();
    // Columns are jumps made, sprite index and opacity. One jump made switches to the second
    // sprite; after two the first one returns, dimmed to 75/255, about 0.29.
    for (auto [jumps, sprite, alpha] : {std::tuple{0, 0, 1.0f}, {1, 1, 1.0f}, {2, 0, 75.0f / 255.0f}}) {
        me->jumpCount = jumps;
        Frames();
        EXPECT_EQ(menu->jumpIcon->sprite, menu->jumps[sprite]);
        EXPECT_FLOAT_EQ(menu->jumpIcon->color.a, alpha);
    }
}

// The finish panel opens once (rail and finish timer), counts the race's souls, gems and trophies, and
// leads on only once every racer has finished.
TEST_F(RaceScreenTest, FinishPanelOpensOnceAndCountsTheTrophiesDownToZero) {
    EnterOfflineRoom();
    GameMenu* menu = MakeMenu();
    CharAvatar* me = Me();
    // A second racer who is still running, so that the local finish alone cannot lead on to the
    // next part of the panel.
    CharAvatar* other = Runner("Other", {3, 0}, false);
    PhotonController::Instance()->roomSizeAtStart = 6;
    me->photonLobbyData.trophy = 10;
    me->finishPlace = 6;
    me->Souls = 140;
    me->Gemss = 3;
    // Fixes the figure the rest relies on: the last place of six costs 15 trophies. With 10 in
    // hand that would make -5, so the count has to end at 0.
    ASSERT_EQ(GameController::Instance()->GetTropy(6), -15);
    menu->ShowFinishMenu();
    AnimCount* trophies = menu->animCountPanels[2].get();
    EXPECT_EQ(trophies->fromValue, 10);
    EXPECT_EQ(trophies->toValue, 0);
    trophies->toValue = 99; // a second call must not set the panel up again
    menu->ShowFinishMenu();
    EXPECT_EQ(trophies->toValue, 99);
    trophies->toValue = 0;
    EXPECT_TRUE(menu->finishPanel->gameObject()->activeSelf());
    EXPECT_TRUE(trophies->transform()->GetChild(0)->gameObject()->activeSelf()) << "trophies at stake";
    // Time for the clip to show all three panels and for their numbers to land.
    RunUntil(Time::time() + 4.0f);
    for (auto& panel : menu->animCountPanels) EXPECT_TRUE(panel->gameObject()->activeSelf()) << "the clip shows them";
    EXPECT_EQ(menu->animCountPanels[0]->text->text(), "140");
    EXPECT_EQ(menu->animCountPanels[1]->text->text(), "3");
    EXPECT_EQ(trophies->text->text(), "0");
    EXPECT_FALSE(menu->finishPanel->panel->gameObject()->activeSelf()) << "one racer still runs";
    me->characterState = other->characterState = CharAvatar::CharacterState::FINISH;
    // The panel does not react in the same frame; 0.6 s gives it time to notice that the last
    // racer has finished.
    RunUntil(Time::time() + 0.6f);
    EXPECT_TRUE(menu->finishPanel->panel->gameObject()->activeSelf());

    // In the player's own room the trophy part stays hidden.
    menu->HideFinishMenu();
    PhotonController::Instance()->createCustomRoom = true;
    // HideFinishMenu has closed the panel, so this call is not taken for a second one. It sets the
    // panel up anew and now sees the custom room.
    menu->ShowFinishMenu();
    EXPECT_FALSE(trophies->transform()->GetChild(0)->gameObject()->activeSelf());
    EXPECT_FALSE(trophies->transform()->GetChild(1)->gameObject()->activeSelf());
}

// The finish order is read only as the master's list of ids; the log names the racers it finds.
TEST_F(RaceScreenTest, FinishOrderIsReadOnlyAsAListOfIds) {
    EnterOfflineRoom();
    GameMenu* menu = MakeMenu();
    CharAvatar* me = Me();
    Level* level = MakeLevel();
    GameController::Instance()->SetLevel(level);
    // A known order to compare with afterwards. The method under test reads the room property and
    // may not write it into the level.
    level->placeFinalFix = {me->photonID};
    NetClient& net = NetClient::Main();
    // A number, a string and a list of floats: the last two resemble a list of ids, so the exact
    // type has to be checked before the value is used.
    for (Value bad : {Value(int32_t{3}), Value(std::string("1,2")), Value(std::vector<float>{1.0f, 2.0f})}) {
        net.SetRoomProperties({{PhotonController::kFinishProperty, bad}});
        // Lets the client process the property change; the read in the next line would otherwise
        // see the previous value.
        net.Service();
        menu->showDebugNetworkFinishPlace();
        EXPECT_EQ(level->placeFinalFix, std::vector<int>{me->photonID}) << "not a list of ids: no order";
    }
    // The right type this time, with one id from the roster and one that belongs to nobody.
    // Looking up the second finds no racer, and the method has to carry on.
    net.SetRoomProperties({{PhotonController::kFinishProperty, Value(std::vector<int32_t>{me->photonID, 424242})}});
    net.Service();
    menu->showDebugNetworkFinishPlace(); // an id that is not in the roster is passed over
    EXPECT_EQ(level->placeFinalFix, std::vector<int>{me->photonID}) << "the master keeps its own order";
}

TEST_F(RaceScreenTest, ToFinishMenuHidesTheBandsThenLeavesForTheEndScreen) {
    // Leaving for the end screen goes through ShowMenu, so a controller has to exist; the frame
    // after it lets the component start.
    GameObject* guiGo = GameObject::Create("GUI");
    guiGo->AddComponent<GUIController>();
    Frames();
    GameMenu* menu = MakeMenu();
    Me();
    GameObject* endGo = GameObject::Create("End");
    auto* end = endGo->AddComponent<AbstractMenu>();
    end->menuID = AbstractMenu::MenuListID::END;
    AbstractMenu::RegisterMenu(end);
    // Hidden first, so that a later isShow can come only from the switch.
    end->Hide();
    GameController::Instance()->gameState = GameController::GameState::GAME_PLAY;
    menu->ShowFinishMenu();
    menu->ToFinishMenu();
    EXPECT_FALSE(menu->finishPanel->gameObject()->activeSelf());
    EXPECT_FALSE(menu->upPanel->gameObject()->activeSelf());
    EXPECT_FALSE(menu->downPanel->gameObject()->activeSelf());
    EXPECT_FALSE(end->isShow()) << "the end screen comes 0.01 s later";
    // One frame of 1/60 s is already longer than the 0.01 s delay; the second leaves room for the
    // order in which things run within a frame.
    Frames(2);
    EXPECT_TRUE(end->isShow());
    EXPECT_FALSE(menu->isShow());
    EXPECT_EQ(GameController::Instance()->gameState, GameController::GameState::GAME_MAIN_MENU);
}

// Goes from the choice of the question, through the back key that opens and closes it, to the OK
// that leaves. OK is pressed twice, first without a lobby screen and then with one.
TEST_F(RaceScreenTest, LeaveQuestionByRaceKindAndItsOk) {
    EnterOfflineRoom();
    GameMenu* menu = MakeMenu();
    Me();
    CharAvatar* other = Runner("Other", {3, 0}, false);
    PopUpController* popUps = PopUpController::Instance();
    struct Case {
        const char* what;
        int level;
        bool custom, botsOnly;
        const char* popUp;
    };
    // Each row changes one thing from the first: the level, the room or the opponent. "Warning" is
    // asked only when at least one opponent is a player in an ordinary race; the tutorial, level
    // -1, a custom room and bots ask the milder "Warning2".
    const Case cases[] = {{"a race against players", 0, false, false, "Warning"},
                          {"the tutorial", -1, false, false, "Warning2"},
                          {"the player's own room", 0, true, false, "Warning2"},
                          {"bots only", 0, false, true, "Warning2"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        GameController::Instance()->levelSceneid = c.level;
        PhotonController::Instance()->createCustomRoom = c.custom;
        // A character ID of -1 marks a bot, so this one racer decides whether the race counts as
        // bots only.
        other->skinCharacterID = c.botsOnly ? -1 : 0;
        menu->OnMenu();
        ASSERT_EQ(popUps->Count(), 1);
        const std::string name = popUps->openPopUps.back()->gameObject()->name();
        EXPECT_EQ(name.rfind(c.popUp, 0), 0u) << name;
        // "Warning" is also the beginning of "Warning2", so the prefix test above would accept the
        // wrong one in the first row. This line tells them apart.
        EXPECT_EQ(name.find("Warning2") != std::string::npos, std::string(c.popUp) == "Warning2") << name;
        popUps->CloseAll();
        // Half a second for the question to go, since the next row expects exactly one.
        Frames(30);
    }
    // The back key asks too; OK leaves the race.
    GameController::Instance()->gameState = GameController::GameState::GAME_PLAY;
    Input::InjectKey(KeyCode::Escape, true);
    Frames();
    Input::InjectKey(KeyCode::Escape, false);
    ASSERT_EQ(popUps->Count(), 1);
    // The back key again closes the question and does not ask again.
    Input::InjectKey(KeyCode::Escape, true);
    Frames();
    Input::InjectKey(KeyCode::Escape, false);
    // The pop-up and the race menu both see the same key press. Zero here means that the menu did
    // not answer the press that closed the question by opening a new one.
    Frames(30);
    EXPECT_EQ(popUps->Count(), 0);
    Input::InjectKey(KeyCode::Escape, true);
    Frames();
    Input::InjectKey(KeyCode::Escape, false);
    ASSERT_EQ(popUps->Count(), 1);
    // OK leaves through the lobby screen's own leave; without that screen the leave ends there and the
    // question stays.
    popUps->openPopUps.back()->OkBtnPress();
    Frames(2);
    EXPECT_EQ(GameController::Instance()->gameState, GameController::GameState::GAME_PLAY);
    // The question must still be open, because the same one gets its second OK below.
    ASSERT_EQ(popUps->Count(), 1);
    GameObject* lobbyGo = GameObject::Create("Lobby");
    // Inactive, so the lobby does not start up and open a room of its own; being registered under
    // its ID is enough for the leave to find it.
    lobbyGo->SetActive(false);
    auto* lobby = lobbyGo->AddComponent<LobbyMenu>();
    lobby->menuID = AbstractMenu::MenuListID::LOBBY;
    AbstractMenu::RegisterMenu(lobby);
    popUps->openPopUps.back()->OkBtnPress();
    Frames(2);
    EXPECT_EQ(GameController::Instance()->gameState, GameController::GameState::GAME_MAIN_MENU);
    // With the lobby found, the same OK button now changes the game state and closes the question
    // too.
    EXPECT_EQ(popUps->Count(), 0);
}

TEST_F(RaceScreenTest, CountdownDigitsByTimeLeft) {
    GameMenu* menu = MakeMenu();
    StartCountdown* cd = menu->startCountdown.get();
    struct Step {
        float at;
        const char* digit;
        bool shown;
    };
    // Starts a countdown and checks it at given times after the start. The times lie just behind a
    // change: of 2.4 s, 1.95 s are left at 0.45 s, so "2" has just appeared, and 0.95 s are left
    // at 1.45 s, so "1" has.
    auto run = [&](float delay, std::vector<Step> steps) {
        const float t0 = Time::time();
        menu->StartCountdown(delay);
        for (const Step& s : steps) {
            RunUntil(t0 + s.at);
            EXPECT_EQ(cd->gameObject()->activeSelf(), s.shown) << delay << " s at " << s.at;
            // While the countdown is hidden its text does not matter and may still be the last
            // digit.
            if (s.shown) {
                EXPECT_EQ(cd->text->text(), s.digit) << delay << " s at " << s.at;
            }
        }
    };
    // 2.4 s: "3" at once (its integer part 2), "2" and "1" with 2 and 1 s left, gone 0.75 s after "1".
    run(2.4f, {{0.0f, "3", true}, {0.3f, "3", true}, {0.45f, "2", true}, {1.45f, "1", true}, {2.3f, "", false}});
    // 7 s: nothing for the first 4 s.
    run(7.0f, {{0.1f, "", true}, {3.9f, "", true}, {4.05f, "3", true}, {5.05f, "2", true}});
    // The run above stopped at 5.05 s with "2" on the screen, so this stop comes in the middle of
    // a digit.
    menu->StopCountdown();
    EXPECT_FALSE(cd->gameObject()->activeSelf()) << "ended during a digit: hidden at once";
    menu->StartLevelEndCountdown(5.0f);
    EXPECT_TRUE(menu->endLevelCountdown->gameObject()->activeSelf());
    menu->StartCountdown(3.0f);
    EXPECT_FALSE(menu->endLevelCountdown->gameObject()->activeSelf()) << "the start ends the level-end countdown";
    // Ends the start countdown as well: the one begun two lines above is hidden by this call.
    menu->StopLevelEndCountdown();
    EXPECT_FALSE(cd->gameObject()->activeSelf());
    menu->StartCountdown(0.0f);
    EXPECT_FALSE(cd->gameObject()->activeSelf()) << "no delay: stays hidden";
}

TEST_F(RaceScreenTest, CountUpsLandExactly) {
    struct Case {
        int from, to;
        float simple;
        int thresholdSetting;
        float done; // seconds after enabling by which the count has landed
    };
    // With simpleCounter above 0 the count takes one unit per that many seconds: after the wait of
    // 0.5 s, five units of 0.1 s end at 1.0 s, so it has landed by 1.05 s. With 0 it picks its own
    // pace, and 1000 units land within 2 s as 10 do.
    const Case cases[] = {{0, 1000, 0.0f, 8, 2.0f},
                          {10, 0, 0.0f, 8, 2.0f},
                          {0, 5, 0.1f, 8, 1.05f},
                          {0, 50, 0.0f, 0, 2.0f}}; // a threshold of 0 counts as 1
    for (const Case& c : cases) {
        GameObject* go = GameObject::Create("Count");
        // Inactive until the fields are set, because enabling starts the count from fromValue.
        go->SetActive(false);
        go->AddComponent<RectTransform>();
        auto* text = GameObject::Create("Text", go->transform())->AddComponent<Text>();
        auto* plus = GameObject::Create("Plus", go->transform())->AddComponent<Text>();
        auto* count = go->AddComponent<AnimCount>();
        count->text = text;
        count->textUnCount = plus;
        count->fromValue = c.from;
        count->toValue = c.to;
        count->simpleCounter = c.simple;
        count->soundTreshold = c.thresholdSetting;
        const float t0 = Time::time();
        go->SetActive(true);
        if (c.from == 0 && c.to == 5) {
            // The second text shows what is still to come: +5 at the start, and 0 once the count
            // has landed.
            EXPECT_EQ(plus->text(), "+5");
            // 0.25 s after the wait two whole steps of 0.1 s have passed, so the text reads 2.
            RunUntil(t0 + 0.5f + 0.25f);
            EXPECT_EQ(text->text(), "2") << "one unit every 0.1 s after the wait";
        }
        if (c.to == 1000) {
            // Just before the wait of 0.5 s ends, so nothing may have been added yet.
            RunUntil(t0 + 0.45f);
            EXPECT_EQ(text->text(), "0") << "the wait";
        }
        RunUntil(t0 + c.done);
        // fromValue is itself the running number, so it ends on the target and does not keep the
        // start. A second count needs it set again.
        EXPECT_EQ(count->fromValue, c.to);
        EXPECT_EQ(text->text(), std::to_string(c.to));
        EXPECT_EQ(plus->text(), "0");
        // Removed at once, so that a finished counter does not run along in the next case.
        Object::DestroyImmediate(go);
    }
}

TEST_F(RaceScreenTest, SixQuickKillsFadeTheFifthAndSixth) {
    Catalogue(3);
    GameMenu* menu = MakeMenu();
    KillingStatusPanel* feed = menu->killingStatusPanel.get();
    RaceScreen::AddKillLine("Ann", "A0", "Bob", 1);
    // New lines go to the front, so the first one has to be picked up now; after the next kill it
    // is no longer there.
    KillingStatusText* first = feed->bundles.front().get();
    EXPECT_FLOAT_EQ(first->myRectTransform->anchoredPosition().y, -feed->yStep) << "starts one step above";
    for (int i = 0; i < 5; ++i) RaceScreen::AddKillLine("Cid", "A1", "Dan", 0);
    ASSERT_EQ(feed->bundles.size(), 6u);
    std::vector<bool> fading;
    for (auto& line : feed->bundles) fading.push_back(line->wasRemove);
    // From the newest to the oldest: four stay, and the fifth and sixth begin to fade at once
    // without waiting for their age.
    EXPECT_EQ(fading, (std::vector<bool>{false, false, false, false, true, true}));
    RunUntil(Time::time() + 3.9f);
    // Counts lines that are neither being removed nor already pale. At 3.9 s the newest are just
    // short of the 4 s at which they begin to fade.
    int strong = 0;
    for (auto& line : feed->bundles) strong += !line->wasRemove && line->canvasGroup->alpha > 0.9f;
    EXPECT_EQ(strong, 4) << "the four newest stay until they are 4 s old";
    // Five newer lines have pushed it down by five steps, and the fade has moved it by another 12.
    EXPECT_NEAR(first->myRectTransform->anchoredPosition().y, feed->yStep * 5 - 12.0f, 1.0f) << "sinks as it fades";
    RunUntil(Time::time() + 1.8f);
    // Lines are kept for reuse instead of destroyed, so the number of children says nothing; what
    // counts is how many are active. 3.9 s and 1.8 s make 5.7 s, just past the end of the last
    // fade.
    int active = 0;
    for (int i = 0; i < feed->transform()->childCount(); ++i)
        active += feed->transform()->GetChild(i)->gameObject()->activeSelf();
    EXPECT_EQ(active, 0) << "all back in the pool after 5.55 s";

    // No killer, no icon: the arrow and the (empty) killer's name still sit to the left.
    RaceScreen::AddKillLine("", "Nope", "Eve", -1);
    KillingStatusText* line = feed->bundles.front().get();
    EXPECT_EQ(line->shooter->text(), "");
    EXPECT_FALSE(line->killIco->gameObject()->activeSelf());
    auto x = [](Component* c) { return c->GetComponent<RectTransform>()->anchoredPosition().x; };
    EXPECT_LT(x(line->shooter.get()), x(line->killIco.get()));
    EXPECT_LT(x(line->killIco.get()), x(line->arrowIco.get()));
    EXPECT_LT(x(line->arrowIco.get()), x(line->who.get()));
    // Status -1 takes the first colour. The 7 further down is out of range and takes the second,
    // so the two cases are not treated alike.
    EXPECT_EQ(line->plane->color, line->statusColors[0]);
    EXPECT_FALSE(line->who->supportRichText) << "other players' names show as written";
    EXPECT_FALSE(line->shooter->supportRichText);
    RaceScreen::AddKillLine("Fay", "A0", "Gus", 7); // a status out of range: logged, shown as another's kill
    EXPECT_EQ(feed->bundles.front()->plane->color, feed->bundles.front()->statusColors[1]);
    EXPECT_TRUE(Log::Contains("kill status 7"));
    // The line from above is still on show at this point, so finding it inactive afterwards proves
    // that the feed was cleared.
    feed->gameObject()->SetActive(false);
    feed->gameObject()->SetActive(true);
    EXPECT_FALSE(line->gameObject()->activeSelf()) << "disabling and enabling clears the feed";
}

// Sets up a running race with a local racer who holds an ability. Both matter: leaving the race
// state removes the bubbles, and so does holding no ability.
class TutorTest : public RaceScreenTest {
protected:
    void SetUp() override {
        RaceScreenTest::SetUp();
        Catalogue(3);
        menu = MakeMenu();
        show = racescreen::BuildTutorShow();
        me = Me();
        Give(me);
        GameController::Instance()->gameState = GameController::GameState::GAME_PLAY;
    }
    // Counts the bubbles in the whole world, including those that are fading out and are no longer
    // in activeHinters. The two numbers can differ for a while.
    static int Bubbles() { return static_cast<int>(World::Get().FindObjectsOfType<TutorHinter>().size()); }
    GameMenu* menu = nullptr;
    TutorShow* show = nullptr;
    CharAvatar* me = nullptr;
};

TEST_F(TutorTest, TheSameHintWithinAPauseOpensOneBubble) {
    const float t0 = Time::time();
    RaceScreen::ShowTutorial(RaceScreen::TutorType::ABILITY, "", 7.0f, false, RaceScreen::MoveUpType::NONE);
    RunUntil(t0 + 1.0f);
    // One second after the first, the same hint is refused and no second bubble is made; after 1.6
    // s it is accepted again.
    EXPECT_EQ(show->ShowTutorial(TutorShow::Type::ABILITY, "", 7.0f, false, TutorShow::MoveUpType::NONE), nullptr);
    EXPECT_EQ(Bubbles(), 1);
    RunUntil(t0 + 1.6f);
    // Remembered before the new call, which takes it out of activeHinters. It is still there as an
    // object while it fades.
    TutorHinter* old = show->activeHinters.front().get();
    TutorHinter* again = show->ShowTutorial(TutorShow::Type::ABILITY, "", 7.0f, false, TutorShow::MoveUpType::NONE);
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(show->activeHinters.size(), 1u);
    EXPECT_EQ(Bubbles(), 2) << "the old one fades out, it is not destroyed at once";
    EXPECT_FALSE(old->isShow);
    Frames(60);
    EXPECT_EQ(Bubbles(), 1);
    EXPECT_TRUE(show->IsHinter());
}

// Nobody asks for this hint: it comes by itself when an ability has been held unused, not yet
// after 7.5 s but by 8.5 s.
TEST_F(TutorTest, UnusedAbilityHintAfterEightSecondsInTheFirstRaces) {
    GameController::Instance()->race = 1;
    RunUntil(Time::time() + 7.5f);
    EXPECT_FALSE(show->IsHinter());
    RunUntil(Time::time() + 1.0f);
    EXPECT_TRUE(show->IsHinter());
    // Any bubble goes once the racer holds no ability.
    me->myAbility = nullptr;
    Frames(90);
    EXPECT_FALSE(show->IsHinter());
}

TEST_F(TutorTest, SlowMotionEasesDownAndIsRestoredWhenTheRaceEnds) {
    show->ShowTutorial(TutorShow::Type::REGULAR, "TUTOR_ABILITY", 3.0f, true, TutorShow::MoveUpType::BY_TIME);
    // The frames keep their real length, so one second passes here even though game time has
    // almost come to a stop.
    Frames(60);
    EXPECT_LT(Time::timeScale(), 0.02f);
    // The physics step shrinks together with the time scale, 0.03 s times the scale, so the number
    // of steps per frame stays the same. Both have to be restored together.
    EXPECT_NEAR(Time::fixedDeltaTime(), Time::timeScale() * 0.03f, 1e-6f);
    // Ending the race while the bubble is open has to undo the slow motion; otherwise the menus
    // would run at a fraction of their speed.
    GameController::Instance()->gameState = GameController::GameState::GAME_MAIN_MENU;
    Frames(2);
    EXPECT_EQ(Bubbles(), 0);
    EXPECT_FLOAT_EQ(Time::timeScale(), 1.0f);
    EXPECT_FLOAT_EQ(Time::fixedDeltaTime(), 0.03f);
}

TEST_F(TutorTest, ATimedBubbleLastsItsDurationInRealSecondsDespiteItsSlowMotion) {
    TutorHinter* bubble =
        show->ShowTutorial(TutorShow::Type::REGULAR, "TUTOR_GEM", 1.75f, false, TutorShow::MoveUpType::BY_TIME);
    ASSERT_NE(bubble, nullptr);
    // 100 frames are 1.67 s, just short of the bubble's 1.75 s. Measured in slowed game time it
    // would stay open far longer.
    Frames(100);
    EXPECT_LT(Time::timeScale(), 0.02f);
    EXPECT_TRUE(bubble->isShow);
    Frames(10); // 1.83 s
    EXPECT_FALSE(bubble->isShow);
    Frames(120);
    EXPECT_EQ(Bubbles(), 0);
    EXPECT_FLOAT_EQ(Time::timeScale(), 1.0f);
}

TEST_F(TutorTest, AnAbilityBubbleEndsWhenTheAbilityIsUsedElsewhere) {
    TutorHinter* bubble = show->ShowTutorial(TutorShow::Type::ABILITY, "TUTOR_ABILITY", 5.0f, true,
                                             TutorShow::MoveUpType::BY_PRESS_ABILITY);
    Frames(10);
    EXPECT_TRUE(bubble->slowDown);
    // The use goes straight to the menu, past the bubble, which has to notice by itself that the
    // ability is gone.
    menu->UseAbility(); // a touch in the left third
    Frames();
    EXPECT_FALSE(bubble->isShow);
    EXPECT_FALSE(bubble->slowDown);
    EXPECT_TRUE(bubble->endAnim) << "the ring grows away";
    // Clearing slowDown only lets the time scale climb back; it reaches 1 after a while, not in
    // the same frame.
    Frames(120);
    EXPECT_FLOAT_EQ(Time::timeScale(), 1.0f);
}

TEST_F(RaceScreenTest, ScoreBonusesAndSteps) {
    // The values fit 230 minus the seconds, at most 170: 100 s give 130, 60 s give 170, and 30 s
    // would give 200 but are held at 170. Below 30 s there is no bonus, and from 230 s on it is 0.
    for (auto [seconds, bonus] : {std::pair{20, 0}, {240, 0}, {60, 170}, {100, 130}, {29, 0}, {30, 170}, {230, 0}})
        EXPECT_EQ(RaceScore::TimeBonus(seconds), bonus) << seconds << " s";
    // The values fit 200 divided by the square of the place, cut to a whole number: 200 / 9 gives
    // 22 and 200 / 64 gives 3. A place of 0 or less gives nothing.
    for (auto [place, bonus] : {std::pair{1, 200}, {2, 50}, {3, 22}, {4, 12}, {8, 3}, {0, 0}, {-2, 0}})
        EXPECT_EQ(RaceScore::PlaceBonus(place), bonus) << "place " << place;
    // Running totals times level 3: 40 for the souls, 100 for two gems, 25 for the kill, 50 for
    // second place and 130 for the time. That is 40, 140, 165, 215 and 345, or 120 up to 1035.
    const int targets[] = {120, 420, 495, 645, 1035};
    for (int step = 0; step < 5; ++step)
        EXPECT_EQ(RaceScore::TimesLevel(RaceScore::Partial(step, 40, 2, 1, 2, 100), 3), targets[step]);
    EXPECT_EQ(RaceScore::Score(40, 2, 1, 2, 100, 3), 1035);
    // Souls alone, times the level, are already far beyond 32 bits, so the result stops at the
    // largest int instead of turning negative.
    EXPECT_EQ(RaceScore::Score(2000000000, 2000000000, 0, 1, 100, 9), 2147483647) << "saturates, never wraps";
}

class ScoreHolderTest : public RaceScreenTest {
protected:
    // Fills in the last race's result at level 3 and builds the score display under a canvas of
    // its own. The caller activates it, which starts the count, so flags such as wasCustomRoom
    // have to be set before that.
    ScoreCollectHolder* Holder(int souls, int gems, int kills, int place, int time) {
        PlayerInfo* info = PlayerInfo::Instance();
        info->SetLevel(3);
        PlayerInfo::FinishData& r = info->lastFinishData;
        r.souls = souls;
        r.gems = gems;
        r.kills = kills;
        r.finishPlace = place;
        // The number put into timeMilis counts as seconds in the bonus: 100 gives +130.
        r.timeMilis = time;
        // Worked out with the same function as the steps, so the last step meets the final value
        // exactly.
        r.finalValue = RaceScore::Score(souls, gems, kills, place, time, info->level());
        GameObject* canvas = GameObject::Create("Canvas");
        canvas->AddComponent<RectTransform>();
        canvas->AddComponent<Canvas>();
        return racescreen::BuildScoreHolder(canvas->transform());
    }
};

TEST_F(ScoreHolderTest, TargetsStepUpToTheFinalValue) {
    ScoreCollectHolder* holder = Holder(40, 2, 1, 2, 100);
    ASSERT_EQ(PlayerInfo::Instance()->level(), 3);
    holder->gameObject()->SetActive(true);
    // The first target is there as soon as the display is active: 120 for the souls. It has no
    // label, which is why five targets come with four labels.
    std::vector<int> targets{static_cast<int>(holder->scoreTo)};
    std::vector<std::string> labels;
    for (int i = 0; i < 60 * 5; ++i) {
        Frames();
        // Records a target when it changes, so a step that stays for many frames is listed once.
        if (static_cast<int>(holder->scoreTo) != targets.back()) targets.push_back(static_cast<int>(holder->scoreTo));
        const std::string label = holder->animScoreText->text();
        if (!label.empty() && (labels.empty() || labels.back() != label)) labels.push_back(label);
    }
    EXPECT_EQ(targets, (std::vector<int>{120, 420, 495, 645, 1035}));
    EXPECT_EQ(holder->score, 1035);
    EXPECT_GE(holder->scoreStep, 5);
    // Gems, kills and place show their own number, not the points for it: "+2 Place" brings 50.
    // The time shows its bonus.
    EXPECT_EQ(labels, (std::vector<std::string>{"+2 Gems", "+1 Kills", "+2 Place", "+130 Time bonus"}));
    EXPECT_EQ(holder->scoreText->text(), "<color=#FFFFFF>3</color>   <color=#FFE400FF>1035</color>");
    EXPECT_FALSE(holder->noScoreText->transform()->parent()->gameObject()->activeSelf());
}

TEST_F(ScoreHolderTest, EmptyStepsFoldAndTheNoteSaysWhy) {
    struct Case {
        int gems, kills;
        bool custom, bots;
        const char* firstLabel;
        const char* note;
    };
    // A step without points is passed over together with its label. Without gems the kills come
    // first, and without gems and kills the place does.
    const Case cases[] = {{0, 1, false, true, "+1 Kills", "Races against bots bring no trophies"},
                          {0, 0, true, false, "+1 Place", "Races with friends bring no trophies"}};
    for (const Case& c : cases) {
        PlayerInfo::Instance()->wasCustomRoom = c.custom;
        PlayerInfo::Instance()->wasWithBoots = c.bots;
        ScoreCollectHolder* holder = Holder(10, c.gems, c.kills, 1, 50);
        holder->gameObject()->SetActive(true);
        // Late enough for the first label to be up and early enough that the next has not yet
        // replaced it.
        RunUntil(Time::time() + 1.3f);
        EXPECT_EQ(holder->animScoreText->text(), c.firstLabel);
        EXPECT_TRUE(holder->noScoreText->transform()->parent()->gameObject()->activeSelf());
        EXPECT_EQ(holder->noScoreText->text(), c.note);
        Object::DestroyImmediate(holder->gameObject());
    }
}

TEST_F(RaceScreenTest, FinishRows) {
    GameMenu* menu = MakeMenu();
    GameObject* panel = GameObject::Create("NamePanel");
    panel->AddComponent<RectTransform>();
    struct Case {
        int place;
        bool local;
        const char* suffix;
    };
    for (const Case& c : {Case{1, false, "st"}, Case{4, true, "th"}, Case{5, false, ""}}) {
        // The figures all differ, so a mix-up of columns would show: the 2 has to appear as deaths
        // and the 3 as kills, although the deaths are passed first.
        GameObject* row = RaceScreen::MakeFinishRow(panel, 10, 1, 2, 3, 12.5f, c.local, c.place);
        ASSERT_NE(row, nullptr);
        auto* r = row->GetComponent<StatFinPanel>();
        EXPECT_EQ(r->placeNumber->text(), std::to_string(c.place));
        // The fifth place has a number but no ending.
        EXPECT_EQ(r->placeSufix->text(), c.suffix);
        EXPECT_EQ(r->kills->text(), "3");
        EXPECT_EQ(r->death->text(), "2");
        EXPECT_EQ(r->time->text(), "12.50");
        EXPECT_EQ(row->transform()->parent(), panel->transform());
        // Measured against the scale of the template row, since the player's own row is 1.2 times
        // that and not a fixed size.
        const float base = menu->statFinPanel->transform()->localScale().x;
        EXPECT_FLOAT_EQ(row->transform()->localScale().x, c.local ? base * 1.2f : base);
        EXPECT_EQ(r->glow->gameObject()->activeSelf(), c.local);
        EXPECT_EQ(r->plane->color, c.local ? r->localColor : r->globalColor);
    }
}

} // namespace
