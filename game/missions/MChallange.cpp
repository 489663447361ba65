/*
 * Tracks one challenge from its creation or loading through progress, completion and saving. It
 * holds two pairs of references: the templates, whose load ids are saved, and the live instances
 * that Activate makes from them and that matching and messages use. Add, Set and Clear filter an
 * event through Matches and all end in _add, which shows toasts, caps the value and pays the
 * stars. Until Activate has run there is no live task, so events are ignored and the message
 * getters log an error and return an empty text.
 */
#include "game/missions/MChallange.h"

#include "engine/core/Instantiate.h"
#include "engine/core/Numbers.h"
#include "engine/core/Random.h"
#include "engine/core/Transform.h"
#include "engine/prefs/PlayerPrefs.h"
#include "game/foundation/LocalizationController.h"
#include "game/foundation/SPlayerPrefs.h"
#include "game/foundation/SmartLogger.h"
#include "game/missions/ChallengeScreens.h"
#include "game/missions/MParameter.h"
#include "game/missions/MTaskController.h"
#include "game/profile/PlayerInfo.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace {

// The position comes first, so list entry 3 stores its target under "3limmit".
std::string Key(int sID, const char* name) { return engine::FormatInt(sID) + name; }

std::string Formatted(const std::string& format, int target) {
    std::optional<std::string> text = engine::FormatComposite(format, {engine::FormatInt(target)});
    // Both callers run inside a try block that turns this into a log entry and an empty message.
    if (!text) throw std::invalid_argument("the text \"" + format + "\" is not a valid format");
    return *text;
}

} // namespace

MChallange::MChallange() = default;

MChallange::MChallange(int sID) { DeSerialize(sID); }

MChallange::MChallange(int level, MTask* task, MSubTask* mSubTask, bool isPerRound, int stars)
    : instantTaskRef_(task), instantTsubTaskRef_(mSubTask) {
    DrawVideoSkips();
    subValue_ = 1;
    limmit_ = 1;
    if (!task) return;
    // A task's own price replaces the given stars only when it is non-zero and the level has
    // reached forcePriceMinLvl.
    starReward_ =
        static_cast<float>(level >= task->forcePriceMinLvl && task->forcePrice != 0 ? task->forcePrice : stars);
    // A globalOnly task is never per round, and this must be settled first because it decides
    // which of the two curves supplies the target.
    isPerRound_ = isPerRound && !task->globalOnly;
    const engine::AnimationCurve& curve = isPerRound_ ? task->progressLocalCurve : task->progressCurve;
    limmit_ = RoundLimmit(curve.Evaluate(static_cast<float>(level)));
}

MChallange::MChallange(int, MTask* task, MSubTask* mSubTask, bool isPerRound, int stars, int limmit, int secondParram)
    : instantTaskRef_(task), instantTsubTaskRef_(mSubTask), seccondParram_(secondParram) {
    DrawVideoSkips();
    subValue_ = 1;
    starReward_ = static_cast<float>(stars);
    isPerRound_ = isPerRound && task && !task->globalOnly;
    // A target of 0 would complete on the first matching event, so the minimum is 1.
    limmit_ = std::max(limmit, 1);
}

// Fractions go up first, then the step cuts down: 12.3 gives 13, 73.2 gives 74 and then 70, 1234
// gives 1000 and 123456 gives 120000. Values up to 50 stay exact apart from the minimum of 1.
int MChallange::RoundLimmit(float curveValue) {
    int L = engine::TruncToInt(std::ceil(curveValue));
    if (L <= 50) return std::max(L, 1);
    if (L <= 1000) return L - L % 5;
    if (L < 100000) return L - L % 500;
    if (L < 1000000) return L - L % 5000;
    return L - L % 10000;
}

void MChallange::DrawVideoSkips() {
    int skips = 0;
    // A draw of 0 leaves the challenge without video skips. Otherwise the level sets the count: 1
    // up to level 8, 2 from 9 to 50, and 3 from 51.
    if (engine::Random::Range(0, 2) != 0) {
        int level = MTaskController::PlayerLevel();
        skips = level > 50 ? 3 : level >= 9 ? 2 : 1;
    }
    isSkipForeReward_ = skips;
    isSkipForeRewardMax_ = skips;
}

void MChallange::Activate(engine::Transform* holder) {
    if (wasActivated_) return;
    wasActivated_ = true;
    if (MTask* original = instantTaskRef_.get()) {
        taskRef_ = engine::Instantiate(original, holder);
        // The second parameter lives in the challenge, so a fresh instance has to be given it
        // before events can match properly.
        if (MTask* task = taskRef_.get()) task->SetSecParram(seccondParram_);
    }
    if (MSubTask* original = instantTsubTaskRef_.get()) subTaskRef_ = engine::Instantiate(original, holder);
}

void MChallange::AttachTaskSubTask(MTask* task, MSubTask* subTask) {
    instantTaskRef_ = task;
    instantTsubTaskRef_ = subTask;
}

