// Synced objects between two clients of a room server on loopback.

#include "tests/net/NetTestSupport.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Reflect.h"
#include "engine/core/Resources.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/net/NetObjects.h"
#include "engine/net/NetTransformView.h"
#include "engine/net/PhotonView.h"
#include "game/multiplayer/PhotonSyncMovement.h"
#include "game/multiplayer/PosInterp.h"
#include "game/multiplayer/SyncTransform.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace engine;
using namespace nettest;

namespace {

// The fixture sets the fixed time step to this value too, so a World frame of the same length
// holds one physics step.
constexpr float kStep = 0.03f;

// Counts the state requests of its object (on the owner) and the states received (on a copy); it
// writes nothing itself.
class StreamCounter : public Component, public NetStreamObserver {
    ENGINE_CLASS(StreamCounter, Component)
public:
    int writes = 0;
    int reads = 0;
    void OnPhotonSerializeView(NetStream& stream, const NetMessageInfo&) override {
        // The conditional picks one of the two fields itself, not a copy of its value, so the
        // single increment lands in the right counter.
        ++(stream.IsWriting() ? writes : reads);
    }
};

ENGINE_REGISTER(StreamCounter);

// The owner's path on its own running clock: a steady move and a turn about the vertical axis that
// crosses 0 degrees half-way.
Vector3 PathPosition(float t) { return {1.0f + 2.0f * t, 0.5f + 0.5f * t, 0.0f}; }
// The angle starts at 300 and reaches 360 at t = 1.5. A run of 120 steps of 0.03 lasts 3.6 seconds
// and would end at 444, which reads as 84 degrees: hence the final check for a heading between 0
// and 90.
Quaternion PathRotation(float t) { return Quaternion::Euler(0, 300.0f + 40.0f * t, 0); }

class SyncOverRoom : public ::testing::Test {
protected:
    // World, resources, clock and log are shared by the whole process, so they are reset before
    // anything is built. The three templates are registered before any client connects, because
    // both the owner's object and its copy are made from them by path.
    void SetUp() override {
        World::Get().Clear();
        Resources::UnloadAll();
        Time::Reset();
        Time::SetFixedDeltaTime(kStep);
        Log::SetEcho(false);
        Log::Clear();
        GameObject* box = GameObject::CreateTemplate("SyncBox");
        box->AddComponent<PhotonView>();
        box->AddComponent<SyncTransform>()->initUpdPeriod = 3;
        box->AddComponent<StreamCounter>();
        Resources::Add("Test/SyncBox", box);
        GameObject* walker = GameObject::CreateTemplate("Walker");
        walker->AddComponent<PhotonView>();
        walker->AddComponent<NetTransformView>();
        walker->AddComponent<PhotonSyncMovement>();
        Resources::Add("Test/Walker", walker);
        GameObject* snap = GameObject::CreateTemplate("Snap");
        snap->AddComponent<PhotonView>();
        snap->AddComponent<PosInterp>();
        Resources::Add("Test/Snap", snap);

        ASSERT_TRUE(net.Started());
        // Client a goes first and so creates the room; b then joins the same one. NetObjects is
        // installed on a client before it connects, ahead of any object messages the room may
        // bring.
        for (Peer* p : {&a, &b}) {
            NetObjects::Install(p->client);
            ASSERT_TRUE(net.Connect(*p));
            p->client.JoinOrCreateRoom("synced");
            ASSERT_TRUE(net.PumpUntil([&] { return p->client.InRoom(); }));
        }
        // Only a is set to this rate, as it owns each synced object in these tests. The frame
        // helper below waits for a new state request after every step.
        a.client.SetSendRate(100);
    }
    // The fixture's members are destroyed after TearDown, so the world's objects go while the
    // clients that their views point to still exist.
    void TearDown() override {
        World::Get().Clear();
        Resources::UnloadAll();
        Time::Reset();
        Log::SetEcho(true);
    }
    // Both clients live in one World, so the owner's object and its copy share a view ID and
    // differ only in their client. C must sit on an object with a PhotonView, since the view is
    // used without a null check. Returns null when there is no match.
    template <class C> C* CopyOn(NetClient& client, int32_t viewId) {
        for (C* c : World::Get().FindObjectsOfType<C>()) {
            PhotonView* view = PhotonView::Get(c);
            if (view->Client() == &client && view->viewID() == viewId) return c;
        }
        return nullptr;
    }
    // Looks for the object's view ID among b's objects. A timeout is recorded as a test failure
    // but still returns null, so callers must assert on the result before using it.
    template <class C> C* WaitForCopy(GameObject* mine) {
        const int32_t id = mine->GetComponent<PhotonView>()->viewID();
        C* copy = nullptr;
        EXPECT_TRUE(net.PumpUntil([&] { return (copy = CopyOn<C>(b.client, id)) != nullptr; }));
        return copy;
    }

