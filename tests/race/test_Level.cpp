/*
 * Drives a loaded level, with racers placed by hand, through the part of a race that Level
 * controls: view rectangles, running places, finish places, the finish timer and the finish rails.
 * Tests move racers by setting their transforms, step frames so the level recomputes, then read
 * its fields directly. The room is offline, so a message such as END_TIME is handled within the
 * call that sends it, and its effects can be checked without waiting. Timer tests step the engine
 * clock to just before and just after a deadline.
 */
#include "tests/race/LevelFixture.h"

#include "game/foundation/PopUpController.h"
#include "game/foundation/TimerPopUp.h"
#include "game/race/RailFinish.h"

#include <map>

namespace {

class LevelTest : public LevelFixture {
protected:
    void SetUp() override {
        LevelFixture::SetUp();
        // Seeded before the level loads, so whatever loading draws from PseodoRandom repeats from
        // run to run.
        PseodoRandom::SetSeed({5, 4, 3, 2, 1, 0, 9});
        EnterOfflineRoom();
        MakeCamera();
        level = LoadLevel(0);
        ASSERT_NE(level, nullptr);
        me = Runner("Me", {2, 0}, true);
        // The hook is static and captures this fixture, so every test installs its own and counts
        // from zero.
        RaceScreen::showFinishMenu = [this] { ++finishMenus; };
    }
    // Scans every log entry for a substring, so callers can match part of a message without its
    // variable text.
    bool LogHas(const std::string& part) const {
        for (const auto& e : engine::Log::Entries())
            if (e.text.find(part) != std::string::npos) return true;
        return false;
    }
    Level* level = nullptr;
    CharAvatar* me = nullptr;
    int finishMenus = 0;
};

TEST_F(LevelTest, ViewRectanglesSpanTheRacersDrivenHereAndEveryRacer) {
    CharAvatar* bot = Runner("Bot", {30, -1}, false, true);
    CharAvatar* remote = Runner("Remote", {100, 5}, false);
    me->transform()->SetPosition({10, 2, 0});
    Frames();
    auto near = [](engine::Rect r, engine::Rect want) {
        return std::abs(r.x - want.x) < 1e-4f && std::abs(r.y - want.y) < 1e-4f &&
               std::abs(r.width - want.width) < 1e-4f && std::abs(r.height - want.height) < 1e-4f;
    };
    // The local racer at (10, 2) and the bot at (30, -1) span x 10 to 30, widened to 2 to 38,
    // hence width 36; y runs from -1 to 2 without widening. The remote racer at x = 100 is left
    // out.
    EXPECT_TRUE(near(level->playerViewRect, {2, -1, 36, 3})) << "widened by 8 on both sides";
    // Here the remote racer counts: x runs from 10 - 8 to 100 + 8, and y from -1 to 5.
    EXPECT_TRUE(near(level->allPlayersViewRect, {2, -1, 106, 6}));
    // The right edge, 2 + 36 = 38, still counts as inside.
    EXPECT_TRUE(level->IsInPlayerViewRect(38.0f));
    EXPECT_FALSE(level->IsInPlayerViewRect(38.5f));

    // A racer's death soul stands in for it.
    engine::GameObject* soul = Object("Soul", {60, 1, 0});
    bot->soulResurect = soul->AddComponent<EnvObject>();
    Frames();
    // The bot now counts at the soul's (60, 1) instead of its own (30, -1): x spans 10 - 8 to 60 +
    // 8, y spans 1 to 2.
    EXPECT_TRUE(near(level->playerViewRect, {2, 1, 66, 1}));

    // With no racer driven here the rectangle holds nothing.
    me->isLocalPlayer = false;
    bot->isBot = false;
    Frames();
    // x = 10 lay inside the previous rectangle, so a stale one would fail here; x = 0 would expose
    // an empty rectangle left at the origin.
    EXPECT_FALSE(level->IsInPlayerViewRect(10.0f));
    EXPECT_FALSE(level->IsInPlayerViewRect(0.0f));
    (void)remote;
}

TEST_F(LevelTest, RunningPlacesFollowXAndRacersLevelWithEachOtherTakeTheRostersOrder) {
    CharAvatar* b = Runner("B", {7, 0}, false, true);
    CharAvatar* c = Runner("C", {7, 0}, false, true);
    me->transform()->SetPosition({10, 0, 0});
    // A stale place must not influence the tie with C; the next frame overwrites it.
    b->place = 5;
    Frames();
    EXPECT_EQ(me->place, 1);
    // Two racers never share a place (a forced finish takes the running place as the finish place).
    EXPECT_EQ(b->place, 2);
    EXPECT_EQ(c->place, 3);
    EXPECT_EQ(level->GetLastOne(), c) << "the leaders' map keeps the later racer at the same x";
}

TEST_F(LevelTest, FinishPlacesCountPerLevel) {
    // Asking uses the place up, so each call returns the next number.
    EXPECT_EQ(level->GetAvailableFinishPlace(), 1);
    EXPECT_EQ(level->GetAvailableFinishPlace(), 2);
    EXPECT_EQ(level->GetAvailableFinishPlace(), 3);
    engine::Object::Destroy(level->gameObject());
    Frames();
    Level* next = LoadLevel(1);
    ASSERT_NE(next, nullptr);
    EXPECT_EQ(next->GetAvailableFinishPlace(), 1);
}

TEST_F(LevelTest, TheFirstFinisherStartsTheTimerOnceAndTheAlarmShowsAtFiveSeconds) {
    CharAvatar* bot = Runner("Bot", {1, 0}, false, true);
    Frames();
    // The first finisher: its rail, END_TIME handled here at once (offline), the road built to the finish.
    me->SetFinishAction();
    EXPECT_EQ(me->finishPlace, 1);
    EXPECT_TRUE(level->roadGenerator->isEndRich);
    EXPECT_TRUE(level->finishTimerRunning);
    EXPECT_FLOAT_EQ(level->finishTimer, 15.0f);
    EXPECT_EQ(finishMenus, 1) << "the local racer's finish panel";
    Finish* finish = FinishOf(level);
    ASSERT_EQ(finish->placeRail.size(), 8u);
    EXPECT_EQ(finish->CharRails.count(me->photonID), 1u);
    EXPECT_EQ(GameController::Instance()->mainCamera->finishClamper.get(), finish->cameraClampPos.get());

    // RunUntil takes an absolute engine time, so deadlines are counted from the moment the timer
    // started.
    const float t0 = engine::Time::time();
    RunUntil(t0 + 5.0f);
    level->ActivateFinishTimer(); // a later END_TIME
    EXPECT_NEAR(level->finishTimer, 10.0f, 0.05f) << "not restarted";

    // Only while the local racer has not finished: here it has, so no alarm.
    RunUntil(t0 + 11.0f);
    // 15 - 11 leaves 4 seconds, already below the alarm's five, so only the local racer's finish
    // keeps it off.
    EXPECT_FALSE(level->isFinishAlarmTimer);
    EXPECT_EQ(PopUpController::Instance()->Count(), 0);
    (void)bot;
}

TEST_F(LevelTest, TheAlarmShowsAtFiveSecondsAndClosesWhenTheLocalRacerFinishes) {
    CharAvatar* bot = Runner("Bot", {1, 0}, false, true);
    Frames();
    level->ActivateFinishTimer();
    const float t0 = engine::Time::time();
    // 5.1 seconds are left here and 4.95 at the next stop, which brackets the alarm's threshold.
    RunUntil(t0 + 9.9f);
    EXPECT_FALSE(level->isFinishAlarmTimer);
    RunUntil(t0 + 10.05f);
    EXPECT_TRUE(level->isFinishAlarmTimer);
    ASSERT_TRUE(level->tpp);
    EXPECT_NEAR(level->tpp->time, 5.0f, 0.05f);
    EXPECT_EQ(PopUpController::Instance()->Count(), 1);
    RunUntil(t0 + 11.0f);
    me->SetFinishAction();
    Frames(2);
    EXPECT_EQ(PopUpController::Instance()->Count(), 0) << "closed once the local racer finished";
    (void)bot;
}

TEST_F(LevelTest, WhenTheTimerRunsOutTheOthersFinishByForceAtTheirRunningPlace) {
    CharAvatar* bot = Runner("Bot", {4, 0}, false, true);
    CharAvatar* dead = Runner("Dead", {3, 0}, false, true);
    me->transform()->SetPosition({6, 0, 0});
    Frames();
    EXPECT_EQ(bot->place, 2);
    EXPECT_EQ(dead->place, 3);
    dead->characterState = CharAvatar::CharacterState::DIE;
    dead->isResurecting = true;
    dead->immortalPeriod = 100.0f; // still coming back when the timer runs out
    level->ActivateFinishTimer();
    const float t0 = engine::Time::time();
    RunUntil(t0 + 14.95f);
    // Taken just before the timer expires, because the racers may have changed order since the
    // start.
    std::map<CharAvatar*, int> running{{me, me->place}, {bot, bot->place}, {dead, dead->place}};
    RunUntil(t0 + 15.05f);
    EXPECT_FALSE(level->finishTimerRunning);
    EXPECT_FLOAT_EQ(level->finishTimer, 0.0f);
    Finish* finish = FinishOf(level);
    for (CharAvatar* r : {me, bot, dead}) {
        EXPECT_EQ(r->characterState, CharAvatar::CharacterState::FINISH) << r->name();
        EXPECT_EQ(r->finishPlace, running[r]) << r->name();
        ASSERT_EQ(finish->CharRails.count(r->photonID), 1u) << r->name();
        // Put 5 + 0.5 x place left of its rail, then carried back onto the rail in the same frame.
        const RailFinish* rail = finish->placeRail[r->finishPlace - 1].get();
        // Place 3, for example, is first put 5 + 0.5 x 3 = 6.5 left of its rail. An x at or past
        // the rail's beginning therefore shows that the rail has already taken the racer over.
        const float x = r->transform()->position().x;
        EXPECT_GE(x, rail->GetRoadBegin().x) << r->name();
        EXPECT_LT(x, rail->GetRoadBegin().x + 1.0f) << r->name();
    }
    EXPECT_FALSE(dead->isResurecting);
    EXPECT_EQ(finishMenus, 2) << "the local racer's rail, then the timer's end";

    // The rails carry them to their ends, where the racers driven here announce their results once.
    RunUntil(engine::Time::time() + 12.0f);
    for (CharAvatar* r : {me, bot, dead}) {
        EXPECT_TRUE(finish->CharRails.at(r->photonID).isRailEnded) << r->name();
        EXPECT_TRUE(r->hasFinishData) << r->name();
    }
    EXPECT_EQ(level->placeFinalFix.size(), 3u);
    EXPECT_FALSE(LogHas("second FINISH_LEVEL")) << "offline, each result is handled exactly once";
}

TEST_F(LevelTest, TheFinishLineMarksRacersOnceAndTheRailCarriesADeadRacerToo) {
    level->roadGenerator->BuildFinish();
    Finish* finish = FinishOf(level);
    const float line = finish->transform()->parent()->Find("FinishLine")->position().x;
    // Must join before the next frame, or the line's roster would lack this racer.
    CharAvatar* dead = Runner("Dead", {line - 1, 0}, false, true);
    Frames(); // the line takes the roster on its first frame
    dead->characterState = CharAvatar::CharacterState::DIE;
    me->transform()->SetPosition({line + 0.5f, 0.5f, 0});
    Frames();
    EXPECT_EQ(me->finishPlace, 1);
    dead->transform()->SetPosition({line + 0.3f, 0.5f, 0});
    Frames();
    EXPECT_EQ(dead->finishPlace, 2);
    EXPECT_EQ(dead->characterState, CharAvatar::CharacterState::FINISH);
    const float x0 = dead->transform()->position().x;
    Frames(30);
    EXPECT_GT(dead->transform()->position().x, x0) << "carried along its rail";
    // This call itself takes a place: 3 means only two were used, although both racers stayed past
    // the line for many frames.
    EXPECT_EQ(level->GetAvailableFinishPlace(), 3) << "each racer was marked once";
}

TEST_F(LevelTest, WithoutARoadAFinishLeavesTheRacerInPlaceAndTheTimerStillFinishesTheOthers) {
    engine::Object::Destroy(level->gameObject());
    Frames();
    // A Level component alone, without a road generator set up, so there is no finish block or
    // rail to use.
    Level* bare = engine::GameObject::Create("Bare")->AddComponent<Level>();
    CharAvatar* bot = Runner("Bot", {4, 0}, false, true);
    me->transform()->SetPosition({12, 1, 0});
    Frames();
    me->SetFinishAction();
    EXPECT_EQ(me->characterState, CharAvatar::CharacterState::FINISH);
    EXPECT_EQ(me->finishPlace, 1);
    EXPECT_EQ(me->transform()->position(), (engine::Vector3{12, 1, 0}));
    EXPECT_TRUE(LogHas("has no road to finish racer"));

    bare->ActivateFinishTimer();
    RunUntil(engine::Time::time() + 15.05f);
    EXPECT_FALSE(bare->finishTimerRunning);
    EXPECT_EQ(bot->characterState, CharAvatar::CharacterState::FINISH);
    EXPECT_EQ(bot->finishPlace, 2) << "its running place";
    // The roadless finish above added no call of its own, unlike a finish on a rail.
    EXPECT_EQ(finishMenus, 1) << "the timer's end still shows the finish panel";
}

TEST_F(LevelTest, APlaceWithoutARailFailsAfterEndTime) {
    level->roadGenerator->BuildFinish();
    // Place n uses rail n - 1, so 9 asks for index 8, one past the last of the eight rails.
    me->finishPlace = 9;
    EXPECT_THROW(level->SetIntoFinishPlace(me), std::out_of_range);
    EXPECT_TRUE(level->finishTimerRunning) << "END_TIME went out first";
    // The lookup throws before the racer is registered on a rail, so nothing is left half entered.
    EXPECT_TRUE(FinishOf(level)->CharRails.empty());
}

} // namespace
