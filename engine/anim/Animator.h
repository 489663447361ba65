#pragma once

#include "engine/anim/AnimatorController.h"
#include "engine/core/Component.h"
#include "engine/core/Mathf.h"

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// A state of an animator's layer as seen at one moment. An empty name means no state.
struct AnimatorStateInfo {
    std::string name;
    int shortNameHash = 0;
    int fullPathHash = 0;
    int tagHash = 0;
    float normalizedTime = 0.0f; // passes through the clip: 2.5 is halfway through the third
    float length = 0.0f;         // seconds of one pass at the state's speed
    float speed = 1.0f;
    bool loop = false;

    // By short name or by "Base Layer.<name>".
    bool IsName(std::string_view stateName) const;
    bool IsTag(std::string_view tag) const;
};

// Plays a controller's state machine on its object: parameters set by game code pick the
// transitions, the current state's clip moves the object's transforms and switches and calls its
// events. It is evaluated once a frame after Update and before LateUpdate; a disabled animator is
// frozen. Only layer 0 exists (layer -1 means the same). Unknown names are logged and ignored.
class Animator : public Component {
    ENGINE_CLASS(Animator, Component)

public:
    ~Animator() override;

    // The id of a parameter or state name, the same in every run.
    static int StringToHash(std::string_view name);

    const std::shared_ptr<const AnimatorController>& runtimeAnimatorController() const { return controller_; }
    // Starts over in the new controller's default state with its parameter defaults.
    void SetController(std::shared_ptr<const AnimatorController> controller);

    float speed = 1.0f;
    bool applyRootMotion = false; // kept for the game: clips here set local values directly
    // When false, deactivating the object puts the machine back to its default state.
    bool keepAnimatorStateOnDisable = false;

    void SetTrigger(std::string_view name) { SetTrigger(Find(name)); }
    void SetTrigger(int id);
    void ResetTrigger(std::string_view name) { ResetTrigger(Find(name)); }
    void ResetTrigger(int id);
    void SetBool(std::string_view name, bool value) { SetBool(Find(name), value); }
    void SetBool(int id, bool value);
    bool GetBool(std::string_view name) const { return GetBool(Find(name)); }
    bool GetBool(int id) const;
    void SetInteger(std::string_view name, int value) { SetInteger(Find(name), value); }
    void SetInteger(int id, int value);
    int GetInteger(std::string_view name) const { return GetInteger(Find(name)); }
    int GetInteger(int id) const;
    void SetFloat(std::string_view name, float value) { SetFloat(Find(name), value); }
    void SetFloat(int id, float value);
    float GetFloat(std::string_view name) const { return GetFloat(Find(name)); }
    float GetFloat(int id) const;
    int parameterCount() const;

    // Switches to the state at once. Without a normalized time a state that is already playing
    // goes on and another starts from its beginning.
    void Play(std::string_view stateName, int layer = -1, float normalizedTime = Mathf::NegativeInfinity);
    void Play(int stateHash, int layer = -1, float normalizedTime = Mathf::NegativeInfinity);

    AnimatorStateInfo GetCurrentAnimatorStateInfo(int layer) const;
    // The target of the running transition. Between transitions: the target of the transition
    // that the current parameters would fire (so, right after a trigger was set, the state it
    // leads to), else nothing.
    AnimatorStateInfo GetNextAnimatorStateInfo(int layer) const;
    bool IsInTransition(int layer) const;
    bool HasState(int layer, int stateHash) const;

    using Component::Update; // the frame's hook; the animator itself runs in the Animate moment
    // Evaluates now: transitions, then time advances by deltaTime × speed, then the pose and the
    // events. Update(0) applies the current pose (and any transition due) without advancing.
    void Update(float deltaTime);
    // Back to the default state with the parameters' defaults.
    void Rebind();

    void OnEnable() override;
    void OnDisable() override;

    static void Reflect(ClassBuilder<Component>& b);

private:
    struct Slot {
        float f = 0.0f;
        int i = 0;
        bool b = false; // bools and triggers
    };
    struct Blend {
        int target = -1;
        float time = 0.0f;
        float elapsed = 0.0f;
        float duration = 0.0f;
        bool fresh = true;
    };

    void SetTriggerNamed(std::string parameter) { SetTrigger(std::string_view(parameter)); }
    void ResetTriggerNamed(std::string parameter) { ResetTrigger(std::string_view(parameter)); }
    void PlayNamed(std::string state) { Play(std::string_view(state)); }
    int Find(std::string_view parameter) const; // the parameter's id (its hash), 0 when none
    Slot* Value(int id, AnimatorParameterType type, const char* op);
    const Slot* Value(int id, AnimatorParameterType type, const char* op) const;
    void Bind() const;
    bool Layer(int layer, const char* op) const;
    bool Holds(const AnimatorCondition& c) const;
    int Pick(bool exitTimeMustHavePassed) const;
    void Fire(int transition);
    void Enter(int state, float time);
    float Normalized(int state, float time) const;
    AnimatorStateInfo Info(int state, float time) const;

    std::shared_ptr<const AnimatorController> controller_;
    mutable std::vector<Slot> values_;
    mutable bool bound_ = false;
    int current_ = -1;
    float time_ = 0.0f;  // seconds into the current state, at its speed
    bool fresh_ = false; // events at the current state's start time are still to come
    std::optional<Blend> blend_;
};

} // namespace engine
