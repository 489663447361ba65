// The rag-doll: thrown by the death's force, bones blending into their shadow bodies over eight frames,
// and handed back to the racer on resurrection.

#include "engine/physics/Collision2D.h"
#include "engine/physics/HingeJoint2D.h"
#include "game/foundation/SoundController.h"
#include "game/racers/DollJoint.h"
#include "game/racers/RagDoll.h"
#include "game/racers/RagDollHitEffect.h"
#include "game/racers/RagDollElement.h"
#include "game/racers/RagDollShadow.h"
#include "tests/racers/RacerFixture.h"

namespace {

// These tests drive the rag-doll through a whole fall: enabling detaches it from its racer, wakes
// the shadow bodies and throws them, each frame draws the bones towards those bodies, and
// disabling hands everything back. The fixture builds the smallest figure that shows this, two
// bones with one shadow body each. A frame has to run between building a figure and enabling its
// doll, since the tests expect the shadows to be inactive by then. Two further tests exercise the
// joint correction and the hit sound on bare objects, calling their physics handlers directly.
class RagDollTest : public RacerFixture {
protected:
    // Plain pointers into the scene, owning nothing. Once enabled, the doll no longer hangs under
    // the racer, so a test that removes a figure has to destroy the doll's object as well.
    struct Doll {
        RagDoll* doll = nullptr;
        engine::Transform* parent = nullptr;
        RagDollElement* hips = nullptr;
        RagDollElement* leg = nullptr;
        engine::Rigidbody2D* spine = nullptr;
        engine::Rigidbody2D* legBody = nullptr;
    };
    // Builds one physics body and ties it to its bone through the element's shadow pointer, which
    // is the only link between the two hierarchies.
    static engine::Rigidbody2D* Shadow(const std::string& name, engine::Transform* parent, engine::Vector3 at,
                                       RagDollElement* element) {
        engine::GameObject* go = engine::GameObject::Create(name, parent);
        go->transform()->SetLocalPosition(at);
        auto* body = go->AddComponent<engine::Rigidbody2D>();
        go->AddComponent<engine::BoxCollider2D>()->SetSize({0.2f, 0.3f});
        element->shadow = go->AddComponent<RagDollShadow>();
        return body;
    }
    // A two-bone figure under `parent` with its rag-doll beside it.
    static Doll Make(engine::Transform* parent) {
        // Bones and shadows start in the same place: the leg bone hangs 0.3 below hips at 0.5,
        // which gives 0.2, the height of its shadow. The shadows are siblings under the inner
        // object while the bones are nested, so moving the hips' shadow does not carry the leg's
        // shadow along.
        Doll d;
        d.parent = parent;
        engine::GameObject* figure = engine::GameObject::Create("Figure", parent);
        d.hips = engine::GameObject::Create("Hips", figure->transform())->AddComponent<RagDollElement>();
        d.hips->transform()->SetLocalPosition({0, 0.5f, 0});
        d.leg = engine::GameObject::Create("Leg", d.hips->transform())->AddComponent<RagDollElement>();
        d.leg->transform()->SetLocalPosition({0, -0.3f, 0});
        engine::GameObject* go = engine::GameObject::Create("RagDoll", parent);
        d.doll = go->AddComponent<RagDoll>();
        engine::GameObject* inner = engine::GameObject::Create("Doll", go->transform());
        d.doll->doll = inner->transform();
        d.spine = Shadow("HipsShadow", inner->transform(), {0, 0.5f, 0}, d.hips);
        d.legBody = Shadow("LegShadow", inner->transform(), {0, 0.2f, 0}, d.leg);
        d.doll->spine = d.spine;
        d.doll->ragDollElements = {d.hips, d.leg};
        return d;
    }
};

TEST_F(RagDollTest, TheDeathsForceThrowsTheSpineAndKicksTheLimbs) {
    // Each row gives inclusive bounds for the speeds after the throw; equal bounds pin an exact
    // value, as in the first row, where the spine must leave at exactly 4 along x. The sideways
    // kick is compared by magnitude, because a limb may go either way, while the vertical kick
    // keeps its sign.
    struct Case {
        engine::Vector2 force;
        float vxLo, vxHi, vyLo, vyHi;
        float kickX, kickYLo, kickYHi; // the limb's added speed bounds
    } cases[] = {
        {{0, 0}, 4.0f, 4.0f, 0.0f, 0.0f, 0.2f, -0.1f, 0.1f},   // a fall: pushed on, limbs barely stirred
        {{1, 6}, 0.9f, 3.0f, 1.5f, 5.0f, 5.0f, 1.0f, 5.0f},    // a hit while jumping
        {{-1, 6}, -3.0f, -0.9f, 1.5f, 5.0f, 5.0f, 1.0f, 5.0f}, // mirrored
        {{1, 0}, 0.9f, 3.0f, 0.0f, 0.0f, 5.0f, 1.0f, 5.0f},    // no upward speed to give
        {{1, 0.5f}, 0.9f, 3.0f, 0.5f, 0.5f, 5.0f, 1.0f, 5.0f}, // capped by the vertical force (the draw is above it)
        {{0, -3}, 0.9f, 3.0f, 1.5f, 3.0f, 5.0f, 1.0f, 5.0f},   // a wall: capped by the fall speed
    };
    for (const Case& c : cases) {
        engine::GameObject* racer = engine::GameObject::Create("Racer");
        racer->transform()->SetPosition({3, 1, 0});
        Doll d = Make(racer->transform());
        Frames();
        EXPECT_FALSE(d.spine->gameObject()->activeSelf()) << "shadows wait inactive";
        d.doll->EnableDoll(c.force);
        // Read before another frame runs, so gravity and contacts have not yet altered the speeds.
        // The leg's velocity is checked on its own: in the plain fall the spine moves at 4 while
        // the limb stays within 0.2, so the throw is not passed on to it.
        const engine::Vector2 v = d.spine->velocity(), k = d.legBody->velocity();
        EXPECT_TRUE(d.doll->isDoll);
        EXPECT_EQ(d.doll->transform()->parent(), nullptr) << "left at the death place";
        EXPECT_TRUE(d.spine->gameObject()->activeSelf());
        EXPECT_EQ(d.spine->bodyType(), engine::RigidbodyType2D::Dynamic);
        EXPECT_GE(v.x, c.vxLo - 1e-5f) << c.force.x << "," << c.force.y;
        EXPECT_LE(v.x, c.vxHi + 1e-5f) << c.force.x << "," << c.force.y;
        EXPECT_GE(v.y, c.vyLo - 1e-5f) << c.force.x << "," << c.force.y;
        EXPECT_LE(v.y, c.vyHi + 1e-5f) << c.force.x << "," << c.force.y;
        EXPECT_LE(std::fabs(k.x), c.kickX + 1e-5f);
        EXPECT_GE(k.y, c.kickYLo - 1e-5f);
        EXPECT_LE(k.y, c.kickYHi + 1e-5f);
        // A restart would show in the first row: the spine's 4 would be replaced by a hit's speed,
        // which the other rows bound at 3.
        d.doll->EnableDoll({1, 9}); // a second one while down is ignored
        EXPECT_EQ(d.spine->velocity().x, v.x);
        EXPECT_EQ(d.spine->velocity().y, v.y);
        // The doll was detached on enabling, so destroying the racer alone would leave it in the
        // world for the next case.
        engine::Object::DestroyImmediate(d.doll->gameObject());
        engine::Object::DestroyImmediate(racer);
    }
}

TEST_F(RagDollTest, BonesBlendIntoTheirShadowsOverEightFramesAndComeBackWithTheRacer) {
    engine::GameObject* racer = engine::GameObject::Create("Racer");
    Doll d = Make(racer->transform());
    Frames();
    d.doll->EnableDoll({0, 0});
    // A dynamic body would fall while the frames run, and the shares measured below need a fixed
    // target.
    d.spine->SetBodyType(engine::RigidbodyType2D::Kinematic); // held still, to watch the bone come to it
    d.spine->SetVelocity({0, 0});
    d.spine->transform()->SetPosition({2, 0.5f, 0});
    d.spine->transform()->SetRotation(engine::Quaternion::Euler(0, 0, 90));
    engine::Transform* hips = d.hips->transform();
    const engine::Vector3 start = hips->position();
    std::vector<float> shares;
    for (int i = 0; i < 9; ++i) {
        const float before = hips->position().x;
        Frames();
        // The share is the part of the remaining distance covered in one frame, not of the whole
        // way. From x 0 towards 2, the first frame covers 0.05 of 2 and reaches 0.1; the second
        // covers 0.175 of the remaining 1.9 and reaches about 0.43. Once the gap closes, the share
        // is taken as 1 to avoid dividing by zero.
        const float gap = 2.0f - before;
        shares.push_back(gap > 1e-6f ? (hips->position().x - before) / gap : 1.0f);
    }
    EXPECT_NEAR(start.x, 0.0f, 1e-5f);
    EXPECT_NEAR(shares[0], 0.05f, 1e-4f);
    // The eighth frame's share is 0.05 + 0.125 * 7 = 0.925, so a little distance is still left;
    // the next step would pass 1, and the bone then sits on its body.
    for (int i = 1; i < 8; ++i) EXPECT_NEAR(shares[i], 0.05f + 0.125f * i, 1e-4f) << "frame " << i;
    EXPECT_NEAR(hips->position().x, 2.0f, 1e-4f) << "following fully from the ninth frame";
    EXPECT_NEAR(hips->rotation().eulerAngles().z, 90.0f, 1e-2f);

    d.doll->DisableDoll();
    EXPECT_FALSE(d.doll->isDoll);
    EXPECT_EQ(d.doll->transform()->parent(), racer->transform());
    EXPECT_FALSE(d.spine->gameObject()->activeSelf());
    EXPECT_EQ(d.doll->doll->localPosition().x, 0.0f);
    // The next death blends again from the start.
    d.doll->EnableDoll({0, 0});
    // The factor had grown during the first fall. If it kept that value, the bones would jump onto
    // their bodies at the next death instead of easing in.
    EXPECT_EQ(d.spine->GetComponent<RagDollShadow>()->lerpFactor, 0.05f);
}

TEST_F(RagDollTest, TheRacerGoesLimpOnDeathAndGetsItsBodyBackOnResurrection) {
    MakeLevel();
    CharAvatar* r = Runner();
    // Nothing here hands the doll to the racer: being placed under the racer's transform is the
    // only connection, and the death and resurrection must reach it through that.
    Doll d = Make(r->transform());
    Frames();
    ASSERT_TRUE(r->DieAction(Death::JUMP_DEATH));
    EXPECT_TRUE(d.doll->isDoll);
    EXPECT_EQ(d.doll->transform()->parent(), nullptr);
    // The extra tenth of a second carries the run past the end of the death period, so the check
    // does not land on the boundary.
    RunFor(r->diePeriod + 0.1f);
    EXPECT_NE(r->characterState, State::DIE) << "back from its death";
    EXPECT_FALSE(d.doll->isDoll);
    EXPECT_EQ(d.doll->transform()->parent(), r->transform());
    EXPECT_FALSE(d.legBody->gameObject()->activeSelf());
}

// Stands in for the animator: puts the bone back at rest every frame, before the bones follow.
class RestPose : public engine::Component {
    ENGINE_CLASS(RestPose, engine::Component)

public:
    // Without this reset the leg would simply keep the angle the doll left it at, and there would
    // be no animated pose to blend back into.
    void Update() override { transform()->SetLocalRotation(engine::Quaternion::identity); }
};
ENGINE_REGISTER(RestPose);

TEST_F(RagDollTest, AfterTheDollTheBonesBlendBackIntoTheirAnimationOverEightFrames) {
    engine::GameObject* racer = engine::GameObject::Create("Racer");
    Doll d = Make(racer->transform());
    d.leg->gameObject()->AddComponent<RestPose>();
    Frames();
    d.doll->EnableDoll({0, 0});
    d.legBody->SetBodyType(engine::RigidbodyType2D::Kinematic);
    d.legBody->transform()->SetRotation(engine::Quaternion::Euler(0, 0, 80));
    // The spine keeps its upright rotation, so the leg's local angle equals the 80 degrees given
    // to its body in the world.
    d.spine->SetBodyType(engine::RigidbodyType2D::Kinematic);
    // Blending in takes eight frames, so twelve leave the leg fully on its body before the way
    // back is measured.
    Frames(12);
    engine::Transform* leg = d.leg->transform();
    EXPECT_NEAR(leg->localRotation().eulerAngles().z, 80.0f, 0.5f) << "the leg follows its body";
    d.doll->DisableDoll();
    for (int i = 1; i <= 9; ++i) {
        Frames();
        // The pose is reset each frame, so the angle seen is the doll's remaining weight times 80:
        // 70 degrees after one frame, 40 after four and 0 from the eighth. The cap covers the
        // ninth frame, where the sum would be 1.125.
        const float share = std::min(0.125f * static_cast<float>(i), 1.0f);
        EXPECT_NEAR(leg->localRotation().eulerAngles().z, 80.0f * (1.0f - share), 1.0f) << "frame " << i;
    }
    EXPECT_NEAR(leg->localRotation().eulerAngles().z, 0.0f, 1e-3f) << "animated alone from the eighth frame";
}

TEST_F(RagDollTest, TheDollJointPutsAStretchedLimbBackOnItsHinge) {
    struct Case {
        float pull;     // how far the limb was pulled from its hinge
        float expected; // how far it is from it after one physics step
    } cases[] = {{1.0f, 0.0f}, {0.06f, 0.03f}};
    for (const Case& c : cases) {
        engine::GameObject* parent = engine::GameObject::Create("Parent");
        auto* parentBody = parent->AddComponent<engine::Rigidbody2D>();
        parentBody->SetBodyType(engine::RigidbodyType2D::Kinematic);
        engine::GameObject* limb = engine::GameObject::Create("Limb");
        limb->transform()->SetPosition({0, -0.3f, 0});
        auto* body = limb->AddComponent<engine::Rigidbody2D>();
        // Kinematic bodies stay where they are put, so the joint's correction is the only thing
        // that moves the limb.
        body->SetBodyType(engine::RigidbodyType2D::Kinematic);
        auto* hinge = limb->AddComponent<engine::HingeJoint2D>();
        hinge->SetConnectedBody(parentBody);
        auto* shadow = limb->AddComponent<RagDollShadow>();
        // The limb sits 0.3 below its parent, so the two anchor points have to be made to coincide
        // first; otherwise the pull applied below would not be the only gap to correct.
        shadow->FixAnchor();
        EXPECT_NEAR((hinge->worldAnchor() - hinge->worldConnectedAnchor()).magnitude(), 0.0f, 1e-5f) << "set up whole";
        auto* joint = limb->AddComponent<DollJoint>();
        // The parent stands at x 0, so the limb's x is directly its distance from the hinge. The
        // pull is purely sideways, and the height must come out unchanged.
        body->SetPosition({c.pull, -0.3f});
        joint->FixedUpdate(); // one physics step's correction
        EXPECT_NEAR(body->position().x, c.expected, 1e-3f) << c.pull;
        EXPECT_NEAR(body->position().y, -0.3f, 1e-3f) << c.pull;
        engine::Object::DestroyImmediate(limb);
        engine::Object::DestroyImmediate(parent);
    }
}

TEST_F(RagDollTest, OnlyTheLocalPlayersDollKicksOncePerFallAndNotAtOnce) {
    SoundController::Instance();
    MakeLevel();
    engine::GameObject* road = engine::GameObject::Create("Road");
    auto* ground = road->AddComponent<engine::BoxCollider2D>();
    engine::GameObject* limb = engine::GameObject::Create("Limb");
    limb->SetTag("DollPart");
    auto* part = limb->AddComponent<engine::BoxCollider2D>();
    for (bool local : {true, false}) {
        CharAvatar* r = Racer(local ? "Local" : "Copy", {0, 0}, local);
        engine::GameObject* spine = engine::GameObject::Create("Spine");
        // Inactive before the effect is added, so that each later activation marks the moment the
        // doll goes limp.
        spine->SetActive(false);
        auto* kick = spine->AddComponent<RagDollHitEffect>();
        kick->avatar = r;
        // Passes a collision straight to the handler, so the outcome depends on the collider and
        // the time elapsed, not on a simulated contact.
        const auto hit = [&](engine::Collider2D* other) {
            engine::Collision2D c;
            c.collider = other;
            kick->OnCollisionEnter2D(c);
        };
        // The second pass expects a count of 0 straight after reactivation, so the count has to
        // start afresh with each fall.
        for (int fall = 0; fall < 2; ++fall) {
            spine->SetActive(true);
            hit(ground);
            EXPECT_EQ(kick->kickTimes, 0) << "not at the moment it goes limp";
            RunFor(0.55f);
            // The limb hits first, after the initial delay has passed, so only its tag can be what
            // keeps it silent; the road hit at the same moment then counts.
            hit(part);
            EXPECT_EQ(kick->kickTimes, 0) << "its own limbs make no sound";
            hit(ground);
            EXPECT_EQ(kick->kickTimes, local ? 1 : 0) << local;
            // The long wait shows that the limit lasts for the whole fall and is not just a short
            // pause between sounds.
            RunFor(1.5f);
            hit(ground);
            EXPECT_EQ(kick->kickTimes, local ? 1 : 0) << "once per fall";
            spine->SetActive(false);
        }
        EXPECT_EQ(kick->source.get() != nullptr, local);
    }
}

} // namespace
