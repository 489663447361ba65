/*
 * Carries out a listener entry written in data. Invoke finds the object, picks the component to
 * receive the call, builds the arguments for the mode and calls the method by name. Names are
 * resolved afresh on each call, so a wrong one is logged each time the event fires and the call is
 * dropped.
 */
#include "engine/ui/UIEvent.h"

#include "engine/core/Log.h"

namespace engine {

void PersistentCall::Reflect(ClassBuilder<PersistentCall>& b) {
    b.Field("target", &PersistentCall::target)
        .Field("component", &PersistentCall::component)
        .Field("method", &PersistentCall::method)
        .Field("mode", &PersistentCall::mode)
        .Field("intArgument", &PersistentCall::intArgument)
        .Field("floatArgument", &PersistentCall::floatArgument)
        .Field("stringArgument", &PersistentCall::stringArgument)
        .Field("boolArgument", &PersistentCall::boolArgument);
}

void PersistentCall::Invoke(std::span<const Value> eventArgs) const {
    GameObject* go = target.get();
    if (!go) {
        // A listener whose object is gone does nothing; one never set is a data mistake.
        if (!target.IsDangling()) Log::Error("listener \"" + method + "\" has no target object");
        return;
    }
    const ClassInfo* wanted = nullptr;
    if (!component.empty()) {
        // An unknown class stops the call rather than letting another component with a method of
        // the same name take it.
        wanted = ClassInfo::Find(component);
        if (!wanted) {
            Log::Error("listener \"" + method + "\": unknown component type \"" + component + "\"");
            return;
        }
    }
    Component* receiver = nullptr;
    for (const auto& c : go->components()) {
        // Subclasses of the named class count too, and the first match in component order wins.
        if (wanted && !c->GetClass().IsSubclassOf(*wanted)) continue;
        if (c->GetClass().FindMethod(method)) {
            receiver = c.get();
            break;
        }
    }
    if (!receiver) {
        Log::Error("listener: \"" + go->name() + "\" has no operation \"" + method + "\"" +
                   (component.empty() ? "" : " on " + component));
        return;
    }
    std::vector<Value> args;
    switch (mode) {
    case Mode::EventDefined:
        args.assign(eventArgs.begin(), eventArgs.end());
        break;
    case Mode::Void:
        break;
    case Mode::Int:
        args.emplace_back(static_cast<int32_t>(intArgument));
        break;
    case Mode::Float:
        args.emplace_back(floatArgument);
        break;
    case Mode::String:
        args.emplace_back(stringArgument);
        break;
    case Mode::Bool:
        args.emplace_back(boolArgument);
        break;
    }
    // An operation that takes nothing is called without the event's value, as listeners usually are.
    const MethodInfo* m = receiver->GetClass().FindMethod(method);
    // m is not null, as the receiver was chosen by this same lookup. A bool event calling a method
    // of no parameters thus passes nothing, while the fixed arguments of the other modes are left
    // in place.
    if (mode == Mode::EventDefined && m->arity == 0) args.clear();
    receiver->CallMethod(method, args);
}

} // namespace engine
