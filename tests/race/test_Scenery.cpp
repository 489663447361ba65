/*
 * Checks the roadside decorations, the far background, a handful of small effects and the tutorial
 * zones by building small worlds in code and reading their state back. For decorations, a spawner
 * turns a seed and its own x into a template, asks the level's pool for a copy, and the tests find
 * that copy among the active children of the pool's holder. The background tests move a camera or
 * change the game state, run frames, and then inspect the chain of tiles. Tutorial tests put a
 * recording callback in place of the hint display and call the zones' trigger handlers directly.
 * Objects that read their settings on waking are built inactive, filled in, and activated last.
 */
#include "tests/race/RaceFixture.h"

#include "engine/anim/Animator.h"
#include "engine/core/Instantiate.h"
#include "engine/core/Resources.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/Screen.h"
#include "engine/render/ShapeRenderer.h"
#include "engine/render/Texture2D.h"
#include "engine/render/TrailRenderer.h"
#include "game/multiplayer/PhotonController.h"
#include "game/race/AnimTrigger.h"
#include "game/race/BackEnvPool.h"
#include "game/race/BackEnvSet.h"
#include "game/race/BackEnvSpawner.h"
#include "game/race/BackGroundBuilder.h"
#include "game/race/ChangeTail.h"
#include "game/race/Portal.h"
#include "game/race/RandomizeSelf.h"
#include "game/race/SkyBoxMove.h"
#include "game/race/TutorAreaWithDisabler.h"
#include "game/racers/abilities/AbilitySpawnerPreDefine.h"
#include "game/racers/abilities/Shield.h"

#include <algorithm>
#include <cmath>
#include <set>
#include <nlohmann/json.hpp>

