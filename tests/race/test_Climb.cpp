#include "tests/race/RaceFixture.h"

#include "engine/core/Resources.h"
#include "engine/physics/Collision2D.h"
#include "game/multiplayer/SyncAbstract.h"
#include "game/race/ColliderFixBound.h"
#include "game/race/MainCamera.h"
#include "game/race/VerticalBlock.h"

#include <cmath>

namespace {

// A racer copy's synced position, set by the test.
class FixedSync : public SyncAbstract {
    ENGINE_CLASS(FixedSync, SyncAbstract)

public:
    engine::Vector3 synced;
    engine::Vector3 GetLastSyncPos() override { return synced; }
};
ENGINE_REGISTER(FixedSync);

class ClimbTest : public RaceFixture {
protected:
    static constexpr float kTop = 2.2f;

    // A wall at the origin: the line straight up x 0 to the top, its trigger 2 wide (right edge at 1).
    static VerticalBlock* Wall(engine::AnimationCurve curve = engine::AnimationCurve::EaseInOut(0, 0, 0.35f, 1),
                               engine::Vector2 end = {0.0f, kTop}) {
        engine::GameObject* go = engine::GameObject::Create("Wall");
        go->SetActive(false); // set up before it wakes
        go->SetLayer(engine::LayerMask::NameToLayer("Effectors"));
        auto* box = go->AddComponent<engine::BoxCollider2D>();
        box->SetSize({2.0f, 3.0f});
        box->SetOffset({0.0f, 1.5f});
        box->SetIsTrigger(true);
        auto* wall = go->AddComponent<VerticalBlock>();
        wall->borderBegin = {0.0f, 0.0f};
        wall->borderEnd = end;
        wall->climbCurve = std::move(curve);
        go->SetActive(true);
        return wall;
    }
    // One frame's placement of every racer on the wall, at 60 frames a second.
    static void Late(VerticalBlock* wall, int frames = 1) {
        for (int i = 0; i < frames; ++i)
            for (const auto& r : wall->avatars())
                if (CharAvatar* racer = r.get()) wall->CharacterPos(racer, wall->GetClimbData(racer), 1.0f / 60.0f);
    }
};

TEST_F(ClimbTest, StepsRiseAlongTheCurveAndTheLastEndsAtTheTop) {
    VerticalBlock* wall = Wall();
    EXPECT_EQ(engine::Log::Count("Effectors"), 0);
    EXPECT_FLOAT_EQ(wall->maxAllowedX, 1.0f);
    CharAvatar* racer = Racer("Climber", {0.1f, 0.0f}, false, true);
    wall->OnTriggerEnter2D(ColliderOf(racer));
    ASSERT_TRUE(wall->IsOnWall(racer));
    EXPECT_TRUE(racer->isClimb);
    VerticalBlock::ClimbData& data = wall->GetClimbData(racer);
    EXPECT_FLOAT_EQ(data.climbFactor, 1.0f);    // 0 + 1.5 is not above 2.2
    std::vector<std::pair<float, float>> steps; // each step's start and scale
    steps.emplace_back(data.climbFrom, data.climbFactor);
    for (int frame = 0; frame < 200 && racer->isClimb; ++frame) {
        const float from = data.climbFrom;
        Late(wall);
        if (data.climbFrom != from && racer->isClimb) steps.emplace_back(data.climbFrom, data.climbFactor);
        EXPECT_FLOAT_EQ(racer->transform()->position().x, 0.0f); // held on the line
    }
    EXPECT_FALSE(racer->isClimb);
    EXPECT_TRUE(data.isEndJumpSet);
    ASSERT_EQ(steps.size(), 2u);
    EXPECT_NEAR(steps[1].first, 1.0f, 0.05f);  // the first step rose about 1
    EXPECT_NEAR(steps[1].second, 1.2f, 0.05f); // the second is scaled to end at the top
    EXPECT_NEAR(racer->transform()->position().y, kTop, 0.02f);
    EXPECT_GT(data.climbFrom, kTop - wall->thresholdError);
}

TEST_F(ClimbTest, EntryAboveTheTopOnlyLands) {
    VerticalBlock* wall = Wall();
    CharAvatar* racer = Racer("High", {0.1f, kTop - 0.05f}, false, true);
    wall->OnTriggerEnter2D(ColliderOf(racer));
    VerticalBlock::ClimbData& data = wall->GetClimbData(racer);
    EXPECT_FALSE(racer->isClimb);
    EXPECT_TRUE(data.isEndJumpSet);
    EXPECT_EQ(data.climbTicks, 0);
    wall->FixedUpdate(); // no ticks left: off at the next physics step
    EXPECT_FALSE(wall->IsOnWall(racer));
}

TEST_F(ClimbTest, RacersAtTheRightEdgeAreLeftAlone) {
    VerticalBlock* wall = Wall();
    // The limit is the collider's right edge (1) plus the shift (-0.5).
    struct Case {
        float x;
        bool held;
    } cases[] = {{0.49f, true}, {0.5f, false}, {0.9f, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.x);
        CharAvatar* racer = Racer("R", {c.x, 0.5f}, false, true);
        wall->OnTriggerEnter2D(ColliderOf(racer));
        Late(wall, 3);
        EXPECT_EQ(racer->transform()->position().x == 0.0f, c.held);
        wall->RemoveCharacter(racer);
    }
}

TEST_F(ClimbTest, UnrenewedContactRunsOutButLeavingTakesOffAtOnce) {
    VerticalBlock* wall = Wall();
    CharAvatar* a = Racer("A", {0.1f, 0.0f}, false, true, 1);
    CharAvatar* b = Racer("B", {0.1f, 0.0f}, false, true, 2);
    wall->OnTriggerEnter2D(ColliderOf(a));
    wall->OnTriggerEnter2D(ColliderOf(b));
    wall->OnTriggerExit2D(ColliderOf(b));
    EXPECT_FALSE(wall->IsOnWall(b));
    EXPECT_FALSE(b->isClimb);
    // Two physics steps without a contact are allowed; the third takes the racer off.
    wall->FixedUpdate();
    wall->FixedUpdate();
    EXPECT_TRUE(wall->IsOnWall(a));
    EXPECT_TRUE(a->isClimb);
    wall->FixedUpdate();
    EXPECT_FALSE(wall->IsOnWall(a));
    EXPECT_FALSE(a->isClimb);
    // A renewed contact keeps it on.
    wall->OnTriggerEnter2D(ColliderOf(a));
    for (int i = 0; i < 5; ++i) {
        wall->FixedUpdate();
        wall->OnTriggerStay2D(ColliderOf(a));
    }
    EXPECT_TRUE(wall->IsOnWall(a));
}

TEST_F(ClimbTest, ARacerDrivenElsewhereFollowsItsSyncedHeight) {
    VerticalBlock* wall = Wall();
    struct Case {
        float y, syncY;
        bool climbs; // still climbing after a frame
        float f;     // the step's scale of the curve
    } cases[] = {
        {1.0f, kTop - 0.05f, false, 1.0f}, // synced at the top: the climb ends here too
        {1.0f, 0.5f, true, 0.5f},          // the copy is ahead: its rise is scaled down
        {0.0f, -1.0f, true, 1.0f},         // at height 0 nothing is divided by it
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.y);
        CharAvatar* racer = Racer("Remote", {0.3f, c.y}, false, false);
        auto* sync = racer->gameObject()->AddComponent<FixedSync>();
        sync->synced = {0.0f, c.syncY, 0.0f};
        racer->posSync = sync;
        ASSERT_FALSE(racer->IsDrivenHere());
        wall->OnTriggerEnter2D(ColliderOf(racer));
        VerticalBlock::ClimbData& data = wall->GetClimbData(racer);
        const float from = data.climbFrom;
        Late(wall);
        engine::Vector3 p = racer->transform()->position();
        EXPECT_FLOAT_EQ(p.x, 0.0f); // put on the line, whatever its own x
        EXPECT_TRUE(std::isfinite(p.y));
        EXPECT_EQ(racer->isClimb, c.climbs);
        if (c.climbs) {
            const float expected = from + c.f * wall->climbCurve.Evaluate(1.0f / 60.0f) * data.climbFactor;
            EXPECT_NEAR(p.y, expected, 1e-5f);
        } else {
            EXPECT_TRUE(data.isEndJumpSet);
        }
        wall->RemoveCharacter(racer);
    }
}

