// The racers' position sync on a copy: receipts, the speed correction and its knee, the snap, the start
// blend, the height outside the view; and the step-based variant. Samples are fed as the stream delivers
// them, frames run on the simulated clock (where the smoothed frame time is the frame time).

#include "engine/core/GameObject.h"
#include "engine/core/Instantiate.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/net/PhotonView.h"
#include "game/multiplayer/ExtrapolNoSmothSync.h"
#include "game/multiplayer/ExtrapolateSync.h"
#include "game/racers/CharAvatar.h"
#include "game/racers/CharMovement.h"

#include "tests/support/GameReset.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using engine::GameObject;
using engine::NetMessageInfo;
using engine::NetStream;
using engine::Value;
using engine::ValueList;
using engine::Vector3;

namespace {

class RacerSync : public ::testing::Test {
protected:
    void SetUp() override { testsupport::ResetGameWorldQuietly(); }
    void TearDown() override { testsupport::ResetGameWorld(); }

    // A copy of another player's object, as the room service builds it (here with no client).
    template <class C> static C* Copy(Vector3 at) {
        GameObject* t = GameObject::CreateTemplate("Synced");
        t->AddComponent<engine::PhotonView>();
        t->AddComponent<C>();
        GameObject* go = engine::Instantiate(t, at, {}, nullptr, [](GameObject* g) {
            g->GetComponent<engine::PhotonView>()->SetInstantiation({.viewId = 1001, .owner = 2});
        });
        return go->GetComponent<C>();
    }
    template <class C> static void Receive(C* c, ValueList values) {
        NetStream stream = NetStream::ForReading(std::move(values));
        c->OnPhotonSerializeView(stream, NetMessageInfo{.sender = 2, .viewId = 1001});
    }
    template <class C> static void Sample(C* c, Vector3 pos, float time) { Receive(c, {Value(pos), Value(time)}); }
    static float X(const engine::Component* c) { return c->transform()->position().x; }
    static void Frame(double dt = 1.0 / 60.0) { engine::World::Get().Frame(dt); }
};

// Three samples 0.1 s apart moving right at 10 units a second; the newest at x 10 + gap ahead of the copy.
// A copy ahead of the prediction heads back, so its speed along that way grows too.
TEST_F(RacerSync, TheSpeedCorrectionIsLinearBelowTheKneeSquaredAboveAndClamped) {
    struct Case {
        float behind;
        float rise;
    };
    for (const Case c : {Case{0.5f, 0.5f}, Case{1.0f, 1.0f}, Case{0.2f, 0.2f}, Case{-0.5f, 0.5f}}) {
        auto* sync = Copy<ExtrapolNoSmothSync>({0, 0, 0});
        sync->transform()->SetPosition({10.0f - c.behind, 0, 0});
        Sample(sync, {8, 0, 0}, 0.8f);
        Sample(sync, {9, 0, 0}, 0.9f);
        Sample(sync, {10, 0, 0}, 1.0f);
        EXPECT_NEAR(sync->speed, 10.0f + c.rise, 1e-3f) << c.behind << " behind";
        EXPECT_EQ(sync->GetLastSyncPos(), (Vector3{10, 0, 0}));
        EXPECT_FLOAT_EQ(X(sync), 10.0f - c.behind) << "no snap within the error distance";
        engine::Object::DestroyImmediate(sync->gameObject());
    }
}

TEST_F(RacerSync, ACopyTooFarAwaySnapsToTheNewestSampleOnlyWhileTheSyncIsOn) {
    for (const bool on : {true, false}) {
        for (const Vector3 from : {Vector3{7, 0, 0}, Vector3{10, 3, 0}}) {
            auto* sync = Copy<ExtrapolNoSmothSync>(from);
            if (!on) sync->DisableSync();
            Sample(sync, {8, 0, 0}, 0.8f);
            Sample(sync, {9, 0, 0}, 0.9f);
            Sample(sync, {10, 0, 0}, 1.0f);
            EXPECT_EQ(sync->transform()->position(), (on ? Vector3{10, 0, 0} : from));
            engine::Object::DestroyImmediate(sync->gameObject());
        }
    }
}

TEST_F(RacerSync, TheBufferKeepsNineteenSamplesAfterAReceiptAndEnableMayLeaveTwenty) {
    auto* sync = Copy<ExtrapolNoSmothSync>({0, 0, 0});
    for (int i = 0; i < 40; ++i) Sample(sync, {0.1f * i, 0, 0}, 0.01f * i);
    EXPECT_EQ(sync->syncPosBuffer.size(), 19u);
    sync->transform()->SetPosition({5, 1, 0});
    sync->EnableSync();
    EXPECT_EQ(sync->syncPosBuffer.size(), 20u);
    EXPECT_EQ(sync->GetLastSyncPos(), (Vector3{4.99f, 1, 0}));
    EXPECT_FLOAT_EQ(sync->speed, 0.0f);
    EXPECT_EQ(sync->direct, (Vector3{1, 0, 0}));
    Sample(sync, {6, 1, 0}, 1.0f);
    EXPECT_EQ(sync->syncPosBuffer.size(), 19u);
}

TEST_F(RacerSync, FewSamplesSameStampsAndBrokenStatesLeaveTheCopyAlone) {
    auto* sync = Copy<ExtrapolNoSmothSync>({0, 0, 0});
    sync->EnableSync(); // nothing received yet: only the flag
    EXPECT_TRUE(sync->syncPosBuffer.empty());
    Sample(sync, {1, 0, 0}, 0.1f);
    Sample(sync, {2, 0, 0}, 0.2f);
    EXPECT_EQ(sync->GetLastSyncPos(), Vector3{}) << "no prediction under three samples";
    Sample(sync, {2, 0, 0}, 0.2f);
    EXPECT_FLOAT_EQ(sync->speed, 0.0f) << "two newest samples with one stamp";
    EXPECT_EQ(sync->e1, (Vector3{2, 0, 0})) << "no step: the prediction stays on the newest sample";

    engine::Log::Clear();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    Receive(sync, {Value(Vector3{nan, 0, 0}), Value(1.0f)});
    Receive(sync, {Value(int32_t{3}), Value(1.0f)});
    Receive(sync, {});
    EXPECT_EQ(sync->syncPosBuffer.size(), 3u);
    EXPECT_EQ(engine::Log::Entries().size(), 3u);
}

TEST_F(RacerSync, TheCopyRunsAtTheNominalSpeedPlusItsGapOrAtTheMeasuredSpeedAlongItsDirection) {
    auto* sync = Copy<ExtrapolNoSmothSync>({9.5f, 0, 0});
    // No racer: the nominal speed is 0, far from the measured 10.
    Sample(sync, {8, 0, 0}, 0.8f);
    Sample(sync, {9, 0, 0}, 0.9f);
    Sample(sync, {10, 0, 0}, 1.0f);
    const float measured = sync->speed;
    sync->Move(0.1f);
    EXPECT_NEAR(X(sync), 9.5f + measured * 0.75f * 0.1f, 1e-4f) << "direction eased 3/4 of the way to +x";

    // A racer whose nominal speed is within 0.1 of the measured one: nominal plus the gap to the newest x.
    GameObject* go = GameObject::Create("Racer");
    auto* near = go->AddComponent<ExtrapolNoSmothSync>();
    near->avatar = nullptr;
    near->speed = 6.05f;
    near->e0 = {12, 0, 0};
    go->transform()->SetPosition({10, 0, 0});
    GameObject* racer = GameObject::Create("Nominal");
    auto* avatar = racer->AddComponent<CharAvatar>();
    avatar->speed = 6.0f;
    near->avatar = avatar;
    near->Move(0.5f);
    EXPECT_NEAR(X(near), 10.0f + (6.0f + 2.0f) * 0.5f, 1e-4f);
}

TEST_F(RacerSync, TheStartPhaseBlendsFromTheRacersOwnStepToTheSyncedOne) {
    GameObject* go = GameObject::Create("Racer");
    go->SetActive(false);
    auto* avatar = go->AddComponent<CharAvatar>();
    auto* movement = go->AddComponent<CharMovement>();
    auto* sync = go->AddComponent<ExtrapolNoSmothSync>();
    go->SetActive(true);
    movement->charAvatar = avatar;
    movement->speedLerp = 1.0f; // its own speed at once: 6 a second
    avatar->speed = 6.0f;
    avatar->isStartRun = true;
    sync->speed = 20.0f; // measured, far from nominal
    sync->nextDirect = sync->direct = {1, 0, 0};
    sync->startSyncTime = 2.5f - 0.1f;
    go->transform()->SetPosition({0, 0, 0});
    sync->Move(0.1f);
    // Half way through a 5 s start: the mean of own (0.6) and synced (2.0).
    EXPECT_NEAR(X(sync), 1.3f, 1e-4f);
}

TEST_F(RacerSync, OutsideTheViewTheHeightFollowsThePredictionAndForceSyncPullsItByAShare) {
    auto* sync = Copy<ExtrapolNoSmothSync>({10, 0, 0});
    sync->e1 = {12, 4, 0};
    sync->isYSync = false;
    sync->Move(0.0f);
    EXPECT_FLOAT_EQ(sync->transform()->position().y, 0.0f);
    sync->ForceSync(0.25f);
    EXPECT_FLOAT_EQ(sync->transform()->position().y, 1.0f);
    sync->ForceSync(7.0f); // clamped to the whole way
    EXPECT_FLOAT_EQ(sync->transform()->position().y, 4.0f);
    sync->transform()->SetPosition({10, 0, 0});
    sync->isYSync = true;
    sync->Move(0.0f);
    EXPECT_FLOAT_EQ(sync->transform()->position().y, 4.0f);
}

TEST_F(RacerSync, TheOwnerStreamsItsPositionAndClockAndNeverMovesItself) {
    GameObject* go = GameObject::Create("Owner");
    auto* sync = go->AddComponent<ExtrapolNoSmothSync>();
    go->transform()->SetPosition({3, 1, 0});
    Frame(0.25);
    Frame(0.25);
    Frame(0.25);
    EXPECT_FLOAT_EQ(sync->time, 0.75f);
    NetStream stream = NetStream::ForWriting();
    sync->OnPhotonSerializeView(stream, NetMessageInfo{.sender = 1});
    const ValueList sent = stream.TakeValues();
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[0].As<Vector3>(), (Vector3{3, 1, 0}));
    EXPECT_EQ(sent[1].As<float>(), 0.75f);
    EXPECT_EQ(go->transform()->position(), (Vector3{3, 1, 0}));
}

