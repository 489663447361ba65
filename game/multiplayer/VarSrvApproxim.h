#pragma once

#include "engine/anim/AnimationCurve.h"
#include "game/multiplayer/SyncData.h"

#include <climits>
#include <functional>
#include <list>

// Plays a value streamed by its owner back on the other clients, a short fixed delay behind the newest
// sample, and throttles how often the owner sends. The subclasses keep the samples as keys of curves
// that their component owns and hands over after construction.
template <class T> class VarSrvApproxim {
public:
    using NextVarGetter = std::function<T()>;

    VarSrvApproxim(NextVarGetter nextVarGetter_, int sendEveryUpdate_)
        : nextVarGetter(std::move(nextVarGetter_)), sendEveryUpdate(sendEveryUpdate_),
          currentUpdate(sendEveryUpdate_ < INT_MAX ? sendEveryUpdate_ + 1 : INT_MAX) {}
    virtual ~VarSrvApproxim() = default;
    VarSrvApproxim(const VarSrvApproxim&) = delete;
    VarSrvApproxim& operator=(const VarSrvApproxim&) = delete;

    // Takes the getter's sample. The subclasses key it into their curves instead.
    virtual void AddToStack() { posStack.push_back(Sample()); }
    // Restarts playback a full delay behind the newest key, with no hold.
    virtual void ResetSync() {
        delayBeforeInterp = totalDelayBeforeInterp;
        curveCurrentTime = curveTime - totalDelayBeforeInterp;
    }
    // Advances playback by dt: after a hold at the newest key it follows in real time, never passes the
    // newest key, and jumps to a full delay behind it when it lags too far. The subclasses then
    // evaluate their curves at curveCurrentTime.
    virtual void LerpPosition(float dt) {
        delayBeforeInterp += dt;
        if (delayBeforeInterp < totalDelayBeforeInterp) return;
        curveCurrentTime += dt;
        if (curveCurrentTime >= curveTime) {
            curveCurrentTime = curveTime;
            delayBeforeInterp = 0.0f;
        } else if (curveTime - curveCurrentTime > shiftToEndTreshold) {
            curveCurrentTime = curveTime - totalDelayBeforeInterp;
        }
    }
    virtual float Distance(const T& from, const T& to) const = 0;
    virtual void MakeGostPoint(const T& /*from*/, const T& /*to*/) {}
    void AddGostPoint() {}

    const T& Variable() const { return variable; }

    // True once at least sendEveryUpdate steps have passed since the last true; the first call is true.
    bool IsSendTresholdCross() {
        if (currentUpdate < sendEveryUpdate) return false;
        currentUpdate = 0;
        return true;
    }

    // One physics step of `time` seconds: the clock and the step count grow on every client; copies
    // also play back.
    void Update(bool islocalPlayer, float time) {
        timeInterpolate += time;
        if (currentUpdate < INT_MAX) ++currentUpdate; // a copy never resets it
        if (!islocalPlayer) LerpPosition(time);
    }

    NextVarGetter nextVarGetter;
    T variable{};
    std::list<T> posStack;
    int sendEveryUpdate;
    int currentUpdate;
    float totalDelayBeforeInterp = 0.1f;
    float delayBeforeInterp = 0.1f;
    float curveTime = 0.0f;
    float curveCurrentTime = 0.0f;
    float timeInterpolate = 0.0f; // this side's running clock: the sum of the steps passed to Update
    float shiftToEndTreshold = 0.2f;

protected:
    T Sample() const { return nextVarGetter ? nextVarGetter() : T{}; }

    // The first steps of keying a sample: a first key restarts playback from where the old newest key
    // was, and the newest key's time becomes the stamp (even when a curve refuses the key).
    void TakeStamp(const engine::AnimationCurve* firstCurve, float stamp) {
        if (!firstCurve || firstCurve->length() == 0) curveCurrentTime = curveTime;
        curveTime = stamp;
    }
    // Keys a value; a curve refuses a second key at the same time (the first is kept). Past the limit the
    // oldest key goes; the newest key's tangents follow the segment before it.
    static void InsertKey(engine::AnimationCurve* curve, float time, float value, int limit) {
        if (!curve) return;
        curve->AddKey(time, value);
        if (curve->length() > limit) curve->RemoveKey(0);
        curve->SmoothTangents(curve->length() - 1, 1.0f);
    }
    // A curve that was never handed over reads like an empty one.
    static float Evaluate(const engine::AnimationCurve* curve, float time) { return curve ? curve->Evaluate(time) : 0; }
};