TEST_F(ClimbTest, TheLocalPlayersCameraFollowsOnTheWall) {
    MakeLevel();
    engine::GameObject* cam = Object("Main Camera", {5.0f, 3.0f, -14.4f});
    auto* main = cam->AddComponent<MainCamera>();
    GameController::Instance()->mainCamera = main;
    VerticalBlock* wall = Wall();
    CharAvatar* racer = Racer("Me", {0.2f, 0.0f}, true);
    wall->OnTriggerEnter2D(ColliderOf(racer));
    Late(wall);
    EXPECT_FLOAT_EQ(cam->transform()->position().x, 0.0f + main->cameraShift.x);
}

TEST_F(ClimbTest, MoreClimbersThanTheRosterHadAreAllTakenOff) {
    VerticalBlock* wall = Wall(); // made with no roster at all
    std::vector<CharAvatar*> racers;
    for (int i = 0; i < 10; ++i) {
        racers.push_back(Racer("R" + std::to_string(i), {0.1f, 0.0f}, false, true, i + 1));
        wall->OnTriggerEnter2D(ColliderOf(racers.back()));
    }
    ASSERT_EQ(wall->avatars().size(), 10u);
    engine::Object::Destroy(racers[3]->gameObject());
    Frames(); // the destroyed one is gone before the steps below
    for (int i = 0; i < 3; ++i) wall->FixedUpdate();
    EXPECT_TRUE(wall->avatars().empty());
    for (int i = 0; i < 10; ++i) {
        if (i == 3) continue;
        EXPECT_FALSE(racers[i]->isClimb);
    }
}