namespace {

using Json = nlohmann::json;

// Goes through the engine's own object loader, so a test can describe a template with the same
// kind of component list and fields as data does. The result is a template to copy from, not an
// object placed in the scene.
engine::GameObject* Template(const Json& data) { return engine::ObjectLoader::BuildTemplate(data, "test"); }

// The name is what sets one template apart from another: copies keep it in front of their suffix,
// and TemplateName reads it back. The component is returned rather than the object because pools,
// sets and spawners list decorations by component.
BackEnvObject* Decoration(const std::string& name) {
    engine::GameObject* t = Template({{"name", name}, {"components", {{{"type", "BackEnvObject"}}}}});
    return t->GetComponent<BackEnvObject>();
}

// Holds no state of its own: a test gets the pool from LevelWithPool and hands it to Placed
// whenever it wants to see what is out on the road.
class SceneryTest : public RaceFixture {
protected:
    // The current level with its decoration pool, set up before it wakes.
    static BackEnvPool* LevelWithPool(const std::vector<BackEnvObject*>& loose,
                                      const std::vector<std::vector<BackEnvObject*>>& sets) {
        // The returned controller is not needed here; the call comes first so that the controller
        // has been reached before the level object is created.
        GameController::Instance();
        engine::GameObject* go = engine::GameObject::Create("Level");
        go->SetActive(false);
        // The Level component is switched off while its object is later activated, so the pool can
        // work without the level running its own frame updates.
        go->AddComponent<Level>()->SetEnabled(false);
        auto* pool = go->AddComponent<BackEnvPool>();
        for (BackEnvObject* t : loose) pool->backEnvObjects.emplace_back(t);
        for (size_t i = 0; i < sets.size(); ++i) {
            auto* set =
                engine::GameObject::Create("Set" + std::to_string(i), go->transform())->AddComponent<BackEnvSet>();
            // A set's id equals its index in the sets argument, so a test can ask for set 2 and
            // know which templates it holds.
            set->setID = static_cast<int>(i);
            for (BackEnvObject* t : sets[i]) set->backEnvObjects.emplace_back(t);
            pool->backEnvSets.emplace_back(set);
        }
        go->SetActive(true);
        // The rectangle runs from -1000 to 1000 both ways, so everything these tests place lies
        // far inside the view; the widest row of spawners ends at x 139.3.
        go->GetComponent<Level>()->playerViewRect = {-1000.0f, -1000.0f, 2000.0f, 2000.0f};
        return pool;
    }
    // A chance of 1 takes the noise out of the decision, so tests that are not about chance get a
    // decoration every time. With setID -1 the choice comes from the given prefabs, or, when there
    // are none, from a set picked by the seed.
    static BackEnvSpawner* Spawner(float x, int setID = -1, std::vector<BackEnvObject*> prefabs = {}) {
        auto* s = Object("Spawner", {x, 1.0f, 0.8f})->AddComponent<BackEnvSpawner>();
        s->spawnChance = 1.0f;
        s->envSetID = setID;
        for (BackEnvObject* p : prefabs) s->backEnvPrefabs.emplace_back(p);
        return s;
    }
    // The decorations out on the road now, in the holder's order.
    static std::vector<BackEnvObject*> Placed(BackEnvPool* pool) {
        // Idle pool copies hang under the same holder but are inactive, so the active flag is what
        // separates a placed decoration from a waiting one.
        std::vector<BackEnvObject*> out;
        for (engine::Transform* c : pool->Holder()->transform()->children())
            if (c->gameObject()->activeSelf())
                if (auto* d = c->gameObject()->GetComponent<BackEnvObject>()) out.push_back(d);
        return out;
    }
    static std::string TemplateName(BackEnvObject* copy) {
        // "T2(Clone)" becomes "T2". A name without the suffix comes back whole, since find then
        // gives npos and substr takes everything.
        std::string n = copy->name();
        return n.substr(0, n.find("(Clone)"));
    }
};

TEST_F(SceneryTest, TheSpawnerPicksItsTemplateFromTheSeedAndItsPlace) {
    std::vector<BackEnvObject*> t = {Decoration("T0"), Decoration("T1"), Decoration("T2")};
    BackEnvPool* pool = LevelWithPool(t, {});
    // x 10, seed 3: k 17, s 20, the noise drawn at 37; 20 mod 3 = 2.
    EXPECT_EQ(BackEnvSpawner::SpawnK(10.0f), 17);
    // s is the seed plus k, here 3 + 17. Because k comes from the spawner's x, two spawners given
    // the same race seed still choose independently of each other.
    EXPECT_EQ(BackEnvSpawner::SpawnS(3, 10.0f), 20);
    BackEnvSpawner* spawner = Spawner(10.0f, -1, t);
    // The chance is set to exactly the noise value drawn for this spawner, so this call passes
    // only if the comparison includes equality. The second half of the test lowers it by one float
    // step to check the other side of the limit.
    spawner->spawnChance = static_cast<float>(PseodoRandom::NoiseX01(37, PseodoRandom::SeedID::SEED_ABILITY));
    spawner->Spawn(3);
    std::vector<BackEnvObject*> placed = Placed(pool);
    ASSERT_EQ(placed.size(), 1u);
    EXPECT_EQ(TemplateName(placed[0]), "T2");
    EXPECT_TRUE(placed[0]->isPoolElement);
    EXPECT_EQ(placed[0]->transform()->position(), spawner->transform()->position());
    // Just under the noise value it places nothing.
    spawner->spawnChance = std::nextafter(spawner->spawnChance, 0.0f);
    spawner->Spawn(3);
    // Still one and not zero: the first copy was not returned, so an unchanged count means that
    // the second call added nothing.
    EXPECT_EQ(Placed(pool).size(), 1u);
}

TEST_F(SceneryTest, SetsAreChosenByIdOrBySeedAndNegativeSeedsWrapUp) {
    std::vector<std::vector<BackEnvObject*>> sets;
    for (int s = 0; s < 3; ++s) {
        sets.emplace_back();
        // Set 2 has four templates and the others three, so dividing by the wrong set's size shows
        // up as a wrong name: 22 mod 4 is 2, while 22 mod 3 is 1.
        for (int i = 0; i < (s == 2 ? 4 : 3); ++i)
            sets.back().push_back(Decoration("S" + std::to_string(s) + "_" + std::to_string(i)));
    }
    BackEnvPool* pool = LevelWithPool({}, sets);
    struct Case {
        float x;
        int seed, setID;
        // For negative s the remainder must be moved up into range: -14 + 16 = 2 for four
        // templates, and -14 + 15 = 1 for three. The plain C++ operator gives -2 in both cases,
        // which is no valid index.
        const char* expected;
    } cases[] = {
        {10.0f, 5, 2, "S2_2"},   // s 22, set 2 of 4 templates: 22 mod 4
        {10.0f, 5, -1, "S1_1"},  // the set by the seed too: 22 mod 3 sets, then 22 mod 3
        {-10.0f, 3, 2, "S2_2"},  // k -17, s -14: the non-negative remainder, 2 of 4
        {-10.0f, 3, -1, "S1_1"}, // -14 gives set 1 of 3 and template 1 of 3
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.x) + " " + std::to_string(c.seed) + " " + std::to_string(c.setID));
        // Decorations from earlier cases stay out, so each case compares with a snapshot. S2_2 and
        // S1_1 are both asked for twice while the earlier copy is still in use, so their pools
        // have to supply another one.
        const std::vector<BackEnvObject*> before = Placed(pool);
        Spawner(c.x, c.setID)->Spawn(c.seed);
        std::vector<BackEnvObject*> placed = Placed(pool);
        ASSERT_EQ(placed.size(), before.size() + 1);
        // A pool's first copy was made at the start: the new one is wherever its pool keeps it.
        for (BackEnvObject* d : placed) {
            if (std::find(before.begin(), before.end(), d) != before.end()) continue;
            EXPECT_EQ(TemplateName(d), c.expected);
        }
    }
    // A set that is not there is logged and nothing is placed.
    const size_t before = Placed(pool).size();
    // The sets have ids 0 to 2, so id 7 matches none. An unknown id must not fall back to a set
    // chosen by the seed.
    Spawner(4.0f, 7)->Spawn(1);
    EXPECT_EQ(Placed(pool).size(), before);
    EXPECT_EQ(engine::Log::Count("no decoration set 7"), 1);
}

