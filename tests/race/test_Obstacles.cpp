#include "tests/race/RaceFixture.h"

#include "engine/audio/AudioSystem.h"
#include "engine/audio/NullAudioOutput.h"
#include "engine/physics/CircleCollider2D.h"
#include "game/foundation/SoundController.h"
#include "game/race/FallDownArea.h"
#include "game/race/FallDownAreaResArray.h"
#include "game/race/MainFallDown.h"
#include "game/race/ObstacleHit.h"
#include "game/race/Obstacles.h"
#include "game/race/ObstaclesMonster.h"
#include "game/race/ObstaclesVertical.h"

#include <cmath>

namespace {

using State = CharAvatar::CharacterState;
using Death = CharAvatar::DeathType;

class ObstaclesTest : public RaceFixture {
protected:
    // A spike row: a plain obstacle touched through a trigger child.
    static Obstacles* Spikes(engine::Vector2 at, const std::string& name = "Spikes") {
        auto* o = Object("Spikes", {at.x, at.y, 0})->AddComponent<Obstacles>();
        o->obstacleName = name;
        o->useHitSound = false;
        auto* hit = Object("Hit", {at.x, at.y, 0}, o->transform())->AddComponent<ObstacleHit>();
        hit->obstacle = o;
        auto* box = hit->gameObject()->AddComponent<engine::BoxCollider2D>();
        box->SetSize({2, 0.6f});
        box->SetIsTrigger(true);
        return o;
    }
    template <class A = FallDownArea> static A* Area(engine::Vector2 at, engine::Vector3 respawn) {
        engine::GameObject* go = Object("Pit", {at.x, at.y, 0});
        auto* area = go->AddComponent<A>();
        area->respawnPoint = Object("Respawn", respawn, go->transform())->transform();
        return area;
    }
};

TEST_F(ObstaclesTest, AnObstacleIsPresentWhenItsNoiseAtSeedPlusTruncatedXPassesTheChance) {
    auto* o = Object("Saw", {-3.7f, 0, 0})->AddComponent<Obstacles>();
    double at97 = PseodoRandom::NoiseX01(97, PseodoRandom::SeedID::SEED_OBSTACLE);
    double at96 = PseodoRandom::NoiseX01(96, PseodoRandom::SeedID::SEED_OBSTACLE);
    double at100 = PseodoRandom::NoiseX01(100, PseodoRandom::SeedID::SEED_OBSTACLE);
    // A chance between the right input's noise and each wrong one tells them apart.
    for (double wrong : {at96, at100}) {
        o->spawnChance = static_cast<float>((at97 + wrong) / 2);
        o->Spawn(100);
        EXPECT_EQ(o->gameObject()->activeSelf(), at97 <= o->spawnChance);
        EXPECT_NE(o->gameObject()->activeSelf(), wrong <= o->spawnChance);
    }
}

TEST_F(ObstaclesTest, AnObstacleKillsOnlyRacersDrivenOnThisClient) {
    Obstacles* spikes = Spikes({0, 0});
    CharAvatar* local = Racer("Local", {0, 0.5f}, true, false, 1);
    CharAvatar* bot = Racer("Bot", {0, 0.5f}, false, true, 1000001);
    CharAvatar* remote = Racer("Remote", {0, 0.5f}, false, false, 2);
    Frames(4); // every racer's collider meets the spikes' trigger in the physics step
    EXPECT_EQ(local->characterState, State::DIE);
    EXPECT_EQ(local->lastDeathType, Death::JUMP_DEATH);
    EXPECT_EQ(bot->characterState, State::DIE);
    EXPECT_EQ(remote->characterState, State::RUN); // its own client decides, and sends the death
    EXPECT_EQ(local->charStatistic.deathByAbilities.at("Spikes"), 1);
    EXPECT_TRUE(remote->charStatistic.deathByAbilities.empty());

    // Something that is not a racer's collider is ignored.
    engine::GameObject* rock = Object("Rock", {0, 0.5f, 0});
    rock->AddComponent<engine::Rigidbody2D>()->SetBodyType(engine::RigidbodyType2D::Kinematic);
    rock->AddComponent<engine::CircleCollider2D>();
    Frames(4);
    EXPECT_FALSE(engine::Log::Contains("exception"));

    // Refused deaths change nothing: a hit while dead, resurrecting or idle.
    local->isResurecting = true;
    local->characterState = State::RUN;
    spikes->TryToHitObstacle(ColliderOf(local));
    EXPECT_EQ(local->characterState, State::RUN);
    EXPECT_EQ(local->charStatistic.deathByAbilities.at("Spikes"), 1);
}

TEST_F(ObstaclesTest, TheLocalRacersHitPlaysTheObstaclesSoundThroughTheEffectsGroup) {
    engine::NullAudioOutput& out = engine::AudioSystem::Get().UseNullOutput();
    SoundController* sound = SoundController::Instance(); // the game's own sound set
    ASSERT_NE(sound, nullptr);
    auto* saw = Object("Saw", {0, 0, 0})->AddComponent<ObstaclesMonster>();
    saw->obstacleName = "Saw";
    CharAvatar* local = Racer("Local", {0, 0}, true);
    saw->TryToHitObstacle(ColliderOf(local));
    ASSERT_TRUE(saw->audioSource);
    EXPECT_EQ(saw->audioSource->outputAudioMixerGroup, sound->soundGroup);
    Frames();
    EXPECT_FALSE(out.PlayedClip("hit_saw").empty());
    EXPECT_EQ(local->charStatistic.deathByAbilities.at("Saw"), 1);
}

TEST_F(ObstaclesTest, AFallAreaKillsByFallingAndHandsOutItsRespawnPoint) {
    auto* pit = Area({10, -6}, {14, 2, 0});
    CharAvatar* racer = Racer("Racer", {10, -6}, true, false, 3);
    pit->HitObstacle(racer);
    EXPECT_EQ(racer->characterState, State::DIE);
    EXPECT_EQ(racer->lastDeathType, Death::FALL_DEATH);
    EXPECT_EQ(racer->lastFallDownArea.get(), pit);
    EXPECT_EQ(racer->syncRespawnPos, (engine::Vector3{14, 2, 0}));
    // A nameless area with the default death type counts its kills as "JUMP_DEATH".
    EXPECT_EQ(racer->charStatistic.deathByAbilities.at("JUMP_DEATH"), 1);

    // Touches while the racer is already falling do nothing, here or in another area.
    auto* other = Area({20, -6}, {24, 2, 0});
    pit->HitObstacle(racer);
    other->HitObstacle(racer);
    EXPECT_EQ(racer->lastFallDownArea.get(), pit);
    EXPECT_EQ(racer->charStatistic.deathByAbilities.at("JUMP_DEATH"), 1);

    // A refused fall (an idle racer) leaves no fall area, but the cause was named before asking.
    CharAvatar* idle = Racer("Idle", {10, -6}, true);
    idle->characterState = State::IDLE;
    other->HitObstacle(idle);
    EXPECT_FALSE(idle->lastFallDownArea);
    EXPECT_EQ(idle->characterState, State::IDLE);
    EXPECT_EQ(idle->syncRespawnPos, engine::Vector3{});

    // Another client's racer is left to that client.
    CharAvatar* remote = Racer("Remote", {10, -6}, false);
    pit->HitObstacle(remote);
    EXPECT_EQ(remote->characterState, State::RUN);
}

TEST_F(ObstaclesTest, AFallAreaWithARowOfPointsHandsOutSuccessivePointsPerRacer) {
    auto* pit = Area<FallDownAreaResArray>({0, -6}, {50, 1, 0});
    for (float x : {10.0f, 20.0f}) pit->respawnPointArray.emplace_back(Object("Point", {x, 1, 0})->transform());
    CharAvatar* a = Racer("A", {0, -6}, true, false, 1);
    CharAvatar* b = Racer("B", {0, -6}, false, true, 1000001);
    auto dieAndComeBack = [&](CharAvatar* r) {
        pit->HitObstacle(r);
        engine::Vector3 at = r->syncRespawnPos;
        r->SetLastFallDownArea(nullptr); // resurrection clears the fall area
        r->characterState = State::RUN;
        return at.x;
    };
    EXPECT_FLOAT_EQ(dieAndComeBack(a), 10);
    EXPECT_FLOAT_EQ(dieAndComeBack(a), 20);
    EXPECT_FLOAT_EQ(dieAndComeBack(b), 10); // counted per racer
    EXPECT_FLOAT_EQ(dieAndComeBack(a), 50); // past the row: the plain respawn point
    EXPECT_EQ(pit->arr.at(1), 3);

    // A refused death does not count, and re-enabling the area (a reused block) starts afresh.
    a->characterState = State::FINISH;
    pit->HitObstacle(a);
    EXPECT_EQ(pit->arr.at(1), 3);
    pit->gameObject()->SetActive(false);
    pit->gameObject()->SetActive(true);
    EXPECT_TRUE(pit->arr.empty());
    EXPECT_FLOAT_EQ(pit->GetRespawn(1).x, 10);
}

TEST_F(ObstaclesTest, AWallKillsWithItsTypeAndSendsTheRacerToItsFallAreasPoint) {
    auto* pit = Area({0, -6}, {-3, 2, 0});
    auto* wall = Object("Wall", {0, 0, 0}, pit->transform())->AddComponent<ObstaclesVertical>();
    wall->_deathType = Death::WALL_DEATH;
    wall->obstacleName = "Wall";
    EXPECT_EQ(wall->fallDownArea.get(), pit); // taken from the parent

    CharAvatar* racer = Racer("Racer", {0, 0}, true);
    wall->HitObstacle(racer);
    EXPECT_EQ(racer->characterState, State::DIE);
    EXPECT_EQ(racer->lastDeathType, Death::WALL_DEATH);
    EXPECT_EQ(racer->lastFallDownArea.get(), pit);
    EXPECT_EQ(racer->syncRespawnPos, (engine::Vector3{-3, 2, 0}));
    EXPECT_EQ(racer->charStatistic.deathByAbilities.at("Wall"), 1);
    wall->HitObstacle(racer); // already has a fall area
    EXPECT_EQ(racer->charStatistic.deathByAbilities.at("Wall"), 1);

    // A wall on its own announces the zero point.
    auto* bare = Object("Bare", {0, 0, 0})->AddComponent<ObstaclesVertical>();
    CharAvatar* other = Racer("Other", {0, 0}, true);
    other->syncRespawnPos = {9, 9, 9};
    bare->HitObstacle(other);
    EXPECT_EQ(other->characterState, State::DIE);
    EXPECT_EQ(other->syncRespawnPos, engine::Vector3{});
}

TEST_F(ObstaclesTest, TheMainFallAreaCatchesOnlyRacersWithoutAFallArea) {
    auto* main = Area<MainFallDown>({0, -40}, {0, 3, 0});
    auto* pit = Area({0, -6}, {7, 3, 0});
    CharAvatar* racer = Racer("Racer", {0, -6}, true);
    pit->HitObstacle(racer);
    main->HitObstacle(racer);
    EXPECT_EQ(racer->lastFallDownArea.get(), pit);
    CharAvatar* fresh = Racer("Fresh", {0, -40}, true);
    main->HitObstacle(fresh);
    EXPECT_EQ(fresh->lastFallDownArea.get(), main);
    EXPECT_EQ(fresh->syncRespawnPos, (engine::Vector3{0, 3, 0}));
}

} // namespace
