// Two clients through a room server in this process: the game client and a raw peer that is the room's
// master and drives its own racer. State changes go out buffered and are mirrored; only a racer's driver
// is heard; the first start pulls the idle racers along; RUN_END goes to the master.

#include "tests/multiplayer/MultiplayerFixture.h"
#include "tests/net/NetTestSupport.h"

#include "engine/core/Instantiate.h"
#include "engine/core/Resources.h"
#include "game/race/Gems.h"

using namespace mptest;
using engine::NetClient;
using engine::Value;
using engine::ValueList;
using CState = CharAvatar::CharacterState;

namespace {

class RacersOnline : public MultiplayerTest {
protected:
    bool Until(const std::function<bool()>& done, double seconds = 10) {
        return FramesUntil(done, seconds, [this] {
            net.Server().Service(0);
            peer.client.Service();
            late.client.Service();
        });
    }
    static ValueList StateArgs(CState state, int additional = 0) {
        return {Value(int32_t{static_cast<int>(state)}), Value(int32_t{additional})};
    }
    // The calls of that method the peer received on a view, as [state, additional] pairs.
    std::vector<std::pair<int, int>> StatesAtPeer(int viewId, nettest::Peer* at = nullptr) {
        std::vector<std::pair<int, int>> out;
        if (nettest::TestView* view = (at ? at : &peer)->View(viewId))
            for (const auto& call : view->calls)
                if (call.method == CharAvatar::SEND_CHANGING_STATE && call.args.size() == 2)
                    out.emplace_back(call.args[0].As<int32_t>().value_or(-99),
                                     call.args[1].As<int32_t>().value_or(-99));
        return out;
    }

