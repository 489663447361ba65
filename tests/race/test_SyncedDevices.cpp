// Room-owned road objects in the local room, where this client is the master: requests numbered alike
// on every client, one object per number, names from peers checked; the falling block, the spring and
// the moving platform through their messages.

#include "tests/race/LevelFixture.h"

#include "engine/core/Resources.h"
#include "engine/render/Screen.h"
#include "engine/render/ScreenCapture.h"
#include "engine/render/Texture2D.h"
#include "engine/net/NetObjects.h"
#include "game/foundation/PseodoRandom.h"
#include "game/race/ChainCellInfo.h"
#include "game/race/EnvSyncSpawner.h"
#include "game/race/EnviromentSync.h"
#include "game/race/FallBlock.h"
#include "game/race/FlyBlockSyncSpawner.h"
#include "game/race/Jumper.h"
#include "game/race/MovePlatform.h"
#include "game/race/PlatformGroup.h"
#include "game/race/SyncPlatformChain.h"

#include <set>

namespace {

using engine::Vector2;
using engine::Vector3;

// The tests ask for objects by request or spawner, call Service so that the requests are handled,
// and then look the results up with Made. Most then drive the device itself by calling its trigger
// or message methods directly.
class SyncedDevices : public LevelFixture {
protected:
    void SetUp() override {
        LevelFixture::SetUp();
        // The counter and the set of spawned numbers are static, so they would carry over from one
        // test to the next. The tests count on numbering that begins at 0.
        EnvSyncSpawner::ClearCounter();
        EnterOfflineRoom();
        me = PhotonController::LocalAvatar();
        ASSERT_NE(me, nullptr);
    }
    // Every room object made so far from the holder's template of that name.
    static std::vector<EnvSyncObject*> Made(const std::string& name) {
        // The name is compared as a prefix, so text appended to a template's name does no harm. An
        // empty name therefore matches every synchronised object in the world.
        std::vector<EnvSyncObject*> out;
        for (EnvSyncObject* o : engine::World::Get().FindObjectsOfType<EnvSyncObject>())
            if (o->gameObject()->name().rfind(name, 0) == 0) out.push_back(o);
        return out;
    }
    // The client is serviced before the frame runs, so objects and states that arrive in this call
    // already take part in that frame.
    static void Service() {
        engine::NetClient::Main().Service();
        Frames();
    }
    // A spawner at x whose candidates are the holder's templates of those names.
    static EnvSyncSpawner* Spawner(float x, const std::vector<std::string>& names, float chance = 1.0f) {
        // The spawner stands at its final place before Spawn is called, because its x enters the
        // seed of the draw.
        auto* s = Object("Spawner", {x, 2.0f, 0.0f})->AddComponent<EnvSyncSpawner>();
        s->spawnChance = chance;
        for (const std::string& n : names)
            s->envObjects.push_back(
                engine::Resources::Load(std::string(EnvSyncSpawner::HOLDER) + n)->GetComponent<EnvSyncObject>());
        return s;
    }
    CharAvatar* me = nullptr;
};

TEST_F(SyncedDevices, RequestsAreNumberedByOrderAndTheCandidateComesFromTheRequestsOwnSeed) {
    // The same template fills the first and last slots, so the test counts objects by the picked
    // name and not by the slot.
    const std::vector<std::string> four{"FallBlock", "Jumper", "MovePlatform", "FallBlock"};
    // Numbers 0-2 go to spawners that fail their chance: they are used up all the same.
    for (int i = 0; i < 3; ++i) Spawner(1.0f, {"Jumper"}, 0.0f)->Spawn(7);
    EXPECT_EQ(EnvSyncSpawner::globalCounterID, 3);
    EnvSyncSpawner* s = Spawner(12.4f, four);
    s->Spawn(40);
    // The number is taken inside Spawn, before any message has been served.
    EXPECT_EQ(s->networkCachedID, 3);
    Service();
    // s = 40 + trunc(12.4 + 3 × 78) = 286; the pick uses 286 + 3.
    const int index = EnvObject::NoiseIndex(PseodoRandom::NoiseX01(289, PseodoRandom::SeedID::SEED_SPAWN), 4);
    // The presence draw uses 286 itself while the pick uses 286 + 3, so whether something stands
    // here and what stands here come from separate noise values.
    const bool present = PseodoRandom::NoiseX01(286, PseodoRandom::SeedID::SEED_SPAWN) <= 1.0;
    ASSERT_TRUE(present);
    ASSERT_EQ(Made(four[static_cast<size_t>(index)]).size(), 1u);
    EXPECT_EQ(EnvSyncSpawner::spawnedIDs.count(3), 1u);
    EXPECT_EQ(EnvSyncSpawner::spawnedIDs.size(), 1u) << "failed chances send nothing";
    EXPECT_EQ(Made(four[static_cast<size_t>(index)])[0]->transform()->position(), (Vector3{12.4f, 2.0f, 0.0f}));

    // A new road starts the numbers again.
    EnvSyncSpawner::ClearCounter();
    // The counter and the set have to be cleared together. A number left in the set would make the
    // new road's request of the same number look like a repeat, and nothing would be made for it.
    EXPECT_EQ(EnvSyncSpawner::globalCounterID, 0);
    EXPECT_TRUE(EnvSyncSpawner::spawnedIDs.empty());
}

TEST_F(SyncedDevices, EveryClientsRequestForOneNumberMakesOneObjectAndForgedNamesNone) {
    // All eight requests carry number 11 and are sent before the first Service, so repeats must be
    // recognised even when they arrive in one batch.
    for (int client = 0; client < 8; ++client) EnvSyncSpawner::Request("Jumper", 5, 11, {30.0f, 1.0f}, {});
    Service();
    EXPECT_EQ(Made("Jumper").size(), 1u);
    EXPECT_EQ(EnvSyncSpawner::spawnedIDs.size(), 1u);

    engine::Log::Clear();
    // Each bad name gets a fresh number, 20 to 24, so it cannot be turned away merely as a repeat
    // of number 11.
    int id = 20;
    // The names include a path climbing out of the holder, one with nothing behind it and an empty
    // one. None of the five may become a room object.
    for (const char* name : {"../Avatar/Racer", "Nope", "", "Coin/Line", "Liana"})
        EnvSyncSpawner::Request(name, 5, id++, {30.0f, 1.0f}, {});
    Service();
    EXPECT_EQ(Made("").size(), 1u) << "only the spring stands";
    // At least one line per refused name; the log was emptied just before, so lines from the
    // spring's request do not count.
    EXPECT_GE(engine::Log::Entries().size(), 5u);
}

TEST_F(SyncedDevices, AFallingBlockDropsOnceForATouchAndIsReadyAgainTwoSecondsAfterItsFall) {
    EnvSyncSpawner::Request("FallBlock", 5, 1, {10.0f, 0.0f}, {});
    Service();
    ASSERT_EQ(Made("FallBlock").size(), 1u);
    auto* block = dynamic_cast<FallBlock*>(Made("FallBlock")[0]);
    ASSERT_NE(block, nullptr);
    Frames();
    engine::Collider2D* mine = me->gameObject()->GetComponent<engine::Collider2D>();
    ASSERT_NE(mine, nullptr);
    // The touch is handed over directly, without a physics contact. The block changes state only
    // through the message, which is why Service has to follow before the state is read.
    block->OnTriggerEnter2D(mine);
    Service();
    EXPECT_TRUE(block->isTrigered);
    EXPECT_EQ(block->state, 1);
    // The time is read after the frame in which the block began to fall, so it may be slightly
    // late. The checks at 1.9 and 2.1 seconds leave room for that around the 2 seconds.
    const float fellAt = engine::Time::time();
    block->OnTriggerEnter2D(mine); // a touch while falling does nothing
    block->ReciveSyncState(1);     // nor a repeated SHOOT
    while (engine::Time::time() < fellAt + 1.9f) Service();
    EXPECT_TRUE(block->isTrigered);
    while (engine::Time::time() < fellAt + 2.1f) Service();
    EXPECT_FALSE(block->isTrigered);
    EXPECT_EQ(block->state, 0);
    block->OnTriggerEnter2D(mine);
    Service();
    EXPECT_TRUE(block->isTrigered) << "ready again";
}

TEST_F(SyncedDevices, ASpringThrowsAlongItsCurveBlendingInAndEndsOnAJumpWithoutRestoringGravity) {
    EnvSyncSpawner::Request("Jumper", 5, 1, {10.0f, 0.0f}, {});
    Service();
    auto* spring = dynamic_cast<Jumper*>(Made("Jumper")[0]);
    ASSERT_NE(spring, nullptr);
    Frames();
    // The curve is flat at 2 over its whole length, so the target height is the same at any
    // distance and only the blending weight decides where the racer is. OnStart runs again after
    // the swap.
    spring->jumpCurve = engine::AnimationCurve({{0.0f, 2.0f}, {10.0f, 2.0f}});
    spring->OnStart();
    auto* body = me->gameObject()->GetComponent<engine::Rigidbody2D>();
    me->myRigitBody2D = body;
    // The spring stands at x = 10, so 9.9 is just short of it.
    me->transform()->SetPosition({9.9f, 0.0f, 0.0f});
    int jumps = 0;
    ChallengeEvents::addMData = [&](ChallengeEvents::Kind kind, int, int second) {
        if (kind == ChallengeEvents::Kind::jumpAbove && second == 3) ++jumps;
    };
    // The message names the racer by its photon id, and the throw is looked up and started from
    // that alone.
    spring->ReciveSyncCharacter({10, 0, 0}, me->photonID, 1);
    EXPECT_FLOAT_EQ(body->gravityScale(), 0.0f);
    // Still left of the spring: held on the list, not moved.
    engine::World::Get().Frame(0.1);
    EXPECT_FLOAT_EQ(me->transform()->position().y, 0.0f);
    ASSERT_EQ(spring->jumpChars.size(), 1u);
    // At 10 frames a second the weight climbs 0.54, 0.78, 1.0; each frame moves that share toward 2.
    float y = 0.0f;
    // The weight grows by 0.24 a frame, and the third value, 1.02, is capped at 1. From height 0
    // the racer goes to 2 × 0.54 = 1.08, then to 1.08 + 0.92 × 0.78 = 1.7976, then to exactly 2.
    for (const float weight : {0.54f, 0.78f, 1.0f}) {
        // The racer is put back at x = 11, past the spring, at the height expected so far, so each
        // step is checked against the formula by itself.
        me->transform()->SetPosition({11.0f, y, 0.0f});
        engine::World::Get().Frame(0.1);
        y += (2.0f - y) * weight;
        EXPECT_NEAR(me->transform()->position().y, y, 1e-4f);
        EXPECT_NEAR(spring->jumpChars.begin()->second.currentLerpFactor, weight, 1e-5f);
    }
    EXPECT_EQ(jumps, 1) << "once per throw";
    // Entering the jump state is what ends the throw: on the next frame the racer is dropped from
    // the list. Writing the old gravity back at that point would overwrite what the jump has set.
    me->characterState = CharAvatar::CharacterState::JUMP;
    Frames();
    EXPECT_TRUE(spring->jumpChars.empty());
    EXPECT_FLOAT_EQ(body->gravityScale(), 0.0f) << "a jump keeps its own gravity";
    EXPECT_TRUE(me->isFallDown);

    // Without the curve: the impulse only.
    spring->useCurveJump = false;
    spring->ReciveSyncCharacter({10, 0, 0}, me->photonID, 1);
    // No frame runs between the message and this check, so the velocity is still exactly the
    // impulse.
    EXPECT_EQ(body->velocity(), (Vector2{7, 7}));
    EXPECT_TRUE(spring->jumpChars.empty());
    // There is nothing to expect afterwards; the call only has to return without touching a racer.
    spring->ReciveSyncCharacter({10, 0, 0}, 424242, 1); // nobody of the roster
}

TEST_F(SyncedDevices, AMovingPlatformRunsBetweenItsEndsAtSixtyTimesItsSpeedAndRefusesAPathItCannotRun) {
    struct Case {
        Vector3 from, to;
    };
    // The same two ends are given in both orders. The platform sorts them, so moveFrom is the left
    // end in either case and the first movement goes right.
    for (const Case c : {Case{{-2, 0, 0}, {3, 0, 0}}, Case{{3, 0, 0}, {-2, 0, 0}}}) {
        engine::GameObject* go = engine::NetObjects::InstantiateRoomObject(
            "Enviroment/EnviromentHolder/MovePlatform", {}, {}, 0,
            {engine::Value(c.from), engine::Value(c.to), engine::Value(0.01f)});
        ASSERT_NE(go, nullptr);
        auto* platform = go->GetComponent<MovePlatform>();
        // The ends are offsets from where the platform stands, so it must be placed before Spawn:
        // 100 − 2 = 98 and 100 + 3 = 103.
        go->transform()->SetPosition({100, 5, 0});
        platform->Spawn(3);
        Service();
        EXPECT_EQ(platform->moveFrom, (Vector3{98, 5, 0}));
        EXPECT_EQ(platform->moveTo, (Vector3{103, 5, 0}));
        EXPECT_EQ(platform->state, 5);
        const float x0 = go->transform()->position().x;
        for (int i = 0; i < 60; ++i) Frames();
        EXPECT_NEAR(go->transform()->position().x - x0, 0.6f, 0.02f) << "0.6 units a second";
        float lo = 1e9f, hi = -1e9f;
        // Twenty seconds at 0.6 units a second make 12 units of travel. From about 100.6 it takes
        // 2.4 to the right end and 5 back to the left one, so both ends are reached.
        for (int i = 0; i < 60 * 20; ++i) {
            Frames();
            lo = std::min(lo, go->transform()->position().x);
            hi = std::max(hi, go->transform()->position().x);
        }
        EXPECT_NEAR(lo, 98.0f, 0.02f);
        EXPECT_NEAR(hi, 103.0f, 0.02f);
        engine::Object::DestroyImmediate(go);
    }

    engine::Log::Clear();
    // The lists are, in turn, too short, with an end absurdly far away, and with an integer where
    // a vector belongs. The object is still created each time; only its movement is refused.
    for (const engine::ValueList& bad :
         {engine::ValueList{engine::Value(Vector3{0, 0, 0})},
          engine::ValueList{engine::Value(Vector3{0, 0, 0}), engine::Value(Vector3{1e9f, 0, 0}), engine::Value(0.01f)},
          engine::ValueList{engine::Value(int32_t{1}), engine::Value(Vector3{3, 0, 0}), engine::Value(0.01f)}}) {
        engine::GameObject* go =
            engine::NetObjects::InstantiateRoomObject("Enviroment/EnviromentHolder/MovePlatform", {}, {}, 0, bad);
        ASSERT_NE(go, nullptr);
        go->transform()->SetPosition({50, 1, 0});
        go->GetComponent<MovePlatform>()->Spawn(3);
        Service();
        for (int i = 0; i < 30; ++i) Frames();
        // Half a second at the usual speed would have carried it 0.3 units, so an exact match
        // shows that it never started.
        EXPECT_EQ(go->transform()->position(), (Vector3{50, 1, 0})) << "stands still";
    }
    EXPECT_GE(engine::Log::Entries().size(), 3u);
}

TEST_F(SyncedDevices, TheMasterRemovesAnObjectBehindEveryRacersViewAndTheChainRequestsItsCellsWithItsSeed) {
    Level* level = MakeLevel();
    // The left edge of the common view is x = 40. With the threshold of −4 the limit is 36, just
    // where the spring stands, so the limit itself already counts as behind.
    level->allPlayersViewRect = {40.0f, -10.0f, 30.0f, 20.0f};
    EnvSyncSpawner::Request("Jumper", 5, 100, {36.0f, 0.0f}, {});
    Service();
    auto* spring = Made("Jumper")[0];
    spring->addUnDeleteTreshold = -4.0f; // exactly at the edge plus the threshold
    spring->CheckDisabler();
    Frames();
    EXPECT_TRUE(Made("Jumper").empty());

    // Networked cells of a chain: requested at the cell point rounded to the half unit, not laid here.
    engine::GameObject* cell = engine::GameObject::CreateTemplate("NetCell");
    cell->AddComponent<engine::PhotonView>();
    cell->AddComponent<EnviromentSync>();
    cell->AddComponent<EnvSyncObject>();
    // Requests find their template by name under the holder, so the test's own cell has to be
    // registered there first.
    engine::Resources::Add("Enviroment/EnviromentHolder/NetCell", cell);
    auto* prefab = cell->AddComponent<Platform>();
    prefab->startPoint = {0.5f, 0.0f};
    auto* chain = Object("Chain", {20.3f, 4.0f, 0.0f})->AddComponent<SyncPlatformChain>();
    const int before = EnvSyncSpawner::globalCounterID;
    // Both calls return null because the cell is made later, from the request; a caller cannot use
    // the result as a laid platform.
    EXPECT_EQ(chain->SpawnInCell(prefab, {20.3f, 4.0f}, nullptr, true), nullptr);
    EXPECT_EQ(chain->SpawnInCell(prefab, {20.3f, 4.0f}, nullptr, false), nullptr);
    EXPECT_EQ(EnvSyncSpawner::globalCounterID, before + 2);
    Service();
    std::set<std::pair<float, float>> at;
    // A set makes the order of arrival irrelevant. The point 20.3 rounds to 20.5, and the start
    // point's 0.5 accounts for the other cell at 20.0.
    for (EnvSyncObject* o : Made("NetCell")) at.insert({o->transform()->position().x, o->transform()->position().y});
    EXPECT_EQ(at, (std::set<std::pair<float, float>>{{20.0f, 4.0f}, {20.5f, 4.0f}}));
}

} // namespace

