// The game's flow from the lobby to the race's result and back, offline: the local room with this client
// its master and bots in the other places, on the simulated clock.

#include "tests/multiplayer/MultiplayerFixture.h"

#include "engine/core/Time.h"
#include "engine/services/Analytics.h"
#include "engine/core/Transform.h"
#include "game/foundation/SPlayerPrefs.h"
#include "game/race/BoostsForLevel.h"
#include "game/race/ChallengeEvents.h"
#include "game/race/RaceScreen.h"

#include <csignal>
#include <sys/wait.h>
#include <unistd.h>

using namespace mptest;
using engine::NetClient;
using engine::Value;
using Kind = ChallengeEvents::Kind;
using Menu = RaceScreen::Menu;

namespace {

// What the race told the menus and the challenge system, in order.
struct Calls {
    std::vector<std::string> menus;
    std::vector<std::string> challenges;
    std::vector<float> countdowns;
    int stops = 0;
    // Holds the last state set, while eventSystemOff counts the switches to off, so a test can
    // tell off and on again from untouched.
    bool eventSystemOn = true;
    int eventSystemOff = 0;

    // The handlers keep a pointer to this object, so it must stay in place while they are
    // installed; TearDown resets both hook classes before the fixture goes.
    void Listen() {
        RaceScreen::showMenu = [this](Menu menu, bool) { menus.push_back(std::to_string(static_cast<int>(menu))); };
        RaceScreen::startCountdown = [this](float delay) { countdowns.push_back(delay); };
        RaceScreen::stopCountdown = [this] { ++stops; };
        RaceScreen::setEventSystem = [this](bool on) {
            eventSystemOn = on;
            if (!on) ++eventSystemOff;
        };
        // Makes a handler with its word bound in. Only the pointer is kept, which holds because
        // both words passed are string literals.
        auto add = [this](const char* what) {
            return [this, what](Kind kind, int value, int value2) {
                challenges.push_back(std::string(what) + " " + std::to_string(static_cast<int>(kind)) + " " +
                                     std::to_string(value) + " " + std::to_string(value2));
            };
        };
        ChallengeEvents::addMData = add("add");
        ChallengeEvents::setData = add("set");
        ChallengeEvents::beginRace = [this] { challenges.push_back("begin"); };
    }
    int Count(const std::string& prefix) const {
        int n = 0;
        for (const auto& c : challenges) n += c.rfind(prefix, 0) == 0 ? 1 : 0;
        return n;
    }
    int MenuShown(Menu menu) const {
        return static_cast<int>(std::count(menus.begin(), menus.end(), std::to_string(static_cast<int>(menu))));
    }
};

// Builds the same text as the handlers in Listen, so expected events compare as strings. A change
// of format has to be made in both.
std::string Ev(const char* what, Kind kind, int value, int value2 = 0) {
    return std::string(what) + " " + std::to_string(static_cast<int>(kind)) + " " + std::to_string(value) + " " +
           std::to_string(value2);
}

float Now() { return engine::Time::time(); }

// Steps whole frames, so the clock can end up to a frame past t, and the tests leave margins for
// that. Returns at once when t has passed.
void RunUntil(float t) {
    while (Now() < t) Frames(1);
}

class GameFlowTest : public MultiplayerTest {
protected:
    // Listen comes last so that the resets cannot drop its handlers.
    void SetUp() override {
        MultiplayerTest::SetUp();
        ChallengeEvents::Reset();
        RaceScreen::Reset();
        BoostsForLevel::Clear();
        calls.Listen();
    }
    void TearDown() override {
        ChallengeEvents::Reset();
        RaceScreen::Reset();
        BoostsForLevel::Clear();
        engine::Analytics::Close();
        MultiplayerTest::TearDown();
    }

