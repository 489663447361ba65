/*
 * Builds an animator's state machine from JSON, turning names into vector indices and hashes as it
 * reads. FromJson takes parameters and states first, then the default state and the transitions,
 * because the later parts store indices into the earlier lists. Load puts a cache keyed by
 * resolved file path in front of this, so users of one file share one controller. Problems are
 * reported through the LoadContext, and an entry that fails its checks is left out while loading
 * goes on. The stored indices stay right only while the states and parameters vectors keep their
 * order.
 */
#include "engine/anim/AnimatorController.h"

#include "engine/anim/Animator.h"
#include "engine/core/Log.h"
#include "engine/core/Resources.h"

#include <fstream>
#include <map>

namespace engine {

// A missing clip and one of zero, negative or NaN length all give one second, so the result is
// above zero and can serve as a divisor.
float AnimatorState::clipLength() const {
    const float len = clip ? clip->length() : 0.0f;
    return len > 0.0f ? len : 1.0f;
}

int AnimatorController::FindState(std::string_view stateName) const {
    for (size_t i = 0; i < states.size(); ++i)
        if (states[i].name == stateName) return static_cast<int>(i);
    return -1;
}

// Either hash of a state may match, and the first match in list order wins.
int AnimatorController::FindStateByHash(int hash) const {
    for (size_t i = 0; i < states.size(); ++i)
        if (states[i].nameHash == hash || states[i].fullPathHash == hash) return static_cast<int>(i);
    return -1;
}

int AnimatorController::FindParameter(std::string_view parameterName) const {
    for (size_t i = 0; i < parameters.size(); ++i)
        if (parameters[i].name == parameterName) return static_cast<int>(i);
    return -1;
}

int AnimatorController::FindParameterByHash(int hash) const {
    for (size_t i = 0; i < parameters.size(); ++i)
        if (parameters[i].nameHash == hash) return static_cast<int>(i);
    return -1;
}

namespace {

// A value that is not a string counts as absent and gives the fallback, with no error reported
// here.
std::string Text(const Json& j, const char* key, std::string fallback) {
    auto it = j.find(key);
    return it != j.end() && it->is_string() ? it->get<std::string>() : fallback;
}

// A missing list is treated as empty. The index goes onto the field path around each call, so an
// error raised inside fn is placed at, say, "states[2]"; nested lists stack up the same way. Each
// push needs its pop, or later errors would name the wrong entry.
template <class Fn> void EachEntry(const Json& j, const char* list, LoadContext& ctx, Fn fn) {
    auto it = j.find(list);
    if (it == j.end()) return;
    if (!it->is_array()) {
        ctx.Error(std::string("\"") + list + "\" must be a list");
        return;
    }
    for (size_t i = 0; i < it->size(); ++i) {
        ctx.fieldPath.push_back(std::string(list) + "[" + std::to_string(i) + "]");
        if ((*it)[i].is_object())
            fn((*it)[i]);
        else
            detail::LoadError(ctx, "object", (*it)[i]);
        ctx.fieldPath.pop_back();
    }
}

void ReadParameter(AnimatorController& c, const Json& e, LoadContext& ctx) {
    AnimatorParameter p;
    FieldTraits<std::string>::Load(p.name, e.value("name", Json()), ctx);
    // Names must be unique because FindParameter returns the first match, which would leave a
    // second parameter of that name out of reach by name.
    if (p.name.empty() || c.FindParameter(p.name) >= 0) {
        ctx.Error("a parameter needs a name of its own");
        return;
    }
    // The type has to be read before the default, since it picks the field that takes the value:
    // type "Int" with default 3 fills defaultInt and leaves defaultFloat at 0.
    if (auto t = e.find("type"); t != e.end()) FieldTraits<AnimatorParameterType>::Load(p.type, *t, ctx);
    if (auto d = e.find("default"); d != e.end()) {
        switch (p.type) {
        case AnimatorParameterType::Float:
            FieldTraits<float>::Load(p.defaultFloat, *d, ctx);
            break;
        case AnimatorParameterType::Int:
            FieldTraits<int>::Load(p.defaultInt, *d, ctx);
            break;
        case AnimatorParameterType::Bool:
            FieldTraits<bool>::Load(p.defaultBool, *d, ctx);
            break;
        // A trigger takes no starting value, so a "default" given for one is ignored.
        case AnimatorParameterType::Trigger:
            break;
        }
    }
    p.nameHash = Animator::StringToHash(p.name);
    c.parameters.push_back(std::move(p));
}

void ReadState(AnimatorController& c, const Json& e, LoadContext& ctx) {
    AnimatorState s;
    FieldTraits<std::string>::Load(s.name, e.value("name", Json()), ctx);
    if (s.name.empty() || c.FindState(s.name) >= 0) {
        ctx.Error("a state needs a name of its own");
        return;
    }
    if (auto clip = e.find("clip"); clip != e.end())
        FieldTraits<std::shared_ptr<const AnimationClip>>::Load(s.clip, *clip, ctx);
    if (auto sp = e.find("speed"); sp != e.end()) FieldTraits<float>::Load(s.speed, *sp, ctx);
    if (auto tag = e.find("tag"); tag != e.end()) FieldTraits<std::string>::Load(s.tag, *tag, ctx);
    s.nameHash = Animator::StringToHash(s.name);
    // There is one layer and its name is fixed, so "Idle" is hashed as "Base Layer.Idle" and can
    // be found by that path as well as by its short name.
    s.fullPathHash = Animator::StringToHash("Base Layer." + s.name);
    s.tagHash = Animator::StringToHash(s.tag);
    c.states.push_back(std::move(s));
}

// The transition is appended only at the very end, so an early return leaves the controller as it
// was.
void ReadTransition(AnimatorController& c, const Json& e, LoadContext& ctx) {
    AnimatorTransition t;
    const std::string from = Text(e, "from", "Any");
    const std::string to = Text(e, "to", "");
    t.from = from == "Any" || from == "AnyState" ? AnimatorTransition::kAnyState : c.FindState(from);
    t.to = c.FindState(to);
    if ((t.from < 0 && t.from != AnimatorTransition::kAnyState) || t.to < 0) {
        ctx.Error("a transition from \"" + from + "\" to \"" + to + "\" names a state that does not exist");
        return;
    }
    // A return inside the lambda ends only that one condition, so this flag carries the failure
    // out. Reading goes on meanwhile, which lets one load report several unknown parameters.
    bool ok = true;
    EachEntry(e, "conditions", ctx, [&](const Json& k) {
        AnimatorCondition cond;
        const std::string parameter = Text(k, "parameter", "");
        cond.parameter = c.FindParameter(parameter);
        if (cond.parameter < 0) {
            ctx.Error("no parameter \"" + parameter + "\"");
            ok = false;
            return;
        }
        // Keys left out keep the defaults of the struct: mode If and threshold 0.
        if (auto m = k.find("mode"); m != k.end()) FieldTraits<AnimatorConditionMode>::Load(cond.mode, *m, ctx);
        if (auto th = k.find("threshold"); th != k.end()) FieldTraits<float>::Load(cond.threshold, *th, ctx);
        t.conditions.push_back(cond);
    });
    if (!ok) return; // a transition missing a condition would fire when it should not
    if (auto x = e.find("hasExitTime"); x != e.end()) FieldTraits<bool>::Load(t.hasExitTime, *x, ctx);
    if (auto x = e.find("exitTime"); x != e.end()) FieldTraits<float>::Load(t.exitTime, *x, ctx);
    if (auto x = e.find("duration"); x != e.end()) FieldTraits<float>::Load(t.duration, *x, ctx);
    if (auto x = e.find("offset"); x != e.end()) FieldTraits<float>::Load(t.offset, *x, ctx);
    if (auto x = e.find("canTransitionToSelf"); x != e.end()) FieldTraits<bool>::Load(t.canTransitionToSelf, *x, ctx);
    // This check needs both the conditions and hasExitTime to have been read. An "exitTime" alone
    // is not enough: with no conditions and hasExitTime left false, the transition is refused.
    if (t.conditions.empty() && !t.hasExitTime) {
        ctx.Error("the transition from \"" + from + "\" to \"" + to + "\" has no condition and no exit time");
        return;
    }
    c.transitions.push_back(std::move(t));
}

// The cache is built on first use and holds strong references, so a loaded controller stays in
// memory even when no animator uses it.
std::map<std::string, std::shared_ptr<const AnimatorController>>& ControllerCache() {
    static std::map<std::string, std::shared_ptr<const AnimatorController>> cache;
    return cache;
}

} // namespace

// Null comes back only when the data is not an object; other faults give a controller with fewer
// entries, and the errors are in ctx.
std::shared_ptr<AnimatorController> AnimatorController::FromJson(const Json& j, LoadContext& ctx) {
    if (!j.is_object()) {
        detail::LoadError(ctx, "controller object", j);
        return nullptr;
    }
    auto c = std::make_shared<AnimatorController>();
    if (auto it = j.find("name"); it != j.end()) FieldTraits<std::string>::Load(c->name, *it, ctx);
    EachEntry(j, "parameters", ctx, [&](const Json& e) { ReadParameter(*c, e, ctx); });
    EachEntry(j, "states", ctx, [&](const Json& e) { ReadState(*c, e, ctx); });
    // Without a valid "defaultState" the index stays 0, the first state in the list. With no
    // states at all, 0 points at nothing.
    if (auto it = j.find("defaultState"); it != j.end()) {
        const int index = it->is_string() ? c->FindState(it->get<std::string>()) : -1;
        if (index < 0)
            ctx.Error("\"defaultState\" is not one of the states");
        else
            c->defaultState = index;
    }
    EachEntry(j, "transitions", ctx, [&](const Json& e) { ReadTransition(*c, e, ctx); });
    return c;
}

std::shared_ptr<const AnimatorController> AnimatorController::Load(std::string_view path) {
    const std::string file = Resources::FilePath(path);
    auto& cache = ControllerCache();
    if (auto it = cache.find(file); it != cache.end()) return it->second;
    Json j;
    LoadContext ctx;
    // A failed read returns before the cache is written, so the next call tries the file again.
    if (!Resources::ReadData(path, "AnimatorController", j, ctx)) return nullptr;
    std::shared_ptr<AnimatorController> c = FromJson(j, ctx);
    // An unnamed controller takes the path as the first caller spelled it. This happens while the
    // pointer is still non-const, as the cache hands out const controllers.
    if (c && c->name.empty()) c->name = std::string(path);
    cache[file] = c;
    return c;
}

// A path gives the shared, cached controller, while an inline object builds a new one for this
// field alone. Null clears the field, and a value of another type reports an error and leaves the
// field as it was.
void FieldTraits<std::shared_ptr<const AnimatorController>>::Load(std::shared_ptr<const AnimatorController>& c,
                                                                  const Json& j, LoadContext& ctx) {
    if (j.is_null())
        c.reset();
    else if (j.is_string())
        c = AnimatorController::Load(j.get<std::string>());
    else if (j.is_object())
        c = AnimatorController::FromJson(j, ctx);
    else
        detail::LoadError(ctx, "controller path or controller object", j);
}

} // namespace engine
