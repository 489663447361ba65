// The generator of MTaskController: star tiers, the per-round draw, the starting chain, the generation
// level, the candidates and the recent positions.
#include "engine/core/Numbers.h"
#include "engine/core/Random.h"
#include "game/foundation/SPlayerPrefs.h"
#include "game/foundation/SmartLogger.h"
#include "game/missions/MTaskController.h"
#include "game/profile/PlayerInfo.h"

#include <algorithm>

// The slot number is what preDefTaskPointer saves, so inserting or reordering rows changes where a
// saved player continues. A template may appear in several rows, and each row gets its own
// challenge. The list has to fill all kChainLength rows: a left-out row would have a null name,
// which MakeGenerationState turns into a std::string.
const MTaskController::ChainEntry MTaskController::kChain[kChainLength] = {
    {"MakeJumpsTask", false, 1, 20, 0},         {"UseAbilityTask", false, 1, 5, 0},
    {"CollectSoulTask", false, 1, 600, 0},      {"FinishWithTask", false, 1, 1, 3},
    {"FinishRounds", false, 1, 3, 0},           {"MakeDoubleJumpsTask", false, 1, 20, 0},
    {"RunWithAnotherHaircut", false, 1, 1, 0},  {"DoKillsTask", false, 1, 10, 0},
    {"CollectAbilityTask", false, 1, 60, 0},    {"CollectGemsTask", false, 1, 3, 0},
    {"FinishRounds", false, 1, 5, 0},           {"CollectSoulTask", true, 1, 320, 0},
    {"JumpAboveObstacleTask", false, 1, 20, 1}, {"CollectEnemySoulTask", false, 1, 10, 0},
    {"CollectSoulTask", false, 1, 1400, 0},     {"CollectAbilityTask", true, 1, 25, 0},
    {"JumpAboveObstacleTask", false, 1, 10, 3}, {"CollectTrophy", false, 1, 20, 0},
    {"JumpAboveEnemyTask", false, 1, 100, 0},   {"WinRounds", false, 2, 5, 0},
    {"CollectSoulTask", false, 1, 2000, 0},     {"DoDiesTask", false, 2, 15, 0},
    {"MRunWithSkinPartTask", false, 2, 1, 33},  {"JumpAboveObstacleTask", false, 1, 20, 2},
    {"WinRoundsinRow", false, 2, 3, 0},         {"FinishWithTask", false, 2, 1, 1},
    {"CollectSoulTask", false, 2, 5000, 0},     {"TotalTrophy", false, 3, 150, 0},
    {"DoKillsTaskWith", false, 2, 10, 0},       {"MakeJumpsTask", false, 2, 500, 0},
    {"CollectBigBoostTask", false, 2, 20, 0},   {"CollectAbilityTask", false, 2, 300, 0},
};

// Needs awailableTasksByName to be filled already, as the chain finds its templates there by name.
void MTaskController::MakeGenerationState() {
    // At least one counter is kept even if maxStarPerChallange is 0 or less, so _buildChallange
    // has a tier to draw.
    starchance.assign(static_cast<size_t>(std::max(maxStarPerChallange, 1)), 0);
    preDefTaskChain.clear();
    for (const ChainEntry& row : kChain) {
        auto it = awailableTasksByName.find(row.name);
        MTask* task = it != awailableTasksByName.end() ? it->second.get() : nullptr;
        if (!task) {
            SmartLogger::LogError(std::string("MTaskController: the starting chain names \"") + row.name +
                                  "\", which no task template has; it is skipped");
            // The empty slot keeps the later rows at the same index as in kChain, which the saved
            // pointer relies on.
            preDefTaskChain.push_back(nullptr);
            continue;
        }
        // Made with generation level 0 and not activated here; NextChainChallange activates the
        // challenge when its turn comes.
        preDefTaskChain.push_back(
            std::make_shared<MChallange>(0, task, nullptr, row.perRound, row.stars, row.target, row.secondParram));
    }
    challangeStack.clear();
    for (int tier = 1; tier <= maxStarPerChallange; ++tier) challangeStack[tier] = {};
}

int MTaskController::StarCost(int level) {
    return PlayerInfo::IsExist() ? PlayerInfo::Instance()->GetlevelStarCost(level) : 3;
}

