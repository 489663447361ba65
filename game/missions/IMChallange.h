/*
 * Defines the calls through which a challenge is read, advanced, skipped, saved and announced,
 * with no state or code of its own. Callers can hold a challenge by shared pointer without knowing
 * the class behind it.
 */
#pragma once

#include <memory>
#include <string>

// Forward declarations are enough, since these types appear only as pointers and references.
class MTask;
class MSubTask;
class TopPopMess;
struct MParameter;

// One current challenge as the screens see it: texts, progress, target, stars, per-round flag,
// completion, skips and toasts.
class IMChallange {
public:
    // Lets an implementation be destroyed correctly through a pointer to this interface.
    virtual ~IMChallange() = default;

    virtual MTask* taskRef() const = 0;
    virtual MSubTask* subTaskRef() const = 0;
    virtual bool isCompleted() const = 0;
    virtual float starReward() const = 0;
    virtual int uniqueID() const = 0;
    // Not const, unlike the plain getters, so it cannot be called on a const challenge.
    virtual std::string GetProgress() = 0;
    virtual void GenSecParram() = 0;
    virtual void Add(const MParameter& p) = 0;
    virtual void Set(const MParameter& p) = 0;
    virtual void Clear(const MParameter& p) = 0;
    virtual void Skip() = 0;
    virtual void SkipByReward() = 0;
    virtual void Delete() = 0;
    virtual void OnEndRound(int sid) = 0;
    virtual void Serialize(int sID) = 0;
    virtual void DeSerialize(int sID) = 0;
    virtual void GenerateTopMess(float showTime) = 0;
    virtual void GenerateTopMess(TopPopMess* tppm, float showTime) = 0;
    virtual std::string GetMessage() = 0;
    virtual std::string GetMainMessageOnly() = 0;
    virtual bool IsSkipForeReward() const = 0;
    virtual int GetRewardCount() const = 0;
    virtual int GetRewardMaxCount() const = 0;
    virtual int GetLimmit() const = 0;
    virtual int GetValue() const = 0;
    virtual int GetSubValue() const = 0;
    virtual bool IsPerRound() const = 0;
    virtual std::shared_ptr<IMChallange> Copy() = 0;
};
