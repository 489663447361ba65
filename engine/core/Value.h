#pragma once

#include "engine/core/Quaternion.h"
#include "engine/core/Vector2.h"
#include "engine/core/Vector3.h"

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <type_traits>
#include <variant>
#include <vector>

namespace engine {

struct Value;
using ValueList = std::vector<Value>;
using ValueTable = std::map<std::string, Value>;

// A loosely typed value: arguments of messages sent by name, timed calls, remote calls,
// event payloads and room properties. Conversions are strict: asking for another type gives nothing.
struct Value {
    using Storage = std::variant<std::monostate, bool, int32_t, int64_t, float, double, std::string, Vector2, Vector3,
                                 Quaternion, std::vector<int32_t>, std::vector<float>, ValueList, ValueTable>;
    Storage data;

    Value() = default;
    Value(bool v) : data(v) {}
    Value(int32_t v) : data(v) {}
    Value(int64_t v) : data(v) {}
    Value(float v) : data(v) {}
    Value(double v) : data(v) {}
    Value(const char* v) : data(std::string(v)) {}
    Value(std::string v) : data(std::move(v)) {}
    Value(Vector2 v) : data(v) {}
    Value(Vector3 v) : data(v) {}
    Value(Quaternion v) : data(v) {}
    Value(std::vector<int32_t> v) : data(std::move(v)) {}
    Value(std::vector<float> v) : data(std::move(v)) {}
    Value(ValueList v) : data(std::move(v)) {}
    Value(ValueTable v) : data(std::move(v)) {}

    bool IsNone() const { return std::holds_alternative<std::monostate>(data); }

    template <class T> bool Is() const { return std::holds_alternative<T>(data); }

    // The value as T when it holds exactly a T, else none.
    template <class T> const T* Get() const { return std::get_if<T>(&data); }

    template <class T> std::optional<T> As() const {
        if (const T* v = std::get_if<T>(&data)) return *v;
        return std::nullopt;
    }

    // Human-readable name of the held type, for error texts.
    const char* TypeName() const;

    bool operator==(const Value& other) const { return data == other.data; }
};

// Argument conversion for operations called by name. A mismatch yields nullopt so the caller
// can log the call as refused rather than guess.
template <class T> struct ValueArg {
    static std::optional<T> From(const Value& v) { return v.As<T>(); }
};

template <> struct ValueArg<Value> {
    static std::optional<Value> From(const Value& v) { return v; }
};

} // namespace engine
