// A race's finish posts the local racer's point score to the league board, except in races against
// plain bots only and in private rooms. The racer's finish is driven through SetFinishData with the
// roster an offline race sets up.
#include "engine/core/GameObject.h"
#include "engine/services/GameServices.h"
#include "engine/services/LocalGameServices.h"
#include "engine/services/ServiceClock.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/racers/RaceScore.h"
#include "game/missions/PlayerProfile.h"
#include "game/missions/ScorePanel.h"
#include "game/racers/FinishHooks.h"
#include "tests/multiplayer/MultiplayerFixture.h"

using namespace mptest;
using engine::GameServices;

namespace {

class ScoreRaceTest : public MultiplayerTest {
protected:
    void SetUp() override {
        MultiplayerTest::SetUp();
        engine::ServiceClock::Override(1714521600000);
        engine::Settings::Set("game_services.user_id", "me");
        engine::Settings::Set("game_services.user_name", "Mara");
        services = new engine::LocalGameServices();
        GameServices::Install(std::unique_ptr<GameServices>(services));
    }
    void TearDown() override {
        MultiplayerTest::TearDown();
        FinishHooks::Reset();
        GameServices::Install(nullptr);
        engine::LocalGameServices::Close();
        engine::ServiceClock::Override(std::nullopt);
    }
    // An offline race of four with the own racer and three plain bots, under way, the player signed in.
    CharAvatar* StartRace() {
        g.Start(4);
        g.game->gameState = State::GAME_LOBBY;
        g.photon->SetOfflineMode(true);
        g.photon->CheckIfWeCanStartLevel(true);
        Frames(70);
        EXPECT_EQ(g.game->gameState, State::GAME_PLAY);
        PlayerProfile* profile = PlayerProfile::Instance();
        profile->Connect();
        Frames(1);
        EXPECT_TRUE(profile->isAuthenticated());
        return g.photon->myAvatar.get();
    }
    std::vector<GameServices::Score> Bronze() const {
        return services->Ranked(PlayerProfile::LeagueBoard(1), GameServices::TimeScope::Week);
    }
    engine::LocalGameServices* services = nullptr;
};

TEST_F(ScoreRaceTest, ARaceWithAnotherPlayerPostsThePointScoreAndTheBoxShowsIt) {
    CharAvatar* me = StartRace();
    ASSERT_TRUE(me);
    // One place taken by a player with a look of their own, as a fake player or a joined peer is.
    for (CharAvatar* r : g.photon->Racers())
        if (r != me) {
            r->skinCharacterID = 2;
            break;
        }
    ASSERT_FALSE(g.photon->OtherIsBots());
    for (CharAvatar* r : g.photon->Racers())
        if (r != me) r->SetFinishData(10, 0, 0, 0, 50.0f); // the others' finishes post nothing
    me->SetFinishData(40, 2, 1, 3, 61.5f);
    const int score = RaceScore::Score(40, 2, 3, me->finishPlace, 61, g.info->level());
    EXPECT_EQ(g.info->lastFinishData.finalValue.GetValue(), score);
    Frames(1);
    const auto board = Bronze();
    ASSERT_EQ(board.size(), 1u);
    EXPECT_EQ(board[0].userId, "me");
    EXPECT_EQ(board[0].value, score);

    engine::PlayerPrefs::SetInt("Race", 2);
    auto* root = engine::GameObject::Create("Canvas");
    root->AddComponent<engine::RectTransform>();
    root->AddComponent<engine::Canvas>();
    ScorePanel* panel = ScorePanel::Build(root->transform());
    Frames(3);
    EXPECT_EQ(panel->panels[0]->nicknameTxt->text(), "Mara");
    EXPECT_EQ(panel->panels[0]->scoreTxt->text(), std::to_string(score));
    EXPECT_TRUE(panel->panels[0]->isLocal);
}

TEST_F(ScoreRaceTest, BotsOnlyAndPrivateRoomRacesPostNothing) {
    CharAvatar* me = StartRace();
    ASSERT_TRUE(me);
    ASSERT_TRUE(g.photon->OtherIsBots());
    g.info->lastFinishData.finalValue = 900;
    g.photon->RaiseEvent(EventCode::FINISH_LEVEL, engine::Value(me->GetFinishArrayInfo()), engine::EventTarget::All);
    ASSERT_TRUE(me->hasFinishData);
    Frames(2);
    EXPECT_TRUE(Bronze().empty()) << "against plain bots only";

    for (CharAvatar* r : g.photon->Racers())
        if (r != me) r->skinCharacterID = 1;
    g.photon->createCustomRoom = true;
    me->SetFinishData(40, 2, 1, 3, 61.5f);
    Frames(2);
    EXPECT_TRUE(Bronze().empty()) << "a private room";
    EXPECT_EQ(PlayerProfile::Instance()->lastScore, 0);
}

} // namespace
