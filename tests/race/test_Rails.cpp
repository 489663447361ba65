/*
 * Checks rails, whose height at a world x is the rail's own y plus its curve read at x minus the
 * rail's own x. Each test puts a curve on a live rail and reads heights back or sends racers
 * through a liana. Liana cases first call the trigger handlers directly, then let the physics step
 * call them.
 */
#include "tests/race/RaceFixture.h"

#include "game/race/Liana.h"
#include "game/race/RailCamera.h"
#include "game/race/RailFinish.h"

namespace {

using engine::Keyframe;
using State = CharAvatar::CharacterState;

class RailsTest : public RaceFixture {
protected:
    template <class R> static R* Rail(engine::Vector3 at, engine::AnimationCurve curve) {
        engine::GameObject* go = Object("Rail", at);
        go->SetActive(false); // the curve is in place before the rail wakes, as from a template
        auto* rail = go->AddComponent<R>();
        rail->animCurve = std::move(curve);
        go->SetActive(true);
        return rail;
    }
};

TEST_F(RailsTest, RailHeightsFollowTheirCurveFromTheRailsPosition) {
    // A ramp with matching slopes is exactly linear; a flat key at either end holds outside the keys.
    engine::AnimationCurve ramp{Keyframe(-1, 0, 0.5f, 0.5f), Keyframe(3, 2, 0.5f, 0.5f), Keyframe(7, 2, 0, 0)};
    auto* rail = Rail<RailFinish>({100, 5, 0}, ramp);
    struct Case {
        float x, y;
    };
    for (Case c : {Case{99, 5}, Case{101, 6}, Case{103, 7}, Case{90, 5}, Case{120, 7}}) {
        // Starts at a height no case expects, so a GetRoadY that left it unwritten would fail.
        float y = -1;
        EXPECT_TRUE(rail->GetRoadY(c.x, y));
        EXPECT_FLOAT_EQ(y, c.y) << c.x;
    }
    // Both neighbouring keys have value 2, but the slope of 0.5 leaving key 3 lifts the curve
    // between them, hence more than 7.
    float between = 0;
    rail->GetRoadY(105, between); // eased between the last two keys
    EXPECT_FLOAT_EQ(between, 5 + ramp.Evaluate(5));
    EXPECT_GT(between, 7.0f);

    EXPECT_FLOAT_EQ(rail->GetRoadBegin().x, 99);
    EXPECT_EQ(rail->GetSecondPoint(), (engine::Vector2{103, 7}));
    EXPECT_EQ(rail->GetRoadEnd(), (engine::Vector2{107, 7}));
    // Duration is the last key's time, 7, not the 8 units between the first key at 99 and the last
    // at 107.
    EXPECT_FLOAT_EQ(rail->Duration(), 7);
    EXPECT_FLOAT_EQ(rail->End(), 107);

    // Rails ignore their seed and always stay.
    auto* cam = Rail<RailCamera>({0, 0, 0}, ramp);
    for (int s : {0, 1, 99}) {
        cam->Spawn(s);
        EXPECT_TRUE(cam->gameObject()->activeSelf());
    }
}

TEST_F(RailsTest, ALianaCatchesARacerBelowItsHangingHeightWithinItsKeys) {
    GameController::Instance()->scaleCharacterFactor = 2.0f;
    auto* liana = Rail<Liana>({10, 4, 0}, {Keyframe(0, 0, 0.25f, 0.25f), Keyframe(8, 2, 0.25f, 0.25f)});
    Frames(); // railKeyStart and railKeyEnd are taken on the first frame
    ASSERT_FLOAT_EQ(liana->railKeyEnd, 8);

    // Starts at y 1, under the hanging height of 3.65, so it is pulled up and its jump ends.
    CharAvatar* low = Racer("Low", {14, 1}, true);
    low->characterState = State::JUMP;
    liana->OnTriggerStay2D(ColliderOf(low));
    // h = rail(14 + 0.1 x 2) + (-0.7 x 2) = 4 + 4.2 / 4 - 1.4
    float h = 4.0f + 4.2f * 0.25f - 1.4f;
    EXPECT_FLOAT_EQ(low->transform()->position().y, h);
    EXPECT_TRUE(low->isOnLiana);
    EXPECT_TRUE(low->isGroundRiched);
    EXPECT_EQ(low->characterState, State::RUN);

    CharAvatar* high = Racer("High", {14, h + 0.01f}, true);
    high->characterState = State::JUMP;
    liana->OnTriggerStay2D(ColliderOf(high));
    EXPECT_FLOAT_EQ(high->transform()->position().y, h + 0.01f);
    EXPECT_FALSE(high->isOnLiana);

    // Probed at 18.5 + 0.2 = 18.7, while the last key lies at 10 + 8 = 18.
    CharAvatar* past = Racer("Past", {18.5f, 0}, true); // beyond the last key
    liana->OnTriggerStay2D(ColliderOf(past));
    EXPECT_FLOAT_EQ(past->transform()->position().y, 0);

    // The flag is set beforehand to show that a dead racer is let go, not merely passed over.
    CharAvatar* dead = Racer("Dead", {14, 0}, true);
    dead->characterState = State::DIE;
    dead->isOnLiana = true;
    liana->OnTriggerStay2D(ColliderOf(dead));
    EXPECT_FALSE(dead->isOnLiana);
    EXPECT_FLOAT_EQ(dead->transform()->position().y, 0);

    liana->OnTriggerExit2D(ColliderOf(low));
    EXPECT_FALSE(low->isOnLiana);
}

TEST_F(RailsTest, ALianaHoldsARacerThroughThePhysicsStep) {
    auto* liana = Rail<Liana>({0, 3, 0}, {Keyframe(0, 0), Keyframe(10, 0)});
    auto* trigger = liana->gameObject()->AddComponent<engine::BoxCollider2D>();
    // With the offset below, the box spans x 0 to 10 and y 0.5 to 3.5, so it holds the racer both
    // at 1.5 and at its hanging height of 2.3.
    trigger->SetSize({10, 3});
    trigger->SetOffset({5, -1});
    trigger->SetIsTrigger(true);
    CharAvatar* racer = Racer("Racer", {5, 1.5f}, false); // a mirror copy is held here too
    Frames(3);
    EXPECT_TRUE(racer->isOnLiana);
    EXPECT_FLOAT_EQ(racer->transform()->position().y, 3.0f - 0.7f);
}

} // namespace
