/*
 * Checks that hinge, distance, spring, fixed and slider joints hold bodies to a point in the world
 * or to another body. A test places bodies, adds a joint, sets its anchor, limits or connected
 * body, runs Steps, then compares positions and the joint's own readings with values worked out
 * from the starting layout. Where gravity would blur the result it is switched off, and the slider
 * test tilts it to drive the cart.
 */
#include "PhysicsFixture.h"

#include "engine/physics/CircleCollider2D.h"
#include "engine/physics/DistanceJoint2D.h"
#include "engine/physics/FixedJoint2D.h"
#include "engine/physics/HingeJoint2D.h"
#include "engine/physics/SliderJoint2D.h"
#include "engine/physics/SpringJoint2D.h"

using namespace engine;

namespace {

class Joints : public PhysicsFixture {
protected:
    GameObject* Ball(const std::string& name, Vector2 at) {
        GameObject* go = Object(name, at);
        go->AddComponent<CircleCollider2D>()->SetRadius(0.25f);
        Body(go);
        return go;
    }
};

TEST_F(Joints, HingeMotorTurnsUntilItsLimit) {
    Physics2D::gravity = {0, 0};
    GameObject* door = Object("Door", {0, 0});
    Box(door, {2, 0.2f});
    Rigidbody2D* rb = Body(door);
    auto* hinge = door->AddComponent<HingeJoint2D>();
    // The anchor is in the door's own space: the door is 2 wide, so -1 is its left edge. It should
    // stay at world x = -1 while the door turns.
    hinge->SetAnchor({-1, 0});
    hinge->SetMotor({90.0f, 1000.0f});
    hinge->SetUseMotor(true);
    Steps(25); // half a second at 90 degrees per second
    EXPECT_NEAR(hinge->jointAngle(), 45.0f, 1.5f);
    EXPECT_NEAR(hinge->worldAnchor().x, -1.0f, 0.01f) << "it turns about the anchor";
    hinge->SetLimits({0.0f, 60.0f});
    hinge->SetUseLimits(true);
    // Another second at 90 degrees per second would bring the door to 135, so stopping at 60 is
    // the work of the limit. The limits are set while the door is at 45, inside their range.
    Steps(50);
    EXPECT_NEAR(hinge->jointAngle(), 60.0f, 1.0f);
    EXPECT_NEAR(rb->rotation(), 60.0f, 1.0f);
}

TEST_F(Joints, DistanceJointsHoldOrLimitTheDistance) {
    GameObject* rod = Ball("Rod", {2, 0});
    auto* fixed = rod->AddComponent<DistanceJoint2D>(); // to the world at the origin
    fixed->SetConnectedAnchor({0, 0});
    GameObject* rope = Ball("Rope", {10, 0});
    auto* rope2 = rope->AddComponent<DistanceJoint2D>();
    rope2->SetConnectedAnchor({10, 3});
    rope2->SetMaxDistanceOnly(true);
    Steps(60);
    EXPECT_NEAR(Pos(rod).magnitude(), 2.0f, 0.02f);
    EXPECT_LT(Pos(rod).y, -0.5f) << "it swings down";
    // No distance is set in this test. The 2 is the gap between the rod's start and the anchor,
    // and the 3 for the rope arises the same way.
    EXPECT_NEAR(fixed->distance(), 2.0f, 1e-4f);
    EXPECT_NEAR(Vector2::Distance(Pos(rope), {10, 3}), 3.0f, 0.03f) << "the rope went slack, then taut";
}

TEST_F(Joints, SpringAndFixedJointsFollowTheirBody) {
    Physics2D::gravity = {0, 0};
    GameObject* anchor = Ball("Anchor", {0, 0});
    Rigidbody2D* base = anchor->GetComponent<Rigidbody2D>();
    base->SetBodyType(RigidbodyType2D::Kinematic); // drags the others at its own pace
    GameObject* welded = Ball("Welded", {1, 0});
    welded->AddComponent<FixedJoint2D>()->SetConnectedBody(base);
    GameObject* sprung = Ball("Sprung", {0, -2});
    auto* spring = sprung->AddComponent<SpringJoint2D>();
    spring->SetConnectedBody(base);
    spring->SetFrequency(2.0f);
    spring->SetDampingRatio(1.0f);
    base->SetVelocity({3, 0});
    Steps(100);
    EXPECT_NEAR(Pos(welded).x - Pos(anchor).x, 1.0f, 0.02f);
    EXPECT_NEAR(Pos(welded).y - Pos(anchor).y, 0.0f, 0.02f);
    // The base travels 3 * 2 = 6 units in 100 steps, so the sprung ball has to cover more than
    // half of that.
    EXPECT_GT(Pos(sprung).x, 3.0f) << "pulled along";
    EXPECT_NEAR(Vector2::Distance(Pos(sprung), Pos(anchor)), 2.0f, 0.3f);
}

TEST_F(Joints, SliderStaysOnItsLineWithinItsLimits) {
    // The sideways pull drives the cart towards its upper limit, while the downward pull would
    // take it off the line if the joint let go.
    Physics2D::gravity = {3, -9.81f};
    GameObject* cart = Ball("Cart", {0, 0});
    auto* slider = cart->AddComponent<SliderJoint2D>();
    slider->SetConnectedAnchor({0, 0});
    slider->SetLimits({-1.0f, 1.5f});
    slider->SetUseLimits(true);
    Steps(100);
    EXPECT_NEAR(Pos(cart).y, 0.0f, 0.01f);
    EXPECT_NEAR(Pos(cart).x, 1.5f, 0.02f);
    EXPECT_NEAR(slider->jointTranslation(), 1.5f, 0.02f);
}

TEST_F(Joints, AJointWaitsWhileItsConnectedBodyIsAway) {
    GameObject* a = Ball("A", {0, 0});
    GameObject* b = Ball("B", {0, -1});
    auto* hinge = b->AddComponent<HingeJoint2D>();
    hinge->SetConnectedBody(a->GetComponent<Rigidbody2D>());
    EXPECT_TRUE(hinge->isJoined());
    a->SetActive(false);
    EXPECT_FALSE(hinge->isJoined());
    Steps(5);
    a->SetActive(true);
    // The joint comes back with the body, with no second call to SetConnectedBody. isJoined is
    // checked without a step in between, so the change has to take effect at once.
    EXPECT_TRUE(hinge->isJoined());
    Object::DestroyImmediate(a);
    EXPECT_FALSE(hinge->isJoined());
    Steps(5); // no dangling joint
}

} // namespace