void MTaskController::BuildChallanges(int level) {
    currentChallanges.clear();
    perRoundCounter = 0;
    levelPrice = StarCost(level);
    std::vector<std::shared_ptr<IMChallange>> built;
    // The batch gathers in a local list while currentChallanges is empty, so the in-use test in
    // _buildChallange does not see its other members. The recent positions are what steers
    // generated ones apart.
    for (int i = 0; i < 3; ++i)
        if (std::shared_ptr<MChallange> c = _buildChallange(level)) built.push_back(c);
    // Moves the batch over in random order, so the chain's order is not the display order.
    while (!built.empty()) {
        int at = engine::Random::Range(0, static_cast<int>(built.size()));
        currentChallanges.push_back(built[static_cast<size_t>(at)]);
        built.erase(built.begin() + at);
    }
    UpdateTaskAllow();
    Serialize();
}

void MTaskController::ReplaceCompletedChallanges() {
    // Completed challenges go first, so that their places count as free and their templates can be
    // drawn again.
    std::erase_if(currentChallanges, [](const std::shared_ptr<IMChallange>& c) { return c->isCompleted(); });
    perRoundCounter = 0;
    int level = PlayerLevel();
    levelPrice = StarCost(level);
    bool built = false;
    while (GetChallangeCount() < minChallanges) {
        std::shared_ptr<MChallange> c = _buildChallange(level);
        // Without a template no further call would succeed, and the loop would never reach
        // minChallanges.
        if (!c) break;
        currentChallanges.push_back(c);
        built = true;
    }
    if (built) {
        Serialize();
        UpdateTaskAllow();
    }
}

void MTaskController::TryToBuildAdditionalChallanges(int level) {
    // levelPrice is what the last _buildChallange left, the level minus the drawn stars. At level
    // 1 with 1 star it is 0, and no extra challenge is made.
    if (levelPrice <= 0) return;
    std::shared_ptr<MChallange> c = _buildChallange(level);
    if (!c) return;
    currentChallanges.push_back(c);
    UpdateTaskAllow();
    Serialize();
}

// With a maximum of 3, levels 5 to 9 give two tiers (7 / 5 + 1 = 2) and levels from 10 on give
// three.
int MTaskController::StarTiers(int level, int maxStar) {
    if (level < 5) return 1;
    return std::max(1, std::min(level / 5 + 1, maxStar));
}

// More stars mean a higher generation level. At level 20 with three tiers, 1 star gives 20 / 3 =
// 6, 2 stars give 20 / 2 = 10 and 3 stars give the full 20. The lower bound of 1 prevents a
// division by zero when the stars exceed the tiers.
int MTaskController::GenerationLevel(int level, int tiers, int stars) { return level / std::max(1, tiers + 1 - stars); }

// From position 1 of 4 with 1, 2 and 0 recent, the walk goes 1, 2, 3 and stays at 3. If all
// candidates are recent, the bounded loop comes full circle and a recent one is used again.
int MTaskController::WalkPastRecent(int p, int candidates, const std::vector<int>& recent) {
    if (candidates <= 0) return 0;
    for (int i = 0; i < candidates; ++i)
        if (std::find(recent.begin(), recent.end(), p) != recent.end()) p = (p + 1) % candidates;
    return p;
}

std::shared_ptr<MChallange> MTaskController::NextChainChallange() {
    while (preDefTaskPointer >= 0 && preDefTaskPointer < kChainLength) {
        size_t slot = static_cast<size_t>(preDefTaskPointer);
        std::shared_ptr<MChallange> c = slot < preDefTaskChain.size() ? preDefTaskChain[slot] : nullptr;
        // The pointer moves on and is saved before the slot is tested, so an entry is handed out
        // once and an empty slot is not visited again.
        ++preDefTaskPointer;
        SPlayerPrefs::SetInt("preDefTaskPointer", preDefTaskPointer);
        if (!c) continue; // its template is missing (logged at set-up)
        c->Activate(taskHolder.get());
        return c;
    }
    return nullptr;
}