TEST_F(SceneryTest, DecorationsGoBackToTheirPoolOrAreDestroyed) {
    BackEnvObject* pooled = Decoration("Pooled");
    BackEnvObject* loose = Decoration("Loose");
    BackEnvPool* pool = LevelWithPool({pooled}, {});
    // With a single template in the list every remainder is 0, so seed and place cannot influence
    // which one is used.
    Spawner(0.0f, -1, {pooled})->Spawn(0);
    Spawner(0.0f, -1, {loose})->Spawn(0);
    std::vector<BackEnvObject*> placed = Placed(pool);
    // The checks below rely on the holder's order: the pooled copy was placed first and the plain
    // one second.
    ASSERT_EQ(placed.size(), 2u);
    EXPECT_TRUE(placed[0]->isPoolElement);
    EXPECT_FALSE(placed[1]->isPoolElement); // no pool for it: a plain copy
    EXPECT_TRUE(placed[0]->autoDestroy());
    // A Ref turns false once its object is destroyed, whereas the raw pointer in placed would be
    // left dangling and could not be tested.
    engine::Ref<BackEnvObject> plain = placed[1];
    placed[0]->ReturnToPool();
    placed[1]->ReturnToPool();
    // Destruction is checked after a frame has run, not straight after the call. Both decorations
    // get the same ReturnToPool call; it is isPoolElement that marks which one has a pool to go
    // back to.
    Frames();
    EXPECT_FALSE(plain);
    EXPECT_TRUE(Placed(pool).empty());
    EXPECT_EQ(pool->backEnvObjectPool.GetPoolByPrefab(pooled)->pool.size(), 1u);
}

TEST_F(SceneryTest, AboutHalfTheSpawnersPlaceAndTheSameOnesEachTime) {
    BackEnvObject* t = Decoration("T");
    BackEnvPool* pool = LevelWithPool({t}, {});
    std::vector<BackEnvSpawner*> spawners;
    for (int i = 0; i < 200; ++i) {
        // Steps of 0.7 give the spawners different places, and so different draws, while the seed
        // is the same for all of them.
        spawners.push_back(Spawner(static_cast<float>(i) * 0.7f, -1, {t}));
        spawners.back()->spawnChance = 0.5f;
    }
    // Gives one flag per spawner, in order, so whole patterns can be compared and not just totals.
    // Nothing is cleared between runs, which is why each flag is taken from the growth in the
    // count around a single Spawn.
    auto placedBy = [&](int seed) {
        std::vector<bool> out;
        for (BackEnvSpawner* s : spawners) {
            const size_t before = Placed(pool).size();
            s->Spawn(seed);
            out.push_back(Placed(pool).size() > before);
        }
        return out;
    };
    std::vector<bool> first = placedBy(11);
    const long count = std::count(first.begin(), first.end(), true);
    // About 100 of the 200 are expected. For independent even draws the standard deviation is near
    // 7, so a margin of 30 is more than four deviations wide, yet still catches a chance that is
    // ignored or badly skewed.
    EXPECT_GT(count, 70);
    EXPECT_LT(count, 130);
    // The spawn seed stays 11 and only the generator's own seeds change, which shows that the
    // pattern depends on both. Reset brings back the seeds that were in force for the first run,
    // and with them the same pattern.
    PseodoRandom::SetSeed({7, 7, 7, 7, 7, 7, 7});
    EXPECT_NE(placedBy(11), first);
    PseodoRandom::Reset();
    EXPECT_EQ(placedBy(11), first);
}

