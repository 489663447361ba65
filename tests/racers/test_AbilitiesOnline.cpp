// Two clients through a room server in this process: the game client and a raw peer that drives its own
// racer and speaks the abilities' messages by hand. Only a picker's driving client makes its ability; the
// messages start and end the copies; kills are booked once; forged messages are dropped.

#include "tests/multiplayer/MultiplayerFixture.h"
#include "tests/net/NetTestSupport.h"

#include "game/profile/AvatarController.h"
#include "game/racers/abilities/AbilitiesController.h"
#include "game/racers/abilities/Ability.h"
#include "game/racers/abilities/AbilitySpawner.h"
#include "game/racers/abilities/AbilitySync.h"
#include "game/racers/abilities/GravityRay.h"
#include "game/racers/abilities/Shield.h"
#include "game/racers/abilities/Trap.h"
#include "game/race/ChallengeEvents.h"
#include "game/race/RaceScreen.h"
#include "engine/core/Instantiate.h"
#include "engine/core/Resources.h"
#include "engine/physics/Rigidbody2D.h"
#include "game/racers/CharMovement.h"

using namespace mptest;
using engine::NetClient;
using engine::Value;
using engine::ValueList;

namespace {

class AbilitiesOnline : public MultiplayerTest {
protected:
    void SetUp() override {
        MultiplayerTest::SetUp();
        ChallengeEvents::Reset();
        RaceScreen::Reset();
    }
    void TearDown() override {
        RaceScreen::Reset();
        MultiplayerTest::TearDown();
    }
    bool Until(const std::function<bool()>& done, double seconds = 30) {
        return FramesUntil(done, seconds, [this] {
            net.Server().Service(0);
            peer.client.Service();
        });
    }
    // That many frames, with the server and the peer serviced in each.
    void Pump(int frames) {
        for (int i = 0; i < frames; ++i) {
            net.Server().Service(0);
            peer.client.Service();
            Frames(1);
        }
    }
    int PeerCopies(const std::string& prefix) {
        int n = 0;
        for (auto& [id, view] : peer.views) n += view->info.path.rfind(prefix, 0) == 0;
        return n;
    }
    // Joins the peer's room with this client's racer and a racer of the peer's.
    void Meet() {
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
        mine = g.photon->myAvatar.get();
        peerActor = peer.client.LocalPlayer().actor;
        peerRacer = peer.client.Instantiate(AvatarController::Main()->GenAvatarPath(1), {}, {}, 0,
                                            CharAvatar::CreationData(false));
        ASSERT_NE(peerRacer, nullptr);
        ASSERT_TRUE(Until([&] { return g.photon->GetAvatarByPhotonID(peerActor) != nullptr; }));
        copy = g.photon->GetAvatarByPhotonID(peerActor);
        level = engine::GameObject::Create("Level")->AddComponent<Level>();
        level->SetEnabled(false);
        level->playerViewRect = {-1000, -1000, 2000, 2000};
        g.game->SetLevel(level);
        catalogue = AbilitiesController::Instance();
        for (CharAvatar* r : {mine, copy}) {
            if (auto* m = r->GetComponent<CharMovement>()) m->SetEnabled(false);
            r->GetComponent<engine::Rigidbody2D>()->SetBodyType(engine::RigidbodyType2D::Kinematic);
            r->characterState = CharAvatar::CharacterState::RUN;
            r->immortalPeriod = 0;
        }
        mine->photonLobbyData.userNameText = "Me";
        copy->photonLobbyData.userNameText = "Peer";
        RaceScreen::addKillLine = [this](const std::string& who, const std::string& what, const std::string& whom,
                                         int status) {
            killLines.push_back(who + "|" + what + "|" + whom + "|" + std::to_string(status));
        };
    }
    // An ability of the peer's, for its own racer, as the peer's client would make it.
    engine::NetView* PeerAbility(const std::string& templateName) {
        return peer.client.Instantiate(std::string(AbilitiesController::ABILITIES_HOLDER) + templateName, {}, {}, 0,
                                       {Value(int32_t{peerActor})});
    }
    // This client's copy of a peer's ability, once it arrived (held abilities wait under the level).
    Ability* GameCopy(engine::NetView* view) {
        Ability* found = nullptr;
        Until([&] {
            for (engine::Transform* t : level->transform()->children())
                if (auto* pv = t->gameObject()->GetComponent<engine::PhotonView>();
                    pv && pv->viewID() == view->ViewId())
                    found = pv->GetComponent<Ability>();
            return found != nullptr;
        });
        return found;
    }

