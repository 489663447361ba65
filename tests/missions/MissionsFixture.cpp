/*
 * Fills the resource store with task templates made in code, so challenge tests need no shipped
 * assets. Both methods go through the fixture's Template helper, which makes a template object,
 * adds the task component, runs the given setup on it and registers it under the tasks path. One
 * makes the named, non-generic tasks of the starting chain, the other a numbered generic pool.
 * They must run before a controller is started, since its first frame builds challenges from what
 * is registered.
 */
#include "tests/missions/MissionsFixture.h"

#include "engine/anim/AnimationCurve.h"
#include "game/missions/MAboveEnemyTask.h"
#include "game/missions/MAboveObstacleTask.h"
#include "game/missions/MEndWithTask.h"
#include "game/missions/MHitEnemyWith.h"
#include "game/missions/MRunWithDifferentHair.h"
#include "game/missions/MRunWithSkinPartTask.h"

void MissionsTest::ChainTemplates() {
    auto plain = [](const char* name, K kind) { Template(name, kind, [](MTask& t) { t.isGeneric = false; }); };
    plain("MakeJumpsTask", K::jumps);
    plain("UseAbilityTask", K::useAbility);
    plain("CollectSoulTask", K::collectSoul);
    Template<MEndWithTask>("FinishWithTask", K::finishWith, [](MEndWithTask& t) {
        t.isGeneric = false;
        t.messPerSecondParram = {"Magnet {0}", "Wings {0}", "Shield {0}", "Speed {0}"};
    });
    plain("FinishRounds", K::finishRounds);
    plain("MakeDoubleJumpsTask", K::doubleJumps);
    Template<MRunWithDifferentHair>("RunWithAnotherHaircut", K::runWAHC, [](MTask& t) { t.isGeneric = false; });
    plain("DoKillsTask", K::doKills);
    plain("CollectAbilityTask", K::collectAbility);
    plain("CollectGemsTask", K::gems);
    Template<MAboveObstacleTask>("JumpAboveObstacleTask", K::jumpAbove, [](MAboveObstacleTask& t) {
        t.isGeneric = false;
        t.messPerSecondParram = {"Obstacles {0}", "Snakes {0}", "Lianas {0}", "Leaves {0}", "Rocks {0}", "Pits {0}"};
    });
    plain("CollectEnemySoulTask", K::enemySoul);
    plain("CollectTrophy", K::trophy);
    Template<MAboveEnemyTask>("JumpAboveEnemyTask", K::jumpEnemy, [](MTask& t) { t.isGeneric = false; });
    plain("WinRounds", K::winRounds);
    plain("DoDiesTask", K::doDies);
    Template<MRunWithSkinPartTask>("MRunWithSkinPartTask", K::runWithSkinPart, [](MTask& t) { t.isGeneric = false; });
    plain("WinRoundsinRow", K::winInRow);
    plain("TotalTrophy", K::totalTrophy);
    Template<MHitEnemyWith>("DoKillsTaskWith", K::doKillsWith, [](MHitEnemyWith& t) {
        t.isGeneric = false;
        t.awailableAbility = {"Gravity Ray"};
        t.messPerSecondParram = {"Ray {0}"};
    });
    plain("CollectBigBoostTask", K::bigSoul);
}

// The intended order relies on comparing names as text, so it holds for up to ten templates:
// "zzG10" would come before "zzG2".
void MissionsTest::GenericTemplates(int count) {
    for (int i = 0; i < count; ++i) {
        std::string name = "G" + std::to_string(i);
        float target = 10.0f * static_cast<float>(i + 1);
        // "zz" sorts the generic pool after the chain's templates, in this order.
        Template(
            name, K::gems,
            [target](MTask& t) {
                // Both keys carry the same value, so the player's level does not change the
                // target. G2 gets 30 over all rounds and 15 within one round.
                t.progressCurve = engine::AnimationCurve({{0, target}, {100, target}});
                t.progressLocalCurve = engine::AnimationCurve({{0, target / 2}, {100, target / 2}});
                t.localLevelRangeMin = 0;
            },
            "zz" + name);
    }
}
