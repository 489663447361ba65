#pragma once

#include "engine/core/Object.h"
#include "game/foundation/IntEnc.h"
#include "game/missions/IMChallange.h"
#include "game/missions/MSubTask.h"
#include "game/missions/MTask.h"

namespace engine {
class Transform;
}

// One current challenge: a task instance with a target, progress, star reward, per-round flag and the
// rewarded videos that skip it. Saved under keys that start with its position in the controller's list.
class MChallange : public IMChallange {
public:
    // Skip counts 1, everything else empty; DeSerialize fills it.
    MChallange();
    explicit MChallange(int sID);
    // A drawn challenge: target from the task's curve at the generation level, forced price, video skips.
    MChallange(int level, MTask* taskRef, MSubTask* mSubTask, bool isPerRound, int stars);
    // A challenge with a fixed target (the starting chain); level is not used.
    MChallange(int level, MTask* taskRef, MSubTask* mSubTask, bool isPerRound, int stars, int limmit, int secondParram);

    // The target for a curve value: rounded up, then down to a step that grows with its size; at least 1.
    static int RoundLimmit(float curveValue);

    // Makes the task and sub-task instances under holder, once.
    void Activate(engine::Transform* holder);
    void AttachTaskSubTask(MTask* task, MSubTask* subTask);
    bool Compare(const MChallange& other) const;

    MTask* instantTaskRef() const { return instantTaskRef_.get(); }
    MSubTask* instantTsubTaskRef() const { return instantTsubTaskRef_.get(); }
    int seccondParram() const { return seccondParram_; }
    bool wasActivated() const { return wasActivated_; }
    bool isFirstShow() const { return isFirstShow_; }

    // ---- IMChallange ----
    MTask* taskRef() const override { return taskRef_.get(); }
    MSubTask* subTaskRef() const override { return subTaskRef_.get(); }
    bool isCompleted() const override { return isCompleted_; }
    float starReward() const override { return starReward_; }
    int uniqueID() const override { return 0; }
    std::string GetProgress() override;
    void GenSecParram() override;
    void Add(const MParameter& p) override;
    void Set(const MParameter& p) override;
    void Clear(const MParameter& p) override;
    void Skip() override;
    void SkipByReward() override;
    void Delete() override;
    void OnEndRound(int sid) override;
    void Serialize(int sID) override;
    void DeSerialize(int sID) override;
    void GenerateTopMess(float showTime) override;
    void GenerateTopMess(TopPopMess* tppm, float showTime) override;
    std::string GetMessage() override;
    std::string GetMainMessageOnly() override;
    bool IsSkipForeReward() const override { return isSkipForeReward_ > 0; }
    int GetRewardCount() const override { return isSkipForeReward_; }
    int GetRewardMaxCount() const override { return isSkipForeRewardMax_; }
    int GetLimmit() const override { return limmit_.GetValue(); }
    int GetValue() const override { return value_.GetValue(); }
    int GetSubValue() const override { return subValue_.GetValue(); }
    bool IsPerRound() const override { return isPerRound_; }
    std::shared_ptr<IMChallange> Copy() override;

private:
    // The event counts for this challenge: same kind, and its second value is the task's.
    bool Matches(const MParameter& p);
    void _add(int v);
    void DrawVideoSkips();
    std::string InARun() const;

    engine::Ref<MTask> taskRef_;
    engine::Ref<MSubTask> subTaskRef_;
    engine::Ref<MTask> instantTaskRef_;
    engine::Ref<MSubTask> instantTsubTaskRef_;
    bool isPerRound_ = false;
    IntEnc limmit_;
    IntEnc value_;
    IntEnc subValue_;
    int seccondParram_ = 0;
    bool isFirstShow_ = false;
    bool isFullShow_ = false;
    int isSkipForeReward_ = 1;
    int isSkipForeRewardMax_ = 1;
    bool wasActivated_ = false;
    float starReward_ = 0.0f;
    bool isCompleted_ = false;
};
