// Networked game objects: templates by path, PhotonView calls by name, streams, destruction.

#include "tests/net/NetTestSupport.h"

#include "engine/core/GameObject.h"
#include "engine/core/Instantiate.h"
#include "engine/core/Log.h"
#include "engine/core/Reflect.h"
#include "engine/core/Resources.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/net/NetObjects.h"
#include "engine/net/NetTransformView.h"
#include "engine/net/PhotonView.h"

#include <gtest/gtest.h>

using namespace engine;
using namespace nettest;

namespace {

// What a racer-like component sees of the network.
class NetProbe : public Component, public NetStreamObserver {
    ENGINE_CLASS(NetProbe, Component)
public:
    // Copied in Awake so that a test can tell data present from the start from data filled in
    // afterwards.
    ValueList dataAtAwake;
    int32_t viewIdAtAwake = 0;
    int instantiated = 0;
    struct Lobby {
        int32_t device;
        std::string name;
        std::vector<int32_t> parts;
        int32_t sender;
    };
    // One entry for each call that ran on this copy. SyncEnd adds its entry with device -1 and its
    // own name, so both methods can be counted in one list.
    std::vector<Lobby> lobby;
    // Filled on the reading side alone: the position received and the timestamp of the message
    // that carried it.
    std::vector<std::pair<Vector3, double>> states;
    Vector3 position;
    // When not empty, the method of this name is called on the other clients from OnDestroy.
    std::string rpcOnDestroy;
    // A counter that belongs to the test and must outlive the probe; null means nobody counts.
    int* destroyed = nullptr;

    // Reads the view while the object is still being built. An id or data assigned after this
    // point would leave the two copied fields at their defaults and fail the tests.
    void Awake() override {
        PhotonView* view = PhotonView::Get(this);
        dataAtAwake = view->instantiationData();
        viewIdAtAwake = view->viewID();
    }
    // The call goes out while the component is still attached, so its PhotonView must still be
    // reachable and able to send at this point.
    void OnDestroy() override {
        if (destroyed) ++*destroyed;
        if (!rpcOnDestroy.empty()) PhotonView::Get(this)->RPC(rpcOnDestroy, RpcTarget::Others);
    }
    void OnPhotonInstantiate() { ++instantiated; }
    // The sender is taken from the message being handled, not from an argument, so this method is
    // meant to be entered through an RPC.
    void SendLobbyData(int32_t device, std::string name, std::vector<int32_t> parts) {
        lobby.push_back({device, name, parts, PhotonView::CurrentMessageInfo()->sender});
    }
    void SyncEnd() { lobby.push_back({-1, "SyncEnd", {}, PhotonView::CurrentMessageInfo()->sender}); }
    // One method serves both directions, so what is written and what is read must match in order
    // and type: one Vector3 each way. A value that does not read as a Vector3 adds no state.
    void OnPhotonSerializeView(NetStream& stream, const NetMessageInfo& info) override {
        if (stream.IsWriting()) {
            stream.SendNext(position);
        } else if (auto p = stream.ReceiveNextAs<Vector3>()) {
            states.emplace_back(*p, info.timestamp);
        }
    }
    // RPC finds a method by the text given here, so these names must stay equal to the strings the
    // tests pass.
    static void Reflect(ClassBuilder<Component>& b) {
        b.Method("OnPhotonInstantiate", &NetProbe::OnPhotonInstantiate)
            .Method("SendLobbyData", &NetProbe::SendLobbyData)
            .Method("SyncEnd", &NetProbe::SyncEnd);
    }
};

ENGINE_REGISTER(NetProbe);

// Two clients in one room, each building game objects from the same templates.
class PhotonViews : public ::testing::Test {
protected:
    void SetUp() override {
        // World and Resources are shared by the whole process. Objects left by an earlier test
        // would turn up in FindObjectsOfType and spoil searches and counts.
        World::Get().Clear();
        Resources::UnloadAll();
        Log::SetEcho(false);
        for (const char* path : {"Test/Racer", "Test/Block"}) {
            // Cutting five characters removes "Test/": the path "Test/Racer" gives the template
            // name "Racer", and its copies are then called "Racer(Clone)". The template is still
            // registered under the full path.
            GameObject* t = GameObject::CreateTemplate(std::string(path).substr(5));
            t->AddComponent<PhotonView>();
            t->AddComponent<NetProbe>();
            Resources::Add(path, t);
        }
        GameObject* mover = GameObject::CreateTemplate("Mover");
        mover->AddComponent<PhotonView>();
        mover->AddComponent<NetTransformView>();
        Resources::Add("Test/Mover", mover);
        ASSERT_TRUE(net.Started());
        // The clients join one after the other, each waiting until it is in the room. This makes a
        // actor 1 and the master, and b actor 2, which the tests take for granted. Install comes
        // before the join so that objects announced by the room can be built as game objects.
        for (Peer* p : {&a, &b}) {
            NetObjects::Install(p->client);
            ASSERT_TRUE(net.Connect(*p));
            p->client.JoinOrCreateRoom("views");
            ASSERT_TRUE(net.PumpUntil([&] { return p->client.InRoom(); }));
        }
    }
    // Runs before the fixture's members are destroyed, so the game objects go while net and the
    // clients their views point to still exist.
    void TearDown() override {
        World::Get().Clear();
        Resources::UnloadAll();
        Log::SetEcho(true);
    }
    // The copy of an object on a client, found through its view id.
    static NetProbe* CopyOn(NetClient& client, int32_t viewId) {
        // Both clients build their objects in the one World, so a view id alone matches a copy on
        // each of them. The client must be compared as well.
        for (NetProbe* probe : World::Get().FindObjectsOfType<NetProbe>()) {
            PhotonView* view = PhotonView::Get(probe);
            if (view->Client() == &client && view->viewID() == viewId) return probe;
        }
        // Null means the copy has not arrived or is already gone; the waits use it as their "not
        // yet".
        return nullptr;
    }
    static void Frame() { World::Get().Frame(1.0 / 60.0); }

