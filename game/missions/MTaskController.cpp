/*
 * Runs the player's challenges: loads the templates, keeps the current list, routes race events to
 * it and saves it. The templates must be loaded before Start restores the saved challenges, which
 * find their templates by id. Events reach only challangeValidBySubs, the part of
 * currentChallanges whose sub condition passes at the moment; UpdateTaskAllow rebuilds it and has
 * to follow a change to the list or to subFactors. Race, profile and ads code reach the controller
 * through function hooks, which are taken back when it is destroyed.
 */
#include "game/missions/MTaskController.h"

#include "engine/core/GameObject.h"
#include "engine/core/Numbers.h"
#include "engine/core/Random.h"
#include "engine/core/Reflect.h"
#include "engine/core/Resources.h"
#include "engine/prefs/PlayerPrefs.h"
#include "game/ads/AdsHooks.h"
#include "game/foundation/LocalizationController.h"
#include "game/foundation/SPlayerPrefs.h"
#include "game/foundation/SmartLogger.h"
#include "game/missions/ChallengeScreens.h"
#include "game/missions/MParameter.h"
#include "game/missions/PopUpLevelSetting.h"
#include "game/missions/ServerTiming.h"
#include "game/profile/PlayerInfo.h"
#include "game/profile/ProfileHooks.h"
#include "game/race/ChallengeEvents.h"
#include "game/race/GameController.h"

#include <algorithm>

ENGINE_REGISTER(MTaskController);

void MTaskController::Reflect(engine::ClassBuilder<engine::Component>& b) {
    b.Field("maxStarPerChallange", &MTaskController::maxStarPerChallange)
        .Field("minChallanges", &MTaskController::minChallanges)
        .Field("challangeStackSize", &MTaskController::challangeStackSize);
    // Start schedules this method by its name, so the two strings have to stay the same.
    b.Method("TryToShowDaily", &MTaskController::TryToShowDaily);
}

// ---- set-up

void MTaskController::Awake() {
    LoadTemplates();
    FillDailyTable();
    SingletonBase::Awake();
    MakeGenerationState();
}

void MTaskController::LoadTemplates() {
    std::vector<MTask*> tasks = engine::Resources::LoadAll<MTask>(kTasksPath);
    for (MTask* t : tasks) {
        // Build gets the whole loaded list, including templates not reached yet, so a new id
        // cannot clash with a fixed id further on.
        t->Build(tasks);
        awailableTasks.push_back(t);
        // Of two templates with the same object name the later one takes this entry, though both
        // stay in the list searched by id.
        awailableTasksByName[t->gameObject()->name()] = t;
        if (t->isGeneric) awailableGenericTasks.push_back(t);
    }
    std::vector<MSubTask*> subTasks = engine::Resources::LoadAll<MSubTask>(kSubTasksPath);
    for (MSubTask* t : subTasks) {
        t->Build(subTasks);
        awailableSubTasks.push_back(t);
    }
}

void MTaskController::AfterInitInstance() {
    engine::GameObject* holder = engine::GameObject::Create(kHolderName);
    holder->transform()->SetParent(transform(), false);
    taskHolder = holder->transform();
    SetHooks();
}