TEST_F(RacerSync, TheStepVariantAppliesItsSpeedFixHalfAnIntervalLaterAndSnapsLikeTheOther) {
    auto* sync = Copy<ExtrapolateSync>({9, 0, 0});
    Sample(sync, {8, 0, 0}, 0.8f);
    Sample(sync, {9, 0, 0}, 0.9f);
    Sample(sync, {10, 0, 0}, 1.0f);
    EXPECT_NEAR(sync->speed, 10.0f, 1e-3f);
    EXPECT_NEAR(sync->fixTimer, 0.05f, 1e-6f);
    EXPECT_FLOAT_EQ(sync->nextFixSpeed, 1.0f) << "1 unit behind over 0.1 s, clamped to 1";
    sync->Move(0.03f); // still inside the fix timer: the fix eases towards 0
    EXPECT_FLOAT_EQ(sync->fixSpeed, 0.0f);
    sync->Move(0.03f);
    EXPECT_FLOAT_EQ(sync->fixSpeed, 0.2f);

    // Three units off: placed on the newest sample with no fix left.
    sync->transform()->SetPosition({7, 0, 0});
    Sample(sync, {11, 0, 0}, 1.1f);
    EXPECT_EQ(sync->transform()->position(), (Vector3{11, 0, 0}));
    EXPECT_FLOAT_EQ(sync->fixSpeed, 0.0f);
    EXPECT_FLOAT_EQ(sync->nextFixSpeed, 0.0f);

    // A repeated sample where the copy stands: no gap over no interval gives no fix, not a NaN.
    Sample(sync, {11, 0, 0}, 1.1f);
    EXPECT_FLOAT_EQ(sync->nextFixSpeed, 0.0f);
    sync->Move(0.03f);
    EXPECT_TRUE(std::isfinite(X(sync)));
}

} // namespace