// Carries state from call to call in starchance, perRoundCounter, challangeLinearStack and
// levelPrice. The draws come before the chain's early return, so the star and per-round counters
// keep moving while the chain still supplies challenges; a chain challenge keeps its own stars and
// target from its row.
std::shared_ptr<MChallange> MTaskController::_buildChallange(int level) {
    // 1. Star tiers.
    int T = std::min(StarTiers(level, maxStarPerChallange), static_cast<int>(starchance.size()));
    levelPrice = level;

    // 3-4. Stars: a tier that waited long enough may override the first draw.
    int s = engine::Random::Range(1, T + 1);
    // The last tier that passes wins, so a higher tier overrides a lower one. A counter of 1 can
    // draw nothing but 0 and fails; a counter of 3 passes two times in three.
    for (int i = 1; i <= T; ++i)
        if (engine::Random::Range(0, starchance[static_cast<size_t>(i - 1)]) != 0) s = i;
    // The chosen tier starts waiting anew and the others age by one: counters 0, 1, 2 with s = 3
    // become 1, 2, 0.
    for (int i = 1; i <= T; ++i) {
        int& counter = starchance[static_cast<size_t>(i - 1)];
        counter = i == s ? 0 : engine::WrapAdd(counter, 1);
    }
    levelPrice -= s;

    // 6-8. Per round, the drawn template, and the draws made even for chain entries.
    int r = engine::Random::Range(0, perRoundCounter);
    // The growing range makes later challenges of a batch less often per round: with the counter
    // at 1 the draw can give nothing but 0, at 2 it is one in two.
    perRoundCounter = engine::WrapAdd(perRoundCounter, 1);
    bool perRound = r == 0;
    int generic = static_cast<int>(awailableGenericTasks.size());
    int g = engine::Random::Range(0, generic);
    cachedTasks.clear();

    // 9. The starting chain first.
    if (std::shared_ptr<MChallange> chained = NextChainChallange()) return chained;

    // 10. Generation level.
    int c = GenerationLevel(level, T, s);

    // 11. Candidates.
    for (const engine::Ref<MTask>& ref : awailableGenericTasks) {
        MTask* t = ref.get();
        if (!t) continue;
        // A maximum of 0 or less means no upper limit. At generation level 6 a range of 3 to 5
        // fails, while 3 to 0 passes.
        if (t->LevelRangeMin > c || (t->LevelRangeMax > 0 && c > t->LevelRangeMax)) continue;
        // The local range is an extra condition for per-round challenges; globalOnly templates are
        // exempt from it.
        if (perRound && !t->globalOnly &&
            (t->localLevelRangeMin > c || (t->localLevelRangeMax > 0 && c > t->localLevelRangeMax)))
            continue;
        // Templates are compared by identity, and current challenges that are not an MChallange do
        // not block any template.
        bool inUse = std::any_of(currentChallanges.begin(), currentChallanges.end(), [t](const auto& cur) {
            auto* m = dynamic_cast<MChallange*>(cur.get());
            return m && m->instantTaskRef() == t;
        });
        if (!inUse) cachedTasks.push_back(t);
    }

    // 12. No candidate: the fourth generic template (the last when there are fewer, none when empty).
    if (cachedTasks.empty()) {
        if (generic == 0) {
            if (!loggedNoTemplates_)
                SmartLogger::LogError("MTaskController: there is no generic task template; no challenge is made");
            loggedNoTemplates_ = true;
            return nullptr;
        }
        if (generic < 4 && !loggedNoTemplates_) {
            SmartLogger::LogError("MTaskController: fewer than four generic task templates; the last one stands in");
            loggedNoTemplates_ = true;
        }
        cachedTasks.push_back(awailableGenericTasks[static_cast<size_t>(std::min(3, generic - 1))]);
    }

    // 13. The drawn template's position, moved forward past recent positions.
    int n = static_cast<int>(cachedTasks.size());
    // If the drawn template was filtered out, the walk starts from the first candidate.
    int p = 0;
    if (g < generic) {
        MTask* drawn = awailableGenericTasks[static_cast<size_t>(g)].get();
        for (int i = 0; i < n; ++i)
            if (cachedTasks[static_cast<size_t>(i)].get() == drawn) {
                p = i;
                break;
            }
    }
    p = WalkPastRecent(p, n, challangeLinearStack);

    // 14. Remember it.
    challangeLinearStack.push_back(p);
    // Drops the oldest positions beyond challangeStackSize. These are places in the candidate
    // list, not templates, so the same number may mean another template in the next call.
    while (static_cast<int>(challangeLinearStack.size()) > challangeStackSize)
        challangeLinearStack.erase(challangeLinearStack.begin());

    // 15. The challenge.
    auto made = std::make_shared<MChallange>(c, cachedTasks[static_cast<size_t>(p)].get(), nullptr, perRound, s);
    // Unlike a chain row, which brings its own second parameter, a generated challenge has it
    // drawn after activation.
    made->Activate(taskHolder.get());
    made->GenSecParram();
    return made;
}