// The callbacks look the instance up at call time and do not capture this, so a call that comes
// without a controller does nothing instead of touching a dead object.
void MTaskController::SetHooks() {
    using Kind = ChallengeEvents::Kind;
    auto event = [](Kind kind, int value, int value2) {
        MParameter p(kind, value);
        p.value2 = value2;
        return p;
    };
    ChallengeEvents::addMData = [event](Kind k, int v, int v2) { AddMData(event(k, v, v2)); };
    ChallengeEvents::setData = [event](Kind k, int v, int v2) { SetData(event(k, v, v2)); };
    ChallengeEvents::beginRace = [] {
        if (IsExist()) Instance()->BeginRace();
    };
    ChallengeEvents::addMSubFactor = [](const std::string& name, float v) { AddMSubFactor(name, v); };
    ChallengeEvents::updateChallangeMenuState = [] {
        if (IsExist()) Instance()->UpdateChallangeMenuState();
    };
    ProfileHooks::grantLevelRewards = [](int rewardLevel) {
        if (!IsExist()) return;
        // The local copy keeps the shared reward list alive through the loop.
        Rewards rewards = Instance()->GetRewards(rewardLevel);
        for (const MReward& r : *rewards) r.PickReward();
    };
    ProfileHooks::saveChallenges = [] {
        if (IsExist()) Instance()->Serialize();
    };
    ChallengeScreens::snapshotLevelSetting = [] { PopUpLevelSetting::Snapshot(); };
    ProfileHooks::checkServerTime = [] {
        if (ServerTiming* t = ServerTiming::Instance()) t->CheckTime(nullptr);
    };
    auto seconds = [](engine::TimeSpan s) { return std::chrono::duration_cast<AdsHooks::Span>(s); };
    // Without a controller both times read as zero.
    AdsHooks::timeLeft = [seconds] { return IsExist() ? seconds(Instance()->TimeLeft()) : AdsHooks::Span(0); };
    AdsHooks::rewardTreshold = [seconds] {
        return IsExist() ? seconds(Instance()->RewardTreshold()) : AdsHooks::Span(0);
    };
    AdsHooks::addWaitLevel = [] {
        if (IsExist()) Instance()->AddWaitLevel();
    };
}

void MTaskController::OnDestroyEnd() {
    // Another controller that is still registered keeps the hooks.
    if (IsExist() && Instance() != this) return;
    ChallengeEvents::Reset();
    ProfileHooks::grantLevelRewards = nullptr;
    ProfileHooks::saveChallenges = nullptr;
    ChallengeScreens::snapshotLevelSetting = nullptr;
    ProfileHooks::checkServerTime = nullptr;
    AdsHooks::timeLeft = nullptr;
    AdsHooks::rewardTreshold = nullptr;
    AdsHooks::addWaitLevel = nullptr;
}

void MTaskController::Start() {
    Deserialize();
    Invoke("TryToShowDaily", 0.5f);
}

int MTaskController::PlayerLevel() { return PlayerInfo::IsExist() ? PlayerInfo::Instance()->level() : 1; }

// ---- every frame

void MTaskController::Update() {
    // The valid list holds shared pointers of its own, so it must be rebuilt here, or the dropped
    // challenges would go on receiving events.
    if (std::erase_if(currentChallanges, [](const std::shared_ptr<IMChallange>& c) { return !c->taskRef(); }) > 0)
        UpdateTaskAllow();

    // The holder's children are meant to be the task and sub task instances of current challenges;
    // a child that none of them points to is a leftover and is destroyed.
    if (engine::Transform* holder = taskHolder.get()) {
        for (int i = 0; i < holder->childCount(); ++i) {
            engine::GameObject* child = holder->GetChild(i)->gameObject();
            bool used = std::any_of(currentChallanges.begin(), currentChallanges.end(), [&](const auto& c) {
                return (c->taskRef() && c->taskRef()->gameObject() == child) ||
                       (c->subTaskRef() && c->subTaskRef()->gameObject() == child);
            });
            if (!used) engine::Object::Destroy(child);
        }
    }

    bool allCompleted = true;
    // Sub tasks are updated for all current challenges, not just the valid ones: MSubInAir has to
    // keep polling while its condition fails, or the condition could never pass again. The loop
    // walks a copy, which keeps the challenges alive whatever an update changes.
    for (std::shared_ptr<IMChallange> c : std::vector(currentChallanges)) {
        if (MSubTask* sub = c->subTaskRef()) sub->TaskUpdate();
        if (!c->isCompleted()) allCompleted = false;
    }

    // An empty list leaves allCompleted true, so it asks for a build just as a finished one does.
    // During play the build waits, and completed challenges stay in place until the race is over.
    bool racing =
        GameController::IsExist() && GameController::Instance()->gameState == GameController::GameState::GAME_PLAY;
    // With nothing left to hand out an empty list stays empty, rather than being rebuilt (and saved) each frame.
    bool canBuild = !awailableGenericTasks.empty() || preDefTaskPointer < kChainLength;
    if (allCompleted && !racing && (canBuild || !currentChallanges.empty())) BuildChallanges(PlayerLevel());

    // Task updates, unlike the sub task updates above, run only while the challenge's condition
    // passes.
    for (std::shared_ptr<IMChallange> c : std::vector(challangeValidBySubs))
        if (MTask* task = c->taskRef()) task->TaskUpdate();
}