// Compares the live instances, not the templates, so two challenges activated from the same
// template differ.
bool MChallange::Compare(const MChallange& other) const {
    return taskRef_ == other.taskRef_ && subTaskRef_ == other.subTaskRef_;
}

std::string MChallange::GetProgress() { return value_.ToString() + " / " + limmit_.ToString(); }

void MChallange::GenSecParram() {
    MTask* task = taskRef_.get();
    if (!task) return;
    task->GenSecparram();
    // Copied back from the instance because Serialize saves the challenge's own field.
    seccondParram_ = task->secondParram;
}

bool MChallange::Matches(const MParameter& p) {
    MTask* task = taskRef_.get();
    if (!task || task->mparram != p.mparram) return false;
    int sec = task->GetSecParram();
    // kNoMatch is ruled out explicitly, so an event whose second value happens to equal it still
    // does not count.
    return sec != MTask::kNoMatch && p.value2 == sec;
}

void MChallange::Add(const MParameter& p) {
    if (Matches(p)) _add(p.value);
}

void MChallange::Set(const MParameter& p) {
    if (!Matches(p)) return;
    value_ = p.value;
    // Adding nothing still runs the toast and completion checks, so an absolute value that reaches
    // the target completes the challenge.
    _add(0);
}

void MChallange::Clear(const MParameter& p) {
    if (!Matches(p)) return;
    value_ = 0;
    _add(0);
}

// Adds progress and handles reaching the target. With target 10 and value 8, adding 5 triggers the
// toast, caps the value at 10 and pays the stars. isCompleted_ blocks a second payment, even after
// a per-round value has gone back to 0.
void MChallange::_add(int v) {
    if (value_ < 0) value_ = 0;
    bool toast = !isFirstShow_;
    isFirstShow_ = true;
    if (!isFullShow_ && value_ + v >= limmit_) {
        isFullShow_ = true;
        toast = true;
    }
    value_ += v;
    MTask* task = taskRef_.get();
    // A toast appears on the first progress since the round ended and on reaching the target;
    // tasks with a target no larger than forceShowLimmit also show one for every step before that.
    if (task && (toast || (limmit_ <= task->forceShowLimmit && !isFullShow_))) GenerateTopMess(2.0f);
    if (value_ >= limmit_) {
        value_ = limmit_;
        if (!isCompleted_ && PlayerInfo::IsExist()) PlayerInfo::Instance()->AddStarAndSerrialize(starReward_, false);
        isCompleted_ = true;
    }
}

void MChallange::Skip() {
    // The value is never below 0 inside _add, so adding the whole target is enough to complete
    // from any progress.
    _add(limmit_.GetValue());
    isCompleted_ = true;
}

void MChallange::SkipByReward() {
    int before = isSkipForeReward_;
    isSkipForeReward_ = engine::WrapSub(isSkipForeReward_, 1);
    // Only the step from 1 to 0 skips the challenge: with 3 videos, the first two calls just lower
    // the count.
    if (before == 1) Skip();
}

// Ends the live instances and empties the progress. The templates and wasActivated_ are left as
// they are, so a later Activate does not make new instances.
void MChallange::Delete() {
    limmit_ = 1;
    value_ = 0;
    subValue_ = 0;
    if (MTask* task = taskRef_.get()) task->Delete();
    taskRef_.reset();
    if (MSubTask* sub = subTaskRef_.get()) sub->Delete();
    subTaskRef_.reset();
    isCompleted_ = false;
    starReward_ = 0.0f;
}

void MChallange::OnEndRound(int sid) {
    // Saving comes before the resets, so the stored value and toast flag are those of the round
    // that just ended.
    Serialize(sid);
    if (isPerRound_) value_ = 0;
    isFirstShow_ = false;
}

void MChallange::Serialize(int sID) {
    SPlayerPrefs::SetInt(Key(sID, "type"), 0);
    SPlayerPrefs::SetInt(Key(sID, "limmit"), limmit_.GetValue());
    SPlayerPrefs::SetInt(Key(sID, "value"), value_.GetValue());
    SPlayerPrefs::SetInt(Key(sID, "sparram"), seccondParram_);
    SPlayerPrefs::SetInt(Key(sID, "subValue"), subValue_.GetValue());
    SPlayerPrefs::SetInt(Key(sID, "starReward"), engine::TruncToInt(starReward_));
    SPlayerPrefs::SetInt(Key(sID, "isCompleted"), isCompleted_ ? 1 : 0);
    SPlayerPrefs::SetInt(Key(sID, "isPerRound"), isPerRound_ ? 1 : 0);
    MTask* task = instantTaskRef_.get();
    MSubTask* sub = instantTsubTaskRef_.get();
    // Templates are saved by load id, with -1 for none, since references do not outlive the
    // session.
    SPlayerPrefs::SetInt(Key(sID, "taskRef"), task ? task->loadID : -1);
    SPlayerPrefs::SetInt(Key(sID, "subTaskRef"), sub ? sub->loadID : -1);
    // These three go to the plain PlayerPrefs store, and DeSerialize must read them from there
    // too.
    engine::PlayerPrefs::SetInt(Key(sID, "isfr"), isSkipForeReward_);
    engine::PlayerPrefs::SetInt(Key(sID, "isfrm"), isSkipForeRewardMax_);
    engine::PlayerPrefs::SetInt(Key(sID, "ihs"), isFirstShow_ ? 1 : 0);
}

