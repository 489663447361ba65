/*
 * Turns clip data into sampled values and event calls. A binding's property text is parsed once
 * into a kind, axis or field; sampling then evaluates each curve at a clip-local time and adds the
 * result to a pose, which the caller applies. Events are found by the span of play time passed,
 * not by local time, so that long frames and loops lose none. Clips come from JSON or are built in
 * code, and those loaded by path are shared through a cache, so they hold no state of any one
 * player.
 */
#include "engine/anim/AnimationClip.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Mathf.h"
#include "engine/core/Resources.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <map>

namespace engine {

// ---- bindings ----

bool CurveBinding::Parse() {
    auto axisOf = [](std::string_view s) { return s == "x" ? 0 : s == "y" ? 1 : s == "z" ? 2 : -1; };
    if (property == "active") {
        kind = Kind::Active;
        return true;
    }
    // Split at the last dot: "localPosition.x" gives head "localPosition" and tail "x". A missing
    // dot, or one at either end, is refused.
    const size_t dot = property.rfind('.');
    if (dot == std::string::npos || dot == 0 || dot + 1 == property.size()) return false;
    const std::string head = property.substr(0, dot), tail = property.substr(dot + 1);
    const Kind transformKinds[] = {Kind::Position, Kind::Euler, Kind::Scale};
    const char* transformNames[] = {"localPosition", "localEulerAngles", "localScale"};
    for (int i = 0; i < 3; ++i) {
        if (head != transformNames[i]) continue;
        // Once the head is a transform property a bad axis fails at once; it is not looked up as a
        // component.
        if (axisOf(tail) < 0) return false;
        kind = transformKinds[i];
        axis = axisOf(tail);
        return true;
    }
    const ClassInfo* type = ClassInfo::Find(head);
    if (!type) return false;
    component = head;
    // Tested before the field lookup, so "enabled" is a stepping switch for any known component,
    // whether or not it is a reflected field.
    if (tail == "enabled") {
        kind = Kind::Enabled;
        return true;
    }
    if (!type->FindField(tail)) return false;
    kind = Kind::Field;
    field = tail;
    return true;
}

float CurveBinding::Evaluate(float time) const {
    if (!isSwitch()) return curve.Evaluate(time);
    // A switch holds the value of the last key at or before the time.
    const auto& keys = curve.keys();
    if (keys.empty()) return 0.0f;
    // Before the first key the first key's value holds. With keys 1 at 0 s and 0 at 0.5 s, time
    // 0.49 gives 1 and time 0.5 gives 0.
    float v = keys.front().value;
    for (const Keyframe& k : keys) {
        if (k.time > time) break;
        v = k.value;
    }
    return v;
}

// ---- clips ----

float AnimationClip::length() const {
    // An explicit length wins even when keys lie beyond it; a negative value means that none was
    // set.
    if (length_ >= 0.0f) return length_;
    float end = 0.0f;
    for (const CurveBinding& b : curves)
        if (b.curve.length() > 0) end = std::max(end, b.curve.keys().back().time);
    // Events count too, so one placed after the last key is still reached before the clip ends.
    for (const AnimationEvent& e : events) end = std::max(end, e.time);
    return end;
}

float AnimationClip::LocalTime(float t) const {
    const float len = length();
    // A clip without length has a single pose, and the wrapping below is never given a zero
    // length.
    if (len <= 0.0f) return 0.0f;
    // For a 2 s clip, play time 2.5 is 0.5 when looping, 1.5 in ping-pong on the way back, and 2
    // in the other modes.
    if (wrapMode == WrapMode::Loop) return Mathf::Repeat(t, len);
    if (wrapMode == WrapMode::PingPong) return Mathf::PingPong(t, len);
    return std::clamp(t, 0.0f, len);
}

bool AnimationClip::SetCurve(std::string path, std::string property, AnimationCurve curve) {
    CurveBinding b{std::move(path), std::move(property), std::move(curve)};
    if (!b.Parse()) {
        // The message reads b.property because the parameter itself has been moved from.
        Log::Error("AnimationClip \"" + name + "\": cannot animate property \"" + b.property + "\"");
        return false;
    }
    // A curve for the same path and property is replaced in place, so that two curves set here do
    // not fight over one value.
    for (CurveBinding& existing : curves)
        if (existing.path == b.path && existing.property == b.property) {
            existing = std::move(b);
            return true;
        }
    curves.push_back(std::move(b));
    return true;
}

void AnimationClip::AddEvent(AnimationEvent e) {
    // Inserts after events of equal time, so the list stays sorted and simultaneous events keep
    // the order in which they were added.
    auto it = std::upper_bound(events.begin(), events.end(), e.time,
                               [](float t, const AnimationEvent& x) { return t < x.time; });
    events.insert(it, std::move(e));
}

void AnimationClip::Sample(GameObject* root, float localTime, ClipPose& out) const {
    if (!root) return;
    for (const CurveBinding& b : curves) {
        // A path that finds no object is skipped quietly and the rest still animates. The entry
        // points at the binding inside this clip, so the pose must not outlive the clip or a
        // change to its curves.
        Transform* target = b.path.empty() ? root->transform() : root->transform()->Find(b.path);
        if (target) out.entries.push_back({target, &b, b.Evaluate(localTime)});
    }
}

void AnimationClip::FireEvents(GameObject* root, float from, float to, bool inclusive) const {
    if (events.empty() || !root || to < from) return;
    // An event's method may destroy the root, so each call looks at this reference first and a
    // false result ends the whole walk.
    Ref<GameObject> alive(root);
    auto call = [&](const AnimationEvent& e) {
        if (!alive) return false;
        std::vector<Value> args;
        if (!e.parameter.IsNone()) args.push_back(e.parameter);
        alive->SendMessage(e.functionName, args, true);
        return true;
    };
    const float len = length();
    // Play time runs on; a looping clip's passes each cover [k * len, (k + 1) * len).
    if (!isLooping() || len <= 0.0f) {
        // Times past the end are cut to the length. In a 1 s clip a step from 0.9 to 1.1 covers
        // (0.9, 1] and fires an event at 1; the next step is cut to 1 on both sides and fires
        // nothing.
        const float a = std::min(from, len), b = std::min(to, len);
        if (b == a && !inclusive) return;
        for (const AnimationEvent& e : events)
            if ((inclusive ? e.time >= a : e.time > a) && e.time <= b && !call(e)) return;
        return;
    }
    // One step may span several passes. With length 1, a step from 0.9 to 2.1 visits passes 0, 1
    // and 2: an event at 0.95 fires at 0.95 and 1.95, one at 0.5 only at 1.5.
    const double first = std::floor(from / len);
    const double last = std::floor(to / len);
    for (double pass = first; pass <= last; ++pass) {
        for (const AnimationEvent& e : events) {
            float t = static_cast<float>(pass * len) + e.time;
            // Odd passes of a ping-pong run backwards, so an event at 0.25 of a 1 s clip falls at
            // 1.75 in pass 1.
            if (wrapMode == WrapMode::PingPong && static_cast<long long>(pass) % 2 != 0)
                t = static_cast<float>(pass * len) + (len - e.time);
            const bool after = inclusive ? t >= from : t > from;
            if (after && t <= to && !call(e)) return;
        }
    }
}

// ---- data ----

namespace {

// Takes the first entry of the right type in the order float, int, string, bool. One of a wrong
// type is logged and the next is tried; with none left the empty value means a call without an
// argument.
Value EventParameter(const Json& j, LoadContext& ctx) {
    if (auto it = j.find("float"); it != j.end()) {
        if (it->is_number()) return Value(it->get<float>());
        ctx.Error("\"float\" must be a number");
    }
    if (auto it = j.find("int"); it != j.end()) {
        if (it->is_number_integer()) return Value(static_cast<int32_t>(it->get<int64_t>()));
        ctx.Error("\"int\" must be a whole number");
    }
    if (auto it = j.find("string"); it != j.end()) {
        if (it->is_string()) return Value(it->get<std::string>());
        ctx.Error("\"string\" must be a text");
    }
    if (auto it = j.find("bool"); it != j.end()) {
        if (it->is_boolean()) return Value(it->get<bool>());
        ctx.Error("\"bool\" must be true or false");
    }
    return {};
}

// Made on first use and keyed by file path; nothing here removes entries, so a loaded clip stays
// for the rest of the process.
std::map<std::string, std::shared_ptr<const AnimationClip>>& ClipCache() {
    static std::map<std::string, std::shared_ptr<const AnimationClip>> cache;
    return cache;
}

} // namespace

std::shared_ptr<AnimationClip> AnimationClip::FromJson(const Json& j, LoadContext& ctx) {
    if (!j.is_object()) {
        detail::LoadError(ctx, "clip object", j);
        return nullptr;
    }
    auto clip = std::make_shared<AnimationClip>();
    if (auto it = j.find("name"); it != j.end()) FieldTraits<std::string>::Load(clip->name, *it, ctx);
    if (auto it = j.find("wrapMode"); it != j.end()) FieldTraits<WrapMode>::Load(clip->wrapMode, *it, ctx);
    // A clip has no outer setting to fall back on, so Default becomes Once.
    if (clip->wrapMode == WrapMode::Default) clip->wrapMode = WrapMode::Once;
    if (auto it = j.find("length"); it != j.end()) {
        if (it->is_number() && it->get<float>() >= 0.0f)
            clip->length_ = it->get<float>();
        else
            ctx.Error("\"length\" must be a number of seconds, 0 or more");
    }
    if (auto it = j.find("curves"); it != j.end() && it->is_array()) {
        for (size_t i = 0; i < it->size(); ++i) {
            const Json& c = (*it)[i];
            // Errors reported until the matching pop carry this entry's position. Each way through
            // the loop must reach the pop, or later messages would name the wrong place.
            ctx.fieldPath.push_back("curves[" + std::to_string(i) + "]");
            CurveBinding b;
            if (!c.is_object() || !c.contains("property") || !c.contains("curve")) {
                ctx.Error("a clip curve needs \"property\" and \"curve\"");
            } else {
                if (auto p = c.find("path"); p != c.end()) FieldTraits<std::string>::Load(b.path, *p, ctx);
                FieldTraits<std::string>::Load(b.property, c["property"], ctx);
                FieldTraits<AnimationCurve>::Load(b.curve, c["curve"], ctx);
                // A bad curve is reported and left out, and the others still load.
                if (b.Parse())
                    clip->curves.push_back(std::move(b));
                else
                    ctx.Error("cannot animate property \"" + b.property + "\"");
            }
            ctx.fieldPath.pop_back();
        }
    }
    if (auto it = j.find("events"); it != j.end() && it->is_array()) {
        for (size_t i = 0; i < it->size(); ++i) {
            const Json& e = (*it)[i];
            ctx.fieldPath.push_back("events[" + std::to_string(i) + "]");
            // A missing "time" yields a null value here, which is not a number, so it is refused
            // like a wrong type.
            if (!e.is_object() || !e.contains("function") || !e["function"].is_string() ||
                !e.value("time", Json()).is_number()) {
                ctx.Error("an event needs \"time\" (seconds) and \"function\" (a method name)");
            } else {
                // Goes through AddEvent so the list is sorted whatever the order in the data.
                clip->AddEvent({e["time"].get<float>(), e["function"].get<std::string>(), EventParameter(e, ctx)});
            }
            ctx.fieldPath.pop_back();
        }
    }
    return clip;
}

std::shared_ptr<const AnimationClip> AnimationClip::Load(std::string_view path) {
    const std::string file = Resources::FilePath(path);
    auto& cache = ClipCache();
    if (auto it = cache.find(file); it != cache.end()) return it->second;
    Json j;
    LoadContext ctx;
    // A failed read returns before the cache is touched, so the next Load tries the file again.
    if (!Resources::ReadData(path, "AnimationClip", j, ctx)) return nullptr;
    std::shared_ptr<AnimationClip> clip = FromJson(j, ctx);
    // Players look clips up by name, so an unnamed one takes the last part of its path:
    // "hero/moves/Run" becomes "Run".
    if (clip && clip->name.empty()) {
        const size_t slash = path.rfind('/');
        clip->name = std::string(slash == std::string_view::npos ? path : path.substr(slash + 1));
    }
    cache[file] = clip;
    return clip;
}

// A path gives the shared cached clip, while an inline object makes a new one for this field
// alone. Null clears the field, and a value of another type is logged and leaves it as it was.
void FieldTraits<std::shared_ptr<const AnimationClip>>::Load(std::shared_ptr<const AnimationClip>& clip, const Json& j,
                                                             LoadContext& ctx) {
    if (j.is_null())
        clip.reset();
    else if (j.is_string())
        clip = AnimationClip::Load(j.get<std::string>());
    else if (j.is_object())
        clip = AnimationClip::FromJson(j, ctx);
    else
        detail::LoadError(ctx, "clip path or clip object", j);
}

} // namespace engine
