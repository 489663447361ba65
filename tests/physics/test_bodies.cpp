/*
 * Runs small scenes through the physics step and checks where bodies end up, which callbacks
 * arrive and what point queries hit. A test builds objects with the fixture's helpers, advances
 * them with Steps and reads the result; the expected numbers rest on a fixed step of 0.02 seconds.
 * Colliders without a Rigidbody2D above them act as static ground. Most transform writes are
 * checked after a step or SyncTransforms, so the order of write, step and check matters. The last
 * two tests compare whole runs with no tolerance.
 */
#include "PhysicsFixture.h"

#include "engine/core/Instantiate.h"
#include "engine/core/SceneManager.h"
#include "engine/physics/CircleCollider2D.h"
#include "engine/physics/PolygonCollider2D.h"

#include <cmath>

using namespace engine;

namespace {

class Bodies : public PhysicsFixture {};

TEST_F(Bodies, BoxFallsAndRestsOnStaticPlatform) {
    GameObject* ground = Object("Ground", {0, 0});
    Box(ground, {10, 1});
    auto* groundLog = ground->AddComponent<ContactRecorder>();
    GameObject* box = Object("Box", {0, 4});
    Box(box, {1, 1});
    Rigidbody2D* rb = Body(box);
    auto* log = box->AddComponent<ContactRecorder>();

    // Three seconds. The box has 3 units to fall, which takes about 0.8 seconds, so the rest is
    // time to settle.
    Steps(150);

    EXPECT_NEAR(Pos(box).y, 1.0f, 0.02f); // half the ground plus half the box
    EXPECT_NEAR(rb->velocity().y, 0.0f, 0.05f);
    ASSERT_FALSE(log->lines.empty());
    // Folding hides how many steps the contact lasted but still fails on an exit, so a box that
    // bounced off and landed again would show.
    EXPECT_EQ(log->Folded(), (std::vector<std::string>{"CollisionEnter Ground", "CollisionStay Ground"}));
    EXPECT_EQ(groundLog->Folded(), (std::vector<std::string>{"CollisionEnter Box", "CollisionStay Box"}));
    // Seen from the box, the ground pushes up; seen from the ground, down.
    const Collision2D& first = log->collisions.front();
    ASSERT_GT(first.contactCount(), 0);
    EXPECT_NEAR(first.GetContact(0).normal.y, 1.0f, 1e-4f);
    EXPECT_NEAR(groundLog->collisions.front().GetContact(0).normal.y, -1.0f, 1e-4f);
    EXPECT_EQ(first.otherRigidbody.get(), rb);
    // The ground has no body, hence the null; otherRigidbody is the body on the receiver's own
    // side.
    EXPECT_EQ(first.rigidbody.get(), nullptr);
    EXPECT_EQ(first.gameObject(), ground);
    EXPECT_GT(first.relativeVelocity.y, 1.0f); // the ground came at the falling box from below
}

TEST_F(Bodies, PositionWritesTeleportAndKeepTheVelocity) {
    // Without gravity the only motion is the set velocity, which makes each expected position
    // exact.
    Physics2D::gravity = {0, 0};
    GameObject* go = Object("Mover", {0, 0});
    Box(go, {1, 1});
    Rigidbody2D* rb = Body(go);
    rb->SetVelocity({2, 0});
    Steps(1);
    // 2 units a second for 0.02 seconds.
    EXPECT_NEAR(Pos(go).x, 0.04f, 1e-5f);

    // Through the transform (seen at the next step) and through the body (at once).
    go->transform()->SetPosition({10, 5, 3});
    Steps(1);
    // The step first takes over the new place and then moves on by the usual 0.04, so the teleport
    // did not cost the body its velocity.
    EXPECT_NEAR(Pos(go).x, 10.04f, 1e-4f);
    EXPECT_NEAR(Pos(go).y, 5.0f, 1e-5f);
    // The 2D body has no z, so writing its pose back must leave the transform's own z alone.
    EXPECT_FLOAT_EQ(go->transform()->position().z, 3.0f);
    rb->SetPosition({-1, -1});
    // Checked before any step: a write through the body reaches the transform immediately.
    EXPECT_EQ(Pos(go), Vector2(-1, -1));
    Steps(1);
    // -1 plus the 0.04 of one step.
    EXPECT_NEAR(Pos(go).x, -0.96f, 1e-4f);
    EXPECT_NEAR(rb->velocity().x, 2.0f, 1e-5f);
}

TEST_F(Bodies, FrozenAxesHoldWhileCodeStillMovesThem) {
    GameObject* go = Object("Racer", {0, 5});
    Box(go, {1, 1});
    Rigidbody2D* rb = Body(go);
    rb->SetConstraints(RigidbodyConstraints2D::FreezePositionX | RigidbodyConstraints2D::FreezeRotation);
    rb->SetVelocity({3, 0});
    rb->SetAngularVelocity(90);
    Steps(10);
    EXPECT_FLOAT_EQ(Pos(go).x, 0.0f);
    EXPECT_LT(Pos(go).y, 5.0f); // gravity still drives y
    EXPECT_FLOAT_EQ(rb->rotation(), 0.0f);
    // A position sync moving x keeps working on the frozen axis.
    Vector3 p = go->transform()->position();
    // Passes the current y back in, so only the frozen axis is written.
    go->transform()->SetPosition({2, p.y, 0});
    Steps(1);
    // Exactly 2: the write is accepted, and the step adds nothing along x.
    EXPECT_FLOAT_EQ(Pos(go).x, 2.0f);
}

TEST_F(Bodies, BodyTypeSwitchesAtRunTime) {
    GameObject* go = Object("Racer", {0, 5});
    Box(go, {1, 1});
    Rigidbody2D* rb = Body(go, RigidbodyType2D::Kinematic);
    Steps(10);
    EXPECT_FLOAT_EQ(Pos(go).y, 5.0f); // kinematic: moved only by code
    rb->SetBodyType(RigidbodyType2D::Dynamic);
    rb->SetVelocity({0, 0});
    Steps(10);
    // Ten steps are 0.2 seconds, in which gravity pulls the body down by about 0.2, enough to pass
    // below 4.9.
    EXPECT_LT(Pos(go).y, 4.9f);
    rb->SetBodyType(RigidbodyType2D::Kinematic);
    // Clears the speed gained in the fall; a kinematic body keeps moving at its velocity, so the
    // height below would otherwise change.
    rb->SetVelocity({0, 0});
    float y = Pos(go).y;
    Steps(5);
    EXPECT_FLOAT_EQ(Pos(go).y, y);
    // The mass has to survive the switches, although a kinematic body does not use it.
    EXPECT_FLOAT_EQ(rb->mass(), 1.0f);
}

TEST_F(Bodies, GravityScaleAndMassChangeTheMotion) {
    GameObject* a = Object("A", {0, 0});
    Box(a, {1, 1});
    Body(a)->SetGravityScale(0.0f);
    GameObject* b = Object("B", {5, 0});
    Box(b, {1, 1});
    Rigidbody2D* heavy = Body(b);
    heavy->SetGravityScale(2.0f);
    heavy->SetMass(4.0f);
    Steps(1);
    EXPECT_FLOAT_EQ(Pos(a).y, 0.0f);
    // Gravity times scale times one step gives about -0.392. The mass of 4 has no part in it.
    EXPECT_NEAR(heavy->velocity().y, -9.81f * 2.0f * 0.02f, 1e-4f);
    // An impulse changes the velocity by impulse / mass; a force acts in the next step only.
    heavy->SetGravityScale(0.0f);
    heavy->SetVelocity({0, 0});
    heavy->AddForce({8, 0}, ForceMode2D::Impulse);
    // 8 / 4 = 2, visible before any step.
    EXPECT_NEAR(heavy->velocity().x, 2.0f, 1e-5f);
    heavy->AddForce({200, 0});
    Steps(2);
    // Two steps run but the force counts in one: 2 + 200 / 4 * 0.02 = 3. A force that stayed on
    // would give 4.
    EXPECT_NEAR(heavy->velocity().x, 2.0f + 200.0f / 4.0f * 0.02f, 1e-4f);
    heavy->SetMass(-1.0f);
    // The refused mass leaves the old one in place.
    EXPECT_FLOAT_EQ(heavy->mass(), 4.0f);
    EXPECT_TRUE(Log::Contains("mass must be a positive number"));
}

TEST_F(Bodies, KinematicMovePositionPushesDynamicBodies) {
    Physics2D::gravity = {0, 0};
    GameObject* pusher = Object("Pusher", {0, 0});
    Box(pusher, {1, 1});
    Rigidbody2D* kin = Body(pusher, RigidbodyType2D::Kinematic);
    // Both boxes are 1 wide, so centres 1.2 apart leave a gap of 0.2 before the push begins.
    GameObject* crate = Object("Crate", {1.2f, 0});
    Box(crate, {1, 1});
    Body(crate);
    for (int i = 1; i <= 25; ++i) {
        // The target is an absolute position, so it grows by 0.04 each time and reaches 1.0 at i =
        // 25.
        kin->MovePosition({0.04f * static_cast<float>(i), 0});
        Steps(1);
    }
    EXPECT_NEAR(Pos(pusher).x, 1.0f, 1e-5f);
    EXPECT_FLOAT_EQ(kin->velocity().x, 0.0f); // the move's velocity lasts one step
    // The pusher's right edge ends at 1.5, so a crate touching it has its centre at 2.0. The bound
    // of 1.95 allows for the slight overlap a solver leaves.
    EXPECT_GT(Pos(crate).x, 1.95f);           // shoved ahead instead of passed through
}

TEST_F(Bodies, ChildCollidersJoinTheAncestorBodyAndNeverTouchIt) {
    GameObject* racer = Object("Racer", {0, 3});
    Rigidbody2D* rb = Body(racer);
    Box(racer, {0.5f, 1});
    GameObject* feet = Object("Feet", {0, 0}, racer->transform());
    // The circle reaches 0.5 + 0.3 = 0.8 below the racer's centre, past the box's 0.5, so the feet
    // land first.
    feet->transform()->SetLocalPosition({0, -0.5f, 0});
    auto* circle = feet->AddComponent<CircleCollider2D>();
    circle->SetRadius(0.3f);
    GameObject* ground = Object("Ground", {0, 0});
    Box(ground, {10, 1});
    auto* racerLog = racer->AddComponent<ContactRecorder>();
    Steps(100);
    EXPECT_EQ(circle->attachedRigidbody(), rb);
    // The feet (0.8 below the centre) carry the body; the two own colliders never meet.
    EXPECT_NEAR(Pos(racer).y, 0.5f + 0.8f, 0.03f);
    // The circle on Feet makes the contact, yet the recorder sits on Racer: callbacks from a
    // child's collider reach the object that has the body. A touch between the two own colliders
    // would add lines here.
    EXPECT_EQ(racerLog->Folded(), (std::vector<std::string>{"CollisionEnter Ground", "CollisionStay Ground"}));
    EXPECT_NEAR(Pos(feet).y, Pos(racer).y - 0.5f, 1e-5f);
}

TEST_F(Bodies, BodilessCollidersFollowMovesReparentingAndActivation) {
    GameObject* holder = Object("Holder", {0, 0});
    GameObject* block = Object("Block", {0, 0}, holder->transform());
    Box(block, {1, 1});
    // Probes along y = 0, where every position in this test lies.
    auto hitAt = [](float x) { return Physics2D::OverlapPoint({x, 0}) != nullptr; };
    EXPECT_TRUE(hitAt(0));
    holder->transform()->SetPosition({5, 0, 0});
    Steps(1);
    EXPECT_FALSE(hitAt(0));
    EXPECT_TRUE(hitAt(5));
    block->transform()->SetLocalScale({4, 1, 1});
    Steps(1);
    // Scaled by 4, the block is 4 wide around x = 5 and spans 3 to 7.
    EXPECT_TRUE(hitAt(6.8f));
    GameObject* other = Object("Other", {-10, 0});
    // With false the local position is kept, so the block jumps to its new parent at -10 instead
    // of staying at 5.
    block->transform()->SetParent(other->transform(), false);
    // Brings the colliders up to date without advancing time, where the moves above relied on a
    // step.
    Physics2D::SyncTransforms();
    EXPECT_TRUE(hitAt(-10));
    EXPECT_FALSE(hitAt(5));
    other->SetActive(false);
    EXPECT_FALSE(hitAt(-10)); // pooled away: out of the world at once
    other->SetActive(true);
    EXPECT_TRUE(hitAt(-10));
}

TEST_F(Bodies, RotationFollowsTheBodyAndShapesTurnWithTheirObject) {
    GameObject* plank = Object("Plank", {0, 0});
    plank->transform()->SetEulerAngles({0, 0, 90});
    Box(plank, {4, 0.2f}); // stands upright
    // Turned by 90 degrees, the plank reaches 2 up and down but only 0.1 to each side, so the same
    // distance hits along y and misses along x.
    EXPECT_NE(Physics2D::OverlapPoint({0, 1.8f}), nullptr);
    EXPECT_EQ(Physics2D::OverlapPoint({1.8f, 0}), nullptr);

    Physics2D::gravity = {0, 0};
    GameObject* wheel = Object("Wheel", {10, 0});
    wheel->AddComponent<CircleCollider2D>();
    Rigidbody2D* rb = Body(wheel);
    // Drag would slow the spin, and the angle reached after one second would no longer be 90.
    rb->SetAngularDrag(0);
    rb->SetAngularVelocity(90);
    Steps(50);
    EXPECT_NEAR(rb->rotation(), 90.0f, 0.5f);
    EXPECT_NEAR(wheel->transform()->eulerAngles().z, 90.0f, 0.5f);
}

// One arrangement of parent scale, parent turn and body placement for ShapesUnderParents. The name
// becomes the end of the gtest test name, so it must be unique and made of letters and digits.
struct FrameCase {
    const char* name;
    Vector3 parentScale;
    float parentTurn;
    const char* bodyOn; // "", "Parent" or "Child"
};

class ShapesUnderParents : public PhysicsFixture, public ::testing::WithParamInterface<FrameCase> {
protected:
    // Every corner of the box sits where the transform puts it: a point just inside each corner
    // is in the collider and a point just outside is not.
    static void ExpectCornersMatch(const BoxCollider2D* box, const std::string& when) {
        const Transform* t = box->transform();
        // Size and offset are in the box's local space; scale, mirroring and turning all come in
        // through TransformPoint.
        const Vector2 o = box->offset(), h = box->size() * 0.5f;
        const Vector3 c3 = t->TransformPoint({o.x, o.y, 0});
        const Vector2 center{c3.x, c3.y};
        for (Vector2 corner : {Vector2(-h.x, -h.y), Vector2(h.x, -h.y), Vector2(h.x, h.y), Vector2(-h.x, h.y)}) {
            const Vector3 w = t->TransformPoint({o.x + corner.x, o.y + corner.y, 0});
            const Vector2 k{w.x, w.y};
            // Steps 3 percent of the way to the centre, then the same distance outward. A corner
            // 1.0 from the centre is probed at 0.97 and 1.03, so the tolerance grows with the
            // shape.
            EXPECT_EQ(Physics2D::OverlapPoint(k + (center - k) * 0.03f), box) << when << " near " << k.x << ", " << k.y;
            EXPECT_EQ(Physics2D::OverlapPoint(k + (k - center) * 0.03f), nullptr)
                << when << " past " << k.x << ", " << k.y;
        }
    }
};

TEST_P(ShapesUnderParents, ARotatedBoxGetsTheShapeItsTransformGives) {
    const FrameCase& c = GetParam();
    GameObject* parent = Object("Block", {3, 1});
    parent->transform()->SetLocalScale(c.parentScale);
    parent->transform()->SetEulerAngles({0, 0, c.parentTurn});
    GameObject* child = Object("Slope", {0, 0}, parent->transform());
    child->transform()->SetLocalPosition({1, 0.5f, 0});
    // A turn inside an unevenly scaled parent skews the box: its corners are no longer square, so
    // a shape built from one size and one angle would miss them.
    child->transform()->SetLocalEulerAngles({0, 0, 30});
    BoxCollider2D* box = Box(child, {2, 1});
    // An offset moves the box off its object's origin, so the offset too has to go through the
    // parents' scale and turn.
    box->SetOffset({0.2f, 0});
    const std::string bodyOn = c.bodyOn;
    if (bodyOn == "Parent") Body(parent, RigidbodyType2D::Kinematic);
    if (bodyOn == "Child") Body(child, RigidbodyType2D::Kinematic);
    ExpectCornersMatch(box, "built");
    if (bodyOn == "Child") return; // a body's pieces are fixed in its own frame
    // Turned further while in the world, by a move or by a rebuild.
    child->transform()->SetLocalEulerAngles({0, 0, 55});
    Steps(1);
    ExpectCornersMatch(box, "turned");
}

// Covers mirrored and stretched parents with no body, with a body on the parent and with a body on
// the child, since the body decides in whose frame the shape is built.
INSTANTIATE_TEST_SUITE_P(Physics, ShapesUnderParents,
                         ::testing::Values(FrameCase{"Mirrored", {-1, 1, 1}, 0, ""},
                                           FrameCase{"Stretched", {2, 1, 1}, 0, ""},
                                           FrameCase{"MirroredStretchedAndTurned", {-1.5f, 0.5f, 1}, 20, ""},
                                           FrameCase{"MirroredWithBodyAbove", {-1, 1, 1}, 0, "Parent"},
                                           FrameCase{"StretchedWithBodyAbove", {2, 1, 1}, 10, "Parent"},
                                           FrameCase{"MirroredBody", {-1, 1, 1}, 0, "Child"},
                                           FrameCase{"StretchedBody", {1, 3, 1}, 0, "Child"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Bodies, ACircleUnderAStretchedParentIsToldOnce) {
    GameObject* parent = Object("Stretched", {0, 0});
    parent->transform()->SetLocalScale({2, 1, 1});
    GameObject* coin = Object("Coin", {0, 0}, parent->transform());
    coin->AddComponent<CircleCollider2D>()->SetRadius(0.5f);
    // A radius of 0.5 stretched by 2 reaches 1.0. Later a stretch of 3 reaches 1.5, so 1.4 is
    // inside.
    EXPECT_NE(Physics2D::OverlapPoint({0.9f, 0}), nullptr); // the radius follows the longer axis
    parent->transform()->SetLocalScale({3, 1, 1});
    Steps(1);
    EXPECT_NE(Physics2D::OverlapPoint({1.4f, 0}), nullptr);
    size_t told = 0;
    // Adds 1 for each log entry that has the word, so a second notice after the change of scale
    // would show up as 2.
    for (const auto& e : Log::Entries()) told += e.text.find("ellipse") != std::string::npos;
    EXPECT_EQ(told, 1u);
    // A mirror alone keeps a circle round.
    GameObject* mirrored = Object("Mirrored", {10, 0});
    mirrored->transform()->SetLocalScale({-1, 1, 1});
    Object("Wheel", {10, 0}, mirrored->transform())->AddComponent<CircleCollider2D>();
    Steps(1);
    EXPECT_NE(Physics2D::OverlapPoint({10.4f, 0}), nullptr);
    told = 0;
    for (const auto& e : Log::Entries()) told += e.text.find("ellipse") != std::string::npos;
    // Still the one entry from before, so the mirrored wheel added none.
    EXPECT_EQ(told, 1u);
}

TEST_F(Bodies, PolygonsOfAnyShapeAndDegenerateShapesAreSafe) {
    // An L shape: concave, split into convex pieces.
    GameObject* ell = Object("L", {0, 0});
    ell->AddComponent<PolygonCollider2D>()->SetPoints({{0, 0}, {3, 0}, {3, 1}, {1, 1}, {1, 3}, {0, 3}});
    EXPECT_NE(Physics2D::OverlapPoint({2.5f, 0.5f}), nullptr);
    EXPECT_NE(Physics2D::OverlapPoint({0.5f, 2.5f}), nullptr);
    // Lies in the notch of the L. A single convex shape drawn around all the points would reach
    // it.
    EXPECT_EQ(Physics2D::OverlapPoint({2, 2}), nullptr);
    // Zero size, collinear points and bad numbers give no shape instead of breaking the world.
    Box(Object("Flat", {20, 0}), {0, 0});
    Object("Line", {30, 0})->AddComponent<PolygonCollider2D>()->SetPoints({{0, 0}, {1, 0}, {2, 0}});
    Box(Object("Bad", {40, 0}), {NAN, 1});
    // Placed right above "Flat", so a leftover shape of any kind there would catch it.
    GameObject* faller = Object("Faller", {20, 2});
    Box(faller, {1, 1});
    Body(faller);
    // 1.2 seconds of falling covers about 7 units, well past the 2 down to the flat box.
    Steps(60);
    EXPECT_LT(Pos(faller).y, 0.0f); // fell through the shapeless box
    EXPECT_TRUE(Log::Contains("not finite"));
}

TEST_F(Bodies, TemplatesConfigureBodiesAndCopiesKeepTheSettings) {
    // The constraints value 5 sets two flags, checked below as frozen rotation and frozen x.
    Write("Resources/Props/Crate.json", R"({
        "name": "Crate", "position": [0, 2, 0],
        "components": [
            {"type": "Rigidbody2D", "bodyType": "Kinematic", "gravityScale": 0.5, "mass": 3,
             "constraints": 5, "velocity": [1, 0]},
            {"type": "BoxCollider2D", "size": [2, 1], "offset": [0, 0.5], "isTrigger": true, "friction": 0.1}
        ]})");
    GameObject* tmpl = Resources::Load("Props/Crate");
    ASSERT_NE(tmpl, nullptr);
    GameObject* copy = Instantiate(tmpl);
    auto* rb = copy->GetComponent<Rigidbody2D>();
    auto* box = copy->GetComponent<BoxCollider2D>();
    EXPECT_EQ(rb->bodyType(), RigidbodyType2D::Kinematic);
    EXPECT_FLOAT_EQ(rb->gravityScale(), 0.5f);
    EXPECT_FLOAT_EQ(rb->mass(), 3.0f);
    EXPECT_TRUE(rb->freezeRotation());
    EXPECT_TRUE(HasFlag(rb->constraints(), RigidbodyConstraints2D::FreezePositionX));
    EXPECT_EQ(rb->velocity(), Vector2(1, 0));
    EXPECT_EQ(box->size(), Vector2(2, 1));
    EXPECT_TRUE(box->isTrigger());
    // Height 2 plus the offset of 0.5 puts the centre at 2.5, so the box spans 2 to 3. Without the
    // offset it would span 1.5 to 2.5, and both results would be reversed.
    EXPECT_EQ(Physics2D::OverlapPoint({0.9f, 2.9f}), box);
    EXPECT_EQ(Physics2D::OverlapPoint({0.9f, 1.9f}), nullptr); // the offset lifted it
}

TEST_F(Bodies, TheSameScenePlaysTheSameEveryTime) {
    auto run = [this] {
        // Starts each run from an empty world, so the second does not meet the racers of the
        // first.
        World::Get().Clear();
        GameObject* ground = Object("Ground", {0, 0});
        ground->transform()->SetEulerAngles({0, 0, -8});
        Box(ground, {40, 1});
        std::vector<Rigidbody2D*> racers;
        for (int i = 0; i < 8; ++i) {
            // Neighbours are 0.7 apart sideways and 0.3 in height, about 0.76 in all, less than
            // the 0.8 of two radii. They overlap from the start, so the order in which contacts
            // are solved affects the result.
            GameObject* r = Object("R" + std::to_string(i), {static_cast<float>(i) * 0.7f, 3.0f + 0.3f * i});
            r->AddComponent<CircleCollider2D>()->SetRadius(0.4f);
            racers.push_back(Body(r));
        }
        Steps(200);
        std::vector<float> out;
        for (Rigidbody2D* rb : racers) {
            out.push_back(rb->position().x);
            out.push_back(rb->position().y);
            out.push_back(rb->rotation());
        }
        return out;
    };
    std::vector<float> first = run();
    std::vector<float> second = run();
    // Exact on purpose: a tolerance would hide small differences that grow over a longer race.
    EXPECT_EQ(first, second); // bit for bit
}

TEST_F(Bodies, ARaceAfterOtherScenesPlaysAsInAFreshProcess) {
    // A pile of crates and balls on a slope: enough contacts for Box2D's own history to show.
    auto pile = [](float x0, int count) {
        // Builds the scene as JSON text, so both scenes go through the loader. x0 shifts the whole
        // pile along the slope.
        std::string objects = R"({"name": "Ground", "position": [0, 0, 0], "rotation": [0, 0, -8],
            "components": [{"type": "BoxCollider2D", "size": [60, 1]}]})";
        for (int i = 0; i < count; ++i) {
            // Even numbers are boxes and odd ones circles, so each row mixes the two.
            const std::string kind = i % 2 ? R"({"type": "CircleCollider2D", "radius": 0.4})"
                                           : R"({"type": "BoxCollider2D", "size": [0.7, 0.7]})";
            // Six to a row: i = 7 gives column 1 and row 1, at x0 + 0.55 and 2.9. Neighbours 0.55
            // apart overlap, which sets the pile pushing at once.
            objects += R"(, {"name": "P)" + std::to_string(i) + R"(", "position": [)" +
                       std::to_string(x0 + 0.55f * static_cast<float>(i % 6)) + ", " +
                       std::to_string(2.0f + 0.9f * static_cast<float>(i / 6)) + R"(, 0],
                "components": [{"type": "Rigidbody2D"}, )" +
                       kind + "]}";
        }
        return R"({"objects": [)" + objects + "]}";
    };
    Write("Scenes/Menu.json", pile(-3.0f, 14));
    Write("Scenes/Race.json", pile(0.0f, 24));