    nettest::NetFixture net;
    nettest::Peer peer;
    CharAvatar* mine = nullptr;
    CharAvatar* copy = nullptr;
    int32_t peerActor = 0;
    engine::NetView* peerRacer = nullptr;
    Level* level = nullptr;
    AbilitiesController* catalogue = nullptr;
    std::vector<std::string> killLines;
};

TEST_F(AbilitiesOnline, OnlyThePickersDrivingClientMakesTheAbility) {
    Meet();
    engine::GameObject* prefab = engine::Resources::Load("Enviroment/EnviromentHolder/AbilityPick");
    ASSERT_NE(prefab, nullptr);
    auto* pick = engine::Instantiate(prefab, level->transform())->GetComponent<AbilitySpawner>();
    pick->spawnChance = 1.0f;
    pick->transform()->SetPosition({20, 0.8f, 0});
    pick->Spawn(0);
    mine->place = 1;
    copy->place = 2;
    // The peer's racer touches it here: a trail flies, but this client makes nothing for it.
    copy->transform()->SetPosition({20, 0.5f, 0});
    pick->PickMe(copy);
    Pump(90);
    EXPECT_FALSE(copy->myAbility);
    peer.client.Service();
    EXPECT_EQ(PeerCopies(AbilitiesController::ABILITIES_HOLDER), 0);
    // This client's racer: its ability is made here and copied to the peer with its owner's id.
    pick->RespawnSelf();
    mine->transform()->SetPosition({20, 0.5f, 0});
    pick->PickMe(mine);
    ASSERT_TRUE(Until([&] { return static_cast<bool>(mine->myAbility); }));
    ASSERT_TRUE(Until([&] { return PeerCopies(AbilitiesController::ABILITIES_HOLDER) == 1; }));
    for (auto& [id, view] : peer.views)
        if (view->info.path.rfind(AbilitiesController::ABILITIES_HOLDER, 0) == 0) {
            ASSERT_EQ(view->info.data.size(), 1u);
            EXPECT_EQ(view->info.data[0], Value(int32_t{mine->photonID}));
        }
}

TEST_F(AbilitiesOnline, ATrapOfThisClientCatchesThePeersRacerOnceAndForgedCallsAreDropped) {
    Meet();
    mine->transform()->SetPosition({10, 0, 0});
    Ability* held = catalogue->GetAbilityByID(catalogue->GetAbilityID("Trap"), mine->photonID);
    ASSERT_NE(held, nullptr);
    auto* trap = dynamic_cast<Trap*>(held);
    const int trapView = trap->GetComponent<engine::PhotonView>()->viewID();
    trap->MakeAction();
    ASSERT_TRUE(trap->isSyncShoot);
    ASSERT_TRUE(Until([&] {
        nettest::TestView* v = peer.View(trapView);
        return v && !v->calls.empty();
    }));
    EXPECT_EQ(peer.View(trapView)->calls[0].method, AbilitySync::SYNC_START);

    // The peer starts it again: only the ability's owner starts it.
    engine::Log::Clear();
    engine::Log::SetEcho(false);
    peer.client.Rpc(trapView, AbilitySync::SYNC_START, engine::RpcTarget::Others, {Value(engine::Vector3{0, 0, 0})});
    ASSERT_TRUE(Until([&] { return LogHas("who neither owns it nor drives the racer"); }));
    EXPECT_NEAR(trap->transform()->position().x, 10.0f, 1e-4f);
    // The peer's client saw its racer run in: the kill is booked once, however often it is told.
    const ValueList end = {Value(engine::Vector3{10, 0, 0}), Value(int32_t{peerActor}), Value(int32_t{0})};
    peer.client.Rpc(trapView, AbilitySync::SYNC_END, engine::RpcTarget::Others, end);
    peer.client.Rpc(trapView, AbilitySync::SYNC_END, engine::RpcTarget::Others, end);
    ASSERT_TRUE(Until([&] { return trap->isTrigered; }));
    Pump(20);
    EXPECT_EQ(mine->totalKills, 1);
    EXPECT_EQ(killLines, std::vector<std::string>{"Me|Trap|Peer|1"});
    EXPECT_EQ(copy->characterState, CharAvatar::CharacterState::RUN) << "its own client turns the hit into a death";

    // Forged racer messages on this client's racer.
    const int myView = mine->GetComponent<engine::PhotonView>()->viewID();
    peer.client.Rpc(myView, CharAvatar::HIT_ACTION, engine::RpcTarget::Others,
                    {Value(int32_t{0}), Value(int32_t{mine->photonID})});
    peer.client.Rpc(myView, CharAvatar::ADD_DIE_TO_STATS, engine::RpcTarget::Others,
                    {Value(int32_t{mine->photonID}), Value(int32_t{1}), Value(std::string("Trap"))});
    ASSERT_TRUE(Until([&] { return LogHas("AddDieToStats for racer"); }));
    ASSERT_TRUE(Until([&] { return LogHas("HitAction for racer"); }));
    EXPECT_EQ(mine->characterState, CharAvatar::CharacterState::RUN);
    EXPECT_EQ(mine->totalKills, 1);
    // The peer's meteor killed its own racer, credited to this client's: booked here once.
    peer.client.Rpc(peerRacer->ViewId(), CharAvatar::ADD_DIE_TO_STATS, engine::RpcTarget::Others,
                    {Value(int32_t{mine->photonID}), Value(int32_t{1}), Value(std::string("Meteor Rain"))});
    ASSERT_TRUE(Until([&] { return mine->totalKills == 2; }));
    EXPECT_EQ(killLines.back(), "Me|Meteor Rain|Peer|1");
}

TEST_F(AbilitiesOnline, ThePeersAbilitiesRunHereFromTheirMessagesAndTheRayIsRemovedHereToo) {
    Meet();
    copy->transform()->SetPosition({5, 0, 0});
    mine->transform()->SetPosition({8, 0, 0});
    // A shield of the peer's racer: bound here to its copy, started by its message.
    engine::NetView* shieldView = PeerAbility("Shield");
    Ability* shield = GameCopy(shieldView);
    ASSERT_NE(shield, nullptr);
    EXPECT_EQ(copy->myAbility.get(), shield);
    EXPECT_FALSE(shield->gameObject()->activeSelf());
    peer.client.Rpc(shieldView->ViewId(), AbilitySync::SYNC_START, engine::RpcTarget::Others,
                    {Value(engine::Vector3{5, 0, 0})});
    ASSERT_TRUE(Until([&] { return copy->IsShielded(); }));
    EXPECT_FALSE(copy->myAbility);
    EXPECT_FALSE(copy->IsCanBeShotAt());
    // Its data is checked element by element.
    engine::Log::Clear();
    engine::Log::SetEcho(false);
    peer.client.Rpc(shieldView->ViewId(), AbilitySync::SYNC_CUSTOM, engine::RpcTarget::Others,
                    {Value(int32_t{1}), Value(ValueList{Value(int32_t{1}), Value(ValueList{})})});
    ASSERT_TRUE(Until([&] { return LogHas("carries"); }));

    // The peer's gravity ray: this client does not choose its targets, and removes its copy after the effect.
    engine::NetView* rayView = PeerAbility("GravityRay");
    auto* ray = dynamic_cast<GravityRay*>(GameCopy(rayView));
    ASSERT_NE(ray, nullptr);
    const int myView = mine->GetComponent<engine::PhotonView>()->viewID();
    peer.client.Rpc(rayView->ViewId(), AbilitySync::SYNC_START, engine::RpcTarget::Others,
                    {Value(engine::Vector3{5, 0, 0})});
    ASSERT_TRUE(Until([&] { return ray->gameObject()->activeSelf(); }));
    EXPECT_EQ(ray->transform()->parent(), copy->transform());
    const engine::Ref<GravityRay> watch(ray);
    ASSERT_TRUE(Until([&] { return !watch; }, 20));
    peer.client.Service();
    if (nettest::TestView* v = peer.View(myView)) {
        for (const auto& call : v->calls) EXPECT_NE(call.method, CharAvatar::SPAW_ABILITY);
    }
    EXPECT_FALSE(mine->isFlying) << "the ray's targets are its owner's client's to choose";
}

} // namespace
