// The death soul's wait, flight, clinging and fade back into the pools; the arrival soul's flight and
// landing; the soul core's draws; the portal's growth.

#include "tests/racers/RacerFixture.h"

#include "engine/render/Camera.h"
#include "engine/render/Screen.h"
#include "engine/render/ScreenCapture.h"
#include "engine/render/Texture2D.h"
#include "game/racers/MorphPortal.h"
#include "game/racers/SoulFly.h"
#include "game/racers/SoulResurect.h"
#include "game/racers/abilities/AbilitiesController.h"
#include "game/racers/abilities/SoulEnemyPickTrail.h"

namespace {

using Mode = SoulResurect::PlayMode;

// Each test gets a level and steps the world by frames, then looks at the soul's mode, its
// position and the racer's link to it.
class Souls : public RacerFixture {
protected:
    void SetUp() override {
        RacerFixture::SetUp();
        MakeLevel();
    }
    // The soul's mode at each frame until it has gone back to the pool (or 200 frames).
    static std::vector<std::pair<float, Mode>> Trace(SoulResurect* soul) {
        // The first entry is the state before any frame has run. The soul is still read after it
        // goes inactive, so this suits souls that return to the pool and not ones that are
        // destroyed. The frame limit stops a soul that never leaves from hanging the test.
        std::vector<std::pair<float, Mode>> out{{soul->time, soul->playMode}};
        for (int i = 0; i < 200 && soul->gameObject()->activeSelf(); ++i) {
            Frames();
            out.emplace_back(soul->time, soul->playMode);
        }
        return out;
    }
};

TEST_F(Souls, TheDeathSoulWaitsFliesClingsAndFadesBackIntoThePool) {
    CharAvatar* r = Runner("Dead", {2, 0});
    SoulResurect* soul = SoulResurect::Spawn(r, {8, 3, 0}, 1.0f);
    ASSERT_NE(soul, nullptr);
    EXPECT_EQ(r->soulResurect.get(), soul);
    // The goal lies half a unit above the point passed in: y 3 becomes 3.5.
    EXPECT_EQ(soul->resurectPos, (engine::Vector3{8, 3.5f, 0}));
    // The 1.0 s passed in plus 0.15 s of clinging.
    EXPECT_FLOAT_EQ(soul->endDuration, 1.15f);
    EXPECT_EQ(soul->transform()->position(), (engine::Vector3{8, 3, 0})) << "it waits where it was shot";
    bool sawFlight = false;
    for (auto [t, mode] : Trace(soul)) {
        // For a death of 1.0 s the soul waits until 0.5, flies until 1.0 and clings until 1.15. A
        // sample at 0.75 must therefore read MOVETO, and one at 1.1 must read END.
        const Mode expected = t < 0.5f ? Mode::NONE : t < 1.0f ? Mode::MOVETO : Mode::END;
        if (t < 1.15f) {
            EXPECT_EQ(mode, expected) << t;
        } else {
            // The first sample past 1.15 may still read END, so both modes pass here.
            EXPECT_TRUE(mode == Mode::FADE || mode == Mode::END) << t;
        }
        sawFlight = sawFlight || mode == Mode::MOVETO;
    }
    // The checks in the loop would also pass if no sample fell between 0.5 and 1.0, so the flight
    // has to be seen at least once.
    EXPECT_TRUE(sawFlight);
    EXPECT_FALSE(soul->gameObject()->activeSelf()) << "back in the pool";
    EXPECT_FALSE(r->soulResurect) << "the racer's link went with the fade";
    EXPECT_LT(soul->time, 1.6f);
    // The pool hands the same soul out again, restarted.
    SoulResurect* again = SoulResurect::Spawn(r, {0, 0, 0}, 1.0f);
    // The same pointer comes back, so what the first life left in the mode and the enabled flag
    // must have been reset by Spawn.
    EXPECT_EQ(again, soul);
    EXPECT_EQ(again->playMode, Mode::NONE);
    EXPECT_TRUE(again->enabled());
}

TEST_F(Souls, AShortDeathSkipsTheFlightAndASoulWithoutItsRacerStillFades) {
    CharAvatar* r = Runner("Dead", {2, 0});
    // A death of 0.3 s is shorter than the half second of flight in the test above, so MOVETO must
    // not appear in any sample.
    SoulResurect* soul = SoulResurect::Spawn(r, {8, 3, 0}, 0.3f);
    for (auto [t, mode] : Trace(soul)) EXPECT_NE(mode, Mode::MOVETO) << t;

    CharAvatar* gone = Runner("Gone", {2, 0});
    SoulResurect* orphan = SoulResurect::Spawn(gone, {8, 3, 0}, 1.0f);
    // The racer goes before the soul has had a single frame, so its whole life runs without a
    // target.
    engine::Object::Destroy(gone->gameObject());
    Trace(orphan);
    EXPECT_FALSE(orphan->gameObject()->activeSelf());
}

TEST_F(Souls, TheArrivalSoulLandsOnTheRacerEndsTheArrivalAndIsDestroyed) {
    CharAvatar* r = Racer("Arriving", {3, 1});
    Frames();
    SoulResurect* soul = SoulResurect::SpawnFly(r, {-5, 1.5f, 0}, 1.0f);
    ASSERT_NE(dynamic_cast<SoulFly*>(soul), nullptr);
    // The arrival soul is destroyed at the end, which would leave the raw pointer dangling. The
    // Ref turns false instead and can be tested safely afterwards.
    engine::Ref<SoulResurect> ref(soul);
    EXPECT_EQ(soul->playMode, Mode::MOVETO);
    RunFor(0.5f);
    EXPECT_GT(soul->transform()->position().x, -5.0f);
    EXPECT_FALSE(r->isShowEnded);
    // With the 0.5 s before it this makes 1.02 s, just past the 1.0 s flight, so the soul has
    // landed but is still fading.
    RunFor(0.52f);
    EXPECT_TRUE(r->isShowEnded) << "landed";
    EXPECT_EQ(soul->playMode, Mode::FADE);
    RunFor(0.4f);
    EXPECT_FALSE(ref) << "an arrival soul is not pooled";
    EXPECT_FALSE(r->soulResurect);

    // Hurried by the start, the flight ends sooner; without its racer the soul goes.
    CharAvatar* hurried = Racer("Hurried", {3, 1});
    Frames();
    auto* fly = dynamic_cast<SoulFly*>(SoulResurect::SpawnFly(hurried, {-5, 1.5f, 0}, 1.0f));
    fly->forceSpeed = true;
    // 0.4 s is well short of the 1.0 s asked for, so only forceSpeed can have brought the landing
    // forward.
    RunFor(0.4f);
    EXPECT_TRUE(hurried->isShowEnded);
    CharAvatar* left = Racer("Left", {3, 1});
    Frames();
    engine::Ref<SoulResurect> lost(SoulResurect::SpawnFly(left, {-5, 1.5f, 0}, 1.0f));
    engine::Object::Destroy(left->gameObject());
    Frames(2);
    EXPECT_FALSE(lost);
}

TEST_F(Souls, ADeathDuringTheArrivalReshootsTheSameSoulAsAnArrival) {
    CharAvatar* r = Racer("Arriving", {3, 1});
    Frames();
    SoulResurect* fly = SoulResurect::SpawnFly(r, {-5, 1.5f, 0}, 1.0f);
    RunFor(0.3f);
    SoulResurect* again = SoulResurect::Spawn(r, {3, 1, 0}, 1.0f);
    EXPECT_EQ(again, fly);
    // A fresh death soul starts in NONE and waits. This one is already an arrival soul, so it
    // flies at once, now from the point of death instead of its old start.
    EXPECT_EQ(again->playMode, Mode::MOVETO);
    EXPECT_EQ(dynamic_cast<SoulFly*>(again)->from, (engine::Vector3{3, 1, 0}));
}

TEST_F(Souls, EachRivalDrawsFromACoreOnceAndNeverTheOwnerOrAStarter) {
    GameController::Instance()->levelSceneid = 2;
    GameController::Instance()->gameState = GameController::GameState::GAME_PLAY; // trails fly in a race
    CharAvatar* dead = Runner("Dead", {0, 0});
    CharAvatar* rival = Runner("Rival", {0, 0});
    CharAvatar* starter = Runner("Starter", {0, 0});
    starter->characterState = State::START;
    SoulResurect* soul = SoulResurect::Spawn(dead, {0, 0, 0}, 1.0f);
    SoulCore* core = soul->soulCore.get();
    ASSERT_NE(core, nullptr);
    EXPECT_EQ(core->ownerID(), dead->photonID);
    // The draws are the enemy-soul trails in flight, by their racer.
    AbilitiesController* abilities = AbilitiesController::Instance();
    // Lists the photonID of each trail's picker, read from the children of the abilities object.
    // Children without a trail, and trails without a picker, are left out.
    auto draws = [abilities] {
        std::vector<int> out;
        for (engine::Transform* child : abilities->transform()->children())
            if (auto* trail = child->gameObject()->GetComponent<SoulEnemyPickTrail>(); trail && trail->picker)
                out.push_back(trail->picker->photonID);
        return out;
    };
    // Calls the trigger handler directly, so no physics step or frame is needed and the trails are
    // counted before they can land.
    auto touch = [&](CharAvatar* who) { core->OnTriggerEnter2D(who->GetComponent<engine::Collider2D>()); };
    touch(dead);
    touch(rival);
    touch(rival);
    touch(starter);
    // Four touches leave one entry: the owner and the starter are refused, and the rival's second
    // touch adds nothing.
    EXPECT_EQ(draws(), std::vector<int>{rival->photonID});
    // Outside a level (the tutorial's -1) nobody draws.
    GameController::Instance()->levelSceneid = -1;
    CharAvatar* other = Runner("Other", {0, 0});
    // This racer has not touched the core before, so only the level id can hold it back. The one
    // trail still counted is the rival's.
    touch(other);
    EXPECT_EQ(draws().size(), 1u);
}

TEST_F(Souls, APictureOfADeathSoulInFlightAndAnArrivingSoul) {
    engine::Screen::SetResolution(640, 360);
    engine::GameObject* cam = engine::GameObject::Create("Main Camera");
    auto* camera = cam->AddComponent<engine::Camera>();
    camera->fieldOfView = 40;
    // Both sky colours keep red and blue below 150 (the lower one is 60, 78, 122), so the
    // background adds to neither pixel count below.
    engine::Color::TryParseHtml("#1B2440", camera->skyTopColor);
    engine::Color::TryParseHtml("#3C4E7A", camera->skyBottomColor);
    cam->transform()->SetPosition({0, 1, -12});
    CharAvatar* dead = Runner("Dead", {-3, 0});
    dead->photonLobbyData.color = engine::Color(1.0f, 0.55f, 0.2f);
    CharAvatar* arriving = Racer("Arriving", {3, 0});
    arriving->photonLobbyData.color = engine::Color(0.3f, 0.9f, 1.0f);
    SoulResurect::Spawn(dead, {1, 2, 0}, 1.5f);
    SoulResurect::SpawnFly(arriving, {-5, 1.5f, 0}, 1.2f);
    // At 0.8 s neither the 1.5 s death nor the 1.2 s arrival has run out, so both souls are in the
    // picture.
    RunFor(0.8f);
    engine::Texture2D picture = engine::ScreenCapture::CaptureScreenshotAsTexture();
    EXPECT_TRUE(picture.SavePNG("racers_souls.png"));
    int warm = 0, cool = 0;
    for (int y = 0; y < picture.height(); y += 2)
        for (int x = 0; x < picture.width(); x += 2) {
            engine::Color32 p = picture.GetPixel32(x, y);
            // The dead racer's colour is about (255, 140, 51) and passes the warm test, as 255 is
            // above 51 + 60. The other is about (77, 230, 255) and passes the cool one, as 77 is
            // below 255 - 40. White passes neither.
            if (p.r > 150 && p.r > p.b + 60) ++warm;
            if (p.b > 150 && p.g > 150 && p.r < p.b - 40) ++cool;
        }
    EXPECT_GT(warm, 20) << "the death soul glows in its racer's colour";
    EXPECT_GT(cool, 20) << "and so does the arriving one";
}

TEST_F(Souls, ThePortalGrowsToItsSizeAndShrinksAway) {
    auto* portal = engine::GameObject::Create("Portal")->AddComponent<MorphPortal>();
    EXPECT_EQ(portal->transform()->localScale(), engine::Vector3{});
    portal->StartPortal();
    Frames();
    // The first frame adds a tenth of the full size of 0.3.
    EXPECT_FLOAT_EQ(portal->transform()->localScale().x, 0.03f);
    Frames(100);
    EXPECT_NEAR(portal->transform()->localScale().x, 0.3f, 1e-4f);
    portal->EndPortal();
    Frames();
    // One frame of closing takes 0.3 down to 0.24, a fifth of the size, so the portal is still
    // active and visible here.
    EXPECT_NEAR(portal->transform()->localScale().x, 0.24f, 1e-4f);
    EXPECT_TRUE(portal->gameObject()->activeSelf());
}

} // namespace
