#pragma once

#include "engine/core/Enum.h"

namespace engine {

// Which of a key's tangents use their weight (a Bezier handle length) instead of the plain
// Hermite handle of one third of the segment.
enum class WeightedMode { None = 0, In = 1, Out = 2, Both = 3 };

// One key of a curve. The tangents are slopes (value per unit of time); an infinite tangent
// holds the key's value until the next key. tangentMode is kept for tools and is not read when
// evaluating: a key flagged linear (21) carries zero tangents and so eases in and out.
struct Keyframe {
    static constexpr float kDefaultWeight = 1.0f / 3.0f;

    float time = 0.0f;
    float value = 0.0f;
    float inTangent = 0.0f;
    float outTangent = 0.0f;
    float inWeight = kDefaultWeight;
    float outWeight = kDefaultWeight;
    WeightedMode weightedMode = WeightedMode::None;
    int tangentMode = 0;

    constexpr Keyframe() = default;
    constexpr Keyframe(float t, float v) : time(t), value(v) {}
    constexpr Keyframe(float t, float v, float in, float out) : time(t), value(v), inTangent(in), outTangent(out) {}
    constexpr Keyframe(float t, float v, float in, float out, float inW, float outW)
        : time(t), value(v), inTangent(in), outTangent(out), inWeight(inW), outWeight(outW),
          weightedMode(WeightedMode::Both) {}
};

} // namespace engine

ENGINE_ENUM_NAMES(engine::WeightedMode, {engine::WeightedMode::None, "None"}, {engine::WeightedMode::In, "In"},
                  {engine::WeightedMode::Out, "Out"}, {engine::WeightedMode::Both, "Both"});
