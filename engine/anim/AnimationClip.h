#pragma once

#include "engine/anim/AnimationCurve.h"
#include "engine/anim/ClipPose.h"
#include "engine/core/Value.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class GameObject;
class Transform;

// A named method called on the animated object's components when the clip passes its time.
struct AnimationEvent {
    float time = 0.0f;
    std::string functionName;
    Value parameter; // none: the method takes no argument
};

// One animated value: a curve driving a property of the object at a path below the animated one.
// Properties: localPosition.x/y/z, localEulerAngles.x/y/z, localScale.x/y/z, active (the object's
// own switch), <Component>.enabled, and <Component>.<field> for a reflected number or bool field.
// Switches (active, enabled) step from key to key instead of easing.
struct CurveBinding {
    enum class Kind { Position, Euler, Scale, Active, Enabled, Field };

    std::string path; // "" is the animated object itself, "A/B" a descendant by names
    std::string property;
    AnimationCurve curve;

    // Parsed from `property` by Parse.
    Kind kind = Kind::Position;
    int axis = 0;
    std::string component; // for Enabled and Field
    std::string field;

    // Fills the parsed part; false (nothing changed) for a property this engine cannot animate.
    bool Parse();
    bool isSwitch() const { return kind == Kind::Active || kind == Kind::Enabled; }
    float Evaluate(float time) const;
};

// Curves over transform paths, switches and events over a length of time. Clips are shared and
// immutable once loaded; players keep their own time.
class AnimationClip {
public:
    std::string name;
    WrapMode wrapMode = WrapMode::Once;
    std::vector<CurveBinding> curves;
    std::vector<AnimationEvent> events; // sorted by time

    // The explicit length, else the time of the last key or event.
    float length() const;
    void SetLength(float seconds) { length_ = seconds; }
    bool isLooping() const { return wrapMode == WrapMode::Loop || wrapMode == WrapMode::PingPong; }
    // A play time (any value) as a time within the clip.
    float LocalTime(float playTime) const;

    // False (logged) for a property that cannot be animated.
    bool SetCurve(std::string path, std::string property, AnimationCurve curve);
    void AddEvent(AnimationEvent e);

    void Sample(GameObject* root, float localTime, ClipPose& out) const;
    // Calls the events with times in (from, to] of play time, or [from, to] when `inclusive`;
    // a looping clip calls them once per pass. Stops early when the root goes.
    void FireEvents(GameObject* root, float from, float to, bool inclusive) const;

    // {"name", "length", "wrapMode", "curves": [{"path", "property", "curve"}], "events": [{"time",
    // "function", and one of "float", "int", "string", "bool"}]}. Errors are logged; the rest loads.
    static std::shared_ptr<AnimationClip> FromJson(const Json& j, LoadContext& ctx);
    // A clip file content/Resources/<path>.json, loaded once and shared; none when missing or broken.
    static std::shared_ptr<const AnimationClip> Load(std::string_view path);

private:
    float length_ = -1.0f;
};

// In data a clip field is a resource path or an inline clip object.
template <> struct FieldTraits<std::shared_ptr<const AnimationClip>> {
    static void Load(std::shared_ptr<const AnimationClip>& clip, const Json& j, LoadContext& ctx);
    static void Remap(std::shared_ptr<const AnimationClip>&, const RemapTable&) {}
};

} // namespace engine