// ---- events

void MTaskController::AddMData(const MParameter& p) {
    if (!IsExist()) return;
    // Add may lead to a rebuild of the valid list, for instance through a changed sub factor. The
    // copied vector keeps both the iteration and the challenges intact; SetData and ClearMData do
    // the same.
    for (std::shared_ptr<IMChallange> c : std::vector(Instance()->challangeValidBySubs)) c->Add(p);
}

void MTaskController::SetData(const MParameter& p) {
    if (!IsExist()) return;
    for (std::shared_ptr<IMChallange> c : std::vector(Instance()->challangeValidBySubs)) c->Set(p);
}

void MTaskController::ClearMData(const MParameter& p) {
    if (!IsExist()) return;
    for (std::shared_ptr<IMChallange> c : std::vector(Instance()->challangeValidBySubs)) c->Clear(p);
}

void MTaskController::AddMSubFactor(const std::string& subFactorName, float subFactor) {
    if (!IsExist()) return;
    Instance()->subFactors.Set(subFactorName, subFactor);
    // Rebuilt at once, so the next event already goes by the new factor: when "inAir" turns 1, a
    // challenge that requires it to equal 1 counts from then on.
    Instance()->UpdateTaskAllow();
}

void MTaskController::RemoveMSubFactor(const std::string& subFactorName) {
    if (!IsExist()) return;
    Instance()->subFactors.Remove(subFactorName);
    Instance()->UpdateTaskAllow();
}

// A factor may itself be -1, so isExist and not the result tells whether it was set.
float MTaskController::GetSubFactor(const std::string& subFactorName, bool& isExist) const {
    const float* v = subFactors.Find(subFactorName);
    isExist = v != nullptr;
    return v ? *v : -1.0f;
}

// A challenge without a sub task is valid at all times. A factor that is not set counts as
// different from whatever the challenge asks for, so COMPARE_NOT_EQUAL passes and the other
// comparisons fail. With a "skin" factor of 4 and a sub value of 4, COMPARE_EQUAL passes and
// COMPARE_NOT_EQUAL does not.
void MTaskController::UpdateTaskAllow() {
    challangeValidBySubs.clear();
    for (const std::shared_ptr<IMChallange>& c : currentChallanges) {
        MSubTask* sub = c->subTaskRef();
        bool valid = true;
        if (sub) {
            const float* factor = subFactors.Find(sub->MSubParamName);
            valid = factor ? sub->IsValid(*factor, static_cast<float>(c->GetSubValue()))
                           : sub->subCompare == MSubTask::SubCompare::COMPARE_NOT_EQUAL;
        }
        if (valid) challangeValidBySubs.push_back(c);
    }
}

// ---- race hooks

void MTaskController::BeginRace() {
    // Goes through the full list, since a challenge whose condition fails at the start may become
    // valid during the race.
    for (std::shared_ptr<IMChallange> c : std::vector(currentChallanges))
        if (MTask* task = c->taskRef()) task->BeginRun();
}

void MTaskController::OnEndRound() {
    // The index handed over is the challenge's place in the list, the same number Serialize uses
    // for its saved slot.
    for (size_t i = 0; i < currentChallanges.size(); ++i) currentChallanges[i]->OnEndRound(static_cast<int>(i));
}