    // The lobby of a local room of roomSize places filled with bots; returns when the start event has
    // reached the game controller (PlayLevel has run).
    void Lobby(int roomSize, int trophies = 100) {
        g.Start(roomSize, trophies);
        g.game->ConnectToLvl(true);
        g.photon->SetOfflineMode(true);
        g.photon->CheckIfWeCanStartLevel(true);
        // A failed ASSERT returns from this helper only; the calling test carries on.
        ASSERT_TRUE(FramesUntil([&] { return g.photon->isLevelStarted(); }));
        ASSERT_EQ(g.game->gameState, State::GAME_PLAY);
        // The tests measure the countdown from the controller's own start time, not from the frame
        // at which the wait above ended.
        playAt = g.game->startLevelTime;
    }
    // The bots as players with a character, so places pay trophies.
    void FakePlayers() {
        for (CharAvatar* r : g.photon->Racers())
            if (r->isBot) r->skinCharacterID = 2;
    }
    bool Started() const { return g.game->GetLevel() && g.game->GetLevel()->isStarted; }
    void RunUntilStarted() {
        ASSERT_TRUE(FramesUntil([&] { return Started(); }));
    }
    CharAvatar* Me() const { return g.photon->myAvatar.get(); }
    // The local racer finishes at place (as its finish does).
    void Finish(int place) {
        Me()->finishPlace = place;
        g.game->FinishRace();
    }
    std::pair<float, int> LateRacer(float arrives);

    Calls calls;
    float playAt = 0.0f;
};

} // namespace

TEST_F(GameFlowTest, TheFirstTenRacesFollowTheChainThenTheLevelsRotate) {
    g.Start(4);
    std::vector<int> played;
    for (int n = 0; n < 15; ++n) {
        g.game->race = n;
        g.game->ConnectToLvl(true);
        played.push_back(g.game->levelSceneid);
    }
    // Races 0 to 9 take ten fixed entries. From 10 on the sequence follows the count modulo three
    // levels: 10 % 3 = 1, 11 % 3 = 2, 12 % 3 = 0.
    EXPECT_EQ(played, (std::vector<int>{0, 0, 1, 0, 0, 1, 0, 1, 0, 2, 1, 2, 0, 1, 2}));
    g.game->ConnectToLvlWithFriends(false);
    EXPECT_EQ(g.game->levelSceneid, 2) << "a reconnect keeps the level";
    EXPECT_EQ(calls.MenuShown(Menu::LOBBY), 15);
    EXPECT_EQ(calls.MenuShown(Menu::LOBBY_ROOM), 1);
    EXPECT_EQ(g.game->gameState, State::GAME_LOBBY);

    // The count is read once from the store; a broken one counts as a fresh install.
    struct Case {
        int stored;
        int level;
    };
    for (const Case& c : {Case{7, 1}, Case{9, 2}, Case{-4, 0}}) {
        engine::PlayerPrefs::SetInt("Race", c.stored);
        // A count of -1 makes ConnectToLvl read the store again, so each case gets a fresh read.
        // Stored 7 and 9 land on the chain's levels 1 and 2, and -4 is taken as 0.
        g.game->race = -1;
        g.game->ConnectToLvl(true);
        EXPECT_EQ(g.game->levelSceneid, c.level) << c.stored;
    }
    EXPECT_EQ(g.game->race, 0);

    engine::Log::Clear();
    g.game->levels.resize(2);
    g.game->race = 9;
    g.game->ConnectToLvl(true);
    EXPECT_EQ(g.game->levelSceneid, 0) << "a chain entry beyond the levels plays level 0";
    g.game->levels.clear();
    g.game->race = 20;
    g.game->ConnectToLvl(true);
    EXPECT_EQ(g.game->levelSceneid, 0) << "no levels: no rotation to divide by";
    EXPECT_TRUE(LogHas("which does not exist"));
    EXPECT_TRUE(LogHas("no race levels"));
}