    // Must stay above a and b: members are initialised in declaration order, and both peers are
    // made by net.
    NetFixture net;
    Peer& a = net.NewPeer();
    Peer& b = net.NewPeer();
};

} // namespace

TEST_F(PhotonViews, CopiesShareTheIdAndSeeTheirDataFromAwakeOn) {
    GameObject* mine = NetObjects::Instantiate("Test/Racer", {3, 1, 0}, {}, 0, {Value(true)}, a.client);
    ASSERT_NE(mine, nullptr);
    PhotonView* view = mine->GetComponent<PhotonView>();
    NetProbe* probe = mine->GetComponent<NetProbe>();
    EXPECT_GT(view->viewID(), 0);
    // An object made through the network uses its view id as its instantiation id. A plain copy
    // has -1 instead, as the offline test shows.
    EXPECT_EQ(view->instantiationId(), view->viewID());
    EXPECT_EQ(probe->viewIdAtAwake, view->viewID());
    EXPECT_EQ(probe->dataAtAwake, ValueList{Value(true)});
    // The hook has already run, exactly once, when Instantiate returns.
    EXPECT_EQ(probe->instantiated, 1);
    EXPECT_TRUE(view->isMine());
    EXPECT_EQ(view->ownerId(), 1);
    EXPECT_EQ(mine->name(), "Racer(Clone)");

    ASSERT_TRUE(net.PumpUntil([&] { return CopyOn(b.client, view->viewID()) != nullptr; }));
    NetProbe* copy = CopyOn(b.client, view->viewID());
    PhotonView* copyView = PhotonView::Get(copy);
    EXPECT_FALSE(copyView->isMine());
    EXPECT_EQ(copyView->ownerId(), 1);
    EXPECT_EQ(copy->dataAtAwake, ValueList{Value(true)});
    EXPECT_EQ(copy->instantiated, 1);
    EXPECT_EQ(copy->transform()->position(), Vector3(3, 1, 0));

    GameObject* block = NetObjects::InstantiateRoomObject("Test/Block", {}, {}, 0, {}, a.client);
    ASSERT_NE(block, nullptr);
    EXPECT_TRUE(block->GetComponent<PhotonView>()->isSceneView());
    // The room's objects are made by the master, which is a; the same request from b gives null.
    EXPECT_EQ(NetObjects::InstantiateRoomObject("Test/Block", {}, {}, 0, {}, b.client), nullptr);
    EXPECT_EQ(NetObjects::Instantiate("Test/Missing", {}, {}, 0, {}, a.client), nullptr);
    EXPECT_TRUE(Log::Contains("no template 'Test/Missing'"));
    // A template path climbing out of the resources is no template, whatever lies there.
    for (const char* path :
         {"../Resources/Test/Block", "Test/../Test/Block", "/Test/Block", "Test//Block", "Test\\Block"})
        EXPECT_EQ(NetObjects::Instantiate(path, {}, {}, 0, {}, a.client), nullptr) << path;
    // A malformed path gets a different message from an unknown one, so it is refused for its form
    // and not for a failed lookup. "Test/../Test/Block" would lead to a registered template and is
    // still refused.
    EXPECT_TRUE(Log::Contains("names no template path"));
}