// The round is closed first, so a challenge completed by its end is replaced in the same pass. The
// snapshot comes last, after the replacement.
void MTaskController::UpdateChallangeMenuState() {
    OnEndRound();
    ReplaceCompletedChallanges();
    if (ChallengeScreens::snapshotLevelSetting) ChallengeScreens::snapshotLevelSetting();
}

// ---- saving

void MTaskController::Serialize() {
    // The counts are saved beside the entries because Deserialize reads just that many. Entries
    // left from a longer earlier list are not removed; they lie past the count and are not read.
    SaveDaily();
    engine::PlayerPrefs::SetInt("chall", GetChallangeCount());
    for (size_t i = 0; i < currentChallanges.size(); ++i) currentChallanges[i]->Serialize(static_cast<int>(i));
    engine::PlayerPrefs::SetInt("clst_c", static_cast<int>(challangeLinearStack.size()));
    for (size_t j = 0; j < challangeLinearStack.size(); ++j)
        engine::PlayerPrefs::SetInt("clst" + engine::FormatInt(static_cast<long long>(j)), challangeLinearStack[j]);
}

void MTaskController::Deserialize() {
    int pointer = SPlayerPrefs::GetInt("preDefTaskPointer", 0);
    // kChainLength itself is accepted: it stands for a chain that is used up, as the test in
    // Update shows. Values outside are logged and pulled to the nearer end, -3 becoming 0.
    if (pointer < 0 || pointer > kChainLength) {
        SmartLogger::LogError("MTaskController: saved chain pointer " + engine::FormatInt(pointer) +
                              " is out of range");
        pointer = std::clamp(pointer, 0, kChainLength);
    }
    preDefTaskPointer = pointer;
    LoadDaily();

    for (const std::shared_ptr<IMChallange>& c : currentChallanges) c->Delete();
    currentChallanges.clear();

    int n = engine::PlayerPrefs::GetInt("chall", 0);
    // The count decides how many slots the loop reads, so a damaged one is limited before use: -5
    // restores nothing, and a huge one stops at kMaxSaved.
    if (n < 0 || n > kMaxSaved) {
        SmartLogger::LogError("MTaskController: saved challenge count " + engine::FormatInt(n) + " is out of range");
        n = std::clamp(n, 0, kMaxSaved);
    }
    for (int i = 0; i < n; ++i) {
        // Slots with another type than 0 are skipped and leave no gap. If slot 1 of three is
        // skipped, slot 2 ends up at position 1.
        if (SPlayerPrefs::GetInt(engine::FormatInt(i) + "type", 0) != 0) continue;
        auto c = std::make_shared<MChallange>();
        c->DeSerialize(i);
        currentChallanges.push_back(c);
    }

    int stack = engine::PlayerPrefs::GetInt("clst_c", 0);
    if (stack < 0 || stack > kMaxSaved) {
        SmartLogger::LogError("MTaskController: saved recent list length " + engine::FormatInt(stack) +
                              " is out of range");
        stack = std::clamp(stack, 0, kMaxSaved);
    }
    challangeLinearStack.clear();
    // A missing entry becomes -1 and is not dropped, so the list keeps the stored length and
    // order.
    for (int j = 0; j < stack; ++j)
        challangeLinearStack.push_back(engine::PlayerPrefs::GetInt("clst" + engine::FormatInt(j), -1));

    // With nothing restored a new set is built. Challenges that were already complete are replaced
    // next, and the valid list is made last so that it matches the final list.
    if (currentChallanges.empty()) BuildChallanges(PlayerLevel());
    ReplaceCompletedChallanges();
    UpdateTaskAllow();
}

// ---- queries

IMChallange* MTaskController::GetChallange(int id) const {
    if (id < 0 || id >= GetChallangeCount()) return nullptr;
    // The list keeps ownership, so the pointer must not be held beyond the challenge's stay in it.
    return currentChallanges[static_cast<size_t>(id)].get();
}