TEST_F(GameFlowTest, TheLevelIsBuiltAndTheRaceStartsWhenTheCountdownEnds) {
    Lobby(4, 100);
    g.info->startSession = true;
    Level* level = g.game->GetLevel();
    ASSERT_NE(level, nullptr);
    EXPECT_EQ(level->transform()->parent(), g.game->transform());
    EXPECT_EQ(level->gameObject()->name(), "Level0(Clone)") << "the first race's level";
    EXPECT_EQ(calls.eventSystemOff, 1);
    EXPECT_TRUE(calls.eventSystemOn);
    EXPECT_EQ(calls.countdowns, std::vector<float>{3.0f});
    EXPECT_EQ(calls.MenuShown(Menu::GAME), 1);
    EXPECT_EQ(calls.Count("begin"), 1);
    EXPECT_EQ(g.game->race, 0) << "read, not yet counted";
    EXPECT_TRUE(g.game->IsInvoking("CheckRunAction"));
    EXPECT_TRUE(g.game->IsInvoking("sendCloth"));

    // 0.97 s and 1.02 s bracket the one-second event closely enough to catch a shift of a few
    // frames; 2.98 s below guards the three-second countdown in the same way.
    RunUntil(playAt + 0.97f);
    EXPECT_EQ(calls.Count("add " + std::to_string(static_cast<int>(Kind::runWithSkinPart))), 0);
    RunUntil(playAt + 1.02f);
    EXPECT_EQ(calls.Count("add " + std::to_string(static_cast<int>(Kind::runWithSkinPart))),
              static_cast<int>(g.info->skinParts.size()))
        << "one event per worn part after 1 s";

    engine::Analytics::ClearRecorded();
    RunUntil(playAt + 2.98f);
    EXPECT_FALSE(Started());
    EXPECT_EQ(g.info->trophy, 100);
    for (CharAvatar* r : g.photon->Racers()) EXPECT_FALSE(r->isStartRun);
    RunUntilStarted();
    // The upper limit of 1.5 / 60 s leaves room for the frame that overshoots, but not for a
    // second check, which would come 0.05 s later.
    EXPECT_GE(Now(), playAt + 3.0f);
    EXPECT_LT(Now(), playAt + 3.0f + 1.5f / 60.0f) << "all racers present: the first check starts the race";
    for (CharAvatar* r : g.photon->Racers()) EXPECT_TRUE(r->isStartRun);
    EXPECT_EQ(calls.stops, 1);
    EXPECT_EQ(g.info->trophy, 95) << "the stake";
    EXPECT_EQ(IntEnc::DeSerializeFromStr("trophy", 0), 95);
    EXPECT_EQ(engine::PlayerPrefs::GetInt("Race", 0), 1);
    EXPECT_EQ(g.game->race, 1);
    EXPECT_FALSE(engine::PlayerPrefs::HasUnsavedChanges()) << "a session's start is saved in full";
    const auto events = engine::Analytics::Recorded();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].name, "RunBegin");
    EXPECT_EQ(events[0].parameters.at("count"), "c_1");
    // The value has to be an int32 from 0 to maxGems - 1. The ASSERT stands before the range
    // checks because they dereference the result.
    const engine::Value& gem = NetClient::Main().CurrentRoom()->CustomProperties().at("GA");
    ASSERT_TRUE(gem.As<int32_t>());
    EXPECT_GE(*gem.As<int32_t>(), 0);
    EXPECT_LT(*gem.As<int32_t>(), level->maxGems);
    EXPECT_FALSE(g.game->IsInvoking()) << "the last check cancels every timed call";

    // A second start event, and the start of the run again, book nothing more.
    g.photon->SendStartLevelEvent();
    g.game->PlayLevel();
    g.game->StartRunAction();
    EXPECT_EQ(g.game->GetLevel(), level);
    EXPECT_EQ(g.info->trophy, 95);
    EXPECT_EQ(g.game->race, 1);
}

// One bot of four leaves right after the start event; it or a stand-in comes back after arrives seconds (never
// when 0). Returns the start time after the start event, and the checks made.
std::pair<float, int> GameFlowTest::LateRacer(float arrives) {
    Lobby(4);
    CharAvatar* bot = g.photon->Racers().back();
    EXPECT_TRUE(bot->isBot);
    g.photon->RemovePlayer(bot);
    if (arrives > 0.0f) {
        RunUntil(playAt + arrives);
        EXPECT_FALSE(Started());
        CharAvatar* late = g.game->LoadBot(2, false);
        EXPECT_NE(late, nullptr);
        g.photon->AddPlayer(late);
    }
    // Cleared after the racer's return so that the callers' log checks see only what is written
    // while waiting for the start.
    engine::Log::Clear();
    EXPECT_TRUE(FramesUntil([&] { return Started(); }));
    return {Now() - playAt, g.game->startRoomSizeCheching};
}

