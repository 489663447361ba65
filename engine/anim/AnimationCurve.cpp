/*
 * Evaluates a value over time from keys and lets code and data edit those keys. The key list is
 * kept sorted with no two keys at the same time; SetKeys, AddKey and MoveKey each uphold this, and
 * the binary searches and segment divisions depend on it. Evaluate first brings the time into the
 * key range by the wrap modes, then finds the two keys around it and blends them by their
 * tangents, with a second, slower path when a weight is in use. Loading builds a whole curve aside
 * and hands it over at the end.
 */
#include "engine/anim/AnimationCurve.h"

#include "engine/core/Log.h"
#include "engine/core/Mathf.h"
#include "engine/core/Numbers.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <stdexcept>
#include <string>

namespace engine {

namespace {

bool Before(const Keyframe& k, float time) { return k.time < time; }

bool HasIn(WeightedMode m) { return m == WeightedMode::In || m == WeightedMode::Both; }
bool HasOut(WeightedMode m) { return m == WeightedMode::Out || m == WeightedMode::Both; }

// Keys at equal times have no slope; 0 is returned instead of dividing by zero.
float Slope(const Keyframe& a, const Keyframe& b) {
    const float dt = b.time - a.time;
    return dt != 0.0f ? (b.value - a.value) / dt : 0.0f;
}

// A cubic Bezier in one dimension: p0 and p3 are the ends, p1 and p2 the handles, and u runs from
// 0 to 1. The weighted path uses it once for time and once for value.
float Bezier(float p0, float p1, float p2, float p3, float u) {
    const float v = 1.0f - u;
    return v * v * v * p0 + 3.0f * v * v * u * p1 + 3.0f * v * u * u * p2 + u * u * u * p3;
}

} // namespace

AnimationCurve AnimationCurve::Linear(float t0, float v0, float t1, float v1) {
    // Two keys may not share a time, so an empty span collapses to one key with the first value.
    if (t0 == t1) return AnimationCurve{Keyframe(t0, v0)};
    // With both inner tangents equal to the slope the cubic blend becomes a straight line: from
    // (0, 0) to (2, 4) the slope is 2 and time 1 gives exactly 2.
    const float s = (v1 - v0) / (t1 - t0);
    return AnimationCurve{Keyframe(t0, v0, 0.0f, s), Keyframe(t1, v1, s, 0.0f)};
}

AnimationCurve AnimationCurve::EaseInOut(float t0, float v0, float t1, float v1) {
    if (t0 == t1) return AnimationCurve{Keyframe(t0, v0)};
    return AnimationCurve{Keyframe(t0, v0), Keyframe(t1, v1)};
}

AnimationCurve AnimationCurve::Constant(float t0, float t1, float value) {
    if (t0 == t1) return AnimationCurve{Keyframe(t0, value)};
    return AnimationCurve{Keyframe(t0, value), Keyframe(t1, value)};
}

void AnimationCurve::SetKeys(std::vector<Keyframe> keys) {
    // The stable sort keeps keys of equal time in their given order, so the erase below keeps the
    // first of them and drops the later ones.
    std::stable_sort(keys.begin(), keys.end(), [](const Keyframe& a, const Keyframe& b) { return a.time < b.time; });
    keys.erase(
        std::unique(keys.begin(), keys.end(), [](const Keyframe& a, const Keyframe& b) { return a.time == b.time; }),
        keys.end());
    keys_ = std::move(keys);
}

const Keyframe& AnimationCurve::operator[](int index) const {
    // A bad index throws here because there is no key to refer to; the editing methods log it and
    // change nothing.
    if (index < 0 || index >= length())
        throw std::out_of_range("curve key " + std::to_string(index) + " of " + std::to_string(length()));
    return keys_[static_cast<size_t>(index)];
}

float AnimationCurve::WrapTime(float t) const {
    // Needs at least one key; Evaluate answers for the empty curve before calling this.
    const float start = keys_.front().time, end = keys_.back().time, span = end - start;
    const WrapMode mode = t < start ? preWrapMode : postWrapMode;
    if (span <= 0.0f) return start;
    // With keys from 1 to 3, time 3.5 becomes 1.5 when looping and 2.5 in ping-pong. A time
    // exactly at the end loops back to the start.
    if (mode == WrapMode::Loop) return start + Mathf::Repeat(t - start, span);
    if (mode == WrapMode::PingPong) return start + Mathf::PingPong(t - start, span);
    return std::clamp(t, start, end);
}

float AnimationCurve::Evaluate(float time) const {
    if (keys_.empty()) return 0.0f;
    // NaN compares false with everything and would slip through the wrapping and the search, so it
    // gets the first key's value.
    if (keys_.size() == 1 || std::isnan(time)) return keys_.front().value;
    const float t = WrapTime(time);
    // The segment [a, b] with a.time <= t < b.time; the last key's own time uses the last segment.
    auto it = std::upper_bound(keys_.begin(), keys_.end(), t, [](float v, const Keyframe& k) { return v < k.time; });
    if (it == keys_.begin()) return keys_.front().value;
    // At the last key's own time the search runs off the end, and its value is returned without
    // reading a key beyond it.
    if (it == keys_.end()) return keys_.back().value;
    return EvaluateSegment(*(it - 1), *it, t);
}

// Blends between two neighbouring keys. The time of b must be later than that of a, or the
// division by dt fails.
float AnimationCurve::EvaluateSegment(const Keyframe& a, const Keyframe& b, float time) {
    const float dt = b.time - a.time;
    // An infinite tangent on either side of the segment marks a step: the value of a holds until
    // the time of b is reached.
    if (!std::isfinite(a.outTangent) || !std::isfinite(b.inTangent)) return a.value;
    const float s = (time - a.time) / dt;
    if (!HasOut(a.weightedMode) && !HasIn(b.weightedMode)) {
        const float s2 = s * s, s3 = s2 * s;
        // The cubic Hermite form. Tangents are slopes per second, so they are multiplied by dt to
        // match s, which runs from 0 to 1 over the segment.
        return (2.0f * s3 - 3.0f * s2 + 1.0f) * a.value + (s3 - 2.0f * s2 + s) * a.outTangent * dt +
               (-2.0f * s3 + 3.0f * s2) * b.value + (s3 - s2) * b.inTangent * dt;
    }
    // Weighted: a Bezier in time and value whose handles are the weights' share of the segment.
    const float w0 = std::clamp(HasOut(a.weightedMode) ? a.outWeight : Keyframe::kDefaultWeight, 0.0f, 1.0f);
    const float w1 = std::clamp(HasIn(b.weightedMode) ? b.inWeight : Keyframe::kDefaultWeight, 0.0f, 1.0f);
    const float x1 = w0, x2 = 1.0f - w1;
    // x(u) is monotonic for handles inside the segment: bisection finds u for the wanted time.
    float lo = 0.0f, hi = 1.0f, u = s;
    // Forty halvings narrow u to a range of 2^-40, so the result is as exact as a float needs at a
    // fixed cost.
    for (int i = 0; i < 40; ++i) {
        u = 0.5f * (lo + hi);
        if (Bezier(0.0f, x1, x2, 1.0f, u) < s)
            lo = u;
        else
            hi = u;
    }
    // The same u now gives the value. Each handle lies on its key's tangent, at the weight's share
    // of dt from the key.
    return Bezier(a.value, a.value + w0 * dt * a.outTangent, b.value - w1 * dt * b.inTangent, b.value, u);
}

// Returns the new key's index, or -1 when it was not added. A key at an occupied time is refused
// without a log entry, so the caller decides whether that is an error.
int AnimationCurve::AddKey(const Keyframe& key) {
    if (!std::isfinite(key.time)) {
        Log::Error("AnimationCurve.AddKey: the key's time is not a finite number");
        return -1;
    }
    auto it = std::lower_bound(keys_.begin(), keys_.end(), key.time, Before);
    if (it != keys_.end() && it->time == key.time) return -1;
    const auto at = keys_.insert(it, key); // before begin() is read: inserting may move the keys
    return static_cast<int>(at - keys_.begin());
}

int AnimationCurve::AddKey(float time, float value) {
    int index = AddKey(Keyframe(time, value));
    // Only the new key gets smoothed tangents; its neighbours keep theirs, although their
    // surroundings have changed.
    if (index >= 0) SmoothTangents(index, 0.0f);
    return index;
}

// Replaces a key and returns its new index, which may differ: with keys at 0, 1 and 2, moving key
// 0 to time 1.5 gives index 1.
int AnimationCurve::MoveKey(int index, const Keyframe& key) {
    if (index < 0 || index >= length()) {
        Log::Error("AnimationCurve.MoveKey: no key " + std::to_string(index));
        return -1;
    }
    Keyframe moved = key;
    // If another key holds the wanted time, the key keeps its old time but takes the new value and
    // tangents. This is settled before the erase, while index still names the old key.
    for (int i = 0; i < length(); ++i)
        if (i != index && keys_[static_cast<size_t>(i)].time == key.time)
            moved.time = keys_[static_cast<size_t>(index)].time;
    if (!std::isfinite(moved.time)) moved.time = keys_[static_cast<size_t>(index)].time;
    keys_.erase(keys_.begin() + index);
    auto it = std::lower_bound(keys_.begin(), keys_.end(), moved.time, Before);
    const auto at = keys_.insert(it, moved);
    return static_cast<int>(at - keys_.begin());
}

void AnimationCurve::RemoveKey(int index) {
    if (index < 0 || index >= length()) {
        Log::Error("AnimationCurve.RemoveKey: no key " + std::to_string(index));
        return;
    }
    keys_.erase(keys_.begin() + index);
}

// Sets both tangents of a key to one slope, so the curve passes through it without a corner.
void AnimationCurve::SmoothTangents(int index, float weight) {
    if (index < 0 || index >= length()) {
        Log::Error("AnimationCurve.SmoothTangents: no key " + std::to_string(index));
        return;
    }
    if (length() < 2) return;
    const size_t i = static_cast<size_t>(index);
    Keyframe& k = keys_[i];
    float m;
    // An end key has one neighbour and takes that slope. Others mix both: weight 0 averages them,
    // 1 takes only the slope before and -1 only the one after. For keys (0, 0), (1, 2), (3, 2) the
    // slopes are 2 and 0, and weight 0 gives the middle key 1.
    if (i == 0)
        m = Slope(k, keys_[1]);
    else if (i + 1 == keys_.size())
        m = Slope(keys_[i - 1], k);
    else
        m = (1.0f + weight) * 0.5f * Slope(keys_[i - 1], k) + (1.0f - weight) * 0.5f * Slope(k, keys_[i + 1]);
    k.inTangent = k.outTangent = m;
}

// ---- data ----

namespace {

// JSON has no number for infinity, so the two texts stand for it; infinite tangents are how data
// asks for a step.
bool ReadNumber(const Json& j, float& out) {
    if (j.is_number()) {
        out = j.get<float>();
        return true;
    }
    if (j.is_string()) {
        const std::string s = j.get<std::string>();
        if (s == "Infinity")
            out = std::numeric_limits<float>::infinity();
        else if (s == "-Infinity")
            out = -std::numeric_limits<float>::infinity();
        else
            return false;
        return true;
    }
    return false;
}

// Reads a key in list or object form. On failure k may be half filled, so the caller must drop it.
bool ReadKey(const Json& j, Keyframe& k, LoadContext& ctx) {
    if (j.is_array()) {
        const size_t n = j.size();
        if (n != 2 && n != 4 && n != 6) {
            ctx.Error("a key is [time, value], [time, value, in, out] or [time, value, in, out, inWeight, outWeight]");
            return false;
        }
        // Entries left out keep these defaults, so a [time, value] key has flat tangents.
        float f[6] = {0, 0, 0, 0, Keyframe::kDefaultWeight, Keyframe::kDefaultWeight};
        for (size_t i = 0; i < n; ++i)
            if (!ReadNumber(j[i], f[i])) {
                ctx.Error("key entry " + std::to_string(i) + " is not a number");
                return false;
            }
        k = n == 6 ? Keyframe(f[0], f[1], f[2], f[3], f[4], f[5]) : Keyframe(f[0], f[1], f[2], f[3]);
    } else if (j.is_object()) {
        // Pairs each name with the field it fills, so one loop reads them all; an absent name
        // leaves the field as it was.
        struct Entry {
            const char* name;
            float* field;
        } entries[] = {{"time", &k.time},           {"value", &k.value},
                       {"inTangent", &k.inTangent}, {"outTangent", &k.outTangent},
                       {"inWeight", &k.inWeight},   {"outWeight", &k.outWeight}};
        for (const Entry& e : entries) {
            auto it = j.find(e.name);
            if (it == j.end()) continue;
            if (!ReadNumber(*it, *e.field)) {
                ctx.Error(std::string("key field \"") + e.name + "\" is not a number");
                return false;
            }
        }
        if (auto it = j.find("weightedMode"); it != j.end()) FieldTraits<WeightedMode>::Load(k.weightedMode, *it, ctx);
        if (auto it = j.find("tangentMode"); it != j.end()) FieldTraits<int>::Load(k.tangentMode, *it, ctx);
    } else {
        ctx.Error(std::string("expected a key, found ") + j.type_name());
        return false;
    }
    // ReadNumber lets infinity through for the tangents; in a time or a value it would break the
    // ordering and the blending.
    if (!std::isfinite(k.time) || !std::isfinite(k.value)) {
        ctx.Error("a key's time and value must be finite numbers");
        return false;
    }
    return true;
}

} // namespace

// Accepts a bare list of keys or an object that also carries wrap modes. The curve is assigned
// only at the end, so a missing or wrong key list leaves it untouched.
void FieldTraits<AnimationCurve>::Load(AnimationCurve& curve, const Json& j, LoadContext& ctx) {
    const Json* keys = &j;
    AnimationCurve out;
    if (j.is_object()) {
        auto it = j.find("keys");
        if (it == j.end()) {
            ctx.Error("a curve needs \"keys\"");
            return;
        }
        keys = &*it;
        // Both spellings are accepted; when both are present the longer one is read last and wins.
        for (const char* name : {"preWrap", "preWrapMode"})
            if (auto w = j.find(name); w != j.end()) FieldTraits<WrapMode>::Load(out.preWrapMode, *w, ctx);
        for (const char* name : {"postWrap", "postWrapMode"})
            if (auto w = j.find(name); w != j.end()) FieldTraits<WrapMode>::Load(out.postWrapMode, *w, ctx);
    }
    if (!keys->is_array()) {
        ctx.Error(std::string("expected a list of keys, found ") + keys->type_name());
        return;
    }
    for (size_t i = 0; i < keys->size(); ++i) {
        Keyframe k;
        ctx.fieldPath.push_back("keys[" + std::to_string(i) + "]");
        // ReadKey has already refused times that are not finite, so a negative index here can only
        // mean a taken time. The earlier key stays, and loading goes on after a bad or repeated
        // one.
        if (ReadKey((*keys)[i], k, ctx) && out.AddKey(k) < 0)
            ctx.Error("a second key at time " + FormatFloat(k.time) + " is left out");
        ctx.fieldPath.pop_back();
    }
    curve = std::move(out);
}

} // namespace engine
