/*
 * Runs the game's real levels and blocks, and judges them by rendered pictures as well as by
 * numbers. RaceLevel resets the world, seeds the generator, loads a level and builds its road;
 * tests then frame it with a camera, capture the screen, and save the picture, compare it with
 * another or match it against a reference. Other tests read the loaded blocks and localization
 * files directly. The climbing and slope tests lay a few blocks by hand and let a real racer run
 * over them under gravity.
 */
#include "tests/race/LevelFixture.h"

#include "engine/core/Random.h"
#include "engine/core/Resources.h"
#include "engine/render/Screen.h"
#include "engine/render/ScreenCapture.h"
#include "engine/render/Texture2D.h"
#include "game/race/BackEnvPool.h"
#include "game/race/BackGroundBuilder.h"
#include "game/race/ColliderFixBound.h"
#include "game/race/TutorArea.h"
#include "game/race/Portal.h"
#include "game/race/SkyBoxMove.h"
#include "game/race/VerticalBlock.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "tests/support/ReferenceImage.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <sstream>
#include <tuple>

namespace {

// The helpers are static and pass everything through arguments and results; what they share is the
// one game world. Those that return a pointer give null on failure and leave the assertion to the
// test, because a fatal assertion cannot be used in a function that returns a value.
class SceneryPicturesTest : public LevelFixture {
protected:
    using Placement = std::tuple<std::string, float, float, float>;

