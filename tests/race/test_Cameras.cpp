#include "tests/race/RaceFixture.h"

#include "engine/render/Camera.h"
#include "game/multiplayer/PhotonController.h"
#include "game/race/BackGroundCamera.h"
#include "game/race/FallDownArea.h"
#include "game/race/MainCamera.h"

#include <cmath>

namespace {

using Follower = MainCamera::Follower;

class CamerasTest : public RaceFixture {
protected:
    void SetUp() override {
        RaceFixture::SetUp();
        engine::GameObject* go = Object("Main Camera", {0, 3, -14.4f});
        go->SetActive(false);
        go->AddComponent<engine::Camera>()->fieldOfView = 40;
        auto* area = go->AddComponent<FallDownArea>();
        area->respawnPoint = go->transform();
        camera = go->AddComponent<MainCamera>();
        go->SetActive(true);
        GameController::Instance()->mainCamera = camera;
    }
    // A local racer the roster hands out.
    CharAvatar* LocalRacer(engine::Vector2 at) {
        CharAvatar* r = Racer("Local", at, true);
        local = r;
        PhotonController::Instance()->myAvatar = r;
        return r;
    }
    float Y() const { return camera->transform()->position().y; }
    float Z() const { return camera->transform()->position().z; }

    MainCamera* camera = nullptr;
    engine::Ref<CharAvatar> local;
};

TEST_F(CamerasTest, TheZoomMovesTheCameraBetweenItsTwoDepthsAndEasesAtFivePercentAFrame) {
    MakeLevel();
    LocalRacer({0, 0});
    camera->cameraShift.z = 0.5f;
    struct Case {
        float factor, z, shiftY;
    };
    for (Case c : {Case{2, -12, 1.4f}, Case{1, -14.4f, 1.6f}, Case{3, -12, 1.4f}, Case{0.5f, -14.4f, 1.6f}}) {
        camera->cameraZoomFactor = c.factor;
        camera->FixPos();
        EXPECT_FLOAT_EQ(camera->fixedZRail, c.z) << c.factor;
        EXPECT_FLOAT_EQ(camera->cameraShift.y, c.shiftY) << c.factor;
        Frames();
        EXPECT_FLOAT_EQ(Z(), c.z + 0.5f) << c.factor;
    }
    camera->cameraZoomFactor = 1;
    camera->FixPos();
    camera->cameraZoomFactor = 2;
    Frames();
    EXPECT_FLOAT_EQ(camera->currentZoomFactor, 1.05f);
    Frames();
    EXPECT_FLOAT_EQ(camera->currentZoomFactor, 1.05f + 0.95f * 0.05f);
    EXPECT_FLOAT_EQ(Z(), -14.4f + 2.4f * (camera->currentZoomFactor - 1) + 0.5f);
}

TEST_F(CamerasTest, TheRailStartsWithTwoKeysLeftOfTheStartAndTakesEachBlocksPoints) {
    camera->AddLinearRailPoint({5, 5}); // fewer than two keys: nothing
    EXPECT_EQ(camera->cameraRail.length(), 0);
    camera->cameraZoomFactor = 2;
    camera->Clear();
    EXPECT_EQ(camera->transform()->position(), (engine::Vector3{-3.5f, 2.8f, -12}));
    EXPECT_EQ(camera->cameraRail.length(), 2);
    EXPECT_FLOAT_EQ(camera->currentZoomFactor, 2);
    camera->AddLinearRailPoint({-0.5f, 0.5f});
    camera->AddLinearRailPoint({9.5f, 0.5f});
    camera->AddLinearRailPoint({9.5f, 3.0f}); // the next block's joint: the first key at a time stays
    camera->AddRailPoint(engine::Keyframe(14.5f, 2.0f, 0.1f, -0.1f));
    camera->AddRailPoint(engine::Vector2{19.5f, 4.0f});
    ASSERT_EQ(camera->cameraRail.length(), 6);
    EXPECT_EQ(camera->cameraRail[2].tangentMode, 21);
    EXPECT_FLOAT_EQ(camera->cameraRail[4].outTangent, -0.1f);
    EXPECT_FLOAT_EQ(camera->GetCameraRailY(9.5f), 0.5f);
    EXPECT_FLOAT_EQ(camera->GetCameraRailY(-30), 0);
    EXPECT_FLOAT_EQ(camera->GetCameraRailY(40), 4);
    // Linear keys carry zero tangents, so the rail eases between them.
    float mid = camera->GetCameraRailY(4.5f);
    EXPECT_FLOAT_EQ(mid, 0.5f);
}

TEST_F(CamerasTest, TheHeightFollowsTheRailOrARacerWellAboveItWithTheirOwnEasing) {
    MakeLevel();
    camera->Clear(); // rail at height 0 everywhere, zoom 1: shift 1.6, rail goal 3.2
    CharAvatar* racer = LocalRacer({0, 0});
    Frames();
    EXPECT_EQ(camera->follower, Follower::RAIL);
    // Far from the goal the factor creeps up by 0.1 % of its gap each frame.
    EXPECT_FLOAT_EQ(camera->ySmothFactor, 0.12f + 0.88f * 0.001f);

    // More than 2 above railY (1.6): racer mode, the factor starting again from its minimum.
    racer->transform()->SetPosition({1, 3.7f, 0});
    Frames();
    EXPECT_EQ(camera->follower, Follower::CHARACTER);
    EXPECT_FLOAT_EQ(camera->ySmothFactor, 0.12f + 0.88f * 0.005f);

    // Back within 2 units during the first 0.2 s of follow time: racer mode holds...
    racer->transform()->SetPosition({1, 3.5f, 0});
    RunUntil(0.15f);
    EXPECT_EQ(camera->follower, Follower::CHARACTER);
    // ...after it the camera returns to the rail in the same frame.
    RunUntil(0.25f);
    EXPECT_EQ(camera->follower, Follower::RAIL);

    // Near the goal the rail factor is capped at 0.9; the racer factor reaches 1.
    racer->transform()->SetPosition({1, 0, 0});
    for (int i = 0; i < 2000; ++i) Frames();
    EXPECT_NEAR(Y(), 3.2f, 1e-3f);
    EXPECT_FLOAT_EQ(camera->ySmothFactor, 0.9f);
    racer->transform()->SetPosition({1, 30, 0});
    for (int i = 0; i < 3000; ++i) Frames();
    EXPECT_EQ(camera->follower, Follower::CHARACTER);
    EXPECT_FLOAT_EQ(camera->ySmothFactor, 1.0f);
    EXPECT_FLOAT_EQ(Y(), 31.6f);
    EXPECT_FLOAT_EQ(camera->transform()->position().x, -3.5f); // the height step never moves x
}

TEST_F(CamerasTest, ARacerFallingFarBelowTheCameraDiesAFallDeath) {
    MakeLevel();
    camera->Clear();
    CharAvatar* racer = LocalRacer({0, 0});
    camera->transform()->SetPosition({0, 10, -14.4f});
    racer->transform()->SetPosition({0, 10 - 149.5f, 0});
    Frames();
    EXPECT_EQ(racer->characterState, CharAvatar::CharacterState::RUN);
    camera->transform()->SetPosition({0, 10, -14.4f});
    racer->transform()->SetPosition({0, 10 - 150.5f, 0});
    Frames();
    EXPECT_EQ(racer->characterState, CharAvatar::CharacterState::DIE);
    EXPECT_EQ(racer->lastDeathType, CharAvatar::DeathType::FALL_DEATH);
    EXPECT_EQ(racer->lastFallDownArea.get(), camera->gameObject()->GetComponent<FallDownArea>());
}

TEST_F(CamerasTest, AfterTheFinishTheCameraStopsAtTheClampPoint) {
    MakeLevel();
    camera->Clear();
    CharAvatar* racer = LocalRacer({0, 0});
    camera->cameraShift.x = 2;
    camera->SetCameraPosX(10);
    EXPECT_FLOAT_EQ(camera->transform()->position().x, 12);

    camera->finishClamper = Object("Clamp", {20, 6, 0})->transform();
    camera->SetCameraPosX(14); // ahead of the camera: followed, no glide
    EXPECT_FLOAT_EQ(camera->transform()->position().x, 16);
    EXPECT_FLOAT_EQ(camera->lerp, 0);
    camera->SetCameraPosX(30); // past the clamp point: held there
    EXPECT_FLOAT_EQ(camera->transform()->position().x, 20);
    // The racer stopped behind: the camera glides to the clamp point, faster each frame.
    camera->SetCameraPosX(10);
    EXPECT_FLOAT_EQ(camera->transform()->position().x, 12);
    camera->SetCameraPosX(10);
    EXPECT_FLOAT_EQ(camera->transform()->position().x, 12 + 8 * 0.05f);
    for (int i = 0; i < 30; ++i) camera->SetCameraPosX(10);
    EXPECT_FLOAT_EQ(camera->transform()->position().x, 20);

    // Height: 5 % a frame toward the clamp point's height plus twice the shift; x never past it.
    racer->transform()->SetPosition({40, 0, 0});
    camera->transform()->SetPosition({25, 4, -14.4f});
    Frames();
    EXPECT_FLOAT_EQ(camera->transform()->position().x, 20);
    EXPECT_FLOAT_EQ(Y(), 4 + (6 + 3.2f - 4) * 0.05f);
    for (int i = 0; i < 400; ++i) Frames();
    EXPECT_NEAR(Y(), 9.2f, 1e-3f);

    camera->Clear(); // a new race: no clamp point, and the glide forgotten
    camera->SetCameraPosX(30);
    EXPECT_FLOAT_EQ(camera->lerp, 0);
    EXPECT_FLOAT_EQ(camera->transform()->position().x, 32);
}

TEST_F(CamerasTest, ADisabledCameraIsHeldAtTheStartUntilItsTimeIsUp) {
    MakeLevel();
    camera->Clear();
    LocalRacer({30, 0});
    camera->SetCameraPosX(30);
    camera->DisableCameraFor(0.25f);
    camera->DisableCameraFor(0.25f); // restarts the wait; only one pending
    Frames();
    EXPECT_EQ(camera->transform()->position(), (engine::Vector3{-3.5f, 2.8f, -12}));
    RunUntil(0.2f);
    EXPECT_FALSE(camera->isEnableFollow);
    RunUntil(0.3f);
    EXPECT_TRUE(camera->isEnableFollow);
    camera->SetCameraPosX(30);
    Frames();
    EXPECT_FLOAT_EQ(camera->transform()->position().x, 30);
}

TEST_F(CamerasTest, WithoutALevelTheCameraStaysAndWithoutALocalRacerItReturnsToItsStartHeight) {
    camera->transform()->SetPosition({4, 8, -13});
    Frames();
    EXPECT_EQ(camera->transform()->position(), (engine::Vector3{4, 8, -13}));
    MakeLevel();
    Frames();
    EXPECT_EQ(camera->transform()->position(), (engine::Vector3{4, 3, -13})); // the height it was made at
}

TEST_F(CamerasTest, TheBackgroundCameraMovesByAFractionAndJumpsWhenFarOff) {
    MakeLevel();
    engine::GameObject* go = Object("Back Camera", {0, 0, 0});
    auto* back = go->AddComponent<BackGroundCamera>();
    back->scaleMoveFactor = {0.5f, 0.25f, 0};
    back->cameraShift = {1, 2, 0};
    back->minY = 2.5f;
    engine::GameObject* follow = Object("Follow", {22, 0, 0});
    back->followTo = follow->transform();
    Frames(); // target (12, max(2.5, 2)): 12 off, a jump
    EXPECT_EQ(go->transform()->position(), (engine::Vector3{12, 2.5f, 0}));
    follow->transform()->SetPosition({38, 8, 0}); // target (20, 4): 8 off, a glide of a fifth
    Frames();
    EXPECT_FLOAT_EQ(go->transform()->position().x, 12 + 8 * 0.2f);
    EXPECT_FLOAT_EQ(go->transform()->position().y, 4);

    CharAvatar* racer = LocalRacer({100, 40});
    back->FixPos();
    EXPECT_EQ(go->transform()->position(), (engine::Vector3{51, 12, 0}));
    (void)racer;
}

} // namespace
