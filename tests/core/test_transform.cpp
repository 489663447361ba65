/*
 * Checks the transform hierarchy: how parent position, rotation and scale combine into world
 * placement, what reparenting preserves, and how siblings are ordered. Each test builds a few
 * objects through GameObject::Create and reads the results back through several routes that must
 * agree. The last test turns to the clock, counting fixed updates from a journal shared by all
 * probes while step and time scale change.
 */
#include "CoreFixture.h"
#include "Probe.h"

#include "engine/core/Matrix4x4.h"

using engine::GameObject;
using engine::Quaternion;
using engine::Vector3;

namespace {

class TransformTest : public CoreFixture {};

// Rotations go through sines and cosines, so results such as 0 or 2 come out slightly off and are
// compared by component within 1e-4.
void ExpectNear(Vector3 a, Vector3 b) {
    EXPECT_NEAR(a.x, b.x, 1e-4f);
    EXPECT_NEAR(a.y, b.y, 1e-4f);
    EXPECT_NEAR(a.z, b.z, 1e-4f);
}

TEST_F(TransformTest, WorldPlacementComposesRotationAndScale) {
    auto* parent = GameObject::Create("parent");
    parent->transform()->SetPosition({10, 0, 0});
    parent->transform()->SetRotation(Quaternion::Euler(0, 0, 90));
    parent->transform()->SetLocalScale({2, 2, 1});
    auto* child = GameObject::Create("child", parent->transform());
    child->transform()->SetLocalPosition({1, 0, 0});
    // (1, 0) scaled by 2 and turned 90 degrees about z lands at (0, 2) from the parent.
    ExpectNear(child->transform()->position(), {10, 2, 0});
    ExpectNear(child->transform()->InverseTransformPoint({10, 2, 0}), {0, 0, 0});
    // The inverse undoes the steps in reverse order: subtracting the position gives (0, 2),
    // turning back 90 degrees gives (2, 0), and dividing by the scale gives (1, 0).
    ExpectNear(parent->transform()->InverseTransformPoint({10, 2, 0}), {1, 0, 0});
    ExpectNear(child->transform()->localToWorldMatrix().MultiplyPoint3x4({0, 0, 0}), {10, 2, 0});
    // An axis is a direction of unit length, so the parent's scale of 2 must not show in it.
    ExpectNear(child->transform()->right(), {0, 1, 0});
    // Setting a world position has to solve for the local one: (0, -4) from the parent turns back
    // to (-4, 0) and halves to (-2, 0).
    child->transform()->SetPosition({10, -4, 0});
    ExpectNear(child->transform()->localPosition(), {-2, 0, 0});
    EXPECT_NEAR(child->transform()->eulerAngles().z, 90.0f, 1e-3f);
}

TEST_F(TransformTest, ReparentingKeepsWorldOrLocalAsAsked) {
    auto* a = GameObject::Create("a");
    a->transform()->SetPosition({5, 5, 0});
    auto* b = GameObject::Create("b");
    b->transform()->SetPosition({1, 2, 0});
    // With true the world position stays and the local one is recomputed: (1, 2) - (5, 5) = (-4,
    // -3). With false, used for c below, the local (1, 2) stays and the world position becomes (6,
    // 7).
    b->transform()->SetParent(a->transform(), true);
    ExpectNear(b->transform()->position(), {1, 2, 0});
    ExpectNear(b->transform()->localPosition(), {-4, -3, 0});
    auto* c = GameObject::Create("c");
    c->transform()->SetLocalPosition({1, 2, 0});
    c->transform()->SetParent(a->transform(), false);
    ExpectNear(c->transform()->position(), {6, 7, 0});
    // A transform cannot hang under its own descendant.
    a->transform()->SetParent(b->transform());
    // The refused call must leave the hierarchy as it was, since accepting it would close a loop
    // between a and b.
    EXPECT_EQ(a->transform()->parent(), nullptr);
    EXPECT_TRUE(engine::Log::Contains("under its own descendant"));
}

TEST_F(TransformTest, SiblingOrderAndLookUps) {
    auto* root = GameObject::Create("root");
    auto* x = GameObject::Create("x", root->transform());
    auto* y = GameObject::Create("y", root->transform());
    auto* z = GameObject::Create("z", root->transform());
    EXPECT_EQ(z->transform()->GetSiblingIndex(), 2);
    // The order goes from x, y, z to z, x, y, and then to z, y, x once x is made last.
    z->transform()->SetAsFirstSibling();
    EXPECT_EQ(root->transform()->GetChild(0), z->transform());
    x->transform()->SetAsLastSibling();
    EXPECT_EQ(root->transform()->GetChild(2), x->transform());
    EXPECT_EQ(root->transform()->GetChild(1), y->transform());
    EXPECT_EQ(root->transform()->GetChild(3), nullptr);
    EXPECT_EQ(root->transform()->GetChild(-1), nullptr);
    EXPECT_TRUE(x->transform()->IsChildOf(root->transform()));
    EXPECT_FALSE(root->transform()->IsChildOf(x->transform()));
    // Deactivating a parent takes its children out of the hierarchy's active set.
    root->SetActive(false);
    // A child keeps its own flag when an ancestor is switched off; only the combined state
    // changes.
    EXPECT_TRUE(y->activeSelf());
    EXPECT_FALSE(y->activeInHierarchy());
}

TEST_F(TransformTest, FixedStepsFollowTheSettableStepAndTimeScale) {
    auto* p = GameObject::Create("p")->AddComponent<Probe>();
    (void)p;
    auto countFixed = [] {
        int n = 0;
        for (const auto& e : Probe::journal)
            if (e == "p.FixedUpdate") ++n;
        return n;
    };
    // The journal is static and keeps growing, so it is emptied before each count.
    Probe::journal.clear();
    Frames(60); // one second at 0.02 s steps
    EXPECT_EQ(countFixed(), 50);
    Probe::journal.clear();
    engine::Time::SetFixedDeltaTime(0.03f);
    engine::Time::SetTimeScale(0.5f);
    Frames(60); // half a second of game time at 0.03 s steps
    // 0.5 s / 0.03 s is 16.67 steps. Time left over from the first phase can decide whether 16 or
    // 17 run, hence the tolerance.
    EXPECT_NEAR(countFixed(), 16, 1);
    EXPECT_FLOAT_EQ(engine::Time::deltaTime(), (1.0f / 60.0f) * 0.5f);
    EXPECT_FLOAT_EQ(engine::Time::smoothDeltaTime(), engine::Time::deltaTime());
    // Both runs of 60 frames count in full here: unscaled time ignores the halved time scale.
    EXPECT_NEAR(engine::Time::unscaledTime(), 2.0f, 1e-3f);
}

} // namespace
