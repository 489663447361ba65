/*
 * Runs a controller's state machine on one object. Parameter setters write into slots; Update
 * reads them to start at most one transition, advances the clip times, applies the pose and then
 * fires the clips' events. States, transitions and parameters are held as indices into the
 * controller, so they are meaningful only together with the controller they came from. A current
 * state of -1 means none has been entered yet. Applying a pose or firing an event can run code
 * that destroys the animator or replaces its controller, so Update checks for both before going
 * on.
 */
#include "engine/anim/Animator.h"

#include "engine/anim/AnimationSystem.h"
#include "engine/anim/ClipPose.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Reflect.h"

#include <cmath>

namespace engine {

ENGINE_REGISTER(Animator);

void Animator::Reflect(ClassBuilder<Component>& b) {
    b.Field("controller", &Animator::controller_)
        .Field("speed", &Animator::speed)
        .Field("applyRootMotion", &Animator::applyRootMotion)
        .Field("keepAnimatorStateOnDisable", &Animator::keepAnimatorStateOnDisable);
    // For listeners and messages wired in data.
    b.Method("SetTrigger", &Animator::SetTriggerNamed)
        .Method("ResetTrigger", &Animator::ResetTriggerNamed)
        .Method("Play", &Animator::PlayNamed);
}

Animator::~Animator() {
    if (AnimationSystem* s = AnimationSystem::Existing()) s->Remove(this);
}

int Animator::StringToHash(std::string_view name) {
    uint32_t h = 2166136261u; // FNV-1a
    // Reading bytes as unsigned char gives names with bytes above 127 the same id whether or not
    // plain char is signed. The multiplication wraps modulo 2^32.
    for (unsigned char c : name) {
        h ^= c;
        h *= 16777619u;
    }
    return static_cast<int>(h);
}

void Animator::OnEnable() { AnimationSystem::Get().Add(this); }

void Animator::OnDisable() {
    AnimationSystem::Get().Remove(this);
    // Disabling only the component keeps the state; the reset is for an object that is itself
    // inactive in the hierarchy.
    if (!keepAnimatorStateOnDisable && !gameObject()->activeInHierarchy()) Rebind();
}

void Animator::SetController(std::shared_ptr<const AnimatorController> controller) {
    controller_ = std::move(controller);
    // The current state, the blend target and the slots index into the old controller, so none of
    // them may survive the change.
    Rebind();
}

void Animator::Rebind() {
    // The slots are left as they are here; clearing the flag makes the next Bind refill them, so
    // values set before a Rebind are lost.
    bound_ = false;
    current_ = -1;
    time_ = 0.0f;
    fresh_ = false;
    blend_.reset();
}

// Fills the slots on first use, from const getters too, which is why the members it writes are
// mutable. Slot i belongs to parameter i of the controller, and Value and Holds rely on that.
void Animator::Bind() const {
    if (bound_) return;
    bound_ = true;
    values_.clear();
    if (!controller_) return;
    for (const AnimatorParameter& p : controller_->parameters)
        values_.push_back({p.defaultFloat, p.defaultInt, p.defaultBool});
}

// ---- parameters ----

int Animator::Find(std::string_view parameter) const {
    if (controller_ && controller_->FindParameter(parameter) < 0)
        Log::Error("Animator on \"" + name() + "\": no parameter \"" + std::string(parameter) + "\"");
    // An unknown name still yields its hash. Value then finds no parameter for it and returns null
    // without logging a second time.
    return StringToHash(parameter);
}

// Null without a controller, for an unknown id or for a parameter of another type. Setters then do
// nothing and getters return false or 0.
const Animator::Slot* Animator::Value(int id, AnimatorParameterType type, const char* op) const {
    if (!controller_) return nullptr;
    Bind();
    const int index = controller_->FindParameterByHash(id);
    if (index < 0) return nullptr; // named look-ups have logged already
    const AnimatorParameter& p = controller_->parameters[static_cast<size_t>(index)];
    if (p.type != type) {
        Log::Error(std::string("Animator.") + op + " on \"" + name() + "\": \"" + p.name + "\" is not of that type");
        return nullptr;
    }
    return &values_[static_cast<size_t>(index)];
}

Animator::Slot* Animator::Value(int id, AnimatorParameterType type, const char* op) {
    return const_cast<Slot*>(static_cast<const Animator*>(this)->Value(id, type, op));
}

void Animator::SetTrigger(int id) {
    // Stays set over any number of frames until a transition with this trigger among its
    // conditions fires, or until ResetTrigger or Rebind.
    if (Slot* s = Value(id, AnimatorParameterType::Trigger, "SetTrigger")) s->b = true;
}

void Animator::ResetTrigger(int id) {
    if (Slot* s = Value(id, AnimatorParameterType::Trigger, "ResetTrigger")) s->b = false;
}

void Animator::SetBool(int id, bool value) {
    if (Slot* s = Value(id, AnimatorParameterType::Bool, "SetBool")) s->b = value;
}

bool Animator::GetBool(int id) const {
    const Slot* s = Value(id, AnimatorParameterType::Bool, "GetBool");
    return s && s->b;
}

void Animator::SetInteger(int id, int value) {
    if (Slot* s = Value(id, AnimatorParameterType::Int, "SetInteger")) s->i = value;
}

int Animator::GetInteger(int id) const {
    const Slot* s = Value(id, AnimatorParameterType::Int, "GetInteger");
    return s ? s->i : 0;
}

void Animator::SetFloat(int id, float value) {
    if (Slot* s = Value(id, AnimatorParameterType::Float, "SetFloat")) s->f = value;
}

float Animator::GetFloat(int id) const {
    const Slot* s = Value(id, AnimatorParameterType::Float, "GetFloat");
    return s ? s->f : 0.0f;
}

int Animator::parameterCount() const { return controller_ ? static_cast<int>(controller_->parameters.size()) : 0; }

// ---- states ----

bool Animator::Layer(int layer, const char* op) const {
    if (layer == 0 || layer == -1) return true;
    Log::Error(std::string("Animator.") + op + " on \"" + name() + "\": there is no layer " + std::to_string(layer));
    return false;
}

float Animator::Normalized(int state, float time) const {
    // Not wrapped to 0..1: 5 seconds into a 2 second clip gives 2.5.
    return time / controller_->states[static_cast<size_t>(state)].clipLength();
}

AnimatorStateInfo Animator::Info(int state, float time) const {
    AnimatorStateInfo info;
    if (!controller_ || state < 0 || state >= static_cast<int>(controller_->states.size())) return info;
    const AnimatorState& s = controller_->states[static_cast<size_t>(state)];
    info.name = s.name;
    info.shortNameHash = s.nameHash;
    info.fullPathHash = s.fullPathHash;
    info.tagHash = s.tagHash;
    info.normalizedTime = Normalized(state, time);
    info.speed = s.speed;
    // The absolute speed keeps the length positive for backward play: a 3 second clip at speed
    // -1.5 lasts 2 seconds. Speed 0 reports the plain clip length instead of dividing by zero.
    info.length = s.speed != 0.0f ? s.clipLength() / std::fabs(s.speed) : s.clipLength();
    info.loop = s.clip && s.clip->isLooping();
    return info;
}

bool AnimatorStateInfo::IsName(std::string_view stateName) const {
    const int h = Animator::StringToHash(stateName);
    // A default info has zero hashes; the check for a name keeps it from matching a string that
    // happens to hash to 0.
    return !name.empty() && (h == shortNameHash || h == fullPathHash);
}

bool AnimatorStateInfo::IsTag(std::string_view tag) const {
    return !name.empty() && Animator::StringToHash(tag) == tagHash;
}

AnimatorStateInfo Animator::GetCurrentAnimatorStateInfo(int layer) const {
    if (!Layer(layer, "GetCurrentAnimatorStateInfo") || !controller_) return {};
    // Before the first Update, report the state that Update is going to enter.
    if (current_ < 0) return Info(controller_->defaultState, 0.0f);
    return Info(current_, time_);
}

AnimatorStateInfo Animator::GetNextAnimatorStateInfo(int layer) const {
    if (!Layer(layer, "GetNextAnimatorStateInfo") || !controller_ || controller_->states.empty()) return {};
    if (blend_) return Info(blend_->target, blend_->time);
    // A transition that could fire now wins over one still waiting for its exit time. With exit
    // time 0.9 at normalized time 0.4, only the second call finds it. Pick changes no triggers, so
    // asking does not use them up.
    int t = Pick(true);
    if (t < 0) t = Pick(false);
    if (t < 0) return {};
    const AnimatorTransition& tr = controller_->transitions[static_cast<size_t>(t)];
    return Info(tr.to, tr.offset * controller_->states[static_cast<size_t>(tr.to)].clipLength());
}

bool Animator::IsInTransition(int layer) const { return Layer(layer, "IsInTransition") && blend_.has_value(); }

bool Animator::HasState(int layer, int stateHash) const {
    return Layer(layer, "HasState") && controller_ && controller_->FindStateByHash(stateHash) >= 0;
}

void Animator::Play(std::string_view stateName, int layer, float normalizedTime) {
    if (!controller_) return;
    // Checked here as well so that the log shows the name; the overload below knows only the hash.
    if (controller_->FindState(stateName) < 0) {
        Log::Error("Animator.Play on \"" + name() + "\": no state \"" + std::string(stateName) + "\"");
        return;
    }
    Play(StringToHash(stateName), layer, normalizedTime);
}

void Animator::Play(int stateHash, int layer, float normalizedTime) {
    if (!Layer(layer, "Play") || !controller_) return;
    const int state = controller_->FindStateByHash(stateHash);
    if (state < 0) {
        Log::Error("Animator.Play on \"" + name() + "\": no state with id " + std::to_string(stateHash));
        return;
    }
    Bind();
    // The default argument is negative infinity, meaning no time was given. A finite time always
    // enters the state anew: 0.5 on a 4 second clip starts at 2 seconds. Without one, the current
    // state goes on undisturbed unless a blend is running. The pose itself changes at the next
    // Update.
    if (std::isfinite(normalizedTime))
        Enter(state, normalizedTime * controller_->states[static_cast<size_t>(state)].clipLength());
    else if (state != current_ || blend_)
        Enter(state, 0.0f);
}

// ---- evaluation ----

bool Animator::Holds(const AnimatorCondition& c) const {
    // The slots must be bound already, which Pick does before it tests conditions. Bools and
    // triggers count as 1 or 0, so every mode can work on one number.
    const AnimatorParameter& p = controller_->parameters[static_cast<size_t>(c.parameter)];
    const Slot& v = values_[static_cast<size_t>(c.parameter)];
    const float number = p.type == AnimatorParameterType::Float ? v.f
                         : p.type == AnimatorParameterType::Int ? static_cast<float>(v.i)
                                                                : (v.b ? 1.0f : 0.0f);
    switch (c.mode) {
    case AnimatorConditionMode::If:
        return number != 0.0f;
    case AnimatorConditionMode::IfNot:
        return number == 0.0f;
    case AnimatorConditionMode::Greater:
        return number > c.threshold;
    case AnimatorConditionMode::Less:
        return number < c.threshold;
    case AnimatorConditionMode::Equals:
        return number == c.threshold;
    case AnimatorConditionMode::NotEqual:
        return number != c.threshold;
    }
    return false;
}

int Animator::Pick(bool exitTimeMustHavePassed) const {
    Bind();
    const int state = current_ >= 0 ? current_ : controller_->defaultState;
    const float normalized = current_ >= 0 ? Normalized(current_, time_) : 0.0f;
    // Transitions from any state come first, then the current state's, each in list order.
    for (int pass = 0; pass < 2; ++pass) {
        for (size_t i = 0; i < controller_->transitions.size(); ++i) {
            const AnimatorTransition& t = controller_->transitions[i];
            if (pass == 0 ? t.from != AnimatorTransition::kAnyState : t.from != state) continue;
            // Otherwise a condition that stays true, such as a bool, would restart the target
            // state again and again.
            if (pass == 0 && t.to == state && !t.canTransitionToSelf) continue;
            bool all = true;
            for (const AnimatorCondition& c : t.conditions) all = all && Holds(c);
            if (!all) continue;
            if (t.hasExitTime && exitTimeMustHavePassed && normalized < t.exitTime) continue;
            return static_cast<int>(i);
        }
    }
    return -1;
}

void Animator::Fire(int index) {
    const AnimatorTransition& t = controller_->transitions[static_cast<size_t>(index)];
    // The triggers that opened the transition are used up.
    for (const AnimatorCondition& c : t.conditions)
        if (controller_->parameters[static_cast<size_t>(c.parameter)].type == AnimatorParameterType::Trigger)
            values_[static_cast<size_t>(c.parameter)].b = false;
    // The offset is a fraction of the target's clip: 0.25 of a 4 second clip starts it at 1
    // second.
    const float start = t.offset * controller_->states[static_cast<size_t>(t.to)].clipLength();
    // With a duration the old state stays current until Update finishes the blend. Without one the
    // switch is immediate, and the same Update already samples the new state.
    if (t.duration > 0.0f)
        blend_ = Blend{t.to, start, 0.0f, t.duration, true};
    else
        Enter(t.to, start);
}

void Animator::Enter(int state, float time) {
    current_ = state;
    time_ = time;
    fresh_ = true;
    blend_.reset();
}

void Animator::Update(float deltaTime) {
    if (!controller_ || controller_->states.empty()) return;
    Bind();
    // Lets the code below notice that the animator was destroyed without touching its members.
    Ref<Animator> self(this);
    if (current_ < 0) Enter(controller_->defaultState, 0.0f);
    // No transition is looked for while a blend runs, so only Play, Rebind or a new controller can
    // cut it short.
    if (!blend_) {
        const int t = Pick(true);
        if (t >= 0) Fire(t);
    }
    const auto& states = controller_->states;
    const float step = deltaTime * speed;
    const AnimatorState& cur = states[static_cast<size_t>(current_)];
    const float from = time_;
    // Both speeds multiply: a delta of 0.02 at animator speed 2 and state speed 0.5 adds 0.02
    // seconds. The sum is not wrapped; LocalTime maps it into the clip for sampling.
    time_ += step * cur.speed;
    const bool fromStart = fresh_;
    fresh_ = false;
    float blendFrom = 0.0f;
    if (blend_) {
        blendFrom = blend_->time;
        blend_->time += step * states[static_cast<size_t>(blend_->target)].speed;
        // The absolute step lets a blend finish under negative speed as well. The states' own
        // speeds do not change how long it takes.
        blend_->elapsed += std::fabs(step);
    }

    GameObject* go = gameObject();
    ClipPose pose;
    if (cur.clip) cur.clip->Sample(go, cur.clip->LocalTime(time_), pose);
    if (blend_) {
        const AnimatorState& next = states[static_cast<size_t>(blend_->target)];
        ClipPose to;
        if (next.clip) next.clip->Sample(go, next.clip->LocalTime(blend_->time), to);
        // 0.1 seconds into a 0.25 second blend gives weight 0.4. The duration is above zero
        // because Fire creates no blend otherwise.
        pose.BlendToward(to, blend_->elapsed / blend_->duration);
    }
    // The controller stays alive through the calls below even if one of them replaces it.
    std::shared_ptr<const AnimatorController> keep = controller_;
    pose.Apply();
    if (!self) return;
    // Events come after the pose, so handlers see the object already moved. The interval runs from
    // the time before this step to the time after it, and the flag marks the first step since the
    // state was entered.
    if (cur.clip) cur.clip->FireEvents(go, from, time_, fromStart);
    if (!self || controller_ != keep) return;
    if (blend_) {
        const AnimatorState& next = states[static_cast<size_t>(blend_->target)];
        const bool nextFromStart = blend_->fresh;
        // Cleared before the call because a handler may call Play, which drops the blend; the
        // check after the call covers that case.
        blend_->fresh = false;
        const float to = blend_->time;
        if (next.clip) next.clip->FireEvents(go, blendFrom, to, nextFromStart);
        if (!self || controller_ != keep || !blend_) return;
        if (blend_->elapsed >= blend_->duration) {
            // The target keeps the time it gathered while blending, so its clip goes on without a
            // jump. Enter is not used here, as it would mark the state fresh and its start events
            // would be due again.
            current_ = blend_->target;
            time_ = blend_->time;
            blend_.reset();
        }
    }
}

} // namespace engine
