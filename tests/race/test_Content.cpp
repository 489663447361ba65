/*
 * Checks the shipped road content: that its templates load, that equal random seeds give equal
 * roads, and that rendered blocks show grass and hazards. LayRoad chains blocks end to end and
 * spawns their road objects, and Signature turns the outcome into one string by which two runs are
 * compared. The random generator is shared state, so the seeds are set before MakeLevel and
 * LayRoad, and the world is reset before each road that is compared.
 */
#include "tests/race/RaceFixture.h"

#include "engine/core/Instantiate.h"
#include "engine/core/Resources.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Screen.h"
#include "engine/render/ScreenCapture.h"
#include "engine/render/Texture2D.h"
#include "game/race/EnvPoolHolder.h"
#include "game/race/FallDownAreaResArray.h"
#include "game/race/Obstacles.h"
#include "game/race/RailCamera.h"

#include <cmath>
#include <sstream>

namespace {

const char* kBlocks = "Enviroment/Blocks/";

// The shipped road blocks, laid as the road generator lays them: each at its block point plus half a
// unit right and down, its direct road objects spawned with trunc(point x) + their index.
class ContentTest : public RaceFixture {
protected:
    // point carries the joint from block to block. With an EndAnchor at (9.5, 0.5), the first
    // block sits at (0.5, -0.5), its objects count from 0, and the next joint is (10, 0). A name
    // that fails to load is reported and skipped without moving the joint, so the result can be
    // shorter than names.
    std::vector<engine::GameObject*> LayRoad(const std::vector<std::string>& names) {
        std::vector<engine::GameObject*> laid;
        engine::Vector2 point{0, 0};
        for (const std::string& name : names) {
            engine::GameObject* tmpl = engine::Resources::Load(kBlocks + name);
            if (!tmpl) {
                ADD_FAILURE() << "no block " << name;
                continue;
            }
            engine::GameObject* block = engine::Instantiate(tmpl);
            point = point + engine::Vector2{0.5f, -0.5f};
            block->transform()->SetPosition({point.x, point.y, 0});
            int base = engine::TruncToInt(point.x);
            int i = 0;
            // i advances only for children that carry an EnvObject, so plain scenery between them
            // does not shift the spawn numbers.
            for (engine::Transform* child : block->transform()->children())
                if (auto* env = child->gameObject()->GetComponent<EnvObject>()) env->Spawn(base + i++);
            engine::Vector3 end = block->transform()->Find("EndAnchor")->localPosition();
            point = {static_cast<float>(engine::TruncToInt(point.x + end.x)), std::floor(point.y + end.y)};
            laid.push_back(block);
        }
        return laid;
    }
    // What is on the road: every road object's presence, and the pooled copies placed.
    static std::string Signature(const std::vector<engine::GameObject*>& blocks) {
        std::ostringstream out;
        // Inactive children are included, since an object that stayed away must still appear,
        // marked with a minus.
        for (engine::GameObject* b : blocks)
            for (EnvObject* e : b->GetComponentsInChildren<EnvObject>(true))
                out << e->name() << (e->gameObject()->activeInHierarchy() ? "+" : "-") << " ";
        for (engine::Transform* t : EnvPoolHolder::Instance()->envHolder->transform()->children())
            if (t->gameObject()->activeSelf())
                out << t->gameObject()->name() << "@" << t->position().x << "," << t->position().y << " ";
        return out.str();
    }
    static std::vector<std::string> Row() {
        std::vector<std::string> row;
        const char* mix[] = {"Flat", "Gap", "HazardBlock", "ChainBlock", "Up", "WallBlock", "Down", "LianaBlock"};
        // Five shares no factor with eight, so eight indices in a row take each name once: 0, 5,
        // 2, 7, 4, 1, 6, 3. Adding i / 8 starts the next eight one name later, at Gap, and the 40
        // blocks hold each name five times.
        for (int i = 0; i < 40; ++i) row.push_back(mix[(i * 5 + i / 8) % 8]);
        return row;
    }
    std::string RaceWithSeeds(std::vector<int32_t> seeds) {
        testsupport::ResetGameWorldQuietly();
        PseodoRandom::SetSeed(std::move(seeds));
        MakeLevel();
        return Signature(LayRoad(Row()));
    }
};

TEST_F(ContentTest, EveryRoadTemplateLoadsCleanly) {
    std::vector<engine::GameObject*> all = engine::Resources::LoadAll("Enviroment/");
    EXPECT_GE(all.size(), 20u);
    EXPECT_EQ(engine::Log::Count(""), 0) << (engine::Log::Entries().empty() ? "" : engine::Log::Entries()[0].text);
    // Obstacle names pick their hit sounds: each one names a list of the sound set.
    for (const char* name : {"Spikes", "Saw", "Monster"}) {
        auto* o = engine::Resources::Load<Obstacles>(std::string("Enviroment/EnviromentHolder/") + name);
        ASSERT_NE(o, nullptr) << name;
        EXPECT_EQ(o->obstacleName, name);
    }
    for (engine::GameObject* b : engine::Resources::LoadAll(kBlocks)) {
        EXPECT_NE(b->GetComponentInChildren<RailCamera>(true), nullptr) << b->name();
        // LayRoad relies on every block having an EndAnchor child, and this is where that is
        // checked.
        EXPECT_NE(b->transform()->Find("EndAnchor"), nullptr) << b->name();
    }
    auto* pit =
        engine::Resources::Load(std::string(kBlocks) + "Gap")->GetComponentInChildren<FallDownAreaResArray>(true);
    ASSERT_NE(pit, nullptr);
    EXPECT_EQ(pit->respawnPointArray.size(), 2u);
}

TEST_F(ContentTest, TwoWorldsWithTheSameSeedsPlaceTheSameObjects) {
    std::string a = RaceWithSeeds({11, 22, 33, 44, 55, 66, 77});
    // The repeat runs after a road has already been laid, so it also shows that the reset leaves
    // nothing behind that changes this road.
    std::string again = RaceWithSeeds({11, 22, 33, 44, 55, 66, 77});
    std::string other = RaceWithSeeds({12, 21, 34, 43, 56, 65, 78});
    EXPECT_EQ(a, again);
    EXPECT_NE(a, other);
    EXPECT_NE(a.find('-'), std::string::npos) << "some objects stay away";
    EXPECT_NE(a.find("(Clone)@"), std::string::npos) << "chains and spawners place pooled copies";
    EXPECT_EQ(engine::Log::Count(""), 0);
}

TEST_F(ContentTest, PicturesOfTheBlocksSideBySide) {
    engine::Screen::SetResolution(1280, 720);
    PseodoRandom::SetSeed({3, 1, 4, 1, 5, 9, 2});
    MakeLevel();
    engine::GameObject* cam = Object("Main Camera", {0, 0, 0});
    auto* camera = cam->AddComponent<engine::Camera>();
    camera->fieldOfView = 40;
    camera->farClipPlane = 500;
    // Neither end of the sky passes the pixel tests below: the top is (58, 120, 216), the bottom
    // (255, 226, 188), and both tests want blue under 110. New sky colours must stay outside them
    // too, or sky would count as grass or hazard.
    engine::Color::TryParseHtml("#3A78D8", camera->skyTopColor);
    engine::Color::TryParseHtml("#FFE2BC", camera->skyBottomColor);
    LayRoad({"Up", "Gap", "HazardBlock", "WallBlock", "ChainBlock", "LianaBlock"});
    Frames();
    // Three blocks a picture, in the build folder to look at.
    int warm = 0;
    for (int shot = 0; shot < 2; ++shot) {
        cam->transform()->SetPosition({15.0f + 30.0f * shot, 3.0f, -27.0f});
        engine::Texture2D picture = engine::ScreenCapture::CaptureScreenshotAsTexture();
        EXPECT_TRUE(picture.SavePNG("race_blocks_" + std::to_string(shot + 1) + ".png"));
        // lit restarts with each picture, so both must show grass, while warm adds up over the two
        // because hazards in one view are enough.
        int lit = 0;
        for (int y = 0; y < picture.height(); y += 4)
            for (int x = 0; x < picture.width(); x += 4) {
                engine::Color32 p = picture.GetPixel32(x, y);
                lit += p.g > 150 && p.r < 140 && p.b < 110;
                warm += p.r > 200 && p.g < 140 && p.b < 90;
            }
        EXPECT_GT(lit, 50) << "grass tops show";
    }
    EXPECT_GT(warm, 5) << "hazards show in warning colours";
}

} // namespace
