#pragma once

#include "engine/anim/Keyframe.h"
#include "engine/core/ClassInfo.h"

#include <initializer_list>
#include <vector>

namespace engine {

// What a curve (or a clip) does outside its keys. Clamp is another name of Once: hold the end value.
enum class WrapMode { Default = 0, Once = 1, Clamp = 1, Loop = 2, PingPong = 4, ClampForever = 8 };

} // namespace engine

ENGINE_ENUM_NAMES(engine::WrapMode, {engine::WrapMode::Default, "Default"}, {engine::WrapMode::Once, "Once"},
                  {engine::WrapMode::Clamp, "Clamp"}, {engine::WrapMode::Loop, "Loop"},
                  {engine::WrapMode::PingPong, "PingPong"}, {engine::WrapMode::ClampForever, "ClampForever"});

namespace engine {

// A value over time: keys sorted by time, cubic Hermite between neighbouring keys with their
// tangents (Bezier when weighted), the end values held outside the keys unless the wrap modes
// repeat them. An empty curve gives 0; a curve never holds two keys at the same time.
// A plain value: copying a curve copies its keys.
class AnimationCurve {
public:
    AnimationCurve() = default;
    AnimationCurve(std::initializer_list<Keyframe> keys) : AnimationCurve(std::vector<Keyframe>(keys)) {}
    explicit AnimationCurve(std::vector<Keyframe> keys) { SetKeys(std::move(keys)); }

    static AnimationCurve Linear(float timeStart, float valueStart, float timeEnd, float valueEnd);
    static AnimationCurve EaseInOut(float timeStart, float valueStart, float timeEnd, float valueEnd);
    static AnimationCurve Constant(float timeStart, float timeEnd, float value);

    float Evaluate(float time) const;

    // The index of the new key, or -1 when a key already has that time (the first one is kept).
    // The (time, value) form gives the key tangents smoothed toward its neighbours.
    int AddKey(float time, float value);
    int AddKey(const Keyframe& key);
    // Replaces the key at index and returns its new index. When another key has the new time the
    // replaced key keeps its old time. -1 for an index out of range.
    int MoveKey(int index, const Keyframe& key);
    // Out of range: logged, nothing removed.
    void RemoveKey(int index);
    // Sets both tangents of the key to one slope: toward the only neighbour for an end key; for an
    // inner key (1 + weight) / 2 of the slope from the previous key plus (1 - weight) / 2 of the
    // slope to the next (weight 0 averages them, 1 follows the previous segment, -1 the next).
    void SmoothTangents(int index, float weight);

    int length() const { return static_cast<int>(keys_.size()); }
    const std::vector<Keyframe>& keys() const { return keys_; }
    // Sorted by time; of keys with equal times only the first is kept.
    void SetKeys(std::vector<Keyframe> keys);
    // Throws std::out_of_range for a bad index (the frame loop logs it and goes on).
    const Keyframe& operator[](int index) const;

    WrapMode preWrapMode = WrapMode::Clamp;
    WrapMode postWrapMode = WrapMode::Clamp;

private:
    static float EvaluateSegment(const Keyframe& a, const Keyframe& b, float time);
    float WrapTime(float time) const;

    std::vector<Keyframe> keys_;
};

// In data a curve is {"keys": [...], "preWrap": "Clamp", "postWrap": "Loop"} or just the key list;
// a key is [time, value], [time, value, inTangent, outTangent], [... , inWeight, outWeight] or
// {"time", "value", "inTangent", "outTangent", "inWeight", "outWeight", "weightedMode",
// "tangentMode"}. A tangent may be "Infinity" or "-Infinity" (a step).
template <> struct FieldTraits<AnimationCurve> {
    static void Load(AnimationCurve& curve, const Json& j, LoadContext& ctx);
    static void Remap(AnimationCurve&, const RemapTable&) {}
};

} // namespace engine