TEST_F(GameFlowTest, ALateRacerStartsTheRaceAtTheNextCheck) {
    const auto [at, checks] = LateRacer(4.0f);
    EXPECT_GE(at, 4.0f);
    EXPECT_LT(at, 4.0f + 0.05f + 1.5f / 60.0f);
    // Checks run every 0.05 s from 3 s on, so about (4 - 3) / 0.05 + 1 = 21 have been made by 4 s.
    // The wide limits allow for frame rounding and still stay under the cutoff of 50.
    EXPECT_GT(checks, 15);
    EXPECT_LT(checks, 50);
    EXPECT_FALSE(LogHas("ERROR: SOME PLAYERS LOADED LEVEL FOR TO LONG"));
}

TEST_F(GameFlowTest, AfterFiftyChecksTheRaceStartsWithTheRacersPresent) {
    const auto [at, checks] = LateRacer(0.0f);
    EXPECT_EQ(checks, 50);
    // The first check falls at 3 s and the fiftieth 49 steps later: 3 + 49 * 0.05 = 5.45 s.
    EXPECT_GE(at, 5.45f - 0.01f);
    EXPECT_LT(at, 5.45f + 1.5f / 60.0f) << "at the latest 2.45 s after the countdown";
    EXPECT_TRUE(LogHas("ERROR: SOME PLAYERS LOADED LEVEL FOR TO LONG"));
    EXPECT_EQ(g.photon->players.size(), 3u);
    for (CharAvatar* r : g.photon->Racers()) EXPECT_TRUE(r->isStartRun);
}

TEST_F(GameFlowTest, TrophiesForAPlace) {
    Lobby(4);
    FakePlayers();
    // Columns are places 1 to 8. The zeros after a row's room size are padding that the loop below
    // does not reach.
    const int table[4][8] = {
        {30, 25, 20, -5, -10, -15, -20, -25}, // 8 racers
        {20, 15, 10, -5, -10, -15, 0, 0},     // 6
        {10, 5, 2, -5, 0, 0, 0, 0},           // 4
        {2, -5, 0, 0, 0, 0, 0, 0},            // 2
    };
    const int sizes[4] = {8, 6, 4, 2};
    for (int row = 0; row < 4; ++row)
        for (int place = 1; place <= sizes[row]; ++place) {
            g.photon->roomSizeAtStart = sizes[row];
            EXPECT_EQ(g.game->GetTropy(place), table[row][place - 1]) << sizes[row] << " racers, place " << place;
        }

    g.photon->roomSizeAtStart = 8;
    engine::Log::Clear();
    EXPECT_EQ(g.game->GetTropy(0), 0) << "no place: nothing, rather than more than the winner";
    EXPECT_EQ(g.game->GetTropy(-1), 0);
    EXPECT_TRUE(LogHas("trophies asked for finish place"));

    // Place 2 of 8 pays 25, and the first boost adds its 10. The second boost offers 50 at place 1
    // but is ignored, or place 1 would pay 80 instead of 30.
    BoostsForLevel(BoostsForLevel::Type::BOOST_TROPHY_FOR_PLACE, "x", 10.0f, 2.0f).Integrate();
    BoostsForLevel(BoostsForLevel::Type::BOOST_TROPHY_FOR_PLACE, "y", 50.0f, 1.0f).Integrate();
    EXPECT_EQ(g.game->GetTropy(2), 35) << "the first boost of a type counts, at its place";
    EXPECT_EQ(g.game->GetTropy(1), 30);
    EXPECT_EQ(BoostsForLevel::BoostCoinsXFactor(10), 10);
    BoostsForLevel(BoostsForLevel::Type::BOOST_XSOUL, "z", 1.5f, 0.0f).Integrate();
    // 11 * 1.5 = 16.5 comes out as 16. The 10 above is unchanged because no BOOST_XSOUL is
    // integrated at that point.
    EXPECT_EQ(BoostsForLevel::BoostCoinsXFactor(11), 16);
    BoostsForLevel::Clear();
    EXPECT_EQ(g.game->GetTropy(2), 25);

    g.photon->createCustomRoom = true;
    EXPECT_EQ(g.game->GetTropy(1), 0) << "the player's own room";
    g.photon->createCustomRoom = false;
    for (CharAvatar* r : g.photon->Racers())
        if (r->isBot) r->skinCharacterID = -1;
    EXPECT_EQ(g.game->GetTropy(1), 0) << "plain bots only";
}