int MTaskController::GetChallangeID(const IMChallange* challange) const {
    for (size_t i = 0; i < currentChallanges.size(); ++i)
        if (currentChallanges[i].get() == challange) return static_cast<int>(i);
    return -1;
}

int MTaskController::ChallangeIDOf(const IMChallange* challange) {
    return IsExist() ? Instance()->GetChallangeID(challange) : -1;
}

std::string MTaskController::GetRndChallangeMess() {
    if (currentChallanges.empty()) {
        LocalizationController* loc = LocalizationController::Instance();
        return loc ? loc->GetStr("NOTIFY_6") : "NOTIFY_6";
    }
    // The upper end is exclusive: three challenges draw 0, 1 or 2. An empty list has no index to
    // draw, hence the early return above.
    int i = engine::Random::Range(0, GetChallangeCount());
    return currentChallanges[static_cast<size_t>(i)]->GetMessage();
}

// ---- templates

void MTaskController::AttachTaskSubTask(MChallange& mChallange, int loadTaskID, int loadSubTaskID) {
    // A negative id skips the search. A task that is not found is logged, while a missing sub task
    // is not, as a challenge can do without one; either is passed on as null.
    MTask* task = nullptr;
    if (loadTaskID >= 0)
        for (const engine::Ref<MTask>& t : awailableTasks)
            if (t && t->loadID == loadTaskID) {
                task = t.get();
                break;
            }
    MSubTask* sub = nullptr;
    if (loadSubTaskID >= 0)
        for (const engine::Ref<MSubTask>& t : awailableSubTasks)
            if (t && t->loadID == loadSubTaskID) {
                sub = t.get();
                break;
            }
    if (!task) SmartLogger::LogError("MTaskController: no task template with id " + engine::FormatInt(loadTaskID));
    mChallange.AttachTaskSubTask(task, sub);
    // The instances go under the holder that Update sweeps for leftovers.
    mChallange.Activate(taskHolder.get());
}

// Gives 0 when no template is left; references that have become empty are passed over.
int MTaskController::GetMaxTaskLoadID() const {
    int top = 0;
    for (const engine::Ref<MTask>& t : awailableTasks)
        if (t) top = std::max(top, t->loadID);
    return top;
}

int MTaskController::GetMaxSubTaskLoadID() const {
    int top = 0;
    for (const engine::Ref<MSubTask>& t : awailableSubTasks)
        if (t) top = std::max(top, t->loadID);
    return top;
}

// ---- rewards

MTaskController::Rewards MTaskController::GetRewards(int rewardLevel) {
    using T = MReward::Type;
    // Filled on the first call and searched before the formulas, so an entry here overrides them.
    // Level 2 would otherwise pay 200 souls alone; the entry adds 5 trophies and 1 gem.
    if (predefineRewards.empty())
        predefineRewards[2] = std::make_shared<const std::vector<MReward>>(
            std::vector<MReward>{{T::SOUL, 200}, {T::TROPHY, 5}, {T::GEMS, 1}});
    if (auto it = predefineRewards.find(rewardLevel); it != predefineRewards.end()) return it->second;
    // Levels up to ten pay 100 souls each, later ones 50 each plus 500, so the two lines meet at
    // 1000: level 9 gives 900, level 11 gives 1050 and level 12 gives 1100. The wrapping helpers
    // keep a huge level from running into signed overflow, which is undefined in C++.
    if (rewardLevel % 5 != 0) {
        int souls = rewardLevel <= 10 ? engine::WrapMul(rewardLevel, 100)
                                      : engine::WrapAdd(engine::WrapMul(rewardLevel, 50), 500);
        return std::make_shared<const std::vector<MReward>>(std::vector<MReward>{{T::SOUL, souls}});
    }
    // Multiples of five keep the full 100 per level beyond ten: level 15 gives 1500 souls and 5
    // gems, where the formula above would give 1250 souls.
    return std::make_shared<const std::vector<MReward>>(
        std::vector<MReward>{{T::SOUL, engine::WrapMul(rewardLevel, 100)}, {T::GEMS, 5}});
}
