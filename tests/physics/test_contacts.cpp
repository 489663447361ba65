/*
 * Steps a 2D physics scene and checks which enter, stay and exit callbacks the objects on both
 * sides of a contact hear, in what order, and where bodies end up. A test builds objects through
 * the fixture, attaches a ContactRecorder or one of the small listener components, runs Steps,
 * then compares the recorded lines with the expected ones. Lines holds single callbacks, while
 * Folded shows a run of equal ones as one entry, so step counts are checked on the former and
 * sequences on the latter. Expected positions follow from box sizes and from a step of 0.02
 * seconds.
 */
#include "PhysicsFixture.h"

#include "engine/core/Reflect.h"
#include "engine/physics/CircleCollider2D.h"
#include "engine/physics/PlatformEffector2D.h"

using namespace engine;

// On its first collision: removes the other object at once and drops a new crate in its place.
class Mine : public Component, public PhysicsListener {
    ENGINE_CLASS(Mine, Component)

public:
    int hits = 0;
    void OnCollisionEnter2D(const Collision2D& c) override {
        // The post-increment lets only the first collision through: it sees 0 and goes on, the
        // next sees 1 and returns. Without this the debris, which lands on the same ground, would
        // be destroyed and replaced in turn, and hits still has to count that landing.
        if (hits++ > 0) return;
        Object::DestroyImmediate(c.gameObject());
        GameObject* debris = GameObject::Create("Debris");
        // High enough to fall and land after the callback, which proves that a body created in the
        // middle of event delivery is simulated in later steps.
        debris->transform()->SetPosition({0, 3, 0});
        debris->AddComponent<BoxCollider2D>();
        debris->AddComponent<Rigidbody2D>();
    }
};
ENGINE_REGISTER(Mine);

// Counts callbacks into a static, so they can be read after the object is gone.
class Doomed : public Component, public PhysicsListener {
    ENGINE_CLASS(Doomed, Component)

public:
    static inline int calls = 0;
    void OnCollisionEnter2D(const Collision2D&) override { ++calls; }
    void OnCollisionStay2D(const Collision2D&) override { ++calls; }
};
ENGINE_REGISTER(Doomed);

// Cleared in every FixedUpdate, set by the trigger enter or stay of the same step.
class StepOrder : public Component, public PhysicsListener {
    ENGINE_CLASS(StepOrder, Component)

public:
    bool touched = false;
    int clearedBeforeCallback = 0;
    void FixedUpdate() override { touched = false; }
    void OnTriggerEnter2D(Collider2D*) override { Touch(); }
    void OnTriggerStay2D(Collider2D*) override { Touch(); }

private:
    void Touch() {
        // Counts only the first callback after a clear, so the counter grows by at most one
        // between two FixedUpdate calls, however many callbacks arrive.
        if (!touched) ++clearedBeforeCallback;
        touched = true;
    }
};
ENGINE_REGISTER(StepOrder);

