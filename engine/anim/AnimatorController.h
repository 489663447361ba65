#pragma once

#include "engine/anim/AnimationClip.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class AnimatorParameterType { Float = 1, Int = 3, Bool = 4, Trigger = 9 };
enum class AnimatorConditionMode { If = 1, IfNot = 2, Greater = 3, Less = 4, Equals = 6, NotEqual = 7 };

} // namespace engine

ENGINE_ENUM_NAMES(engine::AnimatorParameterType, {engine::AnimatorParameterType::Float, "Float"},
                  {engine::AnimatorParameterType::Int, "Int"}, {engine::AnimatorParameterType::Bool, "Bool"},
                  {engine::AnimatorParameterType::Trigger, "Trigger"});
ENGINE_ENUM_NAMES(engine::AnimatorConditionMode, {engine::AnimatorConditionMode::If, "If"},
                  {engine::AnimatorConditionMode::IfNot, "IfNot"}, {engine::AnimatorConditionMode::Greater, "Greater"},
                  {engine::AnimatorConditionMode::Less, "Less"}, {engine::AnimatorConditionMode::Equals, "Equals"},
                  {engine::AnimatorConditionMode::NotEqual, "NotEqual"});

namespace engine {

struct AnimatorParameter {
    std::string name;
    int nameHash = 0;
    AnimatorParameterType type = AnimatorParameterType::Float;
    float defaultFloat = 0.0f;
    int defaultInt = 0;
    bool defaultBool = false;
};

struct AnimatorCondition {
    int parameter = 0; // index into the controller's parameters
    AnimatorConditionMode mode = AnimatorConditionMode::If;
    float threshold = 0.0f;
};

struct AnimatorState {
    std::string name;
    int nameHash = 0;
    int fullPathHash = 0; // of "Base Layer.<name>"
    std::shared_ptr<const AnimationClip> clip;
    float speed = 1.0f;
    std::string tag;
    int tagHash = 0;

    // Seconds of one pass at speed 1; a state without a clip lasts one second.
    float clipLength() const;
};

// From one state (or from any state) to another when every condition holds and, with an exit
// time, once the state's normalized time reached it. A transition with neither never fires.
struct AnimatorTransition {
    static constexpr int kAnyState = -1;
    int from = kAnyState;
    int to = 0;
    std::vector<AnimatorCondition> conditions;
    bool hasExitTime = false;
    float exitTime = 1.0f;            // normalized time of the source state
    float duration = 0.0f;            // seconds of cross-fade
    float offset = 0.0f;              // normalized time the target starts at
    bool canTransitionToSelf = false; // for transitions from any state
};

// A state machine shared by animators: parameters, states with clips, transitions. One layer.
// In data:
//   {"parameters": [{"name": "Jump", "type": "Trigger"}, {"name": "Speed", "type": "Float", "default": 1}],
//    "defaultState": "Idle",
//    "states": [{"name": "Idle", "clip": "Animations/Idle" or {clip}, "speed": 1, "tag": ""}],
//    "transitions": [{"from": "Idle" or "Any", "to": "Jump",
//                     "conditions": [{"parameter": "Jump", "mode": "If", "threshold": 0}],
//                     "hasExitTime": false, "exitTime": 1, "duration": 0, "offset": 0}]}
class AnimatorController {
public:
    std::string name;
    std::vector<AnimatorParameter> parameters;
    std::vector<AnimatorState> states;
    std::vector<AnimatorTransition> transitions;
    int defaultState = 0;

    int FindState(std::string_view name) const; // -1 when none
    int FindStateByHash(int hash) const;        // short or full path hash
    int FindParameter(std::string_view name) const;
    int FindParameterByHash(int hash) const;

    // Errors name the file and the entry; broken entries are left out, the rest loads.
    static std::shared_ptr<AnimatorController> FromJson(const Json& j, LoadContext& ctx);
    // A controller file content/Resources/<path>.json, loaded once and shared.
    static std::shared_ptr<const AnimatorController> Load(std::string_view path);
};

// In data a controller field is a resource path or an inline controller object.
template <> struct FieldTraits<std::shared_ptr<const AnimatorController>> {
    static void Load(std::shared_ptr<const AnimatorController>& controller, const Json& j, LoadContext& ctx);
    static void Remap(std::shared_ptr<const AnimatorController>&, const RemapTable&) {}
};

} // namespace engine
