// The racer's movement: the eased speed, the steps by state, the ground flags from its body's contacts
// and the camera follow.

#include "engine/core/Instantiate.h"
#include "engine/core/Numbers.h"
#include "engine/core/Resources.h"
#include "engine/physics/PlatformEffector2D.h"
#include "engine/render/Camera.h"
#include "engine/render/Screen.h"
#include "engine/render/ScreenCapture.h"
#include "engine/render/Texture2D.h"
#include "engine/anim/Animator.h"
#include "engine/render/Material.h"
#include "game/race/MainCamera.h"
#include "game/racers/ShaderController.h"
#include "game/racers/CharMesh.h"
#include "game/racers/CharMovement.h"
#include "game/racers/CharPanel.h"
#include "game/racers/RagDoll.h"
#include "tests/racers/RacerFixture.h"
#include "tests/support/ReferenceImage.h"

#include <cmath>

namespace {

// Adds builders to the racer fixture: a bare racer made only of the components movement needs,
// plain boxes to stand on, and a helper that sets the racer running. The tests place these by hand
// so that distances can be worked out from the numbers given.
class CharMovementTest : public RacerFixture {
protected:
    // A racer of this client with its movement, as the racer template makes it.
    static CharMovement* Mover(engine::Vector2 at = {0, 0}, bool local = true) {
        engine::GameObject* go = engine::GameObject::Create("Mover");
        // Kept inactive while components are added, so their start-up code runs on activation,
        // when the body, collider and avatar are all present and linked.
        go->SetActive(false);
        auto* body = go->AddComponent<engine::Rigidbody2D>();
        body->SetGravityScale(1.0f);
        body->SetConstraints(engine::RigidbodyConstraints2D::FreezeRotation);
        go->AddComponent<engine::BoxCollider2D>()->SetSize({0.6f, 1.6f});
        auto* avatar = go->AddComponent<CharAvatar>();
        go->AddComponent<CharSuppColliderData>()->myCharAvatar = avatar;
        auto* move = go->AddComponent<CharMovement>();
        go->SetActive(true);
        avatar->isLocalPlayer = local;
        go->transform()->SetPosition({at.x, at.y, 0.0f});
        return move;
    }
    static engine::GameObject* Block(const std::string& name, engine::Vector2 at, engine::Vector2 size,
                                     const char* layer = "Default") {
        // The position is the centre of the box. A block at y -1.5 and 1 high has its top at -1.0,
        // while a Mover at 0 with its 1.6 high collider has its feet at -0.8, so it first drops
        // 0.2.
        engine::GameObject* go = engine::GameObject::Create(name);
        go->SetLayer(engine::LayerMask::NameToLayer(layer));
        go->transform()->SetPosition({at.x, at.y, 0.0f});
        go->AddComponent<engine::BoxCollider2D>()->SetSize(size);
        return go;
    }
    static void Run(CharMovement* m) {
        // Frames pass first so the components have started before the run begins. The immortal
        // period is zeroed last, so that nothing BeginRunAction sets there remains.
        Frames();
        m->charAvatar->BeginRunAction();
        m->charAvatar->immortalPeriod = 0.0f;
    }
};

TEST_F(CharMovementTest, SpeedEasesAndSnapsToTheTarget) {
    CharMovement* m = Mover();
    CharAvatar* r = m->charAvatar.get();
    r->speed = 6.0f;
    r->subSpeed = 1.0f;
    // The target is speed less subSpeed, 6 - 1 = 5. From 4.8 a fifth of the gap gives 4.84, still
    // 0.16 short, so it stays. From 4.88 it gives 4.904, which is 0.096 short, so it snaps to 5.
    // The snap is judged after the easing step.
    struct Case {
        float lerp, from, expected;
    } cases[] = {
        {0.2f, 0.0f, 1.0f},  // a fifth of the way to speed less the slow-down
        {0.2f, 4.8f, 4.84f}, // still more than 0.1 away: eased only
        {0.2f, 4.88f, 5.0f}, // within 0.1 after the step: snapped
        {0.0f, 3.0f, 3.0f},  // no easing at all
        {0.0f, 4.95f, 5.0f}, // ... but the snap still happens
        {1.0f, -2.0f, 5.0f}, // whole way at once
        {3.5f, 0.0f, 5.0f},  // clamped to the whole way
        {-1.0f, 2.0f, 2.0f}, // clamped to none
    };
    for (const Case& c : cases) {
        m->speedLerp = c.lerp;
        m->currentSpeed = c.from;
        m->ApplyUpdateSpeed();
        EXPECT_NEAR(m->currentSpeed, c.expected, 1e-5f) << c.lerp << " from " << c.from;
    }
    m->speedLerp = 0.2f;
    m->currentSpeed = 4.95f;
    m->ApplyUpdateSpeed();
    EXPECT_EQ(m->currentSpeed, 5.0f); // exactly the target, not near it
}

TEST_F(CharMovementTest, EachStateMovesItsOwnWay) {
    CharMovement* m = Mover({2, 0});
    CharAvatar* r = m->charAvatar.get();
    Frames();
    // The frame above may have moved the body, so it is put back. From here MoveUpdate is called
    // directly with no frames between, and nothing else moves the racer.
    r->transform()->SetPosition({2, 0, 0});
    using S = CharAvatar::CharacterState;
    // With a fifth eased per step, IDLE goes from 4 to 3.2 and the running states from 4 to 4.4.
    // The distance uses the speed after easing: 4.4 * 0.5 = 2.2, not 2.0.
    struct Case {
        S state;
        float speedAfter, dx;
    } cases[] = {
        {S::IDLE, 3.2f, 0.0f},            // slows towards 0, stays put
        {S::FINISH, 4.0f, 0.0f},          // as it was
        {S::DIE, 0.0f, 0.0f},             // stopped dead
        {S::RUN, 4.4f, 4.4f * 0.5f},      // eased towards 6, then carried
        {S::JUMP, 4.4f, 4.4f * 0.5f},     // every other state runs too
        {S::RESURECT, 4.4f, 4.4f * 0.5f}, //
        {S::START, 4.4f, 4.4f * 0.5f},    //
    };
    r->speed = 6.0f;
    for (const Case& c : cases) {
        r->characterState = c.state;
        // The speed is reset for each case but the position is not, which is why the distance is
        // measured from a fresh x.
        m->currentSpeed = 4.0f;
        const float x = r->transform()->position().x;
        const float y = r->transform()->position().y;
        m->MoveUpdate(0.5f);
        EXPECT_NEAR(m->currentSpeed, c.speedAfter, 1e-5f) << static_cast<int>(c.state);
        EXPECT_NEAR(r->transform()->position().x - x, c.dx, 1e-5f) << static_cast<int>(c.state);
        EXPECT_EQ(r->transform()->position().y, y);
    }
    r->characterState = S::RUN;
    // Stopping freezes the step altogether: unlike IDLE, the speed is not eased either, and it is
    // still 4 when the stop ends.
    m->SetStopMove(true);
    m->currentSpeed = 4.0f;
    const float x = r->transform()->position().x;
    m->MoveUpdate(0.5f);
    EXPECT_EQ(r->transform()->position().x, x);
    EXPECT_EQ(m->currentSpeed, 4.0f);
}

TEST_F(CharMovementTest, OnlyTheDrivingClientMovesAndTheCameraFollowsThePlayer) {
    MakeLevel();
    auto* camera = engine::GameObject::Create("Camera")->AddComponent<MainCamera>();
    // The camera is registered before the racer runs, so it can be followed from its first steps.
    GameController::Instance()->mainCamera = camera;
    CharMovement* m = Mover({0, 0});
    Run(m);
    const float x0 = m->transform()->position().x;
    Frames(30);
    const float x1 = m->transform()->position().x;
    EXPECT_GT(x1 - x0, 1.0f); // about half a second at up to 6 per second
    // The follow has no lag: after any number of frames the camera is exactly its shift ahead,
    // within a thousandth.
    EXPECT_NEAR(camera->transform()->position().x, x1 + camera->cameraShift.x, 1e-3f);

    CharMovement* copy = Mover({0, 0}, false);
    copy->enableUpd = false;
    // Put straight into RUN, the state that would carry a driven racer, so standing still can't be
    // explained by its state.
    copy->charAvatar->characterState = CharAvatar::CharacterState::RUN;
    const float c0 = copy->transform()->position().x;
    Frames(10);
    EXPECT_EQ(copy->transform()->position().x, c0);
}

TEST_F(CharMovementTest, GroundFlagsComeOnlyFromTheDefaultAndBackgroundLayers) {
    engine::Physics2D::gravity = {0.0f, -9.81f};
    struct Case {
        const char* layer;
        bool grounds;
    } cases[] = {{"Default", true}, {"BackGroundPlate", true}, {"Obstacles", false}, {"Effectors", false}};
    for (const Case& c : cases) {
        engine::GameObject* floor = Block("Floor", {0, -1.5f}, {40, 1}, c.layer);
        CharMovement* m = Mover({0, 0});
        CharAvatar* r = m->charAvatar.get();
        Run(m);
        // No speed, so it drops straight down onto the floor. The state and flags below are set to
        // the opposite of what landing should give, so a change must come from the contact.
        r->speed = 0.0f;
        r->characterState = CharAvatar::CharacterState::JUMP;
        r->isGroundRiched = false;
        r->isFallDown = true;
        r->isFallFromPlatform = true;
        RunFor(1.0f);
        EXPECT_EQ(m->lastEntered.get(), floor) << c.layer;
        // Any of the four layers ends a fall and is remembered as last entered; the layer matters
        // only for the ground flag and the return to RUN checked below.
        EXPECT_FALSE(r->isFallDown) << c.layer;
        EXPECT_FALSE(r->isFallFromPlatform) << c.layer;
        EXPECT_EQ(r->isGroundRiched, c.grounds) << c.layer;
        EXPECT_EQ(r->characterState == CharAvatar::CharacterState::RUN, c.grounds) << c.layer;
        // Both go at once, because the next case builds its floor and racer in the same place.
        engine::Object::DestroyImmediate(r->gameObject());
        engine::Object::DestroyImmediate(floor);
        Frames();
    }
}

TEST_F(CharMovementTest, LeavingTheLastPlatformOnObstaclesOrBackgroundStartsTheFall) {
    engine::Physics2D::gravity = {0.0f, -9.81f};
    struct Case {
        const char* layer;
        bool falls;
    } cases[] = {{"Obstacles", true}, {"BackGroundPlate", true}, {"Default", false}};
    for (const Case& c : cases) {
        // The ledge is 4 wide around 0, so its far edge is at 2. The collider is 0.6 wide and
        // keeps touching until the racer is past 2.3.
        engine::GameObject* ledge = Block("Ledge", {0, -1.5f}, {4, 1}, c.layer);
        CharMovement* m = Mover({0, 0});
        CharAvatar* r = m->charAvatar.get();
        Run(m);
        r->speed = 4.0f;
        // At speed 4 this covers at most about 1.2, so the racer is still on the ledge when the
        // first flags are read.
        RunFor(0.3f);
        EXPECT_EQ(m->lastEntered.get(), ledge) << c.layer;
        EXPECT_FALSE(r->isFallFromPlatform) << c.layer;
        // Up to 4 more units take it well past 2.3, where the contact ends. The check for 2.5
        // makes sure it really left before the flag is judged.
        RunFor(1.0f); // runs off the far edge
        EXPECT_GT(r->transform()->position().x, 2.5f) << c.layer;
        EXPECT_EQ(r->isFallFromPlatform, c.falls) << c.layer;
        engine::Object::DestroyImmediate(r->gameObject());
        engine::Object::DestroyImmediate(ledge);
        Frames();
    }
}

TEST_F(CharMovementTest, AOneWayPlatformIsPassedFromBelowAndLandedOn) {
    engine::Physics2D::gravity = {0.0f, -9.81f};
    // The plate spans 0.85 to 1.15 in height. The racer starts at -1 with its head at -0.2, so it
    // is wholly below.
    engine::GameObject* plate = Block("Plate", {0, 1.0f}, {40, 0.3f});
    plate->AddComponent<engine::PlatformEffector2D>();
    CharMovement* m = Mover({0, -1.0f});
    CharAvatar* r = m->charAvatar.get();
    Run(m);
    r->speed = 0.0f;
    r->characterState = CharAvatar::CharacterState::JUMP;
    r->isGroundRiched = false;
    // Against gravity of 9.81 this rises about 81 / 19.62 = 4.1, from -1 to about 3.1. Its feet
    // clear the plate once it is above 1.15 + 0.8 = 1.95.
    r->myRigitBody2D->SetVelocity({0.0f, 9.0f});
    float top = Y(r);
    // Watches the rise only, and stops when the velocity turns. That takes 9 / 9.81, about 0.92 s
    // or some 55 frames, so the limit of 60 is a guard against looping on.
    for (int i = 0; i < 60 && r->myRigitBody2D->velocity().y > 0.0f; ++i) {
        Frames();
        top = std::max(top, Y(r));
        EXPECT_FALSE(r->isGroundRiched) << "grounded from below at " << Y(r);
    }
    EXPECT_GT(top, 1.0f + 0.15f + 0.8f); // its feet rose above the plate
    // Passing through from below must not count as entering the plate. There was nothing else to
    // stand on, so the field is still null.
    EXPECT_EQ(m->lastEntered.get(), nullptr);
    // The fall back from about 3.1 to 1.95 takes around half a second, which leaves time to settle
    // before the height is read.
    RunFor(1.0f);
    EXPECT_EQ(m->lastEntered.get(), plate);
    EXPECT_TRUE(r->isGroundRiched);
    EXPECT_EQ(r->characterState, CharAvatar::CharacterState::RUN);
    EXPECT_NEAR(Y(r), 1.0f + 0.15f + 0.8f, 0.05f); // standing on it
}

} // namespace