TEST_F(PhotonViews, CallsRunByNameWithTypedArgumentsAndTheSender) {
    GameObject* mine = NetObjects::Instantiate("Test/Racer", {}, {}, 0, {}, a.client);
    PhotonView* view = mine->GetComponent<PhotonView>();
    ASSERT_TRUE(net.PumpUntil([&] { return CopyOn(b.client, view->viewID()) != nullptr; }));
    view->RPC("SendLobbyData", RpcTarget::AllBuffered, int32_t{1}, std::string("p1234"), std::vector<int32_t>{4, 9});
    // Checked before any pumping, so this entry can come only from the local run; b's copy needs
    // the round trip that follows.
    ASSERT_EQ(mine->GetComponent<NetProbe>()->lobby.size(), 1u) << "All runs here at once";
    NetProbe* copy = CopyOn(b.client, view->viewID());
    ASSERT_TRUE(net.PumpUntil([&] { return copy->lobby.size() == 1; }));
    EXPECT_EQ(copy->lobby[0].name, "p1234");
    EXPECT_EQ(copy->lobby[0].parts, (std::vector<int32_t>{4, 9}));
    EXPECT_EQ(copy->lobby[0].sender, 1);

    // Wrong argument types and unknown names are refused with a logged line, not a crash.
    Log::Clear();
    view->RPC("SendLobbyData", RpcTarget::Others, 1.5f, std::string("x"), std::vector<int32_t>{});
    view->RPC("NoSuchCall", RpcTarget::Others);
    // The call with the wrong type was sent first, so by the time the unknown name is logged its
    // own line is expected to be there too.
    ASSERT_TRUE(net.PumpUntil([&] { return Log::Contains("NoSuchCall"); }));
    EXPECT_TRUE(Log::Contains("SendLobbyData"));
    // Still the one entry from the valid call: neither refused call reached the method.
    EXPECT_EQ(copy->lobby.size(), 1u);
}

TEST_F(PhotonViews, ObserversStreamTheOwnersState) {
    a.client.SetSendRate(50);
    GameObject* mine = NetObjects::Instantiate("Test/Racer", {}, {}, 0, {}, a.client);
    NetProbe* probe = mine->GetComponent<NetProbe>();
    // Set before the pumping starts, so the states that arrive carry this position. The transform
    // plays no part, because the probe streams its own field.
    probe->position = Vector3(7, 2, 0);
    ASSERT_TRUE(net.PumpUntil([&] { return CopyOn(b.client, mine->GetComponent<PhotonView>()->viewID()); }));
    NetProbe* copy = CopyOn(b.client, mine->GetComponent<PhotonView>()->viewID());
    ASSERT_TRUE(net.PumpUntil([&] { return copy->states.size() >= 3; }));
    EXPECT_EQ(copy->states.back().first, Vector3(7, 2, 0));
    EXPECT_GT(copy->states.back().second, 0.0);
    // The owner stays in the writing branch, so it records no state of its own.
    EXPECT_TRUE(probe->states.empty());
}

TEST_F(PhotonViews, NetworkDestroyRemovesEveryCopyAndALocalDestroyOnlyThisOne) {
    int destroyedOnB = 0;
    GameObject* racer = NetObjects::Instantiate("Test/Racer", {}, {}, 0, {}, a.client);
    GameObject* block = NetObjects::InstantiateRoomObject("Test/Block", {}, {}, 0, {}, a.client);
    // Both ids are kept as numbers because the searches below still need them after the game
    // objects are gone.
    const int32_t racerId = racer->GetComponent<PhotonView>()->viewID();
    const int32_t blockId = block->GetComponent<PhotonView>()->viewID();
    ASSERT_TRUE(net.PumpUntil([&] { return CopyOn(b.client, racerId) && CopyOn(b.client, blockId); }));
    CopyOn(b.client, racerId)->destroyed = &destroyedOnB;

    EXPECT_FALSE(NetObjects::Destroy(CopyOn(b.client, racerId)->gameObject())) << "neither owner nor master";
    ASSERT_TRUE(NetObjects::Destroy(racer));
    // Two steps are needed: pumping brings the destroy message to b, and the frame then carries it
    // out and runs OnDestroy. Without the frame the counter would stay at 0.
    ASSERT_TRUE(net.PumpUntil([&] {
        Frame(); // destruction takes effect at the frame's end
        return destroyedOnB == 1;
    }));
    EXPECT_EQ(CopyOn(a.client, racerId), nullptr);

    // The master drops its own copy of the block: the block stays in the room, and the call made
    // from its OnDestroy still goes out.
    block->GetComponent<NetProbe>()->rpcOnDestroy = "SyncEnd";
    // Object::Destroy removes this game object without telling the room, unlike
    // NetObjects::Destroy above. The next frame runs OnDestroy, which sends "SyncEnd" to b.
    Object::Destroy(block);
    Frame();
    NetProbe* blockOnB = CopyOn(b.client, blockId);
    ASSERT_TRUE(net.PumpUntil([&] { return !blockOnB->lobby.empty(); }));
    EXPECT_EQ(blockOnB->lobby[0].name, "SyncEnd");
    // The client still knows the block under its id although its game object is gone.
    EXPECT_NE(a.client.FindObject(blockId), nullptr);
}