// ---- the far background

class BackGroundTest : public RaceFixture {
protected:
    // The builder is woken after its camera and tile have been assigned. The resolution matters
    // too: its 16:9 shape decides how wide the view is and so how many tiles are needed.
    void SetUp() override {
        RaceFixture::SetUp();
        engine::Screen::SetResolution(1280, 720);
        camera = Object("Camera", {0.0f, 3.0f, -14.4f})->AddComponent<engine::Camera>();
        camera->fieldOfView = 40;
        camera->farClipPlane = 500;
        engine::GameObject* tile =
            Template({{"name", "Tile"},
                      {"components", {{{"type", "ShapeRenderer"}, {"shape", "Rectangle"}, {"size", {30, 20}}}}}});
        engine::GameObject* go = engine::GameObject::Create("BackGround");
        go->SetActive(false);
        builder = go->AddComponent<BackGroundBuilder>();
        builder->myCamera = camera;
        builder->tiles.emplace_back(tile->GetComponent<engine::ShapeRenderer>());
        go->SetActive(true);
        // Tiles are laid only while the game is in play; a test that leaves this state sees the
        // chain emptied.
        GameController::Instance()->gameState = GameController::GameState::GAME_PLAY;
    }
    // Edges come from the shape's bounds rather than from its position, so the checks do not
    // depend on where in the tile its origin lies.
    static float Left(engine::ShapeRenderer* t) { return t->bounds().min().x; }
    static float Right(engine::ShapeRenderer* t) { return t->bounds().max().x; }

    engine::Camera* camera = nullptr;
    BackGroundBuilder* builder = nullptr;
};

TEST_F(BackGroundTest, TilesRunFromMinusHundredToTheRightCornerAndLeaveBehindTheLeft) {
    camera->transform()->SetPosition({-60.0f, 3.0f, -14.4f}); // the view's left corner just left of -100
    // The tiles stand at z 50, 64.4 from the camera. With 40 degrees as the vertical angle, the
    // view there reaches about 41.7 to each side, from -101.7 to -18.3. Tiles 30 wide starting at
    // -100 therefore end at -70, -40 and -10, and the third one covers the right corner.
    Frames();
    ASSERT_FALSE(builder->roadChain.empty());
    EXPECT_LT(builder->screenBeginEdge.x, -100.0f);
    EXPECT_NEAR(Left(builder->roadChain.front().get()), -100.0f, 1e-3f);
    const float right = builder->screenEndEdge.x;
    EXPECT_GT(right - builder->screenBeginEdge.x, 60.0f); // the far plane sees wide
    EXPECT_GE(Right(builder->roadChain.back().get()), right);
    EXPECT_LT(Left(builder->roadChain.back().get()), right + 1e-3f); // no tile more than needed
    // Each tile must begin where the one before it ends, so neither a gap nor an overlap can hide
    // behind correct outer edges.
    for (size_t i = 1; i < builder->roadChain.size(); ++i)
        EXPECT_NEAR(Left(builder->roadChain[i].get()), Right(builder->roadChain[i - 1].get()), 1e-3f);
    EXPECT_FLOAT_EQ(builder->roadChain.front()->transform()->position().z, 50.0f);
    EXPECT_FLOAT_EQ(builder->roadChain.front()->transform()->position().y, 7.0f);
    // The view moves on: tiles wholly behind the left corner go, the right side is covered again.
    camera->transform()->SetPosition({200.0f, 3.0f, -14.4f});
    Frames(3);
    // This check and the next say together that the first tile straddles the left corner: nothing
    // wholly behind it is kept, and nothing at the edge is left bare.
    EXPECT_GE(Right(builder->roadChain.front().get()), builder->screenBeginEdge.x);
    EXPECT_LT(Left(builder->roadChain.front().get()), builder->screenBeginEdge.x + 1e-3f);
    EXPECT_GE(Right(builder->roadChain.back().get()), builder->screenEndEdge.x);
    // The view is about 83 wide and would fit on three tiles, but the grid seldom lines up with
    // it. Seen from x 200 it runs from 158.3 to 241.7, which takes the tiles starting at 140, 170,
    // 200 and 230.
    EXPECT_LE(builder->roadChain.size(), 4u);
}

