/*
 * Fires rays, lines and overlap shapes at a fixed row of four boxes and checks which colliders
 * answer, in what order and at what distance. The expected numbers follow from the layout: each
 * box is one unit wide, so its faces lie half a unit either side of its centre. The lists are
 * compared by object name, the single answers by pointer or name. Some tests flip static switches
 * of Physics2D partway, so the checks after a flip depend on it and can't be moved above it.
 */
#include "PhysicsFixture.h"

#include "engine/physics/CircleCollider2D.h"
#include "engine/physics/EdgeCollider2D.h"

using namespace engine;

namespace {

// Along the x axis: a box on the default layer at 2, one on "Obstacles" at 4, one on
// "Ignore Raycast" at 6 and a trigger on the default layer at 8.
class Queries : public PhysicsFixture {
protected:
    void SetUp() override {
        PhysicsFixture::SetUp();
        plain = Box(Object("Plain", {2, 0}), {1, 1});
        GameObject* o = Object("Obstacle", {4, 0});
        o->SetLayer(obstacles);
        obstacle = Box(o, {1, 1});
        GameObject* ig = Object("Ignored", {6, 0});
        ig->SetLayer(2);
        Box(ig, {1, 1});
        trigger = Box(Object("Trigger", {8, 0}), {1, 1}, true);
    }
    // Keeps the order of the hits, so comparing the result with a list also checks that nearer
    // colliders come first.
    static std::vector<std::string> Names(const std::vector<RaycastHit2D>& hits) {
        std::vector<std::string> out;
        for (const auto& h : hits) out.push_back(h.collider->name());
        return out;
    }
    int obstacles = 10;
    BoxCollider2D* plain = nullptr;
    BoxCollider2D* obstacle = nullptr;
    BoxCollider2D* trigger = nullptr;
};

TEST_F(Queries, RaycastsRespectLayerMasks) {
    RaycastHit2D hit = Physics2D::Raycast({0, 0}, {1, 0});
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit.collider.get(), plain);
    // The box centred on 2 has its near face at 2 - 0.5 = 1.5.
    EXPECT_NEAR(hit.distance, 1.5f, 1e-4f);
    EXPECT_NEAR(hit.point.x, 1.5f, 1e-4f);
    EXPECT_EQ(hit.normal, Vector2(-1, 0));
    EXPECT_EQ(hit.transform(), plain->transform());

    // A mask holds one bit per layer, so 1 << 10 lets the ray pass through Plain and stop at the
    // Obstacle.
    hit = Physics2D::Raycast({0, 0}, {1, 0}, Mathf::Infinity, 1 << obstacles);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit.collider.get(), obstacle);
    // The Obstacle's near face is at 3.5, half a unit past this ray's end.
    EXPECT_FALSE(Physics2D::Raycast({0, 0}, {1, 0}, 3.0f, 1 << obstacles)) << "out of reach";
    EXPECT_FALSE(Physics2D::Raycast({0, 0}, {-1, 0}));
    EXPECT_FALSE(Physics2D::Raycast({0, 0}, {0, 0})) << "no direction, no hit";

    // The default mask leaves out the Ignored box but not the trigger; AllLayers brings the former
    // back.
    EXPECT_EQ(Names(Physics2D::RaycastAll({0, 0}, {1, 0})), (std::vector<std::string>{"Plain", "Obstacle", "Trigger"}));
    EXPECT_EQ(Names(Physics2D::RaycastAll({0, 0}, {1, 0}, 100, Physics2D::AllLayers)),
              (std::vector<std::string>{"Plain", "Obstacle", "Ignored", "Trigger"}));
    Physics2D::queriesHitTriggers = false;
    EXPECT_EQ(Names(Physics2D::RaycastAll({0, 0}, {1, 0})), (std::vector<std::string>{"Plain", "Obstacle"}));
}

