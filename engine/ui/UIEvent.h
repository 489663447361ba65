#pragma once

#include "engine/core/ClassInfo.h"
#include "engine/core/GameObject.h"
#include "engine/core/Reflect.h"
#include "engine/core/Value.h"
#include "engine/core/World.h"

#include <functional>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

namespace engine {

// One entry of a listener list written in data: an operation, by name, of a component on an object.
//   {"target": {"ref": "Path"}, "method": "Close"}                        the event's own value, if any
//   {"target": {"ref": "Path"}, "component": "PopUp", "method": "Show", "mode": "Int", "intArgument": 2}
struct PersistentCall {
    enum class Mode { EventDefined, Void, Int, Float, String, Bool };

    Ref<GameObject> target;
    std::string component; // class name; empty: the first component of the object that has the operation
    std::string method;
    Mode mode = Mode::EventDefined;
    int intArgument = 0;
    float floatArgument = 0.0f;
    std::string stringArgument;
    bool boolArgument = false;

    // Calls the operation; `eventArgs` are the event's values, used in EventDefined mode.
    void Invoke(std::span<const Value> eventArgs) const;

    static void Reflect(ClassBuilder<PersistentCall>& b);
};

// How an event's argument reaches an operation called by name: plain values pass as they are,
// records (pointer events) do not pass at all.
template <class T> struct ListenerArg {
    static std::optional<Value> Of(const T& v) {
        if constexpr (std::is_constructible_v<Value, T>)
            return Value(v);
        else
            return std::nullopt;
    }
};

// A list of listeners: the persistent calls from data (copied with the object) and callbacks added
// by code (not copied). Listeners run in order, persistent calls first; one that throws is logged and
// the rest still run. Listeners added or removed while the event runs take effect on the next run.
template <class... Args> class UIEvent {
public:
    using Listener = std::function<void(Args...)>;

    UIEvent() = default;
    UIEvent(const UIEvent& other) : calls(other.calls) {}
    UIEvent& operator=(const UIEvent& other) {
        calls = other.calls;
        return *this;
    }

    std::vector<PersistentCall> calls;

    // Returns an id for RemoveListener.
    int AddListener(Listener listener) {
        listeners_.push_back({++nextId_, std::move(listener)});
        return nextId_;
    }
    void RemoveListener(int id) {
        std::erase_if(listeners_, [id](const auto& l) { return l.first == id; });
    }
    void RemoveAllListeners() { listeners_.clear(); }
    int listenerCount() const { return static_cast<int>(listeners_.size()); }

    void Invoke(Args... args) {
        if (!calls.empty()) {
            std::vector<Value> values;
            (AddValue(values, args), ...);
            const std::vector<PersistentCall> snapshot = calls;
            for (const PersistentCall& call : snapshot) call.Invoke(values);
        }
        if (listeners_.empty()) return;
        const auto snapshot = listeners_;
        for (const auto& [id, fn] : snapshot) {
            try {
                fn(args...);
            } catch (const std::exception& e) {
                World::ReportException("listener", nullptr, e.what());
            }
        }
    }

private:
    template <class T> static void AddValue(std::vector<Value>& values, const T& v) {
        if (auto value = ListenerArg<std::decay_t<T>>::Of(v)) values.push_back(std::move(*value));
    }

    std::vector<std::pair<int, Listener>> listeners_;
    int nextId_ = 0;
};

// In data a listener list is an array of persistent calls.
template <class... Args> struct FieldTraits<UIEvent<Args...>> {
    static void Load(UIEvent<Args...>& v, const Json& j, LoadContext& ctx) {
        FieldTraits<std::vector<PersistentCall>>::Load(v.calls, j, ctx);
    }
    static void Remap(UIEvent<Args...>& v, const RemapTable& t) {
        FieldTraits<std::vector<PersistentCall>>::Remap(v.calls, t);
    }
};

} // namespace engine

ENGINE_ENUM_NAMES(engine::PersistentCall::Mode, {engine::PersistentCall::Mode::EventDefined, "EventDefined"},
                  {engine::PersistentCall::Mode::Void, "Void"}, {engine::PersistentCall::Mode::Int, "Int"},
                  {engine::PersistentCall::Mode::Float, "Float"}, {engine::PersistentCall::Mode::String, "String"},
                  {engine::PersistentCall::Mode::Bool, "Bool"});