    // Declared before the two peers, whose references are initialized from it in declaration
    // order.
    NetFixture net;
    Peer& a = net.NewPeer();
    Peer& b = net.NewPeer();
};

} // namespace

TEST_F(SyncOverRoom, ACopyFollowsTheOwnersPathAShortDelayBehindAndIgnoresForgedAndBrokenSamples) {
    GameObject* mine = NetObjects::Instantiate("Test/SyncBox", PathPosition(0), PathRotation(0), 0, {}, a.client);
    ASSERT_NE(mine, nullptr);
    SyncTransform* owner = mine->GetComponent<SyncTransform>();
    StreamCounter* sent = mine->GetComponent<StreamCounter>();
    SyncTransform* copy = WaitForCopy<SyncTransform>(mine);
    ASSERT_NE(copy, nullptr);
    StreamCounter* received = copy->GetComponent<StreamCounter>();
    const int32_t id = mine->GetComponent<PhotonView>()->viewID();

    // One physics step a frame, then the owner's state request for it and the copy's receipt.
    // While broken, the owner's sample is not a number.
    auto frame = [&](bool broken) {
        World::Get().Frame(kStep);
        // The clock is read after the frame has advanced it, and the pose is set from that same
        // reading, so a sample's place and time agree.
        const float clock = owner->posApproxim->timeInterpolate;
        const float nan = std::numeric_limits<float>::quiet_NaN();
        mine->transform()->SetPosition(broken ? Vector3(nan, 0, 0) : PathPosition(clock));
        mine->transform()->SetLocalRotation(PathRotation(clock));
        // Counted after the move, so the request waited for next is one that sees this frame's
        // pose.
        const int before = sent->writes;
        ASSERT_TRUE(net.PumpUntil([&] { return sent->writes > before; }));
        // Both counts are totals since the start: the copy is given up to half a second to catch
        // up, and the result is ignored.
        net.PumpUntil([&] { return received->reads >= sent->writes; }, 0.5); // a lost state is allowed
    };

    RawClient& intruder = net.NewRaw();
    ASSERT_TRUE(net.Greet(intruder));
    intruder.Send(wire::JoinOrCreate{.name = "synced"});
    ASSERT_TRUE(net.PumpUntil([&] { return intruder.Last<wire::Joined>() != nullptr; }));
    // A baseline taken once the intruder is a member, so the rise checked later comes from its
    // forged write and not from joining.
    const auto unauthorized = net.Server().Stats().droppedUnauthorized.load();

    float farthestLag = 0;
    int followed = 0;
    for (int i = 0; i < 120; ++i) {
        if (i == 40) {
            // Another member writes a state for the object it does not own.
            intruder.Send(
                wire::StreamBatch{.sendTime = a.client.Time(),
                                  .entries = {{.viewId = id,
                                               .values = {Value(true), Value(Vector3(99, 99, 99)), Value(500.0f),
                                                          Value(Quaternion()), Value(500.0f)}}}},
                false);
            // Waits until the server has counted the drop, so the remaining frames run after the
            // forged state was handled. Its stamps of 500 lie far beyond the few seconds this run
            // covers.
            ASSERT_TRUE(net.PumpUntil([&] { return net.Server().Stats().droppedUnauthorized.load() > unauthorized; }));
        }
        // Frames 70 to 72 are broken. A failed ASSERT inside the lambda only leaves the lambda, so
        // the wrapper is what stops the test.
        ASSERT_NO_FATAL_FAILURE(frame(i >= 70 && i < 73));

        const Vector3 shown = copy->transform()->position();
        ASSERT_TRUE(std::isfinite(shown.x) && std::isfinite(shown.y) && std::isfinite(shown.z)) << "frame " << i;
        const Vector3SrvApproxim& playback = *copy->posApproxim;
        // With fewer than three keys playback is still starting up, and neither its lag nor its
        // path is judged.
        if (playback.xCurve->length() < 3) continue;
        // Newest sample time minus the time being shown: how far the copy plays behind its owner.
        const float lag = playback.curveTime - playback.curveCurrentTime;
        farthestLag = std::max(farthestLag, lag);
        EXPECT_LE(lag, 0.2f + kStep + 1e-4f) << "frame " << i;
        EXPECT_LT(playback.curveTime, 400.0f) << "the forged stamp never arrived";
        // Before the second key's time the curve is still in its opening segment, which need not
        // lie on the path.
        if (playback.curveCurrentTime < (*playback.xCurve)[1].time) continue;
        // Past the first keys the curves run along the owner's straight path exactly.
        const float at = playback.curveCurrentTime;
        // The copy is compared with the path at its own playback time, not at the owner's present
        // time. At 1.0, for instance, it should be at (3, 1, 0) and turned to 340 degrees.
        EXPECT_LT(Vector3::Distance(shown, PathPosition(at)), 1e-3f) << "frame " << i << " at " << at;
        EXPECT_LT(Quaternion::Angle(copy->transform()->localRotation(), PathRotation(at)), 0.05f)
            << "frame " << i << " at " << at;
        ++followed;
    }
    EXPECT_TRUE(Log::Contains("is not at a finite place")) << "the broken samples were held back";
    // Guards against a run that skips its checks: more than 80 of the 120 frames must have reached
    // the path comparison.
    EXPECT_GT(followed, 80);
    EXPECT_GT(farthestLag, 0.0f);
    const float turnedTo = copy->transform()->localEulerAngles().y;
    EXPECT_GT(turnedTo, 0.0f);
    EXPECT_LT(turnedTo, 90.0f) << "turned on past 360 degrees, not back";
    // The stored angle runs on past 360: 359 is followed by 361, not by 1, which would make the
    // interpolation sweep back through nearly a full turn.
    EXPECT_GT(copy->yAngleCurve.keys().back().value, 360.0f);
}

