// The level pop-up's replay (rows in turn, the star bar, one level-reward pop-up per level gained, the
// fade of completed rows), the reward tiles' places, and the challenge row's skip area and skips.

#include "tests/missions/DailyFixture.h"

#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/web/NetworkReachability.h"
#include "game/ads/AdsHooks.h"
#include "game/missions/ChallangePanel.h"
#include "game/missions/PopUpLevelSetting.h"
#include "game/missions/PopUpLvlCompleted.h"
#include "game/missions/RewardPanel.h"

using namespace std::chrono_literals;

namespace {

// Every test gets its own game from SetUp, so the two pointers below hold only within one test.
class LevelPopUpsTest : public DailyTest {
protected:
    void SetUp() override {
        DailyTest::SetUp();
        controller = StartGame();
        player = PlayerInfo::Instance();
    }
    void TearDown() override {
        // The override is set through a static call and outlives the fixture, so it is cleared
        // here; otherwise the "no network" case could reach into later tests.
        engine::NetworkReachability::Override(std::nullopt);
        DailyTest::TearDown();
    }
    static PopUpController* Pops() { return PopUpController::Instance(); }
    static PopUpLevelSetting* OpenLevel() {
        return dynamic_cast<PopUpLevelSetting*>(Pops()->ShowPopUp(PopUpLevelSetting::kName, true));
    }
    // Scans the whole world because the reward pop-up is opened by the level pop-up and not by the
    // test. Hidden ones are passed over, so null also means that one pop-up has closed and the
    // next is not up yet.
    static PopUpLvlCompleted* LevelReward() {
        for (PopUp* p : engine::World::Get().FindObjectsOfType<PopUp>())
            if (auto* l = dynamic_cast<PopUpLvlCompleted*>(p); l && l->IsShowed()) return l;
        return nullptr;
    }
    // Rows are keyed by the challenge's address. The pop-up keeps ownership, and a challenge
    // without a row gives null.
    ChallangePanel* Row(PopUpLevelSetting* pop, const std::shared_ptr<MChallange>& c) {
        auto it = pop->panels.find(c.get());
        return it == pop->panels.end() ? nullptr : it->second.get();
    }
    // A row on its own, for the skip area.
    ChallangePanel* LoneRow(const std::shared_ptr<MChallange>& c) {
        // No pop-up drives this row, so a test has to call SetSkipBtn, the skip callbacks or the
        // count itself.
        auto* row = engine::Instantiate(engine::Resources::Load<ChallangePanel>("PopUpParts/ChallangePanel"));
        row->Set(c);
        return row;
    }