TEST_F(GameFlowTest, TheResultIsBookedOncePerStartedRace) {
    Lobby(4);
    RunUntilStarted();
    FakePlayers();
    struct Case {
        const char* name;
        int roomSize, place, trophiesBefore;
        bool customRoom, plainBots;
        int trophiesAfter, trophyEvent;
    };
    // The start takes a stake of 5 and the finish gives it back before the place pays. First of 8:
    // 100 - 5 + 5 + 30 = 130. Fourth of 8: 100 - 5 + 5 - 5 = 95, and the trophy event carries 0
    // because a loss is not reported. With 3 trophies the stake stops at 0, and 0 + 5 - 25 is held
    // at 0 as well.
    for (const Case& c : {
             Case{"first of 8", 8, 1, 100, false, false, 130, 30},
             Case{"fourth of 8", 8, 4, 100, false, false, 95, 0},
             Case{"last of 8 with 3 trophies", 8, 8, 3, false, false, 0, 0},
             Case{"third of 4", 4, 3, 100, false, false, 102, 2},
             Case{"own room", 8, 1, 100, true, false, 100, 0},
             Case{"plain bots only", 8, 1, 100, false, true, 100, 0},
         }) {
        SCOPED_TRACE(c.name);
        g.info->trophy = c.trophiesBefore;
        g.photon->roomSizeAtStart = c.roomSize;
        g.photon->createCustomRoom = c.customRoom;
        for (CharAvatar* r : g.photon->Racers())
            if (r->isBot) r->skinCharacterID = c.plainBots ? -1 : 2;
        // StartRace books nothing on a level that is already started, so the flag is lowered to
        // run another race on the same level.
        g.game->GetLevel()->isStarted = false;
        g.game->StartRace();
        EXPECT_EQ(g.info->trophy, std::max(0, c.trophiesBefore - 5)) << "the stake";
        // Emptied after the start so that the comparison below sees only the finish's events.
        calls.challenges.clear();
        Me()->Souls = 40;
        Me()->Gemss = 2;
        const int souls = g.info->souls, gems = g.info->gems;
        engine::Analytics::ClearRecorded();
        Finish(c.place);
        const auto events = engine::Analytics::Recorded();
        ASSERT_EQ(events.size(), 1u);
        EXPECT_EQ(events[0].name, "RunEnd");
        EXPECT_EQ(events[0].parameters.at("place"), "c_" + std::to_string(c.place));
        EXPECT_EQ(events[0].parameters.at("totaltrophy"), std::to_string(c.trophiesAfter));
        EXPECT_EQ(events[0].parameters.at("souls"), "40");
        EXPECT_EQ(g.info->trophy, c.trophiesAfter);
        EXPECT_EQ(g.info->souls, souls + 40);
        EXPECT_EQ(g.info->gems, gems + 2);
        // The vectors are compared whole, so the order of the events counts too. The streak is
        // read from the store after the finish, as that is the value the event must carry.
        std::vector<std::string> expected = {Ev("set", Kind::winInRow, engine::PlayerPrefs::GetInt("winc", -1)),
                                             Ev("set", Kind::totalTrophy, c.trophiesAfter),
                                             Ev("add", Kind::trophy, c.trophyEvent), Ev("add", Kind::finishRounds, 1)};
        if (c.place == 1) expected.push_back(Ev("add", Kind::winRounds, 1));
        EXPECT_EQ(calls.challenges, expected);

        Finish(c.place);
        EXPECT_EQ(g.info->trophy, c.trophiesAfter) << "a second finish books nothing";
        EXPECT_EQ(g.info->souls, souls + 40);
    }
    g.photon->createCustomRoom = false;

    // Without a level nothing is started; a race not started books nothing.
    g.info->trophy = 50;
    Level* level = g.game->GetLevel();
    g.game->SetLevel(nullptr);
    g.game->StartRace();
    g.game->SetLevel(level);
    Finish(1);
    EXPECT_EQ(g.info->trophy, 50);
}

