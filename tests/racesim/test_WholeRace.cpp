// Whole races from the start to the last finish, headless: every racer placed, the same seeds giving the
// same race, the challenge events of the player's racer, and the point score posted only when another
// player raced.
#include "apps/racesim/RaceSim.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Settings.h"
#include "engine/core/World.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/services/GameServices.h"
#include "engine/services/LocalGameServices.h"
#include "engine/services/ServiceClock.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/missions/PlayerProfile.h"
#include "game/missions/ScorePanel.h"
#include "game/multiplayer/PhotonController.h"
#include "game/profile/PlayerInfo.h"
#include "game/race/ChallengeEvents.h"
#include "game/racers/CharAvatar.h"
#include "game/racers/FinishHooks.h"
#include "tests/prefs/PrefsTestFolder.h"

#include <gtest/gtest.h>

namespace {

using Kind = ChallengeEvents::Kind;
using engine::GameServices;

// Meadow with these seeds has no wall the racers cannot climb yet.
const std::vector<int32_t> kSeeds{127955474, -1159044694, -181021466, 1578149027, -2080513266, 39686810, 2081375279};

// Points the data folder and the prefs at a folder of the test's own, and undoes each global
// change in TearDown, since the world, services, clock and settings are shared by the whole
// process.
class WholeRaceTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Log::SetEcho(false);
        ::setenv("RUNNER_DATA_DIR", folder.Path().c_str(), 1);
        engine::PlayerPrefs::Open(folder.Path());
    }
    void TearDown() override {
        // The world goes first, while the services and prefs are still open, so objects being torn
        // down can still reach them.
        RaceSim::FreshWorld();
        FinishHooks::Reset();
        GameServices::Install(nullptr);
        engine::LocalGameServices::Close();
        engine::ServiceClock::Override(std::nullopt);
        engine::PlayerPrefs::Close();
        ::unsetenv("RUNNER_DATA_DIR");
        // Drops values a test has set, such as the user id and name in ScoredRaceTest, which would
        // otherwise carry over into later tests.
        engine::Settings::Reload();
        engine::Log::SetEcho(true);
    }
    static void Frames(int n) {
        for (int i = 0; i < n; ++i) engine::World::Get().Frame(1.0 / 60.0);
    }
    PrefsTestFolder folder;
};

TEST_F(WholeRaceTest, AnOfflineRaceEndsWithEightPlacesAndReplaysAlike) {
    const RaceSim::Result a = RaceSim::Play(kSeeds, 0);
    ASSERT_TRUE(a.finished) << a.error;
    ASSERT_EQ(a.places.size(), 8u);
    int players = 0;
    for (size_t i = 0; i < a.places.size(); ++i) {
        // The list is ordered by place, so index 0 holds place 1 and index 7 holds place 8.
        EXPECT_EQ(a.places[i].place, static_cast<int>(i) + 1);
        players += a.places[i].local ? 1 : 0;
    }
    EXPECT_EQ(players, 1);
    EXPECT_GT(a.gameSeconds, 20.0);
    const RaceSim::Result b = RaceSim::Play(kSeeds, 0);
    EXPECT_TRUE(a.SameRace(b)) << "the same seeds in a fresh world";
    std::vector<int32_t> other = kSeeds;
    // Moving one seed of the seven by 1 must already change the race. This also shows that
    // SameRace can tell two races apart.
    other[0] += 1;
    EXPECT_FALSE(a.SameRace(RaceSim::Play(other, 0)));
}

// The challenge system hears of every jump and every soul of the player's racer.
TEST_F(WholeRaceTest, AHeadlessRaceCountsTheJumpsAndSoulsOfThePlayer) {
    // Jumps are counted twice by separate routes, through the challenge hook and through the
    // racer's own jump event, and the two totals are compared after the race.
    int jumps = 0, doubleJumps = 0, souls = 0, finishes = 0, jumpStarts = 0;
    RaceSim::Options options;
    options.beforeLobby = [&] {
        // The hook goes in before the lobby, so no event of the race can come ahead of it. The
        // values are added up rather than the calls counted, because one event can carry more than
        // one.
        ChallengeEvents::addMData = [&](Kind kind, int value, int) {
            if (kind == Kind::jumps) jumps += value;
            if (kind == Kind::doubleJumps) doubleJumps += value;
            if (kind == Kind::collectSoul) souls += value;
            if (kind == Kind::finishRounds) finishes += value;
        };
    };
    // Starts at -1 so that a race in which the player's racer is never found fails the comparison,
    // even when no souls were reported.
    int finalSouls = -1;
    options.afterStart = [&] {
        CharAvatar* me = PhotonController::Instance()->myAvatar.get();
        // An ASSERT inside a lambda leaves only the lambda. The race still runs on, but the test
        // is marked as failed.
        ASSERT_TRUE(me);
        me->onJumpStartEvent.push_back([&](int) { ++jumpStarts; });
    };
    options.everyFrame = [&] {
        // Copied each frame, so the last value seen remains available after Play returns, whether
        // or not the racer does.
        if (CharAvatar* me = PhotonController::Instance()->myAvatar.get()) finalSouls = me->Souls;
    };
    const RaceSim::Result r = RaceSim::Play(kSeeds, 0, options);
    ASSERT_TRUE(r.finished) << r.error;
    EXPECT_GT(jumps, 0) << "the bot brain on the player's racer jumps";
    EXPECT_EQ(jumps, jumpStarts) << "every first jump, once";
    EXPECT_GE(doubleJumps, 0);
    EXPECT_EQ(souls, finalSouls) << "the souls the racer took";
    EXPECT_EQ(finishes, 1);
}