TEST_F(Queries, LinecastsAndRaysStartingInsideColliders) {
    // The line ends at 3.6, just past the Obstacle's face at 3.5, so LinecastAll finds two. The
    // fraction is the hit distance over the line's length, 1.5 / 3.6 or about 0.417.
    RaycastHit2D hit = Physics2D::Linecast({0, 0}, {3.6f, 0});
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit.collider.get(), plain);
    EXPECT_NEAR(hit.fraction, 1.5f / 3.6f, 1e-4f);
    EXPECT_EQ(Names(Physics2D::LinecastAll({0, 0}, {3.6f, 0})), (std::vector<std::string>{"Plain", "Obstacle"}));

    // The ray starts at Plain's centre: the hit is at distance 0 and its normal points back
    // against the ray. With queriesStartInColliders off, Plain is passed over and the Obstacle is
    // next.
    hit = Physics2D::Raycast({2, 0}, {1, 0});
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit.collider.get(), plain);
    EXPECT_FLOAT_EQ(hit.distance, 0.0f);
    EXPECT_EQ(hit.normal, Vector2(-1, 0));
    Physics2D::queriesStartInColliders = false;
    EXPECT_EQ(Physics2D::Raycast({2, 0}, {1, 0}).collider.get(), obstacle);
}

TEST_F(Queries, OverlapsFindColliders) {
    EXPECT_EQ(Physics2D::OverlapPoint({2.4f, 0.4f}), plain);
    EXPECT_EQ(Physics2D::OverlapPoint({3, 0}), nullptr);
    EXPECT_EQ(Physics2D::OverlapPoint({6, 0}), nullptr) << "Ignore Raycast is outside the default mask";
    // The circle spans 2.4 to 3.6 on the axis and so reaches 0.1 into both Plain, which ends at
    // 2.5, and the Obstacle, which begins at 3.5.
    EXPECT_EQ(Physics2D::OverlapCircle({3, 0}, 0.6f), plain) << "the older of two";
    EXPECT_EQ(Physics2D::OverlapCircleAll({3, 0}, 0.6f).size(), 2u);
    EXPECT_EQ(Physics2D::OverlapCircle({3, 0}, 0.6f, 1 << obstacles), obstacle);
    // Seven units wide around 5 covers 1.5 to 8.5, the whole row.
    EXPECT_EQ(Physics2D::OverlapBoxAll({5, 0}, {7, 0.5f}, 0, Physics2D::AllLayers).size(), 4u);
    // A thin box turned upright at x 3 reaches neither neighbour; lying flat it reaches both.
    EXPECT_TRUE(Physics2D::OverlapBoxAll({3, 0}, {1.2f, 0.1f}, 90, Physics2D::AllLayers).empty());
    EXPECT_EQ(Physics2D::OverlapBoxAll({3, 0}, {1.2f, 0.1f}, 0, Physics2D::AllLayers).size(), 2u);
    Physics2D::queriesHitTriggers = false;
    EXPECT_EQ(Physics2D::OverlapPoint({8, 0}), nullptr);
}

TEST_F(Queries, QueriesSeeNewAndMovedColliders) {
    GameObject* wall = Object("Wall", {1, 5});
    wall->AddComponent<EdgeCollider2D>()->SetPoints({{0, -1}, {0, 1}});
    EXPECT_EQ(Physics2D::Raycast({0, 5}, {1, 0}).collider->name(), "Wall") << "seen at once";
    // The wall goes behind the ray's start. Until autoSyncTransforms is on, the query still finds
    // it at its old place, so this check has to come before the switch.
    wall->transform()->SetPosition({-1, 5, 0});
    EXPECT_TRUE(Physics2D::Raycast({0, 5}, {1, 0})) << "a move is seen from the next step";
    Physics2D::autoSyncTransforms = true;
    EXPECT_FALSE(Physics2D::Raycast({0, 5}, {1, 0}));
    EXPECT_EQ(Physics2D::Raycast({0, 5}, {-1, 0}).collider->name(), "Wall");
    // Resized at run time: seen by the next query.
    EXPECT_EQ(Physics2D::OverlapPoint({3.2f, 0}), nullptr);
    // Plain's right face moves from 2.5 to 2 + 1.5 = 3.5, which takes in 3.2.
    plain->SetSize({3, 1});
    EXPECT_EQ(Physics2D::OverlapPoint({3.2f, 0}), plain);
}

} // namespace