TEST_F(GameFlowTest, FirstPlacesCountInARowAndInAll) {
    Lobby(4);
    RunUntilStarted();
    std::vector<int> streak, total;
    for (int place : {1, 1, 1, 3, 1, 2}) {
        g.game->GetLevel()->isStarted = false;
        g.game->StartRace();
        Finish(place);
        streak.push_back(engine::PlayerPrefs::GetInt("winc", -1));
        total.push_back(engine::PlayerPrefs::GetInt("wintc", -1));
    }
    // Three firsts give 1, 2, 3. The third place sets winc to 0 but leaves wintc at 3, and the
    // next first makes them 1 and 4.
    EXPECT_EQ(streak, (std::vector<int>{1, 2, 3, 0, 1, 0}));
    EXPECT_EQ(total, (std::vector<int>{1, 2, 3, 3, 4, 4}));
}

TEST_F(GameFlowTest, RacersLineUpByTrophiesThenByName) {
    Lobby(4);
    struct Entry {
        int trophy;
        const char* name;
    };
    // amy leads with 80. The others tie at 50 and are ordered by name downwards with case ignored:
    // Cid, bob, al. A byte comparison downwards would give bob, al, Cid, so the capital C is what
    // tells the two rules apart.
    const Entry entries[4] = {{50, "bob"}, {80, "amy"}, {50, "Cid"}, {50, "al"}};
    std::vector<CharAvatar*> racers = g.photon->Racers();
    for (size_t i = 0; i < racers.size(); ++i) {
        racers[i]->photonLobbyData.trophy = entries[i].trophy;
        racers[i]->photonLobbyData.userNameText = entries[i].name;
    }
    g.game->SetUpPos();
    // Indexed like entries, not by slot. Slot n stands at x = -0.62 * n, so bob, in slot 2,
    // expects -1.24.
    const float expected[4] = {-0.62f * 2, 0.0f, -0.62f, -0.62f * 3}; // amy, Cid, bob, al
    for (size_t i = 0; i < racers.size(); ++i) {
        EXPECT_FLOAT_EQ(racers[i]->transform()->position().x, expected[i]) << entries[i].name;
        EXPECT_EQ(racers[i]->transform()->position().y, 0.0f);
    }
}

TEST_F(GameFlowTest, TheMainMenuCancelsTheRaceAndDestroysTheLevel) {
    Lobby(4);
    // Half a second in, both the start check and the one-second worn-item event are still pending,
    // so leaving has something to cancel.
    RunUntil(playAt + 0.5f);
    // A Ref tests false once its object is destroyed, so the level's end can be observed below; a
    // plain pointer could not show it.
    engine::Ref<Level> level = g.game->GetLevel();
    ASSERT_TRUE(level);
    g.game->ToMainMenu();
    EXPECT_EQ(g.game->gameState, State::GAME_MAIN_MENU);
    EXPECT_EQ(g.game->GetLevel(), nullptr);
    EXPECT_FALSE(g.game->IsInvoking()) << "neither the check nor the worn-item events are pending";
    g.game->ToMainMenu();
    EXPECT_EQ(calls.MenuShown(Menu::MAIN), 2) << "the first frame's, then once";
    g.game->ToMainMenuForce();
    EXPECT_EQ(calls.MenuShown(Menu::MAIN), 3);
    // 6 s lies past 5.45 s, the latest moment at which the checks start a race, so a surviving
    // check would have taken the stake by now.
    RunUntil(playAt + 6.0f);
    EXPECT_FALSE(level) << "destroyed";
    EXPECT_EQ(g.info->trophy, 100) << "no stake";
    EXPECT_EQ(calls.Count("add " + std::to_string(static_cast<int>(Kind::runWithSkinPart))), 0);
    EXPECT_TRUE(calls.eventSystemOn);
}