namespace {

// The racer template on a laid road: the racer GameController makes, with its body, figure and movement.
class RacerOnRoadTest : public CharMovementTest {
protected:
    // Road blocks end to end from the origin, as the road generator lays them.
    static float LayRoad(const std::vector<std::string>& names) {
        // The point marks where the next block starts; each block is set half a unit right of it
        // and half a unit down. Its EndAnchor then gives the next point, rounded to whole units so
        // small offsets do not add up. From 0,0 an anchor at 9.7,0.6 would reach 10.2,0.1 and give
        // 10,0.
        engine::Vector2 point{0, 0};
        for (const std::string& name : names) {
            engine::GameObject* tmpl = engine::Resources::Load(std::string("Enviroment/Blocks/") + name);
            if (!tmpl) {
                // ASSERT cannot be used in a function that returns a value, so the failure is
                // recorded and the loop goes on. The point has not moved, so the following blocks
                // close the gap.
                ADD_FAILURE() << "no block " << name;
                continue;
            }
            engine::GameObject* block = engine::Instantiate(tmpl);
            point = point + engine::Vector2{0.5f, -0.5f};
            block->transform()->SetPosition({point.x, point.y, 0});
            // Each block template must have an EndAnchor child, as the result is used unchecked.
            const engine::Vector3 end = block->transform()->Find("EndAnchor")->localPosition();
            point = {static_cast<float>(engine::TruncToInt(point.x + end.x)), std::floor(point.y + end.y)};
        }
        return point.x;
    }
    static CharAvatar* MakeRacer(engine::Vector2 at) {
        // Goes through the GameController, so the level has to be made first. On failure it
        // returns null, and each caller asserts on that before using the racer.
        CharAvatar* r = GameController::Instance()->LoadAvatar(0);
        EXPECT_NE(r, nullptr);
        if (!r) return nullptr;
        Frames();
        // Placed after the first frames, so whatever position start-up gave the racer is replaced
        // just before the run begins.
        r->transform()->SetPosition({at.x, at.y, 0});
        r->BeginRunAction();
        r->immortalPeriod = 0.0f;
        return r;
    }
};

TEST_F(RacerOnRoadTest, TheTemplatesRacerRunsAlongTheRoad) {
    engine::Physics2D::gravity = {0.0f, -9.81f};
    MakeLevel();
    LayRoad({"Flat", "Flat", "Flat"});
    CharAvatar* r = MakeRacer({2, 0.6f});
    ASSERT_NE(r, nullptr);
    ASSERT_NE(r->GetComponent<CharMovement>(), nullptr);
    ASSERT_NE(r->charMesh.get(), nullptr) << "the racer shows its character";
    EXPECT_EQ(r->charMesh->skinCharacterID(), 0);
    EXPECT_EQ(r->charMesh->transform()->parent(), r->transform());
    RunFor(2.0f);
    // Two seconds at 6 would be 12 units; asking for 8 leaves room for the speed to ease up from
    // the start.
    EXPECT_GT(r->transform()->position().x, 2.0f + 8.0f) << "most of two seconds at up to 6 a second";
    EXPECT_TRUE(r->isGroundRiched);
    EXPECT_EQ(r->characterState, CharAvatar::CharacterState::RUN);
    EXPECT_NEAR(Y(r), 0.0f, 0.1f) << "on the grass";
    EXPECT_EQ(r->transform()->rotation().eulerAngles().z, 0.0f);
}

TEST_F(RacerOnRoadTest, ARacerMidJumpOnTheRoadMatchesReference) {
    engine::Screen::SetResolution(960, 540);
    engine::Physics2D::gravity = {0.0f, -9.81f};
    // Seeded before the level and road are made, so any draw from this generator while they are
    // built repeats, and the picture with it.
    PseodoRandom::SetSeed({3, 1, 4, 1, 5, 9, 2});
    MakeLevel();
    LayRoad({"Flat", "Up", "Flat"});
    CharAvatar* r = MakeRacer({1, 0.6f});
    ASSERT_NE(r, nullptr);
    // Its name panel floats above it in its name colour.
    r->photonLobbyData.userNameText = "Mara";
    r->photonLobbyData.color = engine::Color(1.0f, 0.85f, 0.3f, 1.0f);
    ASSERT_TRUE(r->charPanel);
    // The panel is handed the lobby data, so the name and colour are filled in before this call.
    r->charPanel->SetInfo(r->photonLobbyData, true);
    engine::GameObject* cam = engine::GameObject::Create("Main Camera");
    auto* camera = cam->AddComponent<engine::Camera>();
    camera->fieldOfView = 40;
    camera->farClipPlane = 500;
    engine::Color::TryParseHtml("#3A78D8", camera->skyTopColor);
    engine::Color::TryParseHtml("#FFE2BC", camera->skyBottomColor);
    RunFor(1.0f);
    r->JumpAction();
    // Eight frames, a little over a tenth of a second, catch the racer in the air and still in its
    // first jump.
    Frames(8);
    EXPECT_EQ(r->characterState, CharAvatar::CharacterState::JUMP);
    EXPECT_GT(Y(r), 0.8f) << "in the air";
    const engine::Vector3 p = r->transform()->position();
    // Only the x follows the racer. The height is fixed, so an altered jump shows in the picture
    // as a racer higher or lower in view.
    cam->transform()->SetPosition({p.x + 2.0f, 1.6f, -9.0f});
    Frames();
    engine::Texture2D shot = engine::ScreenCapture::CaptureScreenshotAsTexture();
    testsupport::ExpectMatchesReference(shot, "tests/racers/reference/racer_jump.png", "racers_jump.png");
}

TEST_F(RacerOnRoadTest, ARacerInRagDollOnTheRoadMatchesReference) {
    engine::Screen::SetResolution(960, 540);
    engine::Physics2D::gravity = {0.0f, -9.81f};
    PseodoRandom::SetSeed({3, 1, 4, 1, 5, 9, 2});
    MakeLevel();
    LayRoad({"Flat", "Flat"});
    CharAvatar* r = MakeRacer({1, 0.6f});
    ASSERT_NE(r, nullptr);
    ASSERT_NE(r->ragDoll.get(), nullptr) << "the figure comes with its rag-doll";
    engine::GameObject* cam = engine::GameObject::Create("Main Camera");
    auto* camera = cam->AddComponent<engine::Camera>();
    camera->fieldOfView = 40;
    camera->farClipPlane = 500;
    engine::Color::TryParseHtml("#3A78D8", camera->skyTopColor);
    engine::Color::TryParseHtml("#FFE2BC", camera->skyBottomColor);
    RunFor(1.2f);              // past the coins
    r->ragDoll->SeedThrows(7); // the same throw however many racers this process made before
    ASSERT_TRUE(r->DieAction(CharAvatar::DeathType::JUMP_DEATH));
    EXPECT_TRUE(r->ragDoll->isDoll);
    Frames(40);
    // The camera is aimed at the doll's spine, because the thrown figure moves apart from the
    // racer's own transform.
    const engine::Vector3 p = r->ragDoll->spine->transform()->position();
    cam->transform()->SetPosition({p.x, 1.0f, -5.0f});
    Frames();
    engine::Texture2D shot = engine::ScreenCapture::CaptureScreenshotAsTexture();
    // The throw draws from the racer's own seeded chance, so the picture repeats.
    testsupport::ExpectMatchesReference(shot, "tests/racers/reference/racer_ragdoll.png", "racers_ragdoll.png");
    EXPECT_LT(p.y, 0.5f) << "lying on the grass";
    EXPECT_GT(p.x, r->transform()->position().x - 3.0f);
    // The 41 frames already run count towards the death, so a further full diePeriod is sure to
    // reach the resurrection.
    RunFor(r->diePeriod);
    EXPECT_FALSE(r->ragDoll->isDoll) << "handed back on resurrection";
    EXPECT_EQ(r->ragDoll->transform()->parent(), r->transform());
}

TEST_F(RacerOnRoadTest, TheFiguresAnimatorPlaysEachStatesClip) {
    engine::Physics2D::gravity = {0.0f, -9.81f};
    MakeLevel();
    LayRoad({"Flat", "Flat", "Flat", "Flat", "Flat"});
    CharAvatar* r = MakeRacer({2, 0.6f});
    ASSERT_NE(r, nullptr);
    engine::Animator* animator = r->charMesh->myAnimator.get();
    ASSERT_NE(animator, nullptr) << "the figure carries the racer's animator";
    // Reads the state of layer 0 afresh at each call. The short waits before each check give the
    // animator frames to change state.
    const auto playing = [&] { return animator->GetCurrentAnimatorStateInfo(0).name; };
    RunFor(0.5f);
    EXPECT_EQ(playing(), "Run");
    r->JumpAction();
    Frames(6);
    EXPECT_EQ(playing(), "JumpUp");
    // Pressed while still in the air, which makes it the second jump and not a new first one.
    r->JumpAction();
    Frames(6);
    EXPECT_EQ(playing(), "JumpRotation") << "the second jump turns a somersault";
    RunFor(0.5f);
    EXPECT_EQ(playing(), "JumpFalling") << "and opens into the fall";
    // Waits for the landing for up to 120 frames and stops as soon as the racer runs again. The
    // lambda is called on the spot, so a racer that never lands fails the test here instead of
    // confusing the slide checks.
    ASSERT_TRUE([&] {
        for (int i = 0; i < 120 && r->characterState != State::RUN; ++i) Frames();
        return r->characterState == State::RUN;
    }());
    Frames(8);
    EXPECT_EQ(playing(), "Run") << "landed";
    r->SlideAction();
    Frames(8);
    EXPECT_EQ(playing(), "Slide");
    EXPECT_EQ(r->characterState, State::SLIDE);
    // With the eight frames above this makes nearly 0.7 s since the slide began, long enough for
    // its clip to end.
    RunFor(0.55f);
    EXPECT_EQ(r->characterState, State::RUN) << "the slide lasts its clip";
    ASSERT_TRUE(r->DieAction(Death::JUMP_DEATH));
    Frames(6);
    EXPECT_EQ(playing(), "RagDoll");
}

TEST_F(RacerOnRoadTest, TheLooksShowOnTheFiguresMaterials) {
    engine::Physics2D::gravity = {0.0f, -9.81f};
    MakeLevel();
    LayRoad({"Flat", "Flat", "Flat"});
    CharAvatar* r = MakeRacer({2, 0.6f});
    ASSERT_NE(r, nullptr);
    ShaderController* shaders = ShaderController::Instance();
    RunFor(0.3f);
    // Fetches the material at each call instead of keeping a reference, so it reads what the body
    // wears at that moment.
    const auto body = [&]() -> engine::Material& { return r->charMesh->skinedMeshRenderer->material(); };
    // Checks the body, hair and clothes alike. A racer with no renderers counts as a failure,
    // otherwise an undrawn figure would pass each check.
    const auto every = [&](const std::function<bool(engine::Material&)>& check) {
        for (engine::Renderer* part : r->charMesh->Renderers())
            if (!check(part->material())) return false;
        return !r->charMesh->Renderers().empty();
    };
    EXPECT_EQ(r->CurrentLook(), CharAvatar::Look::RUN);
    EXPECT_TRUE(
        every([&](engine::Material& m) { return m.shader == shaders->runShader && m.GetFloat("_Alpha") == 1; }));

    ASSERT_TRUE(r->DieAction(Death::JUMP_DEATH));
    EXPECT_TRUE(every([&](engine::Material& m) { return m.shader == shaders->resurectShader; }))
        << "the hair and clothes too";
    // The death ends between this point and 0.2 s later: at 0.93 s the body is faded but not yet
    // back, and by 1.13 s the racer is running again.
    RunFor(0.93f);
    EXPECT_LT(body().GetFloat("_Alpha"), 0.5f) << "the body fades as its soul flies";
    RunFor(0.2f);
    EXPECT_EQ(r->characterState, State::RUN) << "resurrected";
    EXPECT_TRUE(r->isResurecting);
    EXPECT_EQ(r->CurrentLook(), CharAvatar::Look::RESURECT);
    // The resurrect look outlasts the return to RUN by immortalInterval; the extra tenth steps
    // past its end.
    RunFor(r->immortalInterval + 0.1f);
    EXPECT_FALSE(r->isResurecting);
    // Shader, alpha and tint are checked together on each part, since a fade left behind in one of
    // them would keep that part see-through.
    EXPECT_TRUE(every([&](engine::Material& m) {
        return m.shader == shaders->runShader && m.GetFloat("_Alpha") == 1 && m.color().a == 1;
    }));

    // Immortality given directly has its own look, shown by a flash value on the materials, unlike
    // the one that follows a resurrection.
    r->SetImmortalPeriod(1.0f);
    Frames();
    EXPECT_EQ(r->CurrentLook(), CharAvatar::Look::IMMORTAL);
    EXPECT_TRUE(every([&](engine::Material& m) { return m.GetFloat("_Flash") == shaders->immortalFlash; }));
    RunFor(1.1f);
    EXPECT_EQ(r->CurrentLook(), CharAvatar::Look::RUN);
    // The flash has to be put back to zero explicitly checked here, as the look alone could return
    // to RUN with the value still set.
    EXPECT_EQ(body().GetFloat("_Flash"), 0.0f);
}

TEST_F(RacerOnRoadTest, RunningJumpingAndSlidingRacersMatchReference) {
    engine::Screen::SetResolution(960, 540);
    engine::Physics2D::gravity = {0.0f, -9.81f};
    PseodoRandom::SetSeed({3, 1, 4, 1, 5, 9, 2});
    MakeLevel();
    LayRoad({"Flat", "Flat", "Flat"});
    // Standing in place, each in its own move: running, jumping, turning its second jump, sliding.
    std::vector<CharAvatar*> racers;
    // The racers stand at 2.0, 4.2, 6.4 and 8.6. Their middle is 5.3, the x given to the camera
    // below, so a change to the spacing needs a new camera position.
    for (int i = 0; i < 4; ++i) {
        CharAvatar* r = MakeRacer({2.0f + 2.2f * static_cast<float>(i), 0.6f});
        ASSERT_NE(r, nullptr);
        // With no speed a racer stays in its place while it remains in RUN and plays its run.
        r->speed = 0.0f;
        racers.push_back(r);
    }
    engine::GameObject* cam = engine::GameObject::Create("Main Camera");
    auto* camera = cam->AddComponent<engine::Camera>();
    camera->fieldOfView = 40;
    camera->farClipPlane = 500;
    engine::Color::TryParseHtml("#3A78D8", camera->skyTopColor);
    engine::Color::TryParseHtml("#FFE2BC", camera->skyBottomColor);
    cam->transform()->SetPosition({5.3f, 1.4f, -7.5f});
    RunFor(1.0f);
    // This racer starts 20 frames ahead, so that its second jump falls in the same frame as the
    // first jump of one neighbour and the slide of the other.
    racers[2]->JumpAction();
    Frames(20);
    racers[2]->JumpAction();
    racers[1]->JumpAction();
    racers[3]->SlideAction();
    // About 0.2 s puts all three moves in mid-course for one picture; the states are checked
    // first, so a wrong move is told apart from a wrong drawing.
    Frames(12);
    EXPECT_EQ(racers[1]->characterState, State::JUMP);
    EXPECT_EQ(racers[2]->JumpCount(), 2);
    EXPECT_EQ(racers[3]->characterState, State::SLIDE);
    engine::Texture2D shot = engine::ScreenCapture::CaptureScreenshotAsTexture();
    testsupport::ExpectMatchesReference(shot, "tests/racers/reference/racer_moves.png", "racers_moves.png");
}

} // namespace
