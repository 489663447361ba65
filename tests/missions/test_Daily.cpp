// The daily reward chain and the video wait on pinned clocks: the first start, the window's edges on the
// pop-up, the claim credited once in the clock's report, the pause after a claim, the six-video pace,
// and saved values that cannot be read.

#include "tests/missions/DailyFixture.h"

#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/ads/AdsHooks.h"
#include "game/missions/DailyPanel.h"
#include "game/missions/DailyPopUp.h"

using namespace std::chrono_literals;
using engine::TimeSpan;

namespace {

// The tests pin the clock with At, whose offsets count from kStart, and call Report to deliver the
// clock's answer by hand. What a claim does at once and what waits for that answer can therefore
// be checked apart.
class DailyChainTest : public DailyTest {
protected:
    static PopUpController* Pops() { return PopUpController::Instance(); }
    static DailyPopUp* OpenDaily() { return dynamic_cast<DailyPopUp*>(Pops()->ShowPopUp(DailyPopUp::kName, true)); }
    static bool DailyShown() { return Pops()->IsPopUpActive(DailyPopUp::kName); }
    // The chain at `total`, its day opening at kStart.
    static void Chain(MTaskController* c, int total) {
        // The fields are written directly, so this helper saves nothing to the prefs and runs none
        // of the controller's own checks.
        c->rewardsTotal = total;
        c->nextUtcDailyTime = kStart;
    }
    static std::string Ticks(DateTime t) { return engine::FormatInt(t.ticks); }
};

TEST_F(DailyChainTest, TheFirstStartOpensTheFirstDaySixteenHoursLater) {
    At(0s);
    MTaskController* c = StartGame();
    Frames(40); // past the 0.5 s of "TryToShowDaily"
    EXPECT_FALSE(DailyShown()) << "no pop-up at the first start";
    EXPECT_EQ(c->RewardsTotal(), 0);
    // Before the clock has reported, the opening is only held to within a second of 16 hours;
    // after the report below it must match exactly.
    EXPECT_LT(c->nextUtcDailyTime - (kStart + 16h), 1s);
    EXPECT_GE(c->nextUtcDailyTime, kStart + 16h);
    EXPECT_EQ(SPlayerPrefs::GetInt("rewardsTotal", -9), 0) << "saved at once";
    // The 16 hours count from the moment of the report, so one at 1 min moves the opening from
    // 16:00 to 16:01 after kStart.
    At(1min);
    EXPECT_TRUE(Report()) << "the check's callback is pending";
    EXPECT_EQ(c->nextUtcDailyTime, kStart + 1min + 16h) << "the report re-times the opening";
    EXPECT_EQ(SPlayerPrefs::GetString("nextDailyTime", ""), Ticks(kStart + 1min + 16h));

    // The saved opening is 16h + 1min. A restart at 16h is still a minute early and shows nothing,
    // while one at exactly 16h + 1min shows the pop-up, so the opening moment itself belongs to
    // the window.
    for (auto [after, shown] : std::vector<std::pair<TimeSpan, bool>>{{16h, false}, {16h + 1min, true}}) {
        SCOPED_TRACE(after.count());
        Restart();
        At(after);
        PopUpController::Instance();
        StartController();
        Frames(40);
        EXPECT_EQ(DailyShown(), shown);
    }
}

TEST_F(DailyChainTest, OnlyTheDayDueCanBeClaimedAndTheLastDayWraps) {
    MTaskController* c = StartGame();
    At(20h);
    Chain(c, 2);
    // Days are zero-based and must equal the total: with 2 collected, only 2 (the third day) is
    // accepted.
    EXPECT_FALSE(c->CollectDaylyReward(3));
    EXPECT_EQ(c->RewardsTotal(), 2);
    EXPECT_EQ(c->nextUtcDailyTime, kStart) << "a refused claim changes nothing";
    EXPECT_TRUE(c->CollectDaylyReward(2));
    EXPECT_EQ(c->RewardsTotal(), 3);
    // The next opening counts from the claim, not from the old opening: 20h + 16h gives 36h after
    // kStart.
    EXPECT_EQ(c->nextUtcDailyTime, kStart + 20h + 16h);
    // Chain also puts the opening back to kStart, since the claim above moved it to 36h.
    Chain(c, 6);
    EXPECT_TRUE(c->CollectDaylyReward(6));
    EXPECT_EQ(c->RewardsTotal(), 0) << "day 7 wraps to day 1";
    EXPECT_EQ(c->nextUtcDailyTime, kStart + 20h + 16h);
}

TEST_F(DailyChainTest, ThePopUpAtTheWindowsEdges) {
    struct Case {
        TimeSpan at;
        std::string button;
        int total;      // days collected after the refresh
        bool restarted; // the chain began again
    };
    // The window runs from the opening to 24h later with both ends included. Before it the button
    // shows the time left, so 2h 3min 4s early reads "02:03:04"; one second past it the chain
    // falls back to day 1.
    const std::vector<Case> cases = {
        {-1s, "00:00:01", 3, false},    {-(2h + 3min + 4s), "02:03:04", 3, false},
        {0s, "Collect", 3, false},      {24h, "Collect", 3, false},
        {24h + 1s, "Collect", 0, true}, {30h, "Collect", 0, true},
    };
    MTaskController* c = StartGame();
    Frames(40);
    for (const Case& k : cases) {
        SCOPED_TRACE(k.button + " at " + engine::FormatInt(k.at.count()));
        // The previous pop-up gets frames to close. Chain and clock are then set before OpenDaily,
        // because the texts and totals are read straight after opening with no frame in between.
        Pops()->CloseAll();
        Frames(30);
        Chain(c, 3);
        At(k.at);
        DailyPopUp* pop = OpenDaily();
        ASSERT_NE(pop, nullptr);
        EXPECT_EQ(pop->collectTxt->text(), k.button);
        EXPECT_EQ(pop->collectBtn->enabled(), k.button == "Collect");
        EXPECT_EQ(c->RewardsTotal(), k.total);
        // A restarted chain opens at the current moment instead of 16 hours on: at 30h the new
        // opening is 30h.
        if (k.restarted) {
            EXPECT_EQ(c->nextUtcDailyTime, kStart + k.at) << "day 1 is claimable at once";
        }
        ASSERT_EQ(pop->dailyPanels.size(), 7u);
        // Only the tile of the day due can be pressed, and before the opening none can. After a
        // restart that is tile 0.
        for (int i = 0; i < 7; ++i)
            EXPECT_EQ(pop->dailyPanels[i]->collectBtn->interactable(), i == k.total && k.at >= 0s) << i;
        EXPECT_FLOAT_EQ(pop->fillBar->fill(), k.total / 7.0f);
    }
}

TEST_F(DailyChainTest, AClaimIsCreditedOnceInTheClocksReportAndSaved) {
    MTaskController* c = StartGame();
    PlayerInfo* p = PlayerInfo::Instance();
    Frames(40);
    Chain(c, 2); // day 3: 5 gems
    At(24h);     // the window's last moment
    DailyPopUp* pop = OpenDaily();
    const int gems = p->gems.GetValue();
    // Collect moves the pop-up only and leaves the claim pending; gems and total change when
    // Report runs the callback.
    pop->Collect();
    EXPECT_FLOAT_EQ(pop->fillBar->fill(), 3 / 7.0f) << "the bar moves before the report";
    EXPECT_EQ(p->gems.GetValue(), gems) << "nothing before the clock reports";
    EXPECT_EQ(c->RewardsTotal(), 2);
    ASSERT_TRUE(Report(false)) << "the report's flag is not read";
    EXPECT_EQ(p->gems.GetValue(), gems + 5);
    EXPECT_EQ(c->RewardsTotal(), 3);
    EXPECT_EQ(SPlayerPrefs::GetInt("rewardsTotal", -9), 3);
    EXPECT_EQ(Masked("gems"), gems + 5) << "the profile is saved";
    EXPECT_FALSE(Report());

    // The tile still starts a claim, as the pending report shows. The refusal comes in the report,
    // where the total is already 3 and the opening lies 16 hours ahead.
    pop->dailyPanels[2]->Collect(); // the same day once more
    ASSERT_TRUE(Report());
    EXPECT_EQ(p->gems.GetValue(), gems + 5) << "credited once";
    EXPECT_TRUE(Pops()->IsPopUpActive("Warning3")) << "the next day is not open yet";
}

TEST_F(DailyChainTest, AClaimThatMissedTheWindowCreditsNothingAndWarns) {
    MTaskController* c = StartGame();
    PlayerInfo* p = PlayerInfo::Instance();
    Frames(40);
    Chain(c, 0);
    // The claim starts one second inside the window and is judged at the time of the report, one
    // second outside it. The total is 0 either way, so the souls are what shows that nothing was
    // credited.
    At(24h - 1s);
    DailyPopUp* pop = OpenDaily();
    const int souls = p->souls.GetValue();
    pop->Collect();
    At(24h + 1s); // the clock moved past the window before it reported
    ASSERT_TRUE(Report());
    EXPECT_EQ(p->souls.GetValue(), souls);
    EXPECT_EQ(c->RewardsTotal(), 0);
    EXPECT_TRUE(Pops()->IsPopUpActive("Warning3"));
}

TEST_F(DailyChainTest, AClaimPausesTheRefreshAndClosesTheSecondAfter) {
    for (auto [total, pause] : std::vector<std::pair<int, float>>{{2, 3.0f}, {6, 3.5f}}) {
        SCOPED_TRACE(total);
        Restart();
        MTaskController* c = StartGame();
        Frames(40);
        Chain(c, total);
        At(1h);
        DailyPopUp* pop = OpenDaily();
        Frames(20);
        pop->Collect();
        EXPECT_FALSE(pop->collectBtn->interactable());
        // Frames are counted at 60 a second. A 3 s pause is 180 frames, so the checks fall at 174
        // (paused) and 186 (refreshed), then at 234 (shown) and 246 (closed), six frames either
        // side of each change. The last day's pause is 3.5 s, or 210 frames.
        auto framesFor = [](float s) { return static_cast<int>(s * 60.0f); };
        Frames(framesFor(pause) - 6);
        EXPECT_FALSE(pop->collectBtn->interactable()) << "still paused";
        Frames(12);
        EXPECT_TRUE(pop->collectBtn->interactable()) << "refreshed again";
        Frames(framesFor(1.0f) - 12);
        EXPECT_TRUE(DailyShown());
        Frames(12);
        EXPECT_FALSE(DailyShown()) << "closed a second after the pause";
    }
}

TEST_F(DailyChainTest, TheClaimedTileCountsDownAndShowsCollected) {
    MTaskController* c = StartGame();
    Frames(40);
    Chain(c, 0);
    At(1h);
    DailyPopUp* pop = OpenDaily();
    engine::Ref<DailyPanel> tile = pop->dailyPanels[0];
    pop->Collect();
    EXPECT_TRUE(tile->collectAnim);
    Frames(10);
    EXPECT_LT(std::stoi(tile->counter->text()), 300) << "the amount counts down";
    ASSERT_TRUE(Report());
    // With the 10 frames above this makes 210, or 3.5 s: past the 3 s pause and short of the
    // closing, so the tile can still be read.
    Frames(200); // the pop-up closes after 4 s
    ASSERT_TRUE(tile);
    EXPECT_FALSE(tile->collectAnim);
    EXPECT_EQ(tile->counter->text(), "300") << "shown again, as collected";
    EXPECT_TRUE(tile->completed[1]->activeSelf());
}

TEST_F(DailyChainTest, SixVideosInARowFollowThePace) {
    MTaskController* c = StartGame();
    // Entry i is the wait before video i. The fifth video, after 3 hours, starts the pace again,
    // so the sixth waits 1 min.
    const std::vector<TimeSpan> waits = {0s, 1min, 2min, 10min, 3h, 1min};
    DateTime last = kStart;
    for (size_t i = 0; i < waits.size(); ++i) {
        SCOPED_TRACE(i);
        const TimeSpan w = waits[i];
        if (w > 0s) {
            At(last + (w - 1s));
            // Despite its name, TimeLeft grows as the clock advances; a video is offered once it
            // reaches the threshold.
            EXPECT_LT(c->TimeLeft(), c->RewardTreshold()) << "not offered a second early";
            EXPECT_EQ(AdsHooks::RewardTreshold(), std::chrono::duration_cast<std::chrono::seconds>(w));
        }
        // Offered as soon as the wait is over (a 3-hour wait is over once it is passed).
        const DateTime when = last + w + (w == 3h ? 1s : 0s);
        At(when);
        EXPECT_GE(c->TimeLeft(), c->RewardTreshold());
        // Marks the video as watched: the next wait starts here, one level further on.
        AdsHooks::AddWaitLevel();
        last = when;
    }
    EXPECT_EQ(c->RewardTreshold(), 2min) << "the pace began again with the fifth video";
    EXPECT_EQ(SPlayerPrefs::GetInt("waitLevel", -1), 2);
    // The 3 hours here are the local clock's lead over the pinned one, not the 3-hour step of the
    // pace.
    EXPECT_EQ(SPlayerPrefs::GetString("waitTime", ""), Ticks(last + 3h)) << "the wait runs on local time";
}

TEST_F(DailyChainTest, UnreadableSavedTimesGiveDefaultsAndOverflowIsLogged) {
    // The prefs are written before StartGame because they are read during the start. "-5" is a
    // number, yet a negative time is refused like a text and gives 0.
    SPlayerPrefs::SetString("nextDailyTime", "tomorrow");
    SPlayerPrefs::SetString("waitTime", "-5");
    SPlayerPrefs::SetInt("rewardsTotal", 9);
    SPlayerPrefs::SetInt("waitLevel", 7);
    MTaskController* c = StartGame();
    EXPECT_EQ(c->nextUtcDailyTime.ticks, 0);
    EXPECT_EQ(c->lastRewardTime.ticks, 0);
    EXPECT_EQ(c->RewardsTotal(), -1);
    EXPECT_EQ(c->waitLevel, 0);
    EXPECT_TRUE(engine::Log::Contains("saved time \"nextDailyTime\" is unreadable"));
    EXPECT_TRUE(engine::Log::Contains("saved daily day 9 is out of range"));
    EXPECT_TRUE(engine::Log::Contains("saved video wait level 7 is out of range"));

    engine::Log::Clear();
    // Ten ticks before the largest time, adding 16 hours cannot fit. The claim still succeeds and
    // the opening stays at the current moment instead of wrapping round.
    At(DateTime{DateTime::kMaxTicks - 10});
    c->rewardsTotal = 4;
    EXPECT_TRUE(c->CollectDaylyReward(4));
    EXPECT_EQ(c->nextUtcDailyTime.ticks, DateTime::kMaxTicks - 10) << "the opening stays at the last moment";
    EXPECT_TRUE(engine::Log::Contains("cannot move by"));
}

} // namespace