TEST_F(GameFlowTest, ALobbyEnteredDuringTheCountdownCancelsItAndKeepsTheLevel) {
    Lobby(4);
    Level* kept = g.game->GetLevel();
    // Without the cancel, the pending check would start a race while the state is GAME_LOBBY. The
    // level itself is left alone here, unlike in ToMainMenu, which destroys it.
    g.game->ConnectToLvl(false);
    EXPECT_EQ(g.game->gameState, State::GAME_LOBBY);
    EXPECT_FALSE(g.game->IsInvoking("CheckRunAction"));
    EXPECT_EQ(g.game->GetLevel(), kept);
}

TEST_F(GameFlowTest, TheResultIsSavedOneAndAHalfSecondsLaterOrAtOnceByTheMenu) {
    Lobby(4);
    RunUntilStarted();
    // Commits what the start left behind, so that the unsaved changes seen next come from the
    // finish.
    engine::PlayerPrefs::Save();
    Finish(1);
    const float at = Now();
    EXPECT_TRUE(g.game->IsInvoking("delayCallFinishRace"));
    EXPECT_TRUE(engine::PlayerPrefs::HasUnsavedChanges());
    RunUntil(at + 1.45f);
    EXPECT_TRUE(engine::PlayerPrefs::HasUnsavedChanges());
    RunUntil(at + 1.52f);
    EXPECT_FALSE(engine::PlayerPrefs::HasUnsavedChanges()) << "saved and committed";

    g.game->GetLevel()->isStarted = false;
    g.game->StartRace();
    Finish(2);
    // Thirty frames are about half a second, well before the delayed save is due, so the commit
    // checked below must come from ToMainMenu.
    Frames(30);
    EXPECT_TRUE(engine::PlayerPrefs::HasUnsavedChanges());
    g.game->ToMainMenu();
    EXPECT_FALSE(g.game->IsInvoking("delayCallFinishRace"));
    EXPECT_FALSE(engine::PlayerPrefs::HasUnsavedChanges()) << "the menu saves what it would cancel";
}

// The result must outlive the process: a child races, finishes first and is killed without warning, right
// after the delayed save or right after the menu is shown; the parent reads the store it left.
TEST_F(GameFlowTest, TheSavedResultSurvivesAKill) {
    for (bool menuEarly : {false, true}) {
        SCOPED_TRACE(menuEarly ? "menu 0.5 s after the finish" : "killed after the delayed save");
        PrefsTestFolder store;
        // Closed before the fork so that parent and child do not share an open store; each opens
        // the folder for itself.
        engine::PlayerPrefs::Close();
        const pid_t child = fork();
        ASSERT_NE(child, -1);
        if (child == 0) {
            engine::PlayerPrefs::Open(store.Path());
            Lobby(4, 100);
            FakePlayers();
            RunUntilStarted();
            // A failed ASSERT inside the helpers only returns from them, so the child tests the
            // state itself and reports through its exit code.
            if (!Started()) _exit(3);
            Me()->Souls = 77;
            Finish(1);
            const float at = Now();
            if (menuEarly) {
                RunUntil(at + 0.5f);
                g.game->ToMainMenu();
            } else {
                while (g.game->IsInvoking("delayCallFinishRace")) Frames(1);
            }
            ::kill(::getpid(), SIGKILL);
            // Reached only if the kill had no effect. _exit ends the child without running exit
            // handlers or going on with the parent's tests.
            _exit(4);
        }
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status)) << "child exited with " << WEXITSTATUS(status);
        EXPECT_EQ(WTERMSIG(status), SIGKILL);
        // From here the parent reads only what the child left on disk. The -1 defaults make a key
        // that was not written stand out.
        engine::PlayerPrefs::Open(store.Path());
        EXPECT_EQ(engine::PlayerPrefs::GetInt("winc", -1), 1);
        EXPECT_EQ(engine::PlayerPrefs::GetInt("wintc", -1), 1);
        EXPECT_EQ(engine::PlayerPrefs::GetInt("Race", -1), 1);
        EXPECT_EQ(IntEnc::DeSerializeFromStr("trophy", -1), 110) << "100, the stake, back, 10 for first of 4";
        EXPECT_EQ(IntEnc::DeSerializeFromStr("souls", -1), 1000 + 77);
        engine::PlayerPrefs::Close();
        // Returns to the fixture's own folder for the next round and for TearDown, as store goes
        // out of scope here.
        engine::PlayerPrefs::Open(folder.Path());
    }
}