    // Each level's road built from the same seeds, as a race starts it.
    static Level* RaceLevel(int id, std::vector<int> seeds = {3, 1, 4, 1, 5, 9, 2}) {
        // Clears whatever an earlier call built, so one test can load several levels in turn.
        // Level pointers from before this call must not be used afterwards.
        testsupport::ResetGameWorldQuietly();
        engine::Screen::SetResolution(1280, 720);
        // The seeds are set before the level loads and its road is built, since both the blocks
        // and the decorations are drawn from them.
        PseodoRandom::SetSeed(seeds);
        MakeCamera();
        Level* level = LoadLevel(id);
        if (!level) return nullptr;
        GameController::Instance()->gameState = GameController::GameState::GAME_PLAY;
        Frames();
        // The area runs from x -30 to 90, well around the stretch at x 38 that the pictures show.
        // The frame after it lets the new blocks come to life and place their decorations.
        level->roadGenerator->RoadBuild({-30, -10, 120, 20});
        Frames();
        return level;
    }
    static std::vector<Placement> Decorations(Level* level) {
        // Copies names and positions by value, so the list outlives the level it came from. The
        // holder's order is kept, which makes it part of any comparison between two lists.
        std::vector<Placement> out;
        for (engine::Transform* c : level->backEnvPool->Holder()->transform()->children())
            if (c->gameObject()->activeSelf()) {
                const engine::Vector3 p = c->position();
                out.emplace_back(c->name(), p.x, p.y, p.z);
            }
        return out;
    }
    // Road blocks end to end from the origin, as the road generator lays them.
    static void LayRoad(const std::vector<std::string>& names) {
        engine::Vector2 point{0, 0};
        for (const std::string& name : names) {
            engine::GameObject* tmpl = engine::Resources::Load("Enviroment/Blocks/" + name);
            ASSERT_NE(tmpl, nullptr) << name;
            engine::GameObject* block = engine::Instantiate(tmpl);
            point = point + engine::Vector2{0.5f, -0.5f};
            block->transform()->SetPosition({point.x, point.y, 0});
            const engine::Vector3 end = block->transform()->Find("EndAnchor")->localPosition();
            // The next start is snapped to whole units, x toward zero and y downward; for -0.5
            // those give 0 and -1. The half unit added at the top of the loop then centres the
            // block: after the first Flat the point is at x 10, so the second block stands at
            // 10.5.
            point = {static_cast<float>(engine::TruncToInt(point.x + end.x)), std::floor(point.y + end.y)};
        }
    }
    // The racer template's figure, running, driven here.
    static CharAvatar* RealRacer(engine::Vector2 at) {
        CharAvatar* r = GameController::Instance()->LoadAvatar(0);
        if (!r) return nullptr;
        // The racer becomes the local player before its first frame, and is moved and set running
        // after it, so nothing done in that first frame can undo the start position.
        r->isLocalPlayer = true;
        Frames();
        r->transform()->SetPosition({at.x, at.y, 0});
        // The run is started by hand because no race countdown takes place here. Clearing
        // immortalPeriod afterwards lets the racer begin without a spell of immortality.
        r->BeginRunAction();
        r->immortalPeriod = 0.0f;
        return r;
    }
    // Serves the tests that use a bare level and so get no race camera from RaceLevel. The sky
    // colours are written straight into the camera's fields by the parser.
    static engine::Camera* CloseCamera() {
        engine::GameObject* cam = engine::GameObject::Create("Main Camera");
        auto* camera = cam->AddComponent<engine::Camera>();
        camera->fieldOfView = 40;
        camera->farClipPlane = 500;
        engine::Color::TryParseHtml("#3A78D8", camera->skyTopColor);
        engine::Color::TryParseHtml("#FFE2BC", camera->skyBottomColor);
        return camera;
    }
    static void RunFor(float seconds) {
        // Runs whole frames, so it may go over by part of one. The small margin keeps a sum of
        // float steps that ends a hair below the target from costing an extra frame, which would
        // shift the pictures compared with a reference.
        const float until = engine::Time::time() + seconds;
        while (engine::Time::time() < until - 1e-4f) Frames();
    }
    static void Shoot(const std::string& file) {
        engine::Texture2D picture = engine::ScreenCapture::CaptureScreenshotAsTexture();
        EXPECT_TRUE(picture.SavePNG(file));
    }
};

// A stretch of each level as the race camera frames it: decorations over the far background. The
// pictures land in the build folder (tests/race/reference holds the ones checked in).
TEST_F(SceneryPicturesTest, EachLevelsStretchWithDecorationsOverTheFarBackground) {
    const std::pair<int, const char*> levels[] = {{0, "meadow"}, {1, "canyon"}, {2, "glacier"}, {-1, "tutorial"}};
    for (const auto& [id, name] : levels) {
        SCOPED_TRACE(name);
        Level* level = RaceLevel(id);
        ASSERT_NE(level, nullptr);
        ASSERT_NE(level->backEnvPool.get(), nullptr);
        EXPECT_GT(Decorations(level).size(), 12u);
        MainCamera* camera = GameController::Instance()->mainCamera.get();
        camera->SetEnabled(false); // framed by hand
        const float x = 38.0f;
        // The height follows the camera rail at this x, so the framing suits each level's own
        // ground.
        camera->transform()->SetPosition({x, camera->GetCameraRailY(x) + 3.2f, -14.4f});
        Frames(2);
        auto* far = level->GetComponentInChildren<BackGroundBuilder>();
        ASSERT_NE(far, nullptr);
        EXPECT_GE(far->roadChain.size(), 3u);
        Shoot(std::string("scenery_") + name + ".png");
        // Entries is tested before its first element is read, so a clean log does not index an
        // empty list; otherwise the first message is printed with the failure.
        EXPECT_EQ(engine::Log::Count(""), 0) << (engine::Log::Entries().empty() ? "" : engine::Log::Entries()[0].text);
    }
}

// Pixels that changed between two pictures of the same framing, within a box (rows from the bottom).
static int Changed(const engine::Texture2D& a, const engine::Texture2D& b, int x0, int y0, int x1, int y1) {
    int n = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) {
            const engine::Color32 p = a.GetPixel32(x, y), q = b.GetPixel32(x, y);
            // Adds the differences of red, green and blue and counts the pixel when the sum is
            // above 24: 8 + 8 + 8 does not count, 9 + 8 + 8 does. This lets slight shading noise
            // pass. Alpha is ignored, the far edges x1 and y1 are left out, and both pictures must
            // be large enough to hold the box.
            n += std::abs(p.r - q.r) + std::abs(p.g - q.g) + std::abs(p.b - q.b) > 24;
        }
    return n;
}