TEST_F(BackGroundTest, LeavingTheRaceReturnsEveryTileAtOnce) {
    Frames();
    // The tiles are remembered as Refs because the chain is about to be emptied. A tile may then
    // be either destroyed or kept inactive for reuse, and the loop below accepts both.
    std::vector<engine::Ref<engine::ShapeRenderer>> laid(builder->roadChain.begin(), builder->roadChain.end());
    ASSERT_GE(laid.size(), 2u);
    GameController::Instance()->gameState = GameController::GameState::GAME_END;
    Frames();
    EXPECT_TRUE(builder->roadChain.empty());
    for (const auto& t : laid) {
        if (t) {
            EXPECT_FALSE(t->gameObject()->activeSelf());
        }
    }
    // Back in a race it starts again from -100.
    GameController::Instance()->gameState = GameController::GameState::GAME_PLAY;
    Frames();
    // The first tile kept depends on the view, so what is checked is the grid: its left edge must
    // be a multiple of 30 away from -100. std::remainder measures to the nearest multiple, so
    // 29.9999 gives -0.0001, where fmod would give 29.9999 and fail the check.
    EXPECT_NEAR(std::remainder(Left(builder->roadChain.front().get()) + 100.0f, 30.0f), 0.0f, 1e-3f);
}

TEST_F(BackGroundTest, ATileOfNoWidthIsRefused) {
    // The chain advances by the width of each tile, so with width 0 it would never reach the right
    // corner, however many were added. The builder has to notice this before it starts laying.
    engine::GameObject* flat = Template(
        {{"name", "Flat"}, {"components", {{{"type", "ShapeRenderer"}, {"shape", "Rectangle"}, {"size", {0, 20}}}}}});
    engine::GameObject* go = engine::GameObject::Create("Broken");
    go->SetActive(false);
    auto* broken = go->AddComponent<BackGroundBuilder>();
    broken->myCamera = camera;
    broken->tiles.emplace_back(flat->GetComponent<engine::ShapeRenderer>());
    go->SetActive(true);
    Frames();
    EXPECT_TRUE(broken->roadChain.empty());
    EXPECT_GE(engine::Log::Count("has no width"), 1);
}

// ---- small effects

TEST_F(SceneryTest, TheTrailFlipbookRunsThroughItsSheetTwiceASecond) {
    struct Case {
        float time;
        int frame;
    } cases[] = {{0.0f, 0}, {0.04f, 0}, {0.25f, 6}, {0.49f, 11}, {0.5f, 0}, {0.99f, 11}, {1.0f, 0}, {7.3f, 7}};
    // The frame is the whole part of time × rate, wrapped by the sheet's length. At 7.3 seconds,
    // 7.3 × 24 = 175.2, and 175 mod 12 = 7. Twelve frames at 24 a second last half a second, so
    // 0.5 is already frame 0 again.
    for (const Case& c : cases) EXPECT_EQ(ChangeTail::FrameAt(c.time, 24, 12), c.frame) << c.time;
    // A length of 0 needs its own answer, since the wrap would otherwise divide by zero.
    EXPECT_EQ(ChangeTail::FrameAt(0.5f, 24, 0), -1); // an empty sheet shows nothing
}