namespace {

// The devices on a Meadow road as the race camera frames them; the picture lands in the build folder.
TEST_F(SyncedDevices, TheDevicesStandOnTheRoadInTheLevelsLook) {
    engine::Screen::SetResolution(1280, 720);
    PseodoRandom::SetSeed({3, 1, 4, 1, 5, 9, 2});
    MainCamera* camera = MakeCamera();
    Level* level = LoadLevel(0);
    ASSERT_NE(level, nullptr);
    Frames();
    // The stretch reaches from x = −30 to 570. The fixed seed above keeps its devices the same on
    // every run.
    level->roadGenerator->RoadBuild({-30, -10, 600, 20});
    for (int i = 0; i < 5; ++i) Service();
    // The camera is placed by hand for each picture, and its own frame would move it away again.
    camera->SetEnabled(false);
    // The own racer stands by each device; its movement (which pulls the camera along) stays off.
    if (auto* movement = me->gameObject()->GetComponent<CharMovement>()) movement->SetEnabled(false);
    for (const char* kind : {"FallBlock", "Jumper", "MovePlatform"}) {
        std::vector<EnvSyncObject*> made = Made(kind);
        ASSERT_FALSE(made.empty()) << kind << " on the first 600 units of the road";
        const float x = made[0]->transform()->position().x;
        me->transform()->SetPosition({x - 1.2f, camera->GetCameraRailY(x - 1.2f), 0.0f});
        camera->transform()->SetPosition({x + 1.5f, camera->GetCameraRailY(x) + 2.0f, -16.0f});
        Frames();
        // Only the writing of the picture is checked, not what it shows.
        EXPECT_TRUE(
            engine::ScreenCapture::CaptureScreenshotAsTexture().SavePNG(std::string("device_") + kind + ".png"));
    }
}

} // namespace