// The start portal's swirl spins with the game clock, and the sky's panorama turns as the own racer runs;
// both checked against their approved pictures (RUNNER_UPDATE_REFERENCE=1 writes new ones).
TEST_F(SceneryPicturesTest, ThePortalSwirlsAndTheSkyTurnsWithTheRun) {
    // Has to come before RaceLevel, whose first frames in play already lay the far tiles. They use
    // this generator and not the race seeds, so the race seeds alone would not make the reference
    // picture repeatable.
    engine::Random::InitState(engine::Random::kTestSeed); // the far tiles are each phone's own draw
    Level* level = RaceLevel(0);
    ASSERT_NE(level, nullptr);
    GameController::Instance()->SetLevel(level);
    MainCamera* camera = GameController::Instance()->mainCamera.get();
    camera->SetEnabled(false); // framed by hand
    auto* portal = engine::World::Get().FindObjectOfType<Portal>();
    ASSERT_NE(portal, nullptr);
    const engine::Vector3 at = portal->transform()->position();
    // Aiming 2.5 units to the right of the portal moves it left of the centre. For a portal at z
    // 0, 9 units away, one unit is about 110 pixels, so it appears near x 365, inside the box from
    // 280 to 480 watched below.
    camera->transform()->SetPosition({at.x + 2.5f, at.y + 0.6f, -9.0f});
    Frames();
    const engine::Texture2D still = engine::ScreenCapture::CaptureScreenshotAsTexture();
    RunFor(0.5f);
    const engine::Texture2D turned = engine::ScreenCapture::CaptureScreenshotAsTexture();
    EXPECT_GT(Changed(still, turned, 280, 250, 480, 600), 2000) << "the swirl turned";
    // The second box is a control: if the camera or the whole scene had moved, the road would have
    // changed as well, and the first check would prove nothing about the swirl.
    EXPECT_LT(Changed(still, turned, 760, 0, 1280, 250), 50) << "the road stood still";
    testsupport::ExpectMatchesReference(turned, "tests/race/reference/scenery_portal.png", "scenery_portal.png");

    // The sky at the start, then with the own racer 300 units on: turned 30 degrees. The road stays as it
    // is laid (the level's own view would follow the racer).
    level->SetEnabled(false);
    level->playerViewRect = {-1000, -1000, 2000, 2000};
    CharAvatar* me = Runner("Me", {0, 0}, true);
    const float x = 38.0f;
    camera->transform()->SetPosition({x, camera->GetCameraRailY(x) + 3.2f, -14.4f});
    Frames();
    auto* sky = level->GetComponentInChildren<SkyBoxMove>();
    ASSERT_NE(sky, nullptr);
    // The material is tested before its texture is read, so a level without a sky fails here with
    // the message and does not crash.
    ASSERT_TRUE(sky->defaultSkyBox && sky->defaultSkyBox->mainTexture) << "the level's sky has its panorama";
    // Taken after the camera has moved and with the racer still at x 0, so the racer's move is the
    // one thing that differs between the two pictures.
    const engine::Texture2D start = engine::ScreenCapture::CaptureScreenshotAsTexture();
    me->transform()->SetPosition({300, 0, 0});
    Frames();
    // The sky turns a tenth of a degree for each unit the racer has run: 300 × 0.1 = 30.
    EXPECT_FLOAT_EQ(sky->rotation, 30.0f);
    const engine::Texture2D far = engine::ScreenCapture::CaptureScreenshotAsTexture();
    // Rows count from the bottom, so this is the top band of the sky and the next box the lowest
    // 200 rows of road. The rows between them, where sky and scenery meet, are in neither box.
    EXPECT_GT(Changed(start, far, 0, 520, 1280, 720), 5000) << "the clouds moved";
    EXPECT_LT(Changed(start, far, 0, 0, 1280, 200), 50) << "the road did not";
    testsupport::ExpectMatchesReference(far, "tests/race/reference/scenery_sky_turned.png", "scenery_sky_turned.png");
    // Back in the menus the race camera shows a plain sky.
    engine::Object::Destroy(level->gameObject());
    Frames();
    EXPECT_FALSE(camera->GetComponent<engine::Camera>()->skyMaterial);
}