    nettest::NetFixture net;
    nettest::Peer peer;
    nettest::Peer late;
};

TEST_F(RacersOnline, StatesAreMirroredFromTheDriverOnlyAndTheFirstStartPullsTheOthers) {
    ASSERT_TRUE(net.Started());
    engine::Settings::Set("net.host", "127.0.0.1");
    engine::Settings::Set("net.port", net.Server().Port());
    ASSERT_TRUE(peer.client.Connect("127.0.0.1", net.Server().Port(), "1.1"));
    ASSERT_TRUE(Until([&] { return peer.client.State() == engine::NetState::ConnectedToMaster; }));
    peer.client.CreateRoom("", {.maxPlayers = 3});
    ASSERT_TRUE(Until([&] { return peer.client.InRoom(); }));

    g.Start(3);
    g.game->gameState = State::GAME_LOBBY;
    g.photon->MakeRandomConnection(true);
    ASSERT_TRUE(Until([&] { return g.photon->myAvatar && NetClient::Main().InRoom(); }));
    EXPECT_FALSE(NetClient::Main().IsMasterClient());
    CharAvatar* mine = g.photon->myAvatar.get();
    const int myView = mine->GetComponent<engine::PhotonView>()->viewID();
    ASSERT_TRUE(mine->IsDrivenHere());

    const int32_t peerActor = peer.client.LocalPlayer().actor;
    engine::NetView* peerRacer =
        peer.client.Instantiate(GameController::kRacerTemplate, {}, {}, 0, CharAvatar::CreationData(1, false));
    ASSERT_NE(peerRacer, nullptr);
    ASSERT_TRUE(Until([&] { return g.photon->GetAvatarByPhotonID(peerActor) != nullptr; }));
    CharAvatar* copy = g.photon->GetAvatarByPhotonID(peerActor);
    EXPECT_FALSE(copy->IsDrivenHere());
    Until([&] { return peer.View(myView) != nullptr; });
    EXPECT_EQ(mine->characterState, CState::IDLE);
    EXPECT_EQ(copy->characterState, CState::IDLE);

    // The peer's racer starts first: its START pulls this client's racers into the run.
    peer.client.Rpc(peerRacer->ViewId(), CharAvatar::SEND_CHANGING_STATE, engine::RpcTarget::OthersBuffered,
                    StateArgs(CState::START));
    ASSERT_TRUE(Until([&] { return mine->characterState == CState::RUN; }));
    EXPECT_TRUE(mine->isStartRun);
    ASSERT_TRUE(Until([&] { return StatesAtPeer(myView).size() >= 2; }));
    EXPECT_EQ(StatesAtPeer(myView)[0], (std::pair<int, int>{9, 0})) << "this racer's own START goes out";
    EXPECT_EQ(StatesAtPeer(myView)[1], (std::pair<int, int>{2, 0}));

    // The copy follows its driver's messages.
    peer.client.Rpc(peerRacer->ViewId(), CharAvatar::SEND_CHANGING_STATE, engine::RpcTarget::OthersBuffered,
                    StateArgs(CState::RUN));
    peer.client.Rpc(peerRacer->ViewId(), CharAvatar::SEND_CHANGING_STATE, engine::RpcTarget::OthersBuffered,
                    StateArgs(CState::JUMP, 0));
    peer.client.Rpc(peerRacer->ViewId(), CharAvatar::RECIVE_SYNC_RESPAWN_POS, engine::RpcTarget::All,
                    {Value(engine::Vector3{30, 2, 0})});
    ASSERT_TRUE(Until([&] { return copy->characterState == CState::JUMP; }));
    EXPECT_EQ(copy->jumpCount, 1);
    ASSERT_TRUE(Until([&] { return copy->syncRespawnPos == engine::Vector3{30, 2, 0}; }));

    // What the peer says about this client's racer is forged: dropped with a logged line.
    engine::Log::Clear();
    mine->immortalPeriod = 0; // past the arrival's immortality
    Until([&] { return !mine->isResurecting; }, 2);
    peer.client.Rpc(myView, CharAvatar::SEND_CHANGING_STATE, engine::RpcTarget::Others, StateArgs(CState::DIE, 1));
    peer.client.Rpc(myView, CharAvatar::RECIVE_SYNC_RESPAWN_POS, engine::RpcTarget::Others,
                    {Value(engine::Vector3{99, 99, 0})});
    ASSERT_TRUE(Until([&] { return LogHas("ReciveSyncRespawnPos for racer"); }));
    EXPECT_TRUE(LogHas("SendChangingState for racer " + std::to_string(mine->photonID)));
    EXPECT_EQ(mine->characterState, CState::RUN);
    EXPECT_NE(mine->syncRespawnPos, (engine::Vector3{99, 99, 0}));

    // A death of this client's racer goes out with its type; its finish raises RUN_END to the master.
    ASSERT_TRUE(mine->DieAction(CharAvatar::DeathType::WALL_DEATH));
    ASSERT_TRUE(Until([&] { return StatesAtPeer(myView).back() == std::pair<int, int>{5, 3}; }));
    engine::GameObject::Create("Level")->AddComponent<Level>();
    mine->SetFinishAction();
    EXPECT_EQ(mine->finishPlace, 1);
    ASSERT_TRUE(Until([&] { return !peer.recorder.events.empty(); }));
    EXPECT_EQ(peer.recorder.events[0].code, 3);
    EXPECT_EQ(peer.recorder.events[0].content, Value(int32_t{mine->photonID}));
    ASSERT_TRUE(Until([&] { return StatesAtPeer(myView).back() == std::pair<int, int>{8, 0}; }));

    // A client joining now passes its copy through every change so far, in order.
    ASSERT_TRUE(late.client.Connect("127.0.0.1", net.Server().Port(), "1.1"));
    ASSERT_TRUE(Until([&] { return late.client.State() == engine::NetState::ConnectedToMaster; }));
    late.client.JoinRandomRoom();
    ASSERT_TRUE(Until([&] { return late.client.InRoom(); }));
    const std::vector<std::pair<int, int>> sent = StatesAtPeer(myView);
    ASSERT_TRUE(Until([&] { return StatesAtPeer(myView, &late).size() >= sent.size(); }));
    EXPECT_EQ(StatesAtPeer(myView, &late), sent);
}

TEST_F(RacersOnline, TheRacesGemIsTakenOnceAcrossTheRoomAndOnlyTheMasterChoosesIt) {
    ASSERT_TRUE(net.Started());
    engine::Settings::Set("net.host", "127.0.0.1");
    engine::Settings::Set("net.port", net.Server().Port());
    ASSERT_TRUE(peer.client.Connect("127.0.0.1", net.Server().Port(), "1.1"));
    ASSERT_TRUE(Until([&] { return peer.client.State() == engine::NetState::ConnectedToMaster; }));
    peer.client.CreateRoom("", {.maxPlayers = 3});
    ASSERT_TRUE(Until([&] { return peer.client.InRoom(); }));
    g.Start(3);
    g.game->gameState = State::GAME_LOBBY;
    g.photon->MakeRandomConnection(true);
    ASSERT_TRUE(Until([&] { return g.photon->myAvatar && NetClient::Main().InRoom(); }));
    ASSERT_FALSE(NetClient::Main().IsMasterClient()) << "the peer is the room's master";
    g.game->gameState = State::GAME_PLAY;
    Level* level = engine::GameObject::Create("Level")->AddComponent<Level>();
    level->SetEnabled(false);
    CharAvatar* me = g.photon->myAvatar.get();
    auto gem = [](float x) {
        Gems* made = engine::Instantiate(engine::Resources::Load<Gems>("Coins/Gem"), engine::Vector3{x, 3, 0},
                                         engine::Quaternion::identity);
        Frames(1);
        return made;
    };
    auto mine = [](const std::string& key) {
        return NetClient::Main().CurrentRoom()->CustomProperties().count(key) > 0;
    };
    auto peers = [this](const std::string& key) {
        return peer.client.CurrentRoom() && peer.client.CurrentRoom()->CustomProperties().count(key) > 0;
    };

    // Taken here: the mark reaches the other client.
    Gems* first = gem(10.0f);
    ASSERT_TRUE(first->gameObject()->activeSelf()) << "before the choice every gem shows";
    first->TriggerCollect(me);
    EXPECT_EQ(me->Gemss.GetValue(), 1);
    ASSERT_TRUE(Until([&] { return peers("G100"); }));

    // A choice from a member who is not the master counts for nothing.
    ASSERT_TRUE(late.client.Connect("127.0.0.1", net.Server().Port(), "1.1"));
    ASSERT_TRUE(Until([&] { return late.client.State() == engine::NetState::ConnectedToMaster; }));
    late.client.JoinRandomRoom();
    ASSERT_TRUE(Until([&] { return late.client.InRoom(); }));
    engine::Log::Clear();
    late.client.SetRoomProperties({{"GA", Value(int32_t{0})}});
    ASSERT_TRUE(Until([&] { return mine("GA"); }));
    Gems* unchosen = gem(15.0f);
    EXPECT_TRUE(unchosen->gameObject()->activeSelf());
    EXPECT_EQ(level->gemsAppearCount, 0);
    EXPECT_TRUE(LogHas("\"GA\" set by actor"));

    // The master's choice: the second gem to appear is the live one, unless another client took it first.
    peer.client.SetRoomProperties({{"GA", Value(int32_t{1})}});
    ASSERT_TRUE(Until(
        [&] { return NetClient::Main().CurrentRoom()->PropertySetter("GA") == peer.client.LocalPlayer().actor; }));
    Gems* notLive = gem(20.0f);
    EXPECT_FALSE(notLive->gameObject()->activeSelf());
    peer.client.SetRoomProperties({{"G300", Value(int32_t{1})}});
    ASSERT_TRUE(Until([&] { return mine("G300"); }));
    Gems* live = gem(30.0f);
    EXPECT_FALSE(live->gameObject()->activeSelf()) << "taken on the other client: not a second time here";
    EXPECT_EQ(level->gemsAppearCount, 2) << "a taken gem still counts";
    EXPECT_EQ(me->Gemss.GetValue(), 1);

    // A peer's networked object from a template outside the holders of networked templates is not made.
    engine::GameObject* cheat = engine::GameObject::CreateTemplate("Cheat");
    cheat->AddComponent<engine::PhotonView>();
    engine::Resources::Add("Cheats/Cheat", cheat);
    engine::Log::Clear();
    ASSERT_NE(peer.client.Instantiate("Cheats/Cheat", {}, {}), nullptr);
    ASSERT_TRUE(Until([&] { return LogHas("which is no networked template; not made"); }));
    EXPECT_TRUE(engine::World::Get().FindObjectsOfType<engine::PhotonView>().size() >= 1);
    for (engine::PhotonView* v : engine::World::Get().FindObjectsOfType<engine::PhotonView>())
        EXPECT_NE(v->prefabPath(), "Cheats/Cheat");
}

} // namespace
