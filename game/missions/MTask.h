#pragma once

#include "engine/anim/AnimationCurve.h"
#include "engine/core/Component.h"
#include "engine/core/Enum.h"
#include "engine/core/Vector2.h"
#include "game/missions/MSubTask.h"
#include "game/race/ChallengeEvents.h"

#include <climits>
#include <cstdint>
#include <span>
#include <string>

struct MParameter;

// A task template: the event kind a challenge counts, its texts, the generation level ranges and the
// target curves. Templates live under "Tasks"; every challenge runs on its own instance.
class MTask : public engine::Component {
    ENGINE_CLASS(MTask, engine::Component)

public:
    // The challenge events, as the race reports them. "Set" kinds (totalTrophy, winInRow) carry an absolute
    // value.
    using MParram = ChallengeEvents::Kind;
    static constexpr int kParramCount = 21;
    // A second parameter that no event carries: a task that cannot name its target matches nothing.
    static constexpr int kNoMatch = INT_MIN;

    std::string MParamName; // a label
    MParram mparram = MParram::collectAbility;
    int secondParram = 0;
    std::string message;      // localization key; "{0}" takes the target
    std::string shortMessage; // may be empty
    int forceShowLimmit = -1; // targets up to this show a toast on every counted event
    bool globalOnly = false;  // never a per-round challenge
    bool isGeneric = true;    // in the pool of drawn challenges
    int LevelRangeMin = 0;
    int LevelRangeMax = 0; // 0 or less: no upper bound
    int localLevelRangeMin = 5;
    int localLevelRangeMax = 40;
    engine::Vector2 secParramRange; // drawn second parameter, both ends truncated and included
    MSubTask::SubTaskLevel subTaskLevel = MSubTask::SubTaskLevel::BASE; // a label
    int forcePrice = 0;
    int forcePriceMinLvl = 0;
    engine::AnimationCurve progressCurve;      // generation level -> target
    engine::AnimationCurve progressLocalCurve; // the same for per-round challenges
    int loadID = -1;                           // saved challenges name their task by it
    bool islocilize = false;

    virtual bool IsValid(const MParameter& mparram);
    virtual void BeginRun() {}
    virtual void TaskUpdate() {}
    virtual void Delete() {}
    virtual void GenSecparram();
    virtual void TryToLocalize();
    virtual std::string GetMessage();
    virtual std::string GetShortMessage();
    virtual void SetSecParram(int secondParram);
    virtual int GetSecParram();
    // Gives a template without an id one above the largest among the loaded templates (1 when none).
    virtual void Build(std::span<MTask* const> loaded);

    static void Reflect(engine::ClassBuilder<engine::Component>& b);

protected:
    // The translation of a key (the key itself without a table).
    static std::string Translate(const std::string& key);
};

ENGINE_ENUM_NAMES(MTask::MParram, {MTask::MParram::collectAbility, "collectAbility"},
                  {MTask::MParram::bigSoul, "bigSoul"}, {MTask::MParram::enemySoul, "enemySoul"},
                  {MTask::MParram::gems, "gems"}, {MTask::MParram::collectSoul, "collectSoul"},
                  {MTask::MParram::trophy, "trophy"}, {MTask::MParram::doDies, "doDies"},
                  {MTask::MParram::doKills, "doKills"}, {MTask::MParram::doKillsWith, "doKillsWith"},
                  {MTask::MParram::finishRounds, "finishRounds"}, {MTask::MParram::finishWith, "finishWith"},
                  {MTask::MParram::jumpEnemy, "jumpEnemy"}, {MTask::MParram::jumpAbove, "jumpAbove"},
                  {MTask::MParram::doubleJumps, "doubleJumps"}, {MTask::MParram::jumps, "jumps"},
                  {MTask::MParram::runWithSkinPart, "runWithSkinPart"}, {MTask::MParram::runWAHC, "runWAHC"},
                  {MTask::MParram::totalTrophy, "totalTrophy"}, {MTask::MParram::useAbility, "useAbility"},
                  {MTask::MParram::winRounds, "winRounds"}, {MTask::MParram::winInRow, "winInRow"});
