// The racer's race currency, its finish payload and race score, its name panel, the networked road
// objects it forwards and the bot that takes over a finished player who leaves.

#include "tests/multiplayer/MultiplayerFixture.h"
#include "tests/racers/RacerFixture.h"

#include "engine/core/Resources.h"
#include "game/race/EnvSyncObject.h"
#include "game/racers/RaceScore.h"
#include "engine/net/PhotonView.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/multiplayer/EventCode.h"
#include "game/race/BoostsForLevel.h"
#include "game/race/EnvObject.h"
#include "game/race/EnvSyncSpawner.h"
#include "game/racers/CharPanel.h"
#include "game/racers/FinishHooks.h"

#include <tuple>

namespace {

using Kind = ChallengeEvents::Kind;

// Records what the racer reports to the challenges while a test drives its pick-ups, scores, panel
// and messages. The level's boosts and the challenge hook live outside the racer, so the fixture
// starts with no boosts and clears them again at the end; a boost left behind would change the
// soul counts of the next test.
class Economy : public RacerFixture {
protected:
    void SetUp() override {
        RacerFixture::SetUp();
        BoostsForLevel::Clear();
        ChallengeEvents::addMData = [this](Kind kind, int value, int value2) {
            events.emplace_back(static_cast<int>(kind), value, value2);
        };
    }
    void TearDown() override {
        BoostsForLevel::Clear();
        FinishHooks::Reset();
        RacerFixture::TearDown();
    }
    // One entry for each call of the hook, in call order: the kind as a number, then its two
    // values. Tests empty it between steps, so a comparison covers just the calls since then.
    std::vector<std::tuple<int, int, int>> events;
};

// A pick-up shows up in two places: the racer's own counter and, for the local racer, the event
// list. Without a boost 6 souls bring a second event and 5 do not, so the limit for a big soul
// lies between them.
TEST_F(Economy, SoulsAreBoostedABigSoulCountsTwiceAndNothingGrowsAfterTheFinishButGems) {
    CharAvatar* me = Runner("Me");
    CharAvatar* rival = Runner("Rival", {3, 0});
    rival->isLocalPlayer = false;
    me->AddSouls(6);
    EXPECT_EQ(me->Souls.GetValue(), 6);
    EXPECT_EQ(events, (std::vector<std::tuple<int, int, int>>{{4, 6, 0}, {1, 1, 0}})) << "collectSoul, bigSoul";
    events.clear();
    me->AddSouls(5);
    EXPECT_EQ(events, (std::vector<std::tuple<int, int, int>>{{4, 5, 0}})) << "5 is no big soul";
    events.clear();
    rival->AddSouls(10);
    rival->AddGems(1);
    EXPECT_EQ(rival->Souls.GetValue(), 10);
    EXPECT_TRUE(events.empty()) << "only the local player's pick-ups feed the challenges";

    // Integrate stores the boost in state that outlives this temporary object, so it acts on the
    // soul pick-ups that follow, until Clear.
    BoostsForLevel(BoostsForLevel::Type::BOOST_XSOUL, "x", 1.5f, 0.0f).Integrate();
    // Drops the 11 souls of the first two pick-ups, so the next count is the boosted amount alone.
    me->ClearSouls();
    me->AddSouls(5);
    EXPECT_EQ(me->Souls.GetValue(), 7) << "5 x 1.5, truncated";
    // Each pick-up is truncated on its own: 3 x 1.5 = 4.5 gives 4, and 7 + 4 = 11, where boosting
    // the sum of 8 would give 12. The event carries the boosted 4, not the 3 passed in.
    me->AddSoulsBySouls(3);
    EXPECT_EQ(me->Souls.GetValue(), 11);
    EXPECT_EQ(std::get<1>(events.back()), 4);
    events.clear();
    me->AddGems(2);
    EXPECT_EQ(me->Gemss.GetValue(), 2) << "gems are never boosted";
    EXPECT_EQ(events, (std::vector<std::tuple<int, int, int>>{{3, 2, 0}}));

    // The state is set directly instead of through SetFinishAction, so the refusal depends on the
    // state alone. Both ways of adding souls must check it.
    me->characterState = State::FINISH;
    me->AddSouls(5);
    me->AddSoulsBySouls(5);
    me->AddGems(1);
    EXPECT_EQ(me->Souls.GetValue(), 11) << "souls after the finish are dropped";
    EXPECT_EQ(me->Gemss.GetValue(), 3) << "gems still count";
}

// The arguments are souls, gems, kills, place, seconds and level. The time bonus in these cases is
// 230 minus the seconds, held at 170 from 30 to 60 s: 100 s gives 130, 230 s gives 0, and 29 s is
// too fast to earn one.
TEST_F(Economy, TheRaceScoreAddsTheTimeBonusOfItsWindowAndThePlaceBonus) {
    struct Case {
        int seconds, bonus;
    };
    // With nothing else, a level-1 runner in place 1 scores 200 plus the time bonus.
    for (const Case& c : {Case{29, 0}, Case{30, 170}, Case{60, 170}, Case{100, 130}, Case{230, 0}, Case{231, 0}})
        EXPECT_EQ(RaceScore::Score(0, 0, 0, 1, c.seconds, 1), 200 + c.bonus) << c.seconds << " s";
    // The place bonus falls with the square of the place, in whole numbers: 200 / 9 gives 22 and
    // 200 / 64 gives 3. The 10 seconds passed below lie under the bonus window, so nothing else
    // adds to the score.
    const int places[] = {200, 50, 22, 12, 8, 5, 4, 3};
    for (int p = 1; p <= 8; ++p) EXPECT_EQ(RaceScore::Score(0, 0, 0, p, 10, 1), places[p - 1]) << "place " << p;
    // Against the next line this isolates the place bonus at level 2: 866 - 466 = 400, twice the
    // 200 of level 1.
    EXPECT_EQ(RaceScore::Score(3, 1, 2, 1, 100, 2), 866);
    EXPECT_EQ(RaceScore::Score(3, 1, 2, 0, 100, 2), 466) << "no place: no place bonus, no division by 0";
    // A racer holds -1 as its finish place until it finishes, so the score has to accept it just
    // like 0.
    EXPECT_EQ(RaceScore::Score(3, 1, 2, -1, 100, 2), 466);
}

// A finish row as the race menu would make it: a rectangle under the panel.
engine::GameObject* Row(engine::GameObject* parent, int, int, int, int, float, bool, int place) {
    engine::GameObject* row = engine::GameObject::Create("Row" + std::to_string(place), parent->transform());
    // The panel sets the row's height through this component, and the test reads anchoredPosition
    // back from it.
    row->AddComponent<engine::RectTransform>();
    return row;
}

TEST_F(Economy, TheNamePanelShowsTheNameTheTrophiesWonAndTheFinishRowByPlace) {
    MakeLevel();
    RaceScreen::makeFinishRow = Row;
    CharAvatar* me = Runner("Me");
    CharPanel* panel = me->charPanel.get();
    ASSERT_NE(panel, nullptr) << "made from \"CharPanel\"";
    me->photonLobbyData.userNameText = "Mara";
    me->photonLobbyData.color = engine::Color(1.0f, 0.4f, 0.3f, 1.0f);
    me->photonLobbyData.trophy = 120;
    panel->SetInfo(me->photonLobbyData, true);
    EXPECT_EQ(panel->avatarNameText->text(), "Mara");
    EXPECT_EQ(panel->avatarNameText->color, engine::Color(1.0f, 0.4f, 0.3f, 1.0f)) << "in the racer's colour";
    EXPECT_TRUE(panel->greenArrow->activeSelf());
    EXPECT_EQ(panel->trophyText->text(), "120");

    // The last argument is a place index from 0, while the row factory receives the place from 1:
    // index 6 becomes Row7.
    panel->SetFinishData(120, 15, 3, 1, 0, 2, 61.5f, true, 6);
    ASSERT_TRUE(panel->fp);
    EXPECT_FLOAT_EQ(panel->fp->GetComponent<engine::RectTransform>()->anchoredPosition().y, -2.0f - panel->shiftByScale)
        << "place index 6 takes the last row height";
    EXPECT_EQ(panel->fp->name(), "Row7") << "the row shows the place from 1";
    EXPECT_FLOAT_EQ(panel->fp->transform()->localScale().x, CharPanel::kPixelScale)
        << "a row laid out in pixels takes the panel's pixel size, not a world unit per pixel";
    EXPECT_EQ(panel->trophyAdditional->text(), "+15");
    // The reference turns false once its object is destroyed, which is how the test sees that the
    // old row is gone and not just hidden.
    engine::Ref<engine::GameObject> first = panel->fp;
    // From here the same 15 trophies must read as 0, since the flag is looked at when the finish
    // data is set.
    PhotonController::Instance()->createCustomRoom = true;
    panel->SetFinishData(120, 15, 3, 1, 0, 2, 61.5f, true, 0);
    Frames();
    EXPECT_FALSE(first) << "a new row replaces the old one";
    EXPECT_EQ(panel->trophyAdditional->text(), "0") << "no trophies shown in a private room";
    EXPECT_FLOAT_EQ(panel->fp->GetComponent<engine::RectTransform>()->anchoredPosition().y,
                    -4.0f - panel->shiftByScale);
}

TEST_F(Economy, SpawEnvMakesAPlainNetworkedTemplateOnceAndDropsEveryOtherName) {
    PhotonController::Instance(); // first: it would leave a room made before it
    engine::NetClient& net = engine::NetClient::Main();
    // The spawning client must be master in a room. Offline mode gives it one without a server,
    // and Service runs before the check so that the room is entered.
    net.SetOfflineMode(true);
    net.CreateRoom("offline", {.maxPlayers = 4});
    net.Service();
    ASSERT_TRUE(net.IsMasterClient());
    engine::GameObject* prefab = engine::GameObject::CreateTemplate("Crate");
    prefab->AddComponent<engine::PhotonView>();
    prefab->AddComponent<EnvSyncObject>();
    engine::Resources::Add("Enviroment/EnviromentHolder/Crate", prefab);
    // The numbers already spawned are static and outlast a test; leftovers would make number 1
    // look used.
    EnvSyncSpawner::ClearCounter();
    CharAvatar* me = Runner("Me");

    engine::Log::Clear();
    // These names hold path steps, separators, an unknown template, an overlong name and a road
    // object that is not networked. They all ask for number 1, which the first real request below
    // still needs to find free.
    for (const char* forged : {"../Avatar/Racer", "Avatar/Racer", "Crate/..", "NoSuchThing", "CoinLine", "", "Crate\\x",
                               "CrateCrateCrateCrateCrateCrateCrateCrateCrateCrateCrateCrateCrate1"})
        me->SpawEnv(forged, 1, 77, {3, 4}, {});
    EXPECT_EQ(engine::Log::Count("which is no networked road object"), 8);
    EXPECT_TRUE(EnvSyncSpawner::spawnedIDs.empty()) << "a forged request takes no number";

    auto crates = [] {
        int n = 0;
        // Looks for the name as a part, not as a whole, so an instance counts even if its name has
        // something added to the template's.
        for (EnvObject* e : engine::World::Get().FindObjectsOfType<EnvObject>())
            if (e->gameObject()->name().find("Crate") != std::string::npos) ++n;
        return n;
    };
    me->SpawEnv("Crate", 1, 77, {3, 4}, {});
    // Repeats number 1 and must add nothing; the number decides, not the name or position. Number
    // 2 then makes the second crate.
    me->SpawEnv("Crate", 1, 77, {3, 4}, {});
    me->SpawEnv("Crate", 2, 78, {6, 1}, {});
    Frames();
    EXPECT_EQ(crates(), 2) << "each number once";
    EXPECT_EQ(EnvSyncSpawner::spawnedIDs.size(), 2u);
    EXPECT_TRUE(me->IsPlainTemplateName(CharAvatar::ENVIROMENT_HOLDER, "Crate"));
    EXPECT_FALSE(me->IsPlainTemplateName(CharAvatar::ENVIROMENT_HOLDER, "Crate/"));
}

// The replacement depends on two states at once: the game in GAME_PLAY and the leaver in FINISH.
// The values set here are all different from a new racer's, so a field left out of the copy shows
// up.
TEST_F(Economy, AFinishedPlayerWhoLeavesIsReplacedByABotCopyWithTheSameResult) {
    MakeLevel();
    RaceScreen::makeFinishRow = Row;
    GameController::Instance()->gameState = GameController::GameState::GAME_PLAY;
    CharAvatar* leaver = Runner("Leaver", {40, 2});
    leaver->isLocalPlayer = false;
    leaver->photonLobbyData.userNameText = "Nika";
    leaver->photonLobbyData.trophy = 300;
    leaver->place = 2;
    leaver->finishPlace = 2;
    leaver->characterState = State::FINISH;
    leaver->Souls = 17;
    leaver->Gemss = 1;
    leaver->charStatistic.totalKills = 2;
    leaver->charStatistic.totalDeath = 3;
    leaver->levelTime = 71.0f;
    leaver->transform()->SetLocalScale({1.2f, 1.2f, 1.2f});
    // Position and count are read before Destroy, as the leaver cannot be asked afterwards. One
    // racer goes and one comes, so the count stays the same.
    const engine::Vector3 at = leaver->transform()->position();
    const int before = static_cast<int>(PhotonController::Instance()->Racers().size());
    engine::Object::Destroy(leaver->gameObject());
    Frames();

    std::vector<CharAvatar*> racers = PhotonController::Instance()->Racers();
    ASSERT_EQ(static_cast<int>(racers.size()), before);
    // The bot is the newest racer and therefore last in the list.
    CharAvatar* bot = racers.back();
    EXPECT_TRUE(bot->isBot);
    EXPECT_EQ(bot->photonLobbyData.userNameText, "Nika");
    EXPECT_EQ(bot->finishPlace, 2);
    EXPECT_EQ(bot->place, 2);
    EXPECT_EQ(bot->characterState, State::FINISH);
    EXPECT_EQ(bot->Souls.GetValue(), 17);
    EXPECT_EQ(bot->Gemss.GetValue(), 1);
    EXPECT_EQ(bot->charStatistic.totalKills.GetValue(), 2);
    EXPECT_EQ(bot->charStatistic.totalDeath.GetValue(), 3);
    EXPECT_FLOAT_EQ(bot->levelTime, 71.0f);
    EXPECT_EQ(bot->transform()->position().x, at.x);
    EXPECT_EQ(bot->transform()->localScale(), (engine::Vector3{1.2f, 1.2f, 1.2f}));
    ASSERT_TRUE(bot->charPanel);
    EXPECT_EQ(bot->charPanel->avatarNameText->text(), "Nika");
    EXPECT_TRUE(bot->charPanel->fp) << "its finish row, as for every finisher";

    // Outside a race, or before its finish, a leaver just goes.
    CharAvatar* runner = Runner("StillRunning", {10, 0});
    // Runner raised the count by one and its leaving lowers it again, so the total returns to the
    // earlier value without a bot.
    runner->isLocalPlayer = false;
    engine::Object::Destroy(runner->gameObject());
    Frames();
    EXPECT_EQ(static_cast<int>(PhotonController::Instance()->Racers().size()), before);
    // The bot is still in FINISH, so the game state is changed first; now its leaving does lower
    // the count.
    GameController::Instance()->gameState = GameController::GameState::GAME_END;
    engine::Object::Destroy(bot->gameObject());
    Frames();
    EXPECT_EQ(static_cast<int>(PhotonController::Instance()->Racers().size()), before - 1);
}

// ---- the whole finish on one client: pick-ups, the payload through the race event, the profile

class FinishBooking : public mptest::MultiplayerTest {};

TEST_F(FinishBooking, SoulsAndGemsReachTheProfileThroughTheFinishAndThePayloadRoundTrips) {
    using namespace mptest;
    g.Start(2);
    g.game->gameState = State::GAME_LOBBY;
    g.photon->SetOfflineMode(true);
    g.photon->CheckIfWeCanStartLevel(true);
    Frames(70);
    ASSERT_EQ(g.game->gameState, State::GAME_PLAY);
    engine::GameObject::Create("Level")->AddComponent<Level>()->isStarted = true;
    CharAvatar* me = g.photon->myAvatar.get();
    ASSERT_NE(me, nullptr);
    // The profile may already hold currency, so the end of the test compares against these
    // starting values.
    const int souls = g.info->souls.GetValue();
    const int gems = g.info->gems.GetValue();

    me->AddSouls(4);
    me->AddSouls(10);
    me->AddGems(1);
    me->charStatistic.totalKills = 2;
    me->charStatistic.totalDeath = 1;
    me->SetFinishAction();
    ASSERT_EQ(me->finishPlace, 1);
    // Set after SetFinishAction, which writes the measured run time itself; the payload and the
    // score then work with a fixed 100.
    me->levelTime = 100.0f;
    const engine::ValueList payload = me->GetFinishArrayInfo();
    ASSERT_EQ(payload.size(), 6u);
    EXPECT_EQ(payload[0], engine::Value(int32_t{me->photonID}));
    EXPECT_EQ(payload[1], engine::Value(int32_t{14}));
    EXPECT_EQ(payload[2], engine::Value(int32_t{1}));
    EXPECT_EQ(payload[3], engine::Value(int32_t{2})) << "kills before deaths";
    EXPECT_EQ(payload[4], engine::Value(int32_t{1}));
    EXPECT_EQ(payload[5], engine::Value(100.0f));

    // Another client's view of this racer: its result arrives as the event's content.
    me->Souls = 0;
    // Both counters are emptied after the payload was taken, so 14 souls and 1 gem can come back
    // only through the event.
    me->Gemss = 0;
    g.photon->RaiseEvent(EventCode::FINISH_LEVEL, engine::Value(payload), engine::EventTarget::All);
    ASSERT_TRUE(me->hasFinishData);
    EXPECT_EQ(me->Souls.GetValue(), 14);
    EXPECT_EQ(me->Gemss.GetValue(), 1);
    EXPECT_EQ(me->charStatistic.totalKills.GetValue(), 2);
    EXPECT_EQ(me->charStatistic.totalDeath.GetValue(), 1);
    EXPECT_FLOAT_EQ(me->levelTime, 100.0f);
    const PlayerInfo::FinishData& last = g.info->lastFinishData;
    EXPECT_EQ(last.souls.GetValue(), 14);
    EXPECT_EQ(last.gems.GetValue(), 1);
    EXPECT_EQ(last.kills.GetValue(), 2);
    EXPECT_EQ(last.death.GetValue(), 1);
    EXPECT_EQ(last.timeMilis.GetValue(), 100);
    EXPECT_EQ(last.finishPlace.GetValue(), 1);
    // The same numbers as in the payload, with kills but not deaths entering the score.
    EXPECT_EQ(last.finalValue.GetValue(), RaceScore::Score(14, 1, 2, 1, 100, g.info->level()));
    EXPECT_TRUE(g.info->wasWithBoots) << "against plain bots";

    // The race was booked at the finish line: the race's currency is the profile's.
    EXPECT_EQ(g.info->souls.GetValue(), souls + 14);
    // The finish and the event both carried these amounts, yet the profile grows once, by 14 and
    // 1. Booking them on the event as well would double them.
    EXPECT_EQ(g.info->gems.GetValue(), gems + 1);
}

} // namespace