    MTaskController* controller = nullptr;
    PlayerInfo* player = nullptr;
};

TEST_F(LevelPopUpsTest, TheReplayCountsRowsInTurnThenFillsTwoLevels) {
    // After the position come the stars paid, the target and the starting value. The flag says
    // whether the challenge can be skipped by video, which is the default.
    auto souls = Put(controller, 0, 1, 100, 0, true, "CollectSoulTask");
    auto jumps = Put(controller, 1, 1, 10, 0, true, "MakeJumpsTask");
    auto gems = Put(controller, 2, 2, 50, 0, true, "CollectGemsTask");
    // Must run before any progress is added: the replay later counts on from the values and the
    // level that the pop-up cached here.
    controller->UpdateChallangeMenuState(); // the snapshot at race start
    PopUpLevelSetting* pop = PopUpLevelSetting::Active();
    ASSERT_NE(pop, nullptr);
    EXPECT_FALSE(pop->IsShowed()) << "closed again at once";
    EXPECT_EQ(pop->Cachedlevel(), 1);

    // The race: souls and jumps move on; jumps completes and pays its stars; more stars for two levels.
    MTaskController::AddMData(MParameter(MTask::MParram::collectSoul, 40));
    MTaskController::AddMData(MParameter(MTask::MParram::jumps, 10));
    EXPECT_TRUE(jumps->isCompleted());
    ASSERT_EQ(player->level(), 1);
    // Jumps has already paid its star, so that is taken off the price of levels 1 and 2. The sum
    // then lands on level 3, which is why the player must still be on level 1 at this point.
    const float more = static_cast<float>(player->GetlevelStarCost(1) + player->GetlevelStarCost(2)) - player->stars;
    player->AddStarAndSerrialize(more, false);
    ASSERT_EQ(player->level(), 3);

    // The end screen.
    pop = OpenLevel();
    EXPECT_TRUE(pop->IsHaveUpdates());
    pop->UpdateWithAnim();
    // Refs rather than raw pointers, because the jumps row is destroyed during the test and its
    // Ref must then read as empty instead of dangling.
    engine::Ref<ChallangePanel> soulsRow = Row(pop, souls);
    engine::Ref<ChallangePanel> jumpsRow = Row(pop, jumps);
    ASSERT_TRUE(soulsRow && jumpsRow);
    EXPECT_TRUE(soulsRow->animValueChange) << "the top row counts first";
    EXPECT_FALSE(jumpsRow->animValueChange);
    // One counter serves both loops: the first gives up after 600 frames and the second once the
    // total reaches 1200, so a row that never finishes fails the test instead of hanging it.
    int frames = 0;
    while (soulsRow->animValueChange && frames++ < 600) Frames(1);
    EXPECT_EQ(soulsRow->currValue, 40);
    EXPECT_TRUE(jumpsRow->animValueChange) << "then the next";
    while (jumpsRow->animValueChange && frames++ < 1200) Frames(1);
    EXPECT_EQ(jumpsRow->currValue, 10);
    // Gems made no progress in the race, so its row has nothing to count and the replay is done
    // after two rows.
    EXPECT_FALSE(Row(pop, gems)->animValueChange);
    EXPECT_FALSE(pop->IsHaveUpdates());

    // The star bar, with a level-reward pop-up for each level, in rising order, each after the last hid.
    std::vector<std::string> shown;
    for (int i = 0; i < 2000 && shown.size() < 2; ++i) {
        Frames(1);
        // A pop-up stays up for many frames, so its label is recorded only when it differs from
        // the last one.
        if (PopUpLvlCompleted* l = LevelReward(); l && (shown.empty() || shown.back() != l->levelText->text())) {
            shown.push_back(l->levelText->text());
            Frames(30);
            // The press closes this pop-up, which the one for the next level waits for.
            l->CollectPress();
        }
    }
    EXPECT_EQ(shown, (std::vector<std::string>{"Lvl 2", "Lvl 3"}));
    EXPECT_EQ(pop->Cachedlevel(), 3);

    // Completed rows fade out, then the new challenges come in.
    Frames(240);
    EXPECT_FALSE(jumpsRow) << "the completed row faded out and went";
    EXPECT_TRUE(soulsRow);
    // Souls and gems stay, and a new challenge fills the place of jumps, so the count is three
    // again.
    EXPECT_EQ(pop->activeChallanges.size(), 3u);
    // The test's own shared pointer keeps the finished challenge alive, so its address can still
    // be looked up after the controller has let go of it.
    EXPECT_FALSE(controller->IsChallangeExist(jumps.get()));
}

TEST_F(LevelPopUpsTest, TheBarShowsASliverEmptyAndIsFullWithoutACost) {
    PopUpLevelSetting* pop = OpenLevel();
    // The cached numbers are set by hand so that the bar is checked apart from the player's real
    // stars. With a cost of zero there is no share to work out, and the bar reads full.
    pop->cachedTotal = 0;
    pop->UpdateLevelInfo();
    EXPECT_FLOAT_EQ(pop->levelProgressBar->fill(), 1.0f);
    pop->cachedTotal = 10;
    pop->cachedStarsF = 0;
    pop->UpdateLevelInfo();
    // 0 of 10 stars would be an empty bar, but the fill has a floor of 0.005. The spark sits at
    // the same share of the holder's width, so it stays at the tip of the bar.
    EXPECT_FLOAT_EQ(pop->levelProgressBar->fill(), 0.005f);
    EXPECT_FLOAT_EQ(pop->sparc->anchoredPosition().x, pop->progressBarHolder->width() * 0.005f);
}

TEST_F(LevelPopUpsTest, RewardTilesAreCentred) {
    auto* lvl = dynamic_cast<PopUpLvlCompleted*>(Pops()->ShowPopUp(PopUpLvlCompleted::kName, true));
    ASSERT_NE(lvl, nullptr);
    // Tiles are spread evenly around zero at (index - (count - 1) / 2) * step. Two tiles land at
    // -0.5 and 0.5 steps, and three at -1, 0 and 1, as the loop below checks.
    const float s = lvl->step;
    EXPECT_FLOAT_EQ(lvl->TileX(0, 1), 0);
    EXPECT_FLOAT_EQ(lvl->TileX(0, 2), -0.5f * s);
    EXPECT_FLOAT_EQ(lvl->TileX(1, 2), 0.5f * s);
    lvl->SetRewardLevel(2); // souls, trophies, gems
    ASSERT_EQ(lvl->rewardPanel.size(), 3u);
    const std::vector<std::pair<MReward::Type, std::string>> want = {
        {MReward::Type::SOUL, "200"}, {MReward::Type::TROPHY, "5"}, {MReward::Type::GEMS, "1"}};
    for (int i = 0; i < 3; ++i) {
        RewardPanel* tile = lvl->rewardPanel[i].get();
        EXPECT_EQ(tile->type, want[i].first);
        EXPECT_EQ(tile->vtxt->text(), want[i].second);
        EXPECT_FLOAT_EQ(tile->rtransform->anchoredPosition().x, static_cast<float>(i - 1) * s);
    }
    EXPECT_EQ(lvl->levelText->text(), "Lvl 2");
}

TEST_F(LevelPopUpsTest, TheSkipAreaShowsOneStateAtATime) {
    player->SetLevel(9); // two videos to skip from level 9
    // The challenge is built by a function, not up front, so that each case starts after the clock
    // and the network are reset. The before step runs once the row exists. The shown number is an
    // index into skipBtns: 0 for video, 1 for gems, 2 for the plain label that also carries the
    // wait.
    struct Case {
        const char* what;
        std::function<std::shared_ptr<MChallange>()> make;
        std::function<void()> before;
        int shown;
        std::string text; // of the shown label
    };
    const std::vector<Case> cases = {
        {"completed", [&] { return Put(controller, 0, 1, 5, 5); }, [] {}, 2, "Skip"},
        {"no video skips", [&] { return Put(controller, 0, 1, 5, 0, false); }, [] {}, 1, "3"},
        {"no network", [&] { return Put(controller, 0, 1, 5); }, [] { engine::NetworkReachability::Override(false); },
         2, "Skip"},
        {"the wait runs", [&] { return Put(controller, 0, 1, 5); },
         [&] {
             // Starts the one-minute wait between videos; one second later 59 seconds are left.
             controller->AddWaitLevel();
             At(now + 1s);
         },
         2, "00:00:59"},
        {"two videos to go", [&] { return Put(controller, 0, 1, 5); }, [] {}, 0, "0/2"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        engine::NetworkReachability::Override(std::nullopt);
        // Lets a wait left by an earlier case run out. Without the jump, the wait started in the
        // fourth case would still hide the video button in the fifth.
        At(now + 4h);
        auto c = k.make();
        ChallangePanel* row = LoneRow(c);
        k.before();
        row->SetSkipBtn();
        EXPECT_EQ(row->ShownSkip(), k.shown);
        // Checks the two other buttons as well, since a state that fails to switch one off would
        // show two at once.
        for (int i = 0; i < 3; ++i) EXPECT_EQ(row->skipBtns[i]->activeSelf(), i == k.shown) << i;
        engine::Text* label = k.shown == 0   ? row->skipText.get()
                              : k.shown == 1 ? row->skipForGemsText.get()
                                             : row->videoDelayText.get();
        EXPECT_EQ(label->text(), k.text);
    }
}

TEST_F(LevelPopUpsTest, VideoSkipsCountDownAndWaitBetween) {
    player->SetLevel(9);
    auto c = Put(controller, 0, 2, 20);
    ChallangePanel* row = LoneRow(c);
    row->onSkipVideoCallBack(false);
    // GetRewardCount is the number of videos still to watch, not the stars: it falls to 1 below,
    // while the full 2 stars are paid at the end.
    EXPECT_EQ(c->GetRewardCount(), 2) << "an unfinished video changes nothing";
    row->onSkipVideoCallBack(true);
    EXPECT_EQ(c->GetRewardCount(), 1);
    EXPECT_FALSE(c->isCompleted());
    row->SetSkipBtn();
    EXPECT_EQ(row->videoDelayText->text(), "00:01:00") << "the next video waits";
    // The wait is over at exactly one minute, not just after it.
    At(now + 1min);
    row->SetSkipBtn();
    EXPECT_EQ(row->skipText->text(), "Skip") << "the last video";
    const float stars = player->stars;
    // The last video completes the challenge: the value jumps to the target of 20 and the stars
    // are credited in the same call.
    row->onSkipVideoCallBack(true);
    EXPECT_TRUE(c->isCompleted());
    EXPECT_EQ(c->GetValue(), 20);
    EXPECT_FLOAT_EQ(player->stars, stars + 2);
}

TEST_F(LevelPopUpsTest, AGemSkipShortOfGemsOffersMoreAndAPaidOneCompletes) {
    // With video skips off, the row offers the gem price instead.
    auto c = Put(controller, 0, 1, 20, 0, false);
    ChallangePanel* row = LoneRow(c);
    EXPECT_EQ(row->GemPrice(), 3);
    EXPECT_EQ(row->skipForGemsText->text(), "3");
    // One gem short of the price of 3: nothing may be taken and the challenge must stay open.
    player->gems = 2;
    row->SkipGems();
    EXPECT_EQ(player->gems.GetValue(), 2);
    EXPECT_FALSE(c->isCompleted());
    EXPECT_TRUE(Pops()->IsPopUpActive("MoreGems")) << "offers for the missing gem";
    // Clears the offer so that the paid skip below starts with no pop-up open.
    Pops()->CloseAll();
    player->gems = 5;
    row->SkipGems();
    // 5 gems less the price of 3.
    EXPECT_EQ(player->gems.GetValue(), 2);
    EXPECT_TRUE(c->isCompleted());
    row->SkipGems();
    EXPECT_EQ(player->gems.GetValue(), 2) << "a completed challenge is not paid for again";
}

TEST_F(LevelPopUpsTest, ARowCountingDownStopsAtTheNewValue) {
    // Starts at 30 of 50 and is then set back to 12, so the count has to run downwards. A stop
    // test written only for rising values would run past 12 and never end, hence the limit of 600
    // frames.
    auto c = Put(controller, 0, 1, 50, 30);
    ChallangePanel* row = LoneRow(c);
    c->Set(MParameter(MTask::MParram::collectSoul, 12));
    ASSERT_EQ(c->GetValue(), 12);
    row->UpdateValueWithAnim();
    for (int i = 0; i < 600 && row->animValueChange; ++i) Frames(1);
    EXPECT_FALSE(row->animValueChange);
    EXPECT_EQ(row->currValue, 12);
    EXPECT_EQ(row->challangeCount->text(), "12/50");
}

} // namespace