// The trail draws the frame of the sheet its flipbook is at, frame after frame, with the sheet from data.
TEST_F(SceneryTest, TheTrailDrawsTheFlipbooksCurrentFrame) {
    // Builds the names Spark00 to Spark11, with the leading zero for numbers below ten.
    Json sheet = Json::array();
    for (int i = 0; i < 12; ++i)
        sheet.push_back("Textures/Trail/Spark" + std::string(i < 10 ? "0" : "") + std::to_string(i));
    engine::GameObject* t = Template(
        {{"name", "Streak"},
         {"components",
          {{{"type", "TrailRenderer"}}, {{"type", "ChangeTail"}, {"textureSheet", sheet}, {"frameRate", 24}}}}});
    engine::GameObject* go = engine::Instantiate(t);
    auto* tail = go->GetComponent<ChangeTail>();
    auto* ribbon = go->GetComponent<engine::TrailRenderer>();
    ASSERT_EQ(tail->textureSheet.size(), 12u);
    // Checked before the loop so that a picture that failed to load is reported here, and not as a
    // mismatch between two missing textures.
    for (const auto& frame : tail->textureSheet) ASSERT_TRUE(frame && !frame->empty());
    std::set<const engine::Texture2D*> shown;
    for (int i = 0; i < 60; ++i) {
        Frames();
        // The expected frame is computed from the component's own clock after the frame has run,
        // so the test does not have to know at what time the flipbook started.
        const int frame = ChangeTail::FrameAt(tail->time, tail->frameRate, 12);
        ASSERT_EQ(ribbon->drawMaterial().mainTexture, tail->textureSheet[static_cast<size_t>(frame)]) << tail->time;
        shown.insert(ribbon->drawMaterial().mainTexture.get());
    }
    EXPECT_EQ(shown.size(), 12u) << "a second runs through every frame";
    EXPECT_FALSE(t->GetComponent<engine::TrailRenderer>()->drawMaterial().mainTexture)
        << "the copy's trail has its own material; the template keeps none";
    // Every trail of the abilities runs the flipbook.
    for (const char* name :
         {"Abilities/AbilitiesHolder/SpeedUp", "Abilities/AbilitiesHolder/SoulBall", "Abilities/AbilityPickTrail",
          "Abilities/SoulEnemyPickTrail", "Abilities/Meteor", "Abilities/MeteorSmall"}) {
        engine::GameObject* holder = engine::Resources::Load(name);
        ASSERT_NE(holder, nullptr) << name;
        // The argument true takes in inactive children as well, so trails that are hidden in the
        // template are checked too.
        for (auto* trail : holder->GetComponentsInChildren<engine::TrailRenderer>(true)) {
            auto* book = trail->GetComponent<ChangeTail>();
            ASSERT_NE(book, nullptr) << name;
            EXPECT_EQ(book->textureSheet.size(), 12u) << name;
            EXPECT_TRUE(trail->drawMaterial().mainTexture) << name;
        }
    }
}

TEST_F(SceneryTest, PortalAndSkyTurnAndAreSetBackWhenDestroyed) {
    MakeLevel();
    // The sky turns with the x of the local player's racer, so that racer has to exist, and its 50
    // units are what gives the expected angle below.
    PhotonController::Instance()->myAvatar = Racer("Me", {50.0f, 0.0f}, true);
    engine::GameObject* p = Object("Portal", {0, 0, 0});
    p->AddComponent<engine::ShapeRenderer>();
    auto* portal = p->AddComponent<Portal>();
    auto* sky = Object("Sky", {0, 0, 0})->AddComponent<SkyBoxMove>();
    sky->defaultSkyBox = std::make_shared<engine::Material>("Skybox");
    sky->rotateFrom = 10.0f;
    Frames(30);
    // Shared pointers to both materials are kept, because the values to check at the end are read
    // after the components that used them are gone.
    std::shared_ptr<engine::Material> portalMaterial = portal->portalMaterial;
    ASSERT_TRUE(portalMaterial);
    EXPECT_NEAR(portalMaterial->GetFloat("_RotateSin"), std::sin(portal->cachedTime), 1e-6f);
    EXPECT_NEAR(portal->cachedTime, 0.5f, 0.02f);
    EXPECT_FLOAT_EQ(sky->defaultSkyBox->GetFloat("_Rotation"), 15.0f); // 10 + 50 × 0.1
    std::shared_ptr<engine::Material> skyMaterial = sky->defaultSkyBox;
    engine::Object::Destroy(p);
    engine::Object::Destroy(sky->gameObject());
    Frames();
    // Sine 0 and cosine 1 together are a turn of zero. The sky, by contrast, goes back to its
    // rotateFrom of 10, not to 0.
    EXPECT_FLOAT_EQ(portalMaterial->GetFloat("_RotateSin"), 0.0f);
    EXPECT_FLOAT_EQ(portalMaterial->GetFloat("_RotateCos"), 1.0f);
    EXPECT_FLOAT_EQ(skyMaterial->GetFloat("_Rotation"), 10.0f);
}