namespace {

class Contacts : public PhysicsFixture {};

struct PairCase {
    const char* name;
    RigidbodyType2D mover;
    bool moverTrigger;
    // When false the stand is a bare collider, which is what the case names call static.
    bool standHasBody; // kinematic when it has one
    bool standTrigger;
};

class TriggerPairs : public PhysicsFixture, public ::testing::WithParamInterface<PairCase> {};

TEST_P(TriggerPairs, EnterStayExitReachBothSides) {
    const PairCase& c = GetParam();
    Physics2D::gravity = {0, 0};
    GameObject* stand = Object("Stand", {0, 0});
    Box(stand, {1, 1}, c.standTrigger);
    if (c.standHasBody) Body(stand, RigidbodyType2D::Kinematic);
    auto* standLog = stand->AddComponent<ContactRecorder>();
    GameObject* mover = Object("Mover", {-3, 0});
    Box(mover, {1, 1}, c.moverTrigger);
    Body(mover, c.mover)->SetVelocity({6, 0});
    auto* moverLog = mover->AddComponent<ContactRecorder>();

    // 60 steps of 0.02 seconds at speed 6 carry the mover 7.2 units, from -3 to about 4.2. That
    // takes it into the stand, through it and out again, so enter, stay and exit all fall inside
    // the run.
    Steps(60);

    EXPECT_GT(Pos(mover).x, 3.0f) << "a trigger pair never pushes";
    EXPECT_EQ(standLog->Folded(),
              (std::vector<std::string>{"TriggerEnter Mover", "TriggerStay Mover", "TriggerExit Mover"}));
    EXPECT_EQ(moverLog->Folded(),
              (std::vector<std::string>{"TriggerEnter Stand", "TriggerStay Stand", "TriggerExit Stand"}));
    // The one-unit boxes overlap while the mover's centre is between -1 and 1. At 0.12 units a
    // step that is about 16 steps, so 10 leaves room for the steps at the edges.
    EXPECT_GE(std::count(standLog->lines.begin(), standLog->lines.end(), "TriggerStay Mover"), 10);
}

INSTANTIATE_TEST_SUITE_P(
    Physics, TriggerPairs,
    ::testing::Values(PairCase{"KinematicThroughStaticTrigger", RigidbodyType2D::Kinematic, false, false, true},
                      PairCase{"KinematicTriggerOverStaticSolid", RigidbodyType2D::Kinematic, true, false, false},
                      PairCase{"DynamicThroughStaticTrigger", RigidbodyType2D::Dynamic, false, false, true},
                      PairCase{"TriggerAgainstTrigger", RigidbodyType2D::Dynamic, true, false, true},
                      PairCase{"KinematicTriggerThroughKinematic", RigidbodyType2D::Kinematic, true, true, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Contacts, ChildCollidersReportToTheirBodysObjectToo) {
    Physics2D::gravity = {0, 0};
    GameObject* coin = Object("Coin", {0, 0});
    coin->AddComponent<CircleCollider2D>()->SetIsTrigger(true);
    GameObject* racer = Object("Racer", {-2, 0});
    // The body sits on the parent, which has no collider of its own. The only shape is on the
    // child, so whatever the racer's log holds was passed up from the feet.
    Body(racer, RigidbodyType2D::Kinematic)->SetVelocity({5, 0});
    auto* racerLog = racer->AddComponent<ContactRecorder>();
    GameObject* feet = Object("Feet", {-2, 0}, racer->transform());
    BoxCollider2D* feetBox = Box(feet, {0.5f, 0.5f});
    auto* feetLog = feet->AddComponent<ContactRecorder>();
    // 0.4 seconds at speed 5 move the racer 2 units, from -2 to 0, so the feet are at the coin's
    // centre when their collider is switched off.
    Steps(20);
    ASSERT_FALSE(racerLog->lines.empty());
    EXPECT_EQ(racerLog->lines.front(), "TriggerEnter Coin");
    EXPECT_EQ(feetLog->lines.front(), "TriggerEnter Coin");
    // Switched off while inside: both still hear that it left.
    feetBox->SetEnabled(false);
    // The exit is delivered by a step, so one has to run after the collider is disabled before the
    // logs are read.
    Steps(1);
    EXPECT_EQ(racerLog->lines.back(), "TriggerExit Coin");
    EXPECT_EQ(feetLog->lines.back(), "TriggerExit Coin");
}

TEST_F(Contacts, CallbacksComeAfterEveryFixedUpdateOfTheStep) {
    Physics2D::gravity = {0, 0};
    GameObject* zone = Object("Zone", {0, 0});
    Box(zone, {4, 4}, true);
    GameObject* racer = Object("Racer", {0, 0});
    Box(racer, {1, 1});
    Body(racer, RigidbodyType2D::Kinematic);
    auto* order = racer->AddComponent<StepOrder>();
    Steps(10);
    // The counter alone can't prove the order, since a callback that ran before FixedUpdate would
    // also find the flag cleared and count 10. The flag would then end up false, so finding it
    // true shows that the callback came last.
    EXPECT_TRUE(order->touched);
    EXPECT_EQ(order->clearedBeforeCallback, 10); // one callback per step, each after that step's FixedUpdate
}

TEST_F(Contacts, OneWayPlatformLetsABodyUpThroughAndCatchesItFromAbove) {
    GameObject* platform = Object("Platform", {0, 0});
    Box(platform, {6, 0.2f});
    platform->AddComponent<PlatformEffector2D>();
    GameObject* jumper = Object("Jumper", {0, -1.5f});
    Box(jumper, {1, 1});
    Body(jumper)->SetVelocity({0, 9});
    auto* log = jumper->AddComponent<ContactRecorder>();

    // Starts below any height the jumper can have, so the first step already replaces it. The peak
    // has to be tracked step by step because the jumper is back on the platform when the loop
    // ends.
    float highest = -10.0f;
    for (int i = 0; i < 150; ++i) {
        Steps(1);
        highest = std::max(highest, Pos(jumper).y);
    }
    EXPECT_GT(highest, 1.5f) << "it passed up through the platform";
    // Resting height is half the platform's thickness plus half the jumper: 0.1 + 0.5 = 0.6.
    EXPECT_NEAR(Pos(jumper).y, 0.6f, 0.03f) << "and came to rest on it";
    ASSERT_GE(log->collisions.size(), 2u);
    EXPECT_FALSE(log->collisions.front().enabled) << "the pass from below is reported, switched off";
    EXPECT_TRUE(log->collisions.back().enabled);
    EXPECT_EQ(log->Folded().front(), "CollisionEnter Platform");
    // One enter for the pass from below and one for the landing. They can be two only if the first
    // contact ended in between, so the switched-off contact has to be closed like a normal one.
    EXPECT_EQ(std::count(log->lines.begin(), log->lines.end(), "CollisionEnter Platform"), 2);
}

TEST_F(Contacts, AFastBodyPassingAOneWayPlatformWithinOneStepIsReportedSwitchedOff) {
    // At this speed the jumper meets the platform, leaves it and hits the ceiling in a single step.
    GameObject* platform = Object("Platform", {0, 0});
    Box(platform, {6, 0.1f});
    platform->AddComponent<PlatformEffector2D>();
    Box(Object("Ceiling", {0, 1.7f}), {6, 1});
    GameObject* jumper = Object("Jumper", {0, -0.7f});
    Box(jumper, {1, 1});
    // One step covers 80 * 0.02 = 1.6 units. The jumper's top starts at -0.2 and meets the
    // platform's underside at -0.05. Its bottom clears the platform once its centre is at 0.55,
    // and the ceiling stops the centre at 0.7, after 1.4 units, so all three events fit into the
    // step.
    Body(jumper)->SetVelocity({0, 80});
    auto* log = jumper->AddComponent<ContactRecorder>();

    Steps(1);
    // Compares the raw lines, not the folded ones, so a repeated or additional callback in that
    // single step fails the test. It is an assert because the checks below read the first recorded
    // collision.
    ASSERT_EQ(log->lines, (std::vector<std::string>{"CollisionEnter Platform", "CollisionExit Platform",
                                                    "CollisionEnter Ceiling"}));
    EXPECT_FALSE(log->collisions.front().enabled) << "a pass from below never lands";
    ASSERT_EQ(log->exits.size(), 1u);
    EXPECT_FALSE(log->exits.front().enabled);

    // Falling back from the ceiling, it lands on the platform from above.
    Steps(60);
    EXPECT_NEAR(Pos(jumper).y, 0.55f, 0.03f);
    EXPECT_TRUE(log->collisions.back().enabled);
    EXPECT_EQ(log->collisions.back().collider->name(), "Platform");
}

struct SwitchCase {
    const char* name;
    bool zoneHasBody;
    // Read only when zoneHasBody is true. The static case gives the zone no body at all.
    RigidbodyType2D zoneType;
};

class TypeSwitchInTrigger : public PhysicsFixture, public ::testing::WithParamInterface<SwitchCase> {};

TEST_P(TypeSwitchInTrigger, TheBodyStaysInTheTrigger) {
    Physics2D::gravity = {0, 0};
    GameObject* zone = Object("Zone", {0, 0});
    Box(zone, {4, 4}, true);
    if (GetParam().zoneHasBody) Body(zone, GetParam().zoneType);
    auto* zoneLog = zone->AddComponent<ContactRecorder>();
    GameObject* racer = Object("Racer", {0, 0});
    Box(racer, {1, 1});
    Rigidbody2D* rb = Body(racer, RigidbodyType2D::Kinematic);
    auto* log = racer->AddComponent<ContactRecorder>();
    Steps(3);
    rb->SetBodyType(RigidbodyType2D::Dynamic); // lined up at the start, then released
    Steps(3);
    rb->SetBodyType(RigidbodyType2D::Kinematic); // killed in place
    Steps(3);
    rb->SetIsKinematic(false); // resurrected where it died
    Steps(3);
    const std::vector<std::string> stays{"TriggerEnter Zone", "TriggerStay Zone"};
    EXPECT_EQ(log->Folded(), stays);
    // Four runs of three steps give 12 callbacks: one enter and eleven stays. A type change that
    // rebuilt the contact would add an exit and a second enter, and one that dropped a step would
    // leave fewer lines.
    EXPECT_EQ(log->lines.size(), 12u);
    EXPECT_EQ(zoneLog->Folded(), (std::vector<std::string>{"TriggerEnter Racer", "TriggerStay Racer"}));
}

INSTANTIATE_TEST_SUITE_P(Physics, TypeSwitchInTrigger,
                         ::testing::Values(SwitchCase{"StaticZone", false, RigidbodyType2D::Static},
                                           SwitchCase{"KinematicZone", true, RigidbodyType2D::Kinematic},
                                           SwitchCase{"DynamicZone", true, RigidbodyType2D::Dynamic}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Contacts, SwitchingTheTriggerFlagEndsOneKindOfContactAndBeginsTheOther) {
    GameObject* ground = Object("Ground", {0, 0});
    BoxCollider2D* floor = Box(ground, {10, 1});
    // The floor's top is at 0.5 and the crate's half height is 0.5, so at y = 1 the crate starts
    // out touching and the 20 steps record a settled contact instead of a fall.
    GameObject* crate = Object("Crate", {0, 1});
    Box(crate, {1, 1});
    Body(crate);
    auto* log = crate->AddComponent<ContactRecorder>();
    auto* groundLog = ground->AddComponent<ContactRecorder>();
    Steps(20);
    floor->SetIsTrigger(true); // the resting crate sinks through
    Steps(1);
    // One step must deliver both the end of the collision and the start of the trigger contact,
    // with the exit first. The fold keeps that order visible.
    EXPECT_EQ(log->Folded(), (std::vector<std::string>{"CollisionEnter Ground", "CollisionStay Ground",
                                                       "CollisionExit Ground", "TriggerEnter Ground"}));
    EXPECT_EQ(groundLog->lines.back(), "TriggerEnter Crate");
    Steps(60);
    EXPECT_EQ(log->lines.back(), "TriggerExit Ground");

    // A trigger made solid around a body: the trigger contact ends and a collision begins.
    log->lines.clear();
    Physics2D::gravity = {0, 0};
    // Placed at x = 20, well clear of the ground, which reaches only to x = 5, so the ball meets
    // nothing but the zone. With gravity off it stays inside until the zone turns solid.
    GameObject* zone = Object("Zone", {20, 0});
    BoxCollider2D* zoneBox = Box(zone, {2, 2}, true);
    GameObject* ball = Object("Ball", {20, 0.5f});
    Box(ball, {1, 1});
    Body(ball);
    auto* ballLog = ball->AddComponent<ContactRecorder>();
    Steps(3);
    zoneBox->SetIsTrigger(false);
    Steps(1);
    EXPECT_EQ(ballLog->Folded(), (std::vector<std::string>{"TriggerEnter Zone", "TriggerStay Zone", "TriggerExit Zone",
                                                           "CollisionEnter Zone"}));
}

TEST_F(Contacts, DestroyingAndCreatingBodiesInsideCallbacksIsSafe) {
    // The counter is static and outlives the component, so it has to be reset before the scene
    // runs.
    Doomed::calls = 0;
    GameObject* ground = Object("Ground", {0, 0});
    Box(ground, {10, 1});
    auto* mine = ground->AddComponent<Mine>();
    GameObject* crate = Object("Crate", {0, 2});
    Box(crate, {1, 1});
    Body(crate);
    crate->AddComponent<Doomed>();
    // Goes false once the crate is destroyed. The raw crate pointer must not be used after the
    // steps.
    Ref<GameObject> crateRef(crate);

    Steps(120);

    EXPECT_FALSE(crateRef); // gone inside the ground's callback
    // Zero also requires that the ground's listener is called before the crate's for the same
    // contact. In the other order Doomed would have counted one call before it was destroyed.
    EXPECT_EQ(Doomed::calls, 0) << "a destroyed object's callbacks of that step are skipped";
    GameObject* debris = GameObject::Find("Debris");
    ASSERT_NE(debris, nullptr);
    EXPECT_NEAR(Pos(debris).y, 1.0f, 0.02f); // the body made in the callback lives on and lands
    // The crate's landing is the first hit and the debris landing is the second.
    EXPECT_GE(mine->hits, 2);
    for (const auto& e : Log::Entries()) EXPECT_NE(e.level, Log::Level::Exception) << e.text;
}

TEST_F(Contacts, DisablingAColliderEndsItsContacts) {
    GameObject* ground = Object("Ground", {0, 0});
    BoxCollider2D* floor = Box(ground, {10, 1});
    GameObject* crate = Object("Crate", {0, 1});
    Box(crate, {1, 1});
    Body(crate);
    auto* log = crate->AddComponent<ContactRecorder>();
    Steps(20);
    floor->SetEnabled(false);
    Steps(40);
    EXPECT_EQ(log->Folded(),
              (std::vector<std::string>{"CollisionEnter Ground", "CollisionStay Ground", "CollisionExit Ground"}));
    // The crate rested at y = 1, so a height below zero shows that the floor stopped holding it as
    // well as that the exit was reported.
    EXPECT_LT(Pos(crate).y, 0.0f);
}

TEST_F(Contacts, TheCollisionMatrixLetsIgnoredLayersPass) {
    const int racers = 13, plates = 11;
    Physics2D::IgnoreLayerCollision(racers, plates);
    // Asked with the layers swapped, because the setting has to hold for the pair in either order.
    EXPECT_TRUE(Physics2D::GetIgnoreLayerCollision(plates, racers));

    GameObject* plate = Object("Plate", {0, 2});
    plate->SetLayer(plates);
    Box(plate, {10, 0.5f}, false);
    auto* plateLog = plate->AddComponent<ContactRecorder>();
    GameObject* ground = Object("Ground", {0, 0});
    Box(ground, {10, 1});
    GameObject* crate = Object("Crate", {0, 4});
    crate->SetLayer(racers);
    Box(crate, {1, 1});
    Body(crate);
    Steps(100);
    // The plate at y = 2 lies between the crate's start at 4 and the ground. Resting at 0.5 + 0.5
    // = 1 means the crate fell through the plate and was still stopped by the ground, whose layer
    // isn't ignored.
    EXPECT_NEAR(Pos(crate).y, 1.0f, 0.02f);
    EXPECT_TRUE(plateLog->lines.empty());

    // Moving the ground to the ignored layer at run time drops the crate through it too.
    ground->SetLayer(plates);
    Steps(30);
    EXPECT_LT(Pos(crate).y, 0.0f);
}

} // namespace
