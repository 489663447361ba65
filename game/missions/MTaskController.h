#pragma once

#include "engine/core/DateTime.h"
#include "engine/core/Dictionary.h"
#include "engine/core/Object.h"
#include "engine/core/Transform.h"
#include "game/foundation/Singleton.h"
#include "game/missions/IMChallange.h"
#include "game/missions/MChallange.h"
#include "game/missions/MReward.h"
#include "game/missions/MSubTask.h"
#include "game/missions/MTask.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

struct MParameter;

// The challenge system's manager: the task templates, the three current challenges in display order, the
// race's events to the challenges valid under the sub factors, the race hooks, saving, the per-frame
// clean-up, the generator with its starting chain, and the level rewards.
class MTaskController : public Singleton<MTaskController> {
    ENGINE_CLASS(MTaskController, Singleton<MTaskController>)

public:
    static constexpr const char* kTasksPath = "Tasks";
    static constexpr const char* kSubTasksPath = "SubTasks";
    static constexpr const char* kHolderName = "TaskHolder";
    static constexpr int kChainLength = 32;
    // More saved challenges or recent positions than this are no state the game writes.
    static constexpr int kMaxSaved = 64;

    // One row of the starting chain.
    struct ChainEntry {
        const char* name;
        bool perRound;
        int stars;
        int target;
        int secondParram;
    };
    static const ChainEntry kChain[kChainLength];

    // ---- templates ----
    std::vector<engine::Ref<MTask>> awailableTasks;        // load order
    std::vector<engine::Ref<MSubTask>> awailableSubTasks;  // load order
    std::vector<engine::Ref<MTask>> awailableGenericTasks; // those with isGeneric, load order
    std::map<std::string, engine::Ref<MTask>> awailableTasksByName;

    // ---- current state ----
    std::vector<std::shared_ptr<IMChallange>> currentChallanges;
    std::vector<std::shared_ptr<IMChallange>> challangeValidBySubs;
    engine::Dictionary<std::string, float> subFactors;
    engine::Ref<engine::Transform> taskHolder;
    std::map<int, std::vector<int>> challangeStack; // not read

    // ---- generation ----
    int maxStarPerChallange = 3;
    int minChallanges = 3;
    int challangeStackSize = 3;
    int perRoundCounter = 0;
    std::vector<int> starchance;
    std::vector<int> challangeLinearStack; // recent positions in the candidate list
    std::vector<engine::Ref<MTask>> cachedTasks;
    // Slot by slot the chain's rows; a slot whose template is missing stays empty and is passed over.
    std::vector<std::shared_ptr<MChallange>> preDefTaskChain;
    int preDefTaskPointer = 0;
    int levelPrice = 3;

    // ---- daily reward and video wait (MTaskControllerDaily.cpp) ----
    enum class DaylyRewardType : int32_t { SOULS = 0, GEMS, SKIN, HAT, BODY, LEGS, CHARACTER, STARS, TROPHY };
    struct DaylyReward {
        DaylyRewardType drt = DaylyRewardType::SOULS;
        int value = 0;
    };
    std::vector<DaylyReward> daylyRewards;
    IntEnc rewardsTotal = 0; // the day to claim next, 0..6; -1 before the chain's first start
    engine::DateTime nextUtcDailyTime;
    engine::TimeSpan daylyDay = std::chrono::hours(16);
    engine::TimeSpan waitDay = std::chrono::hours(24);
    std::vector<engine::TimeSpan> lastRewardCheme;
    int waitLevel = 0;
    engine::DateTime lastRewardTime; // device local time
    engine::TimeSpan rewardTimeRefill = std::chrono::hours(3);

    int RewardsTotal() const { return rewardsTotal.GetValue(); }
    void TryToShowDaily();
    void BreakDayChain();
    // Claims the day; no credit and no save (the caller credits and saves the profile).
    bool CollectDaylyReward(int day);
    void AddWaitLevel();
    engine::TimeSpan RewardTreshold() const;
    // The time since the last rewarded video; a gap past rewardTimeRefill restarts the pace.
    engine::TimeSpan TimeLeft();
    // The server clock now (ServerTiming).
    static engine::DateTime ServerNow();

    // ---- rewards ----
    using Rewards = std::shared_ptr<const std::vector<MReward>>;
    std::map<int, Rewards> predefineRewards;

    void Awake() override;
    void AfterInitInstance() override;
    void OnDestroyEnd() override;
    void Start() override;
    void Update() override;

    // ---- events (nothing without a controller) ----
    static void AddMData(const MParameter& p);
    static void SetData(const MParameter& p);
    static void ClearMData(const MParameter& p);
    static void AddMSubFactor(const std::string& subFactorName, float subFactor);
    static void RemoveMSubFactor(const std::string& subFactorName);
    float GetSubFactor(const std::string& subFactorName, bool& isExist) const;

    // ---- race hooks ----
    void BeginRace();
    void OnEndRound();
    void UpdateChallangeMenuState();

    // ---- saving ----
    void Serialize();
    void Deserialize();
    void UpdateTaskAllow();

    // ---- queries ----
    int GetChallangeCount() const { return static_cast<int>(currentChallanges.size()); }
    IMChallange* GetChallange(int id) const;
    int GetChallangeID(const IMChallange* challange) const;
    bool IsChallangeExist(const IMChallange* c) const { return GetChallangeID(c) >= 0; }
    std::string GetRndChallangeMess();
    // The position of a challenge among the current ones of the running controller, -1 without one.
    static int ChallangeIDOf(const IMChallange* challange);
    // The player's level, 1 without a profile.
    static int PlayerLevel();

    // ---- templates ----
    void AttachTaskSubTask(MChallange& mChallange, int loadTaskID, int loadSubTaskID);
    int GetMaxTaskLoadID() const;
    int GetMaxSubTaskLoadID() const;

    // ---- generation ----
    void BuildChallanges(int level);
    void ReplaceCompletedChallanges();
    void TryToBuildAdditionalChallanges(int level);

    // The generator's pieces: star tiers for a level (1 below level 5), the generation level of an s-star
    // challenge, and the walk of a drawn position past the recent ones, cyclically over the candidates.
    static int StarTiers(int level, int maxStarPerChallange);
    static int GenerationLevel(int level, int tiers, int stars);
    static int WalkPastRecent(int p, int candidates, const std::vector<int>& recent);

    // ---- rewards ----
    Rewards GetRewards(int rewardLevel);

    static void Reflect(engine::ClassBuilder<engine::Component>& b);

private:
    void LoadTemplates();
    void FillDailyTable();
    void SaveDaily();
    void LoadDaily();
    void SaveWait();
    // now + span, or now with a logged error when the date would overflow.
    static engine::DateTime AddOrLog(engine::DateTime now, engine::TimeSpan span);
    void MakeGenerationState();
    void SetHooks();
    std::shared_ptr<MChallange> _buildChallange(int level);
    // The next chain challenge, or none once the chain is used up.
    std::shared_ptr<MChallange> NextChainChallange();
    static int StarCost(int level);

    bool loggedNoTemplates_ = false;
};