void MChallange::DeSerialize(int sID) {
    // Read before the value, whose upper bound it is.
    limmit_ = std::max(SPlayerPrefs::GetInt(Key(sID, "limmit"), 1), 1);
    // Progress outside 0..target is no saved state the game makes; keep it within the target.
    value_ = std::clamp(SPlayerPrefs::GetInt(Key(sID, "value"), 0), 0, limmit_.GetValue());
    seccondParram_ = SPlayerPrefs::GetInt(Key(sID, "sparram"), 0);
    subValue_ = SPlayerPrefs::GetInt(Key(sID, "subValue"), 0);
    starReward_ = static_cast<float>(SPlayerPrefs::GetInt(Key(sID, "starReward"), 0));
    isCompleted_ = SPlayerPrefs::GetInt(Key(sID, "isCompleted"), 0) == 1;
    isPerRound_ = SPlayerPrefs::GetInt(Key(sID, "isPerRound"), 0) == 1;
    int taskID = SPlayerPrefs::GetInt(Key(sID, "taskRef"), 0);
    int subTaskID = SPlayerPrefs::GetInt(Key(sID, "subTaskRef"), 0);
    isSkipForeReward_ = engine::PlayerPrefs::GetInt(Key(sID, "isfr"), 0);
    isSkipForeRewardMax_ = engine::PlayerPrefs::GetInt(Key(sID, "isfrm"), 0);
    isFirstShow_ = engine::PlayerPrefs::GetInt(Key(sID, "ihs"), 0) == 1;
    isFullShow_ = false;
    // The controller gets the saved ids to attach the templates; live instances still need
    // Activate.
    if (MTaskController::IsExist()) MTaskController::Instance()->AttachTaskSubTask(*this, taskID, subTaskID);
}

void MChallange::GenerateTopMess(float showTime) {
    // The screens are reached through a hook, and while none is set the toast is simply dropped.
    if (!ChallengeScreens::showChallengeToast) return;
    ChallengeScreens::showChallengeToast(GetMessage(), GetProgress(), MTaskController::ChallangeIDOf(this), showTime);
}

void MChallange::GenerateTopMess(TopPopMess* tppm, float showTime) {
    if (!ChallengeScreens::showChallengeToastOn) return;
    ChallengeScreens::showChallengeToastOn(tppm, GetMessage(), GetProgress(), MTaskController::ChallangeIDOf(this),
                                           showTime);
}

std::string MChallange::InARun() const {
    if (!isPerRound_) return "";
    LocalizationController* loc = LocalizationController::Instance();
    // Without a localization controller the key itself is shown.
    return loc ? loc->GetStr("IN_A_RUN") : "IN_A_RUN";
}

std::string MChallange::GetMessage() {
    try {
        MTask* task = taskRef_.get();
        if (!task) throw std::logic_error("the challenge has no task");
        std::string text = Formatted(task->GetMessage(), limmit_.GetValue());
        if (MSubTask* sub = subTaskRef_.get()) {
            std::optional<std::string> subText =
                engine::FormatComposite(sub->message, {sub->ConvertVToStr(static_cast<float>(subValue_.GetValue()))});
            if (!subText) throw std::invalid_argument("the sub task's text \"" + sub->message + "\" is not a format");
            text += " " + *subText;
        }
        return text + " " + InARun();
    } catch (const std::exception& e) {
        SmartLogger::LogError(std::string("MChallange.GetMessage: ") + e.what());
        return "";
    }
}

std::string MChallange::GetMainMessageOnly() {
    try {
        MTask* task = taskRef_.get();
        if (!task) throw std::logic_error("the challenge has no task");
        std::string shortText = task->GetShortMessage();
        // The short text is optional, and tasks without one fall back to the full message.
        if (shortText.empty()) shortText = task->GetMessage();
        return Formatted(shortText, limmit_.GetValue()) + " " + InARun();
    } catch (const std::exception& e) {
        SmartLogger::LogError(std::string("MChallange.GetMainMessageOnly: ") + e.what());
        return "";
    }
}

// The copy shares the live task instances, so calling Delete on it also reaches the original's
// tasks. Templates, second parameter, skip counts and toast flags are not carried over and keep
// their defaults.
std::shared_ptr<IMChallange> MChallange::Copy() {
    auto c = std::make_shared<MChallange>();
    c->taskRef_ = taskRef_;
    c->subTaskRef_ = subTaskRef_;
    c->limmit_ = limmit_;
    c->value_ = value_;
    c->subValue_ = subValue_;
    c->isPerRound_ = isPerRound_;
    c->starReward_ = starReward_;
    c->isCompleted_ = isCompleted_;
    return c;
}