TEST_F(SyncOverRoom, AMoverWalksAlongItsRightAxisAndItsCopyFollows) {
    GameObject* mine = NetObjects::Instantiate("Test/Walker", {0, 0, 0}, Quaternion::Euler(0, 0, 90), 0, {}, a.client);
    ASSERT_NE(mine, nullptr);
    NetTransformView* copy = WaitForCopy<NetTransformView>(mine);
    ASSERT_NE(copy, nullptr);
    for (int i = 0; i < 30; ++i) {
        World::Get().Frame(1.0 / 60.0);
        // A short stretch of network time after each frame lets states go out while the mover is
        // still walking.
        net.Pump(2);
    }
    // Turned a quarter about z, its right axis points up: 30 frames at 3 units a second.
    EXPECT_NEAR(mine->transform()->position().x, 0.0f, 1e-4f);
    EXPECT_NEAR(mine->transform()->position().y, 1.5f, 1e-3f);
    // Frames go on inside the wait, so the owner keeps moving and the copy keeps playing. The copy
    // trails the owner, so it need only pass 1.0, not the 1.5 already reached by the owner.
    ASSERT_TRUE(net.PumpUntil([&] {
        World::Get().Frame(1.0 / 60.0);
        return copy->hasState() && copy->transform()->position().y > 1.0f;
    }));
    EXPECT_NEAR(copy->transform()->position().x, 0.0f, 1e-3f);
}

TEST_F(SyncOverRoom, ASnapshotCopySettlesOnTheOwnersPlace) {
    GameObject* mine = NetObjects::Instantiate("Test/Snap", {0, 0, 0}, Quaternion(), 0, {}, a.client);
    ASSERT_NE(mine, nullptr);
    // The component is off on the owner and on for the copy, so interpolation cannot pull the
    // owner's own object about.
    EXPECT_FALSE(mine->GetComponent<PosInterp>()->enabled());
    PosInterp* copy = WaitForCopy<PosInterp>(mine);
    ASSERT_NE(copy, nullptr);
    EXPECT_TRUE(copy->enabled());
    // Moved only once the copy exists, so the copy must learn the new place from states and not
    // from its spawn message.
    mine->transform()->SetLocalPosition({4, 2, 0});
    mine->transform()->SetLocalRotation(Quaternion::Euler(0, 0, 30));
    ASSERT_TRUE(net.PumpUntil([&] {
        World::Get().Frame(1.0 / 60.0);
        // Asking for three timestamps as well makes sure that several states arrived before the
        // copy counts as settled.
        return copy->m_TimestampCount >= 3 && copy->transform()->localPosition() == Vector3(4, 2, 0);
    }));
    EXPECT_LT(Quaternion::Angle(copy->transform()->localRotation(), Quaternion::Euler(0, 0, 30)), 0.01f);
}