// What the level generator wrote: walls on their layer with their curve, the slope fix on every slope,
// and the tutorial's zones with hint keys both languages know.
TEST_F(SceneryPicturesTest, TheLevelsCarryWallsSlopeFixesAndHintZones) {
    for (const char* mood : {"Meadow", "Canyon", "Glacier", "Tutorial"}) {
        SCOPED_TRACE(mood);
        engine::GameObject* climb = engine::Resources::Load(std::string("Enviroment/Blocks/") + mood + "/ClimbBlock");
        ASSERT_NE(climb, nullptr);
        // The argument true finds the component on inactive children too, so a part that is
        // switched off in the template still counts as present.
        auto* wall = climb->GetComponentInChildren<VerticalBlock>(true);
        ASSERT_NE(wall, nullptr);
        EXPECT_EQ(wall->gameObject()->layer(), engine::LayerMask::NameToLayer("Effectors"));
        // Stops the test if the curve has another length, because the next lines read its second
        // key by index.
        ASSERT_EQ(wall->climbCurve.length(), 2);
        EXPECT_FLOAT_EQ(wall->climbCurve[1].time, 0.35f);
        EXPECT_FLOAT_EQ(wall->climbCurve[1].value, 1.0f);
        EXPECT_FLOAT_EQ(wall->allowedXShift, -0.5f);
        // Meadow's slopes sit directly in the Blocks folder, while the other moods keep theirs in
        // their own: "Up" beside "Canyon/Up". The climbing blocks have a folder for every mood,
        // Meadow included.
        const std::string up = std::string(mood) == "Meadow" ? "Up" : std::string(mood) + "/Up";
        const std::string down = std::string(mood) == "Meadow" ? "Down" : std::string(mood) + "/Down";
        auto* rise = engine::Resources::Load("Enviroment/Blocks/" + up)->GetComponentInChildren<ColliderFixBound>(true);
        auto* fall =
            engine::Resources::Load("Enviroment/Blocks/" + down)->GetComponentInChildren<ColliderFixBound>(true);
        ASSERT_TRUE(rise && fall);
        // Each slope uses exactly one side, the rising one its left and the falling one its right,
        // so a block that had been given both would fail.
        EXPECT_TRUE(rise->isLeftSideUsed && !rise->isRightSideUsed);
        EXPECT_TRUE(fall->isRightSideUsed && !fall->isLeftSideUsed);
    }
    auto read = [](const std::string& name) {
        // Reads from the source tree, so the test does not depend on the folder it is started in.
        // A file that cannot be opened gives an empty text, and the key searches below then fail.
        std::ifstream in(std::string(RUNNER_SOURCE_DIR) + "/content/StreamingAssets/Localization/" + name);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    };
    const std::string english = read("Localization.xml"), russian = read("Localization_Russian.xml");
    int zones = 0;
    for (const char* block : {"Start", "Gap", "HazardBlock", "Up", "Down", "ClimbBlock", "LianaBlock", "ChainBlock",
                              "GemBlock", "Finish"}) {
        engine::GameObject* t = engine::Resources::Load(std::string("Enviroment/Blocks/Tutorial/") + block);
        ASSERT_NE(t, nullptr) << block;
        for (TutorArea* zone : t->GetComponentsInChildren<TutorArea>(true)) {
            ++zones;
            // The line break in front and the " = " behind make the search match a whole key at
            // the start of a line, so a longer key that merely contains this one does not count. A
            // key on the very first line of the file would not be found.
            EXPECT_NE(english.find("\n" + zone->tutorText + " = "), std::string::npos) << zone->tutorText;
            EXPECT_NE(russian.find("\n" + zone->tutorText + " = "), std::string::npos) << zone->tutorText;
        }
    }
    // A total over all the blocks listed. It also keeps the loop from passing with nothing
    // checked, and it has to be changed whenever a zone is added or removed.
    EXPECT_EQ(zones, 10);
}

TEST_F(SceneryPicturesTest, TwoWorldsSeededAlikeShowTheSameDecorations) {
    Level* first = RaceLevel(0);
    ASSERT_NE(first, nullptr);
    // Must be taken before the next RaceLevel call, which tears down the first world; the list
    // holds values and stays usable.
    const std::vector<Placement> a = Decorations(first);
    // Both rows are dressed: by the road and farther back.
    const long farRow = std::count_if(a.begin(), a.end(), [](const Placement& p) { return std::get<3>(p) > 3.0f; });
    EXPECT_GT(farRow, 2);
    EXPECT_GT(static_cast<long>(a.size()) - farRow, 8);
    Level* second = RaceLevel(0);
    ASSERT_NE(second, nullptr);
    // Names, exact positions and order must all agree, with no tolerance, as the same seeds are
    // expected to repeat the same arithmetic.
    EXPECT_EQ(Decorations(second), a);
    // The same level with other seeds has to differ; without this, a road that ignored its seeds
    // would pass the check above.
    Level* other = RaceLevel(0, {8, 6, 7, 5, 3, 0, 9});
    ASSERT_NE(other, nullptr);
    EXPECT_NE(Decorations(other), a);
}

