// Two clients through a room server in this process: the game client and a raw peer that is the room's
// master and drives its own racer. State changes go out buffered and are mirrored; only a racer's driver
// is heard; the first start pulls the idle racers along; RUN_END goes to the master.

#include "tests/multiplayer/MultiplayerFixture.h"
#include "tests/net/NetTestSupport.h"

#include "engine/core/Time.h"
#include "game/multiplayer/SyncAbstract.h"
#include "game/profile/AvatarController.h"
#include "game/race/EnvSyncSpawner.h"
#include "game/race/EnviromentSync.h"
#include "game/race/FallBlock.h"
#include "game/race/Jumper.h"
#include "game/racers/CharMesh.h"
#include "engine/core/Instantiate.h"
#include "engine/core/Resources.h"
#include "game/race/Gems.h"

#include <algorithm>

using namespace mptest;
using engine::NetClient;
using engine::Value;
using engine::ValueList;
using CState = CharAvatar::CharacterState;

namespace {

class RacersOnline : public MultiplayerTest {
protected:
    bool Until(const std::function<bool()>& done, double seconds = 30) {
        return FramesUntil(done, seconds, [this] {
            net.Server().Service(0);
            peer.client.Service();
            late.client.Service();
        });
    }
    // The server's address for the game client, and the peer on it.
    void ConnectPeer() {
        ASSERT_TRUE(net.Started());
        engine::Settings::Set("net.host", "127.0.0.1");
        engine::Settings::Set("net.port", net.Server().Port());
        ASSERT_TRUE(peer.client.Connect("127.0.0.1", net.Server().Port(), "1.1"));
        ASSERT_TRUE(Until([&] { return peer.client.State() == engine::NetState::ConnectedToMaster; }));
    }
    // The game joins (or makes) a random room of that size with its own racer.
    void GameJoins(int size) {
        g.Start(size);
        g.game->gameState = State::GAME_LOBBY;
        g.photon->MakeRandomConnection(true);
        ASSERT_TRUE(Until([&] { return g.photon->myAvatar && NetClient::Main().InRoom(); }));
    }
    // The peer makes the room and is its master; the game joins it.
    void PeerHostsAndGameJoins(int size) {
        ConnectPeer();
        if (HasFatalFailure()) return;
        peer.client.CreateRoom("", {.maxPlayers = size});
        ASSERT_TRUE(Until([&] { return peer.client.InRoom(); }));
        GameJoins(size);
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
    PeerHostsAndGameJoins(3);
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_FALSE(NetClient::Main().IsMasterClient());
    CharAvatar* mine = g.photon->myAvatar.get();
    const int myView = mine->GetComponent<engine::PhotonView>()->viewID();
    ASSERT_TRUE(mine->IsDrivenHere());

    const int32_t peerActor = peer.client.LocalPlayer().actor;
    engine::NetView* peerRacer =
        peer.client.Instantiate(AvatarController::Main()->GenAvatarPath(1), {}, {}, 0, CharAvatar::CreationData(false));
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

TEST_F(RacersOnline, RacersComeFromTheCharactersTemplatesAndAPeersOtherTemplatesAreRefused) {
    PeerHostsAndGameJoins(4);
    ASSERT_FALSE(HasFatalFailure());
    AvatarController* list = AvatarController::Main();
    const int n = list->Count();

    // The own racer: the current character's template, made for this player with the bot flag alone.
    const engine::PhotonView* mine = g.photon->myAvatar->GetComponent<engine::PhotonView>();
    EXPECT_EQ(mine->prefabPath(), list->GenAvatarPath(g.info->currentCharacter.GetValue()));
    EXPECT_EQ(mine->instantiationData(), CharAvatar::CreationData(false));
    // A bot with no skin comes from the bot's template; an id past the list wraps round it.
    CharAvatar* bot = list->GenAvatarByID(-1, true);
    ASSERT_NE(bot, nullptr);
    EXPECT_EQ(bot->GetComponent<engine::PhotonView>()->prefabPath(), "Avatar/AvatarsHolder/Bot");
    EXPECT_TRUE(bot->isBot);
    EXPECT_EQ(bot->skinCharacterID, -1);
    CharAvatar* wrapped = list->GenAvatarByID(n + 1, true);
    ASSERT_NE(wrapped, nullptr);
    EXPECT_EQ(wrapped->skinCharacterID, 1);
    ASSERT_NE(wrapped->charMesh.get(), nullptr);
    EXPECT_EQ(wrapped->charMesh->skinCharacterID(), 1) << "the racer wears its template's own mesh";
    // Made as the room's, a racer belongs to the master (the peer), so this client gets none of its own.
    EXPECT_EQ(list->GenAvatarByNameSceneInstantinate(2)->GetComponent<engine::PhotonView>()->instantiationId(), -1);

    // The peer's racers: only a character's template of the holder makes one.
    engine::Log::Clear();
    const std::vector<std::string> forged = {"Avatar/Racer", "Avatar/AvatarsHolder/Nobody",
                                             "Avatar/AvatarsHolder/../Racer", "Avatar/AvatarsHolder/Bot/x"};
    for (const std::string& path : forged) peer.client.Instantiate(path, {}, {}, 0, CharAvatar::CreationData(false));
    peer.client.Instantiate(list->GenAvatarPath(3), {}, {}, 0, CharAvatar::CreationData(false));
    const int32_t peerActor = peer.client.LocalPlayer().actor;
    ASSERT_TRUE(Until([&] { return g.photon->GetAvatarByPhotonID(peerActor) != nullptr; }));
    EXPECT_EQ(g.photon->GetAvatarByPhotonID(peerActor)->skinCharacterID, 3);
    for (CharAvatar* racer : g.photon->Racers()) {
        const std::string& path = racer->GetComponent<engine::PhotonView>()->prefabPath();
        EXPECT_EQ(std::find(forged.begin(), forged.end(), path), forged.end()) << path << " made a racer";
    }
    EXPECT_TRUE(LogHas("from template 'Avatar/Racer', which is no character's racer"));
    EXPECT_TRUE(LogHas("names no template path")) << "a path climbing out of the holder is not even read";
}

} // namespace

namespace {

TEST_F(RacersOnline, ARemoteRacersCopyFollowsItsOwnersStreamedRunAndStandsWhileDead) {
    PeerHostsAndGameJoins(3);
    ASSERT_FALSE(HasFatalFailure());

    const int32_t peerActor = peer.client.LocalPlayer().actor;
    engine::NetView* peerRacer =
        peer.client.Instantiate(AvatarController::Main()->GenAvatarPath(1), {}, {}, 0, CharAvatar::CreationData(false));
    ASSERT_NE(peerRacer, nullptr);
    ASSERT_TRUE(Until([&] { return g.photon->GetAvatarByPhotonID(peerActor) != nullptr; }));
    CharAvatar* copy = g.photon->GetAvatarByPhotonID(peerActor);
    ASSERT_NE(copy->posSync.get(), nullptr) << "the racer template carries its position sync";

    // The peer's racer runs right at 6 units a second from x 0, streaming position and its own clock ten
    // times a second of the simulated clock (which runs far ahead of the wall clock here).
    peer.client.SetSendRate(0);
    const float t0 = engine::Time::time();
    auto ownerX = [&] { return 6.0f * (engine::Time::time() - t0); };
    dynamic_cast<nettest::TestView*>(peerRacer)->writer = [&](engine::NetStream& s) {
        s.SendNext(Value(engine::Vector3{ownerX(), 0.5f, 0.0f}));
        s.SendNext(Value(engine::Time::time() - t0));
    };
    peer.client.Rpc(peerRacer->ViewId(), CharAvatar::SEND_CHANGING_STATE, engine::RpcTarget::OthersBuffered,
                    StateArgs(CState::START));
    ASSERT_TRUE(Until([&] { return copy->characterState == CState::RUN; }));
    const float until = engine::Time::time() + 8.0f;
    float worst = 0.0f;
    int frame = 0;
    while (engine::Time::time() < until) {
        if (++frame % 6 == 0) peer.client.SendStatesNow();
        net.Server().Service(0);
        peer.client.Service();
        Frames(1);
        if (engine::Time::time() > t0 + 6.0f)
            worst = std::max(worst, std::fabs(copy->transform()->position().x - ownerX()));
    }
    EXPECT_LT(worst, 1.5f) << "the copy keeps within reach of its owner";
    EXPECT_GT(copy->transform()->position().x, 30.0f);

    // Dead, its copy stands wherever the driver's death left it.
    peer.client.Rpc(peerRacer->ViewId(), CharAvatar::SEND_CHANGING_STATE, engine::RpcTarget::OthersBuffered,
                    StateArgs(CState::DIE, 1));
    ASSERT_TRUE(Until([&] { return copy->characterState == CState::DIE; }));
    EXPECT_FALSE(copy->posSync->isSyncEnable);
}

} // namespace

namespace {

// The game client is the room's master; the peer forges what only the master (or a racer's driver) says.
TEST_F(RacersOnline, RoadObjectsHearStartAndEndOnlyFromTheMasterAndRacerEventsOnlyFromTheDriver) {
    ConnectPeer();
    ASSERT_FALSE(HasFatalFailure());
    GameJoins(3);
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(NetClient::Main().IsMasterClient());
    peer.client.JoinRandomRoom();
    ASSERT_TRUE(Until([&] { return peer.client.InRoom(); }));

    EnvSyncSpawner::ClearCounter();
    EnvSyncSpawner::Request("Jumper", 5, 0, {30.0f, 1.0f}, {});
    Jumper* spring = nullptr;
    ASSERT_TRUE(Until([&] {
        spring = engine::World::Get().FindObjectOfType<Jumper>();
        return spring != nullptr;
    }));
    const int view = spring->GetComponent<engine::PhotonView>()->viewID();
    ASSERT_TRUE(Until([&] { return peer.View(view) != nullptr; }));
    const int myView = g.photon->myAvatar->GetComponent<engine::PhotonView>()->viewID();

    engine::Log::Clear();
    peer.client.Rpc(view, EnviromentSync::SYNC_START, engine::RpcTarget::All,
                    {Value(engine::Vector3{99, 9, 0}), Value(int32_t{1})});
    peer.client.Rpc(view, EnviromentSync::SYNC_END, engine::RpcTarget::All, {Value(engine::Vector3{})});
    peer.client.Rpc(
        view, EnviromentSync::SYNC_CHARACTER, engine::RpcTarget::All,
        {Value(engine::Vector3{30, 1, 0}), Value(int32_t{g.photon->myAvatar->photonID}), Value(int32_t{1})});
    peer.client.Rpc(myView, EnvSyncSpawner::SPAW_ENV, engine::RpcTarget::All,
                    {Value(std::string("FallBlock")), Value(int32_t{1}), Value(int32_t{7}),
                     Value(engine::Vector2{40, 1}), Value(ValueList{})});
    ASSERT_TRUE(Until([&] { return LogHas("SpawEnv for racer"); }));
    ASSERT_TRUE(Until([&] { return LogHas("who does not drive it"); }));
    EXPECT_TRUE(LogHas("SyncStart for"));
    EXPECT_TRUE(LogHas("SyncEnd for"));
    Frames(2);
    ASSERT_NE(engine::World::Get().FindObjectOfType<Jumper>(), nullptr) << "the spring stays";
    EXPECT_NE(spring->transform()->position(), (engine::Vector3{99, 9, 0}));
    EXPECT_TRUE(spring->jumpChars.empty());
    EXPECT_EQ(EnvSyncSpawner::spawnedIDs.count(7), 0u);
    EXPECT_EQ(engine::World::Get().FindObjectOfType<FallBlock>(), nullptr);
}

} // namespace

namespace {

TEST_F(RacersOnline, TheRacesGemIsTakenOnceAcrossTheRoomAndOnlyTheMasterChoosesIt) {
    PeerHostsAndGameJoins(3);
    ASSERT_FALSE(HasFatalFailure());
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