TEST_F(GameFlowTest, TheTutorialBuildsItsOwnLevelAndAMissingOneDoesNotStickTheFlow) {
    g.Start(3);
    g.game->tutorLevel = engine::GameObject::CreateTemplate("Tutor")->AddComponent<Level>();
    g.game->ConnectTotutorial();
    ASSERT_NE(g.game->GetLevel(), nullptr);
    EXPECT_EQ(g.game->GetLevel()->gameObject()->name(), "Tutor(Clone)");
    EXPECT_EQ(g.game->levelSceneid, -1);
    EXPECT_EQ(g.game->gameState, State::GAME_PLAY);

    g.game->ToMainMenu();
    // With no template the request fails, and the checks below want it rolled back: no level, the
    // event system on again and sceneData empty.
    g.game->tutorLevel = nullptr;
    engine::Log::Clear();
    g.game->ConnectTotutorial();
    EXPECT_EQ(g.game->GetLevel(), nullptr);
    EXPECT_TRUE(LogHas("no level template for level -1"));
    EXPECT_FALSE(g.game->sceneData) << "the failed request is not left recorded";
    EXPECT_TRUE(calls.eventSystemOn);
    // A request left in sceneData would be run in place of this next one, and the menu would not
    // be shown.
    const int shown = calls.MenuShown(Menu::MAIN);
    g.game->ToMainMenu();
    EXPECT_EQ(calls.MenuShown(Menu::MAIN), shown + 1) << "the next request is carried out";
}

TEST_F(GameFlowTest, ARequestDuringAnotherRunsTheRecordedCallbackInstead) {
    g.Start(2);
    int recorded = 0, dropped = 0;
    // Sets up a request already under way. StartLoadlevel then runs the recorded callback, clears
    // the record and drops its own argument, so no level is built.
    g.game->sceneData.emplace([&] { ++recorded; }, "MainMenu");
    g.game->StartLoadlevel(GameController::LoadSceneSata([&] { ++dropped; }, "level", Value(int32_t{0})));
    EXPECT_EQ(recorded, 1);
    EXPECT_EQ(dropped, 0);
    EXPECT_FALSE(g.game->sceneData);
    EXPECT_EQ(g.game->GetLevel(), nullptr);
}

TEST_F(GameFlowTest, PauseAndQuitSaveAStartedSession) {
    g.Start(2);
    // Pausing saves only once startSession is set, and coming back from a pause is what sets it
    // here.
    g.info->startSession = false;
    g.info->souls = 321;
    g.game->OnApplicationPause(true);
    EXPECT_NE(IntEnc::DeSerializeFromStr("souls", -1), 321) << "no session yet, no save";
    g.game->OnApplicationPause(false);
    EXPECT_TRUE(g.info->startSession);
    g.game->OnApplicationPause(true);
    EXPECT_EQ(IntEnc::DeSerializeFromStr("souls", -1), 321);
    EXPECT_FALSE(engine::PlayerPrefs::HasUnsavedChanges());
    g.info->souls = 322;
    g.game->OnApplicationQuit();
    EXPECT_EQ(IntEnc::DeSerializeFromStr("souls", -1), 322);
}
