#include "tests/race/LevelFixture.h"

#include "engine/render/Screen.h"
#include "engine/render/ScreenCapture.h"
#include "engine/render/Texture2D.h"
#include "game/race/LevelSky.h"
#include "game/race/RailCoin.h"
#include "game/race/RoadBlock.h"

namespace {

class LevelPicturesTest : public LevelFixture {};

// Each level's road ahead of the start line and its finish block, as the race camera frames them; the
// pictures land in the build folder (tests/race/reference holds the ones checked in).
TEST_F(LevelPicturesTest, EachLevelsStartAndFinish) {
    const char* names[] = {"meadow", "canyon", "glacier"};
    std::vector<engine::Color32> skies;
    for (int id = 0; id < 3; ++id) {
        SCOPED_TRACE(names[id]);
        testsupport::ResetGameWorldQuietly();
        engine::Screen::SetResolution(1280, 720);
        PseodoRandom::SetSeed({3, 1, 4, 1, 5, 9, 2});
        MainCamera* camera = MakeCamera();
        Level* level = LoadLevel(id);
        ASSERT_NE(level, nullptr);
        Frames();
        RoadGenerator* road = level->roadGenerator.get();
        road->RoadBuild({-30, -10, 90, 20});
        Frames();
        camera->SetEnabled(false); // framed by hand below
        // A little farther back than while racing, to take in the start line and two blocks, or the
        // finish line and the podiums.
        auto shoot = [&](float x, float z, const std::string& file) {
            camera->transform()->SetPosition({x, camera->GetCameraRailY(x) + 2.5f, z});
            Frames();
            engine::Texture2D picture = engine::ScreenCapture::CaptureScreenshotAsTexture();
            EXPECT_TRUE(picture.SavePNG(file));
            return picture;
        };
        engine::Texture2D start = shoot(12.0f, -22.0f, std::string("level_") + names[id] + "_start.png");
        skies.push_back(start.GetPixel32(640, 719));
        road->BuildFinish();
        Frames();
        const float clamp = FinishOf(level)->cameraClampPos->position().x;
        engine::Texture2D finish = shoot(clamp - 12.0f, -24.0f, std::string("level_") + names[id] + "_finish.png");
        // The podiums' gold top shows.
        int gold = 0;
        for (int y = 0; y < finish.height(); y += 3)
            for (int x = 0; x < finish.width(); x += 3) {
                engine::Color32 p = finish.GetPixel32(x, y);
                gold += p.r > 230 && p.g > 180 && p.g < 215 && p.b < 80;
            }
        EXPECT_GT(gold, 20);
        EXPECT_EQ(engine::Log::Count(""), 0) << (engine::Log::Entries().empty() ? "" : engine::Log::Entries()[0].text);
    }
    // Three skies a player tells apart.
    ASSERT_EQ(skies.size(), 3u);
    for (int i = 0; i < 3; ++i)
        for (int j = i + 1; j < 3; ++j)
            EXPECT_GT(std::abs(skies[i].r - skies[j].r) + std::abs(skies[i].g - skies[j].g) +
                          std::abs(skies[i].b - skies[j].b),
                      60);
}

// A stretch of the meadow with its coin rails laid, a treasure of bigger souls and the race's gem, a few
// frames into their spin.
TEST_F(LevelPicturesTest, CoinsAndTheGemOnTheRoad) {
    engine::Screen::SetResolution(1280, 720);
    PseodoRandom::SetSeed({3, 1, 4, 1, 5, 9, 2});
    MainCamera* camera = MakeCamera();
    Level* level = LoadLevel(0);
    ASSERT_NE(level, nullptr);
    GameController::Instance()->gameState = GameController::GameState::GAME_PLAY;
    Frames();
    camera->SetEnabled(false);
    // Every rail lays its coins for the picture; the blocks follow each other as the road lays them.
    for (RailCoin* rail : engine::World::Get().FindObjectsOfType<RailCoin>(true)) rail->spawnChance = 1.0f;
    RoadGenerator* road = level->roadGenerator.get();
    engine::Vector2 point = road->blockPointPos;
    float gemX = 0.0f;
    for (const char* path : {"Enviroment/Blocks/Up", "Enviroment/Blocks/Meadow/GemBlock", "Enviroment/Blocks/Flat"}) {
        auto* prefab = engine::Resources::Load<RoadBlock>(path);
        ASSERT_NE(prefab, nullptr) << path;
        if (!road->roadPool.GetPoolByPrefab(prefab)) road->roadPool.AddPool(prefab, road->roadPoolHolder.get(), 2);
        for (RailCoin* rail : engine::World::Get().FindObjectsOfType<RailCoin>(true)) rail->spawnChance = 1.0f;
        RoadBlock* block = road->GetRoadFromRoadPool(prefab, point);
        ASSERT_NE(block, nullptr) << path;
        if (std::string(path).find("Gem") != std::string::npos) gemX = block->transform()->position().x + 4.5f;
    }
    Frames(20);
    camera->transform()->SetPosition({gemX, camera->GetCameraRailY(gemX) + 2.5f, -15.0f});
    Frames();
    engine::Texture2D picture = engine::ScreenCapture::CaptureScreenshotAsTexture();
    EXPECT_TRUE(picture.SavePNG("coins_on_the_road.png"));
    int gold = 0, violet = 0;
    for (int y = 0; y < picture.height(); y += 2)
        for (int x = 0; x < picture.width(); x += 2) {
            engine::Color32 p = picture.GetPixel32(x, y);
            gold += p.r > 230 && p.g > 150 && p.b < 120;
            violet += p.r > 110 && p.r < 200 && p.g < 110 && p.b > 200;
        }
    EXPECT_GT(gold, 200) << "the coins";
    EXPECT_GT(violet, 20) << "the gem";
}

} // namespace