TEST_F(SceneryTest, AnimTriggerSwaysOnlyFromIdleAndForItsTag) {
    // Idle leaves for Sway when the trigger is set, and Sway returns by itself once it has played
    // to its end. No transition leads from Sway to Sway, so a trigger set during a sway would have
    // to wait.
    const Json controller = {
        {"parameters", {{{"name", "Sway"}, {"type", "Trigger"}}}},
        {"defaultState", "Idle"},
        {"states", {{{"name", "Idle"}}, {{"name", "Sway"}}}},
        {"transitions",
         {{{"from", "Idle"}, {"to", "Sway"}, {"conditions", {{{"parameter", "Sway"}, {"mode", "If"}}}}},
          {{"from", "Sway"}, {"to", "Idle"}, {"hasExitTime", true}, {"exitTime", 1.0}}}}};
    engine::GameObject* tmpl = Template({{"name", "Bush"},
                                         {"components",
                                          {{{"type", "Animator"}, {"controller", controller}},
                                           {{"type", "AnimTrigger"},
                                            {"triggerOnTrigger", "Sway"},
                                            {"triggerTag", "Player"},
                                            {"trigerAnimator", {{"ref", ""}, {"component", "Animator"}}}}}}});
    engine::GameObject* bush = engine::Instantiate(tmpl);
    auto* trigger = bush->GetComponent<AnimTrigger>();
    auto* animator = bush->GetComponent<engine::Animator>();
    Frames();
    ASSERT_TRUE(animator->GetCurrentAnimatorStateInfo(0).IsName("Idle"));
    engine::GameObject* stone = Object("Stone", {0, 0, 0});
    stone->AddComponent<engine::BoxCollider2D>();
    // The handler is called directly here and below, so no physics overlap is needed and just the
    // tag decides the outcome.
    trigger->OnTriggerEnter2D(stone->GetComponent<engine::Collider2D>()); // untagged: nothing
    Frames();
    EXPECT_TRUE(animator->GetCurrentAnimatorStateInfo(0).IsName("Idle"));
    CharAvatar* racer = Racer("R", {0, 0}, false, true);
    trigger->OnTriggerEnter2D(ColliderOf(racer));
    Frames();
    EXPECT_TRUE(animator->GetCurrentAnimatorStateInfo(0).IsName("Sway"));
    // Mid-sway another racer passes: the trigger is not set again.
    trigger->OnTriggerEnter2D(ColliderOf(racer));
    // Read with no frame in between, before the animator could use the trigger up. Were it set
    // now, it would stay pending and start a second sway as soon as the first had ended.
    EXPECT_FALSE(animator->GetBool("Sway"));
}

TEST_F(SceneryTest, RandomizeSelfStaysWithinItsRanges) {
    // A fixed seed makes the twenty draws the same on every run, so a failure can be repeated.
    engine::Random::InitState(5);
    for (int i = 0; i < 20; ++i) {
        engine::GameObject* go = Object("Prop", {0, 0, 0});
        go->AddComponent<RandomizeSelf>();
        // Read right after the component is added, with no frame run. The prop was placed at the
        // origin without a parent, so its local position is the random offset itself.
        const engine::Vector3 p = go->transform()->localPosition();
        const engine::Vector3 s = go->transform()->localScale();
        EXPECT_LE(std::fabs(p.x), 0.25f);
        EXPECT_LE(std::fabs(p.z), 0.25f);
        EXPECT_GE(s.x, 1.0f);
        EXPECT_LE(s.y, 1.2f);
    }
}

// ---- tutorial zones