TEST_F(ClimbTest, AWallThatCannotLiftLogsAndHoldsNobody) {
    engine::Log::SetEcho(false);
    struct Case {
        const char* what;
        engine::AnimationCurve curve;
        engine::Vector2 end;
    } cases[] = {
        {"no key", engine::AnimationCurve(), {0.0f, kTop}},
        {"a step of no height", engine::AnimationCurve::Linear(0, 0, 0.35f, 0), {0.0f, kTop}},
        {"a line of no length", engine::AnimationCurve::Linear(0, 0, 0.35f, 1), {0.0f, 0.0f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        engine::Log::Clear();
        VerticalBlock* wall = Wall(c.curve, c.end);
        EXPECT_FALSE(wall->IsUsable());
        EXPECT_EQ(engine::Log::Count("nobody climbs"), 1);
        CharAvatar* racer = Racer("R", {0.1f, 0.0f}, false, true);
        wall->OnTriggerEnter2D(ColliderOf(racer));
        wall->OnTriggerStay2D(ColliderOf(racer));
        EXPECT_FALSE(wall->IsOnWall(racer));
        EXPECT_FALSE(racer->isClimb);
    }
    // Off its layer, a wall says so and works on.
    engine::Log::Clear();
    engine::GameObject* go = engine::GameObject::Create("Plain");
    go->SetActive(false);
    auto* wall = go->AddComponent<VerticalBlock>();
    wall->borderEnd = {0.0f, kTop};
    wall->climbCurve = engine::AnimationCurve::Linear(0, 0, 0.35f, 1);
    go->SetActive(true);
    EXPECT_EQ(engine::Log::Count(VerticalBlock::kLayerError), 1);
    EXPECT_TRUE(wall->IsUsable());
}

// ---- the slope fix

class SlopeTest : public RaceFixture {
protected:
    // A box 4 wide and 0.5 high standing at (5, 2), turned by the angle.
    static ColliderFixBound* Slope(float degrees, engine::Vector3 at = {5.0f, 2.0f, 0.0f}) {
        engine::GameObject* go = Object("Slope", at);
        go->transform()->SetEulerAngles({0.0f, 0.0f, degrees});
        go->AddComponent<engine::BoxCollider2D>()->SetSize({4.0f, 0.5f});
        return go->AddComponent<ColliderFixBound>();
    }
    static void Touch(ColliderFixBound* slope, CharAvatar* racer) {
        engine::Collision2D contact;
        contact.collider = ColliderOf(racer);
        contact.rigidbody = racer->GetComponent<engine::Rigidbody2D>();
        slope->OnCollisionEnter2D(contact);
    }
    static float LineY(const engine::Vector3& a, const engine::Vector3& b, float x) {
        return a.y + (b.y - a.y) * (x - a.x) / (b.x - a.x);
    }
};

TEST_F(SlopeTest, ARacerIsHeldOnTheLeftEdgeByItsAngle) {
    ColliderFixBound* slope = Slope(20.0f);
    slope->FixPos();
    ASSERT_EQ(slope->hSort.size(), 3u);
    const engine::Vector3 p0 = slope->hSort[0], p1 = slope->hSort[1];
    EXPECT_NEAR(slope->angle1, 20.0f, 1e-3f);
    EXPECT_NEAR(slope->angle2, 290.0f, 1e-3f); // down the box's right side
    const float x = (p0.x + p1.x) * 0.5f;
    const float onLine = LineY(p0, p1, x);
    struct Case {
        const char* what;
        float y;
        bool held;
    } cases[] = {
        {"sunk into the slope", onLine - 0.3f, true},
        {"a little above it", onLine + 0.1f, true},
        {"well above it (more than 5 degrees from the left corner)", onLine + 1.5f, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CharAvatar* racer = Racer("R", {x, c.y}, false, true);
        Touch(slope, racer);
        slope->FixPos();
        const engine::Vector3 p = racer->transform()->position();
        EXPECT_FLOAT_EQ(p.x, x);
        EXPECT_NEAR(p.y, c.held ? onLine : c.y, 1e-4f);
        engine::Collision2D gone;
        gone.collider = ColliderOf(racer);
        gone.rigidbody = racer->GetComponent<engine::Rigidbody2D>();
        slope->OnCollisionExit2D(gone);
        EXPECT_TRUE(slope->charAvatar().empty());
    }
}

TEST_F(SlopeTest, TheRightEdgeHoldsOnlyWhenUsed) {
    // Turned the other way the top falls to the right: the right edge is the slope.
    ColliderFixBound* slope = Slope(-20.0f);
    slope->FixPos();
    const engine::Vector3 p1 = slope->hSort[1], p2 = slope->hSort[2];
    const float x = (p1.x + p2.x) * 0.5f;
    CharAvatar* racer = Racer("R", {x, LineY(p1, p2, x) - 0.2f}, false, true);
    Touch(slope, racer);
    slope->FixPos();
    EXPECT_NEAR(racer->transform()->position().y, LineY(p1, p2, x) - 0.2f, 1e-5f); // right side off by default
    slope->isRightSideUsed = true;
    slope->FixPos();
    EXPECT_NEAR(racer->transform()->position().y, LineY(p1, p2, x), 1e-4f);
}

TEST_F(SlopeTest, EdgesAreKeptUntilTheBoxMoves) {
    ColliderFixBound* slope = Slope(20.0f);
    slope->FixPos();
    const std::vector<engine::Vector3> first = slope->hSort;
    slope->transform()->SetEulerAngles({0.0f, 0.0f, 35.0f}); // a turn alone
    slope->FixPos();
    EXPECT_NEAR(slope->angle1, 20.0f, 1e-3f);
    EXPECT_EQ(slope->hSort[0].x, first[0].x);
    slope->transform()->SetPosition({6.0f, 2.0f, 0.0f});
    slope->FixPos();
    EXPECT_NEAR(slope->angle1, 35.0f, 1e-3f);
}

TEST_F(SlopeTest, ABoxAtTheOriginAndUprightEdgesAreSafe) {
    ColliderFixBound* slope = Slope(0.0f, {0.0f, 0.0f, 0.0f});
    slope->isRightSideUsed = true;
    slope->FixPos();
    ASSERT_EQ(slope->hSort.size(), 3u); // worked out on first use, though it stands where the cache starts
    // Level: p0 and p1 are the top corners, p2 the lower right one straight below p1.
    EXPECT_FLOAT_EQ(slope->hSort[1].x, slope->hSort[2].x);
    CharAvatar* right = Racer("Right", {slope->hSort[1].x + 0.5f, 1.0f}, false, true);
    CharAvatar* left = Racer("Left", {-1.0f, 0.1f}, false, true);
    Touch(slope, right);
    Touch(slope, left);
    slope->FixPos();
    EXPECT_FLOAT_EQ(right->transform()->position().y, 1.0f); // an upright edge holds nobody
    EXPECT_NEAR(left->transform()->position().y, 0.25f, 1e-5f);
}

} // namespace