    auto run = [this](bool menuFirst) {
        World::Get().Clear();
        // Kept across loads, so the physics world never empties on its own.
        GameObject* keeper = Object("Keeper", {-40, 0});
        // A trigger far to the left of the slope, so it stays in the world without pushing
        // anything.
        Box(keeper, {1, 1}, true);
        Object::DontDestroyOnLoad(keeper);
        if (menuFirst) {
            EXPECT_TRUE(SceneManager::LoadScene("Menu"));
            // Long enough for the menu's pile to make and break contacts, whose traces must not
            // carry over into the race.
            Steps(80);
        }
        // Menu uses the names P0 to P13 as well, so its objects must be gone after this load, or
        // Find below could return the wrong ones.
        EXPECT_TRUE(SceneManager::LoadScene("Race"));
        Steps(150);
        std::vector<float> out;
        // Must match the 24 objects written to Race.json, because the result of Find is used
        // without a check.
        for (int i = 0; i < 24; ++i) {
            Rigidbody2D* rb = GameObject::Find("P" + std::to_string(i))->GetComponent<Rigidbody2D>();
            out.insert(out.end(), {rb->position().x, rb->position().y, rb->rotation()});
        }
        // Confirms that the keeper outlived the loads; had it gone, an emptied world could make
        // the runs agree for the wrong reason.
        EXPECT_NE(GameObject::Find("Keeper"), nullptr);
        return out;
    };
    const std::vector<float> fresh = run(false);
    const std::vector<float> afterMenu = run(true);
    EXPECT_EQ(fresh, afterMenu); // bit for bit
}

} // namespace