// Adds a signed-in player and a local score service to the whole race, so the tests can read the
// board that the race posts to.
class ScoredRaceTest : public WholeRaceTest {
protected:
    void SetUp() override {
        WholeRaceTest::SetUp();
        // A fixed clock keeps the posting of a score and the weekly query in Board() within the
        // same week.
        engine::ServiceClock::Override(1714521600000);
        engine::Settings::Set("game_services.user_id", "me");
        engine::Settings::Set("game_services.user_name", "Mara");
        services = new engine::LocalGameServices();
        // Ownership passes to GameServices here. The services field is only a view for Board(),
        // and must not be used after TearDown installs null.
        GameServices::Install(std::unique_ptr<GameServices>(services));
    }
    // A whole race with the player signed in; withPlayer puts a player with a look of their own in one of
    // the bots' places, as a fake player or a peer would take it.
    RaceSim::Result Race(bool withPlayer) {
        RaceSim::Options options;
        options.beforeLobby = [] { PlayerProfile::Instance()->Connect(); };
        options.afterStart = [withPlayer] {
            EXPECT_TRUE(PlayerProfile::Instance()->isAuthenticated());
            PhotonController* photon = PhotonController::Instance();
            if (!withPlayer) return;
            // Changes the first racer that is not the player's and stops there, so one racer with
            // its own look among the bots is enough to make the race count.
            for (CharAvatar* r : photon->Racers())
                if (r != photon->myAvatar.get()) {
                    // In its published record too: the racer dresses from it when it starts.
                    r->photonLobbyData.characterID = 2;
                    r->skinCharacterID = 2;
                    break;
                }
        };
        return RaceSim::Play(kSeeds, 0, options);
    }
    std::vector<GameServices::Score> Board() const {
        return services->Ranked(PlayerProfile::LeagueBoard(1), GameServices::TimeScope::Week);
    }
    engine::LocalGameServices* services = nullptr;
};

TEST_F(ScoredRaceTest, ARaceAgainstPlainBotsPostsNoScore) {
    const RaceSim::Result r = Race(false);
    ASSERT_TRUE(r.finished) << r.error;
    // Two more frames give a late post the chance to appear, so an empty board means that nothing
    // was sent.
    Frames(2);
    EXPECT_TRUE(Board().empty());
}

TEST_F(ScoredRaceTest, ARaceWithAnotherPlayerPostsThePointScoreAndThePanelShowsIt) {
    const RaceSim::Result r = Race(true);
    ASSERT_TRUE(r.finished) << r.error;
    Frames(2);
    CharAvatar* me = PhotonController::Instance()->myAvatar.get();
    ASSERT_TRUE(me);
    EXPECT_TRUE(me->hasFinishData) << "the result booked at the end of the finish rail";
    // The changed look alone makes this false, and that is what separates this race from the one
    // against plain bots.
    EXPECT_FALSE(PhotonController::Instance()->OtherIsBots());
    const auto board = Board();
    ASSERT_EQ(board.size(), 1u);
    EXPECT_EQ(board[0].userId, "me");
    const int score = PlayerInfo::Instance()->lastFinishData.finalValue.GetValue();
    // The board must hold the same number the player's finish data ended with, not one worked out
    // again.
    EXPECT_EQ(board[0].value, score);

    engine::PlayerPrefs::SetInt("Race", 2);
    auto* root = engine::GameObject::Create("Canvas");
    root->AddComponent<engine::RectTransform>();
    root->AddComponent<engine::Canvas>();
    ScorePanel* panel = ScorePanel::Build(root->transform());
    // The panel gets a few frames to fill its rows before they are read.
    Frames(3);
    // The board holds a single score, so the first row has to be the player's, under the name set
    // in SetUp.
    EXPECT_EQ(panel->panels[0]->nicknameTxt->text(), "Mara");
    EXPECT_EQ(panel->panels[0]->scoreTxt->text(), std::to_string(score));
    EXPECT_TRUE(panel->panels[0]->isLocal);
}

} // namespace