TEST_F(PhotonViews, ATransformViewCopyFollowsTheOwnerAlongItsMovement) {
    a.client.SetSendRate(50);
    GameObject* mine = NetObjects::Instantiate("Test/Mover", {}, {}, 0, {}, a.client);
    // Moved before anything is pumped, so the first state b receives already holds (10, 2, 0),
    // while b's copy starts at the origin.
    mine->transform()->SetPosition({10, 2, 0});
    mine->GetComponent<NetTransformView>()->SetSynchronizedValues({4, 0, 0}, 0);
    const int32_t id = mine->GetComponent<PhotonView>()->viewID();
    NetTransformView* copy = nullptr;
    ASSERT_TRUE(net.PumpUntil([&] {
        for (NetTransformView* v : World::Get().FindObjectsOfType<NetTransformView>())
            if (PhotonView::Get(v)->Client() == &b.client && PhotonView::Get(v)->viewID() == id) copy = v;
        // Finding the copy is not enough: receivedPosition means something only once a state has
        // arrived.
        return copy && copy->hasState();
    }));
    EXPECT_EQ(copy->receivedPosition(), Vector3(10, 2, 0));
    // 60 frames of 1/60 s make one second, with no pumping, so the copy moves on what it has
    // already received. The x check is only a lower bound because the movement along x may carry
    // it past 10; y has no movement and must settle at 2.
    for (int i = 0; i < 60; ++i) Frame();
    EXPECT_GT(copy->transform()->position().x, 9.9f) << "eased towards the owner, and on along its movement";
    EXPECT_NEAR(copy->transform()->position().y, 2.0f, 0.01f);
    EXPECT_EQ(mine->transform()->position(), Vector3(10, 2, 0)) << "the owner's own copy is left alone";
}

TEST(PhotonViewsOffline, OfflineAndLocalCopiesRunTheirOwnCalls) {
    World::Get().Clear();
    Resources::UnloadAll();
    Log::SetEcho(false);
    GameObject* t = GameObject::CreateTemplate("Racer");
    t->AddComponent<PhotonView>();
    t->AddComponent<NetProbe>();
    Resources::Add("Test/Racer", t);

    NetClient client;
    NetObjects::Install(client);
    client.SetOfflineMode(true);
    client.CreateRoom("offline");
    GameObject* racer = NetObjects::Instantiate("Test/Racer", {}, {}, 0, {Value(int32_t{5})}, client);
    ASSERT_NE(racer, nullptr);
    EXPECT_TRUE(racer->GetComponent<PhotonView>()->isMine());
    EXPECT_EQ(racer->GetComponent<NetProbe>()->dataAtAwake, ValueList{Value(int32_t{5})});
    // Online this target would wait for the server; here the call has run by the time RPC returns.
    racer->GetComponent<PhotonView>()->RPC("SendLobbyData", RpcTarget::AllViaServer, 1, std::string("me"),
                                           std::vector<int32_t>{});
    EXPECT_EQ(racer->GetComponent<NetProbe>()->lobby.size(), 1u);

    // A plain copy of the template, made without the service: this client's, calls stay here.
    GameObject* local = Instantiate(t);
    PhotonView* view = local->GetComponent<PhotonView>();
    EXPECT_EQ(view->instantiationId(), -1);
    EXPECT_TRUE(view->isMine());
    view->RPC("SendLobbyData", RpcTarget::All, 2, std::string("bot"), std::vector<int32_t>{});
    // Others has no one to reach from a plain copy, so the list holds only "bot" from the call to
    // All.
    view->RPC("SendLobbyData", RpcTarget::Others, 3, std::string("nobody"), std::vector<int32_t>{});
    ASSERT_EQ(local->GetComponent<NetProbe>()->lobby.size(), 1u);
    EXPECT_EQ(local->GetComponent<NetProbe>()->lobby[0].name, "bot");

    client.LeaveRoom();
    // The room's objects are really gone only after a frame. Of the two probes, racer's and
    // local's, one remains; the template has a NetProbe as well but is not counted.
    World::Get().Frame(1.0 / 60.0);
    EXPECT_EQ(World::Get().FindObjectsOfType<NetProbe>().size(), 1u) << "the room's copies went with it";
    // Cleared by hand because this test has no fixture, and while the client is still in scope.
    World::Get().Clear();
    Resources::UnloadAll();
    Log::SetEcho(true);
}