class TutorTest : public SceneryTest {
protected:
    void SetUp() override {
        SceneryTest::SetUp();
        // Zones reach the hint display through this callback, so replacing it lets a test see
        // every argument except the unnamed bool, without any interface being loaded.
        RaceScreen::showTutorial = [this](RaceScreen::TutorType type, const std::string& text, float duration, bool,
                                          RaceScreen::MoveUpType moveUp) {
            shown.push_back(text);
            lastType = type;
            lastDuration = duration;
            lastMoveUp = moveUp;
        };
    }
    // Gains one entry per hint, so its size tells how often a hint was shown; the fields beside it
    // keep the values of the latest hint alone.
    std::vector<std::string> shown;
    RaceScreen::TutorType lastType = RaceScreen::TutorType::REGULAR;
    RaceScreen::MoveUpType lastMoveUp = RaceScreen::MoveUpType::NONE;
    float lastDuration = 0.0f;
};

TEST_F(TutorTest, AZoneShowsItsHintToThePlayerAndNotToBots) {
    auto* zone = Object("Zone", {0, 0, 0})->AddComponent<TutorArea>();
    zone->tutorText = "TUTOR_JUMP";
    zone->type = RaceScreen::TutorType::JUMP;
    zone->moveUpType = RaceScreen::MoveUpType::BY_PRESS_JUMP;
    CharAvatar* bot = Racer("Bot", {0, 0}, false, true);
    zone->OnTriggerEnter2D(ColliderOf(bot));
    EXPECT_TRUE(shown.empty());
    CharAvatar* me = Racer("Me", {0, 0}, true);
    zone->OnTriggerEnter2D(ColliderOf(me));
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0], "TUTOR_JUMP");
    EXPECT_EQ(lastType, RaceScreen::TutorType::JUMP);
    EXPECT_EQ(lastMoveUp, RaceScreen::MoveUpType::BY_PRESS_JUMP);
    // The test sets no duration, so 1.75 is the zone's own default.
    EXPECT_FLOAT_EQ(lastDuration, 1.75f);
    // Without the hint manager nothing is shown, and nothing fails.
    RaceScreen::showTutorial = nullptr;
    zone->OnTriggerEnter2D(ColliderOf(me));
    EXPECT_EQ(shown.size(), 1u);
}

TEST_F(TutorTest, TheDisablerClearsOnlyForAShieldedPlayer) {
    auto* zone = Object("Zone", {0, 0, 0})->AddComponent<TutorAreaWithDisabler>();
    engine::GameObject* block = Object("Block", {2, 0, 0});
    zone->disabls.emplace_back(block);
    // The empty entry stands between the block and the pick-up added later, so the zone must go on
    // past it and not stop there.
    zone->disabls.emplace_back(nullptr); // a lost entry is skipped
    CharAvatar* me = Racer("Me", {0, 0}, true);
    zone->OnTriggerEnter2D(ColliderOf(me));
    EXPECT_EQ(shown.size(), 1u); // the zone's hint, as any zone
    // Entering shows the hint; the clearing belongs to the stay handler, so a player who gains a
    // shield while already inside the zone is noticed too.
    zone->OnTriggerStay2D(ColliderOf(me));
    Frames();
    EXPECT_TRUE(engine::Ref<engine::GameObject>(block)); // not shielded: the way stays as it is

    // Shielded: the block goes, a fixed pick-up stays and becomes the bots'.
    engine::GameObject* pick = Object("Pick", {3, 0, 0});
    auto* preDefine = pick->AddComponent<AbilitySpawnerPreDefine>();
    // Starts as false so that the change to true at the end can be put down to the zone.
    preDefine->caUsedByBots = false;
    zone->disabls.emplace_back(pick);
    // The shield hangs under the racer, which is how IsShielded comes to find it; the assertion
    // below makes sure of that before the zone is tried again.
    engine::GameObject* shield = Object("Shield", {0, 0, 0}, me->transform());
    shield->AddComponent<Shield>();
    shield->SetActive(true); // a shield waits hidden for its start; this one is up at once
    ASSERT_TRUE(me->IsShielded());
    // Refs are taken beforehand because one of the two objects is about to be destroyed, after
    // which its raw pointer could not be examined.
    const engine::Ref<engine::GameObject> blockRef(block), pickRef(pick);
    zone->OnTriggerStay2D(ColliderOf(me));
    Frames();
    EXPECT_FALSE(blockRef);
    ASSERT_TRUE(pickRef);
    EXPECT_TRUE(preDefine->caUsedByBots);
}

} // namespace