TEST_F(SceneryPicturesTest, ARacerClimbsTheWallAndRunsOnFromItsTop) {
    engine::Screen::SetResolution(960, 540);
    // Set here because the racer is moved by real physics in this test, and the time and height
    // limits below depend on how strongly it is pulled down.
    engine::Physics2D::gravity = {0.0f, -9.81f};
    MakeLevel();
    LayRoad({"Flat", "Meadow/ClimbBlock", "Flat"});
    CharAvatar* r = RealRacer({2, 0.1f});
    ASSERT_NE(r, nullptr);
    engine::Camera* camera = CloseCamera();
    // Block 2 starts at x 10.5 on the ground at 0: its face stands at 15.5 and its top at 3.
    for (int i = 0; i < 300 && !r->isClimb; ++i) Frames();
    ASSERT_TRUE(r->isClimb) << "the wall took the racer";
    RunFor(0.45f);
    const engine::Vector3 p = r->transform()->position();
    EXPECT_TRUE(r->isClimb);
    // While climbing, the racer hangs 0.2 in front of the face at 15.5. The height limits that
    // follow place it partway up, clear of the ground and below the top at 3, so the picture shows
    // the climb itself.
    EXPECT_NEAR(p.x, 15.3f, 0.05f);
    EXPECT_GT(p.y, 0.6f);
    EXPECT_LT(p.y, 3.0f);
    camera->transform()->SetPosition({p.x + 1.5f, 1.9f, -9.0f});
    Frames();
    Shoot("scenery_climb.png");
    RunFor(2.0f);
    const engine::Vector3 q = r->transform()->position();
    EXPECT_FALSE(r->isClimb);
    // 17 is 1.5 beyond the face, so the racer has not just reached the edge but kept running along
    // the top.
    EXPECT_GT(q.x, 17.0f) << "ran on from the top";
    EXPECT_NEAR(q.y, 3.0f, 0.15f);
    EXPECT_EQ(r->characterState, CharAvatar::CharacterState::RUN);
}

TEST_F(SceneryPicturesTest, ARacerRunsUpTheSlopeOnItsEdge) {
    engine::Screen::SetResolution(960, 540);
    engine::Physics2D::gravity = {0.0f, -9.81f};
    MakeLevel();
    LayRoad({"Flat", "Up", "Flat"});
    CharAvatar* r = RealRacer({2, 0.1f});
    ASSERT_NE(r, nullptr);
    engine::Camera* camera = CloseCamera();
    // Block 2's slope runs from (13, 0) to (17.5, 2).
    for (int i = 0; i < 400 && r->transform()->position().x < 15.3f; ++i) {
        Frames();
        const engine::Vector3 p = r->transform()->position();
        // The first and last 0.3 units are left out, since at the two ends the racer's footing
        // passes between slope and flat ground and need not follow the straight line.
        if (p.x > 13.3f && p.x < 17.2f) {
            // The slope rises 2 over a length of 4.5. At x 15.25 that gives 2.25 × 2 / 4.5 = 1,
            // half the full height.
            const float line = (p.x - 13.0f) * 2.0f / 4.5f;
            EXPECT_NEAR(p.y, line, 0.12f) << "at x " << p.x;
        }
    }
    const engine::Vector3 p = r->transform()->position();
    camera->transform()->SetPosition({p.x + 1.5f, p.y + 1.6f, -9.0f});
    Frames();
    Shoot("scenery_slope.png");
    // A racer hopping or sliding up the slope could still stay near the line, so the state is
    // checked as well.
    EXPECT_EQ(r->characterState, CharAvatar::CharacterState::RUN);
}

} // namespace
