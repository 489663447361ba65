#pragma once

#include "engine/core/Color.h"
#include "engine/core/Enum.h"
#include "engine/core/Log.h"
#include "engine/core/Value.h"

#include <functional>
#include <nlohmann/json.hpp>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <unordered_map>
#include <vector>

namespace engine {

class Object;
class Component;
class GameObject;
class Coroutine;
using Json = nlohmann::json;

// Old object -> its copy, filled while a subtree is cloned so references inside the copy point into it.
struct RemapTable {
    std::unordered_map<const Object*, Object*> map;

    Object* Find(const Object* original) const {
        auto it = map.find(original);
        return it == map.end() ? nullptr : it->second;
    }
};

// State of one template or scene file being read: where errors are reported and the references
// that are resolved once the whole tree exists.
class LoadContext {
public:
    std::string file;
    GameObject* root = nullptr;
    std::vector<std::string> fieldPath;
    std::vector<std::function<void()>> deferred;
    int errors = 0;

    // Logs "<file>: <field path>: <message>" as an error.
    void Error(std::string_view message);
    std::string Where() const;

    // The object at a path relative to the root ("" or "." is the root, "A/B" a descendant by names).
    GameObject* FindObject(std::string_view path) const;
    // A template by resource path (loaded on demand).
    GameObject* FindTemplate(std::string_view path);
};

// How one field type is read from data and re-pointed after a clone. Copying is plain assignment.
// Other engine areas specialise it for their asset types (curves, sprites, clips...).
template <class T, class Enable = void> struct FieldTraits;

template <class Root> class ClassBuilder;

// A configurable field: read from data, copied on Instantiate, re-pointed into the copy.
struct FieldInfo {
    std::string name;
    std::function<void(void* object, const Json& data, LoadContext& ctx)> load;
    std::function<void(void* dst, const void* src)> copy;
    std::function<void(void* object, const RemapTable& table)> remap;
};

// An operation callable by name (messages, timed calls, animation events, listeners, remote calls).
struct MethodInfo {
    std::string name;
    int arity = 0;
    // Returns false (and logs) when the arguments do not fit.
    std::function<bool(Component* target, std::span<const Value> args)> call;
};

// Per-class reflection: name, base, factory, fields and named operations. One per component class.
class ClassInfo {
public:
    std::string name;
    const ClassInfo* base = nullptr;
    std::function<Component*()> create; // empty for abstract classes
    std::vector<FieldInfo> fields;      // this class's own, in registration order
    std::vector<MethodInfo> methods;    // this class's own

    const MethodInfo* FindMethod(std::string_view method) const;
    const FieldInfo* FindField(std::string_view field) const;
    bool IsSubclassOf(const ClassInfo& other) const;
    // Base class fields first, then this class's.
    void ForEachField(const std::function<void(const FieldInfo&)>& fn) const;

    static const ClassInfo* Find(std::string_view name);
    static std::vector<const ClassInfo*> All();
    static ClassInfo& Register(std::string name, const ClassInfo* base);
};

// ---- field traits for plain types ----

namespace detail {
void LoadError(LoadContext& ctx, const char* expected, const Json& got);
}

template <class T> struct FieldTraits<T, std::enable_if_t<std::is_arithmetic_v<T>>> {
    static void Load(T& v, const Json& j, LoadContext& ctx) {
        if constexpr (std::is_same_v<T, bool>) {
            if (j.is_boolean())
                v = j.get<bool>();
            else if (j.is_number_integer())
                v = j.get<int64_t>() != 0;
            else
                detail::LoadError(ctx, "bool", j);
        } else if constexpr (std::is_integral_v<T>) {
            if (j.is_number_integer())
                v = static_cast<T>(j.get<int64_t>());
            else
                detail::LoadError(ctx, "integer", j);
        } else {
            if (j.is_number())
                v = static_cast<T>(j.get<double>());
            else
                detail::LoadError(ctx, "number", j);
        }
    }
    static void Remap(T&, const RemapTable&) {}
};

template <> struct FieldTraits<std::string> {
    static void Load(std::string& v, const Json& j, LoadContext& ctx) {
        if (j.is_string())
            v = j.get<std::string>();
        else if (j.is_null())
            v.clear();
        else
            detail::LoadError(ctx, "text", j);
    }
    static void Remap(std::string&, const RemapTable&) {}
};

template <class E> struct FieldTraits<E, std::enable_if_t<std::is_enum_v<E>>> {
    static void Load(E& v, const Json& j, LoadContext& ctx) {
        if (j.is_number_integer()) {
            v = static_cast<E>(j.get<int64_t>());
        } else if (j.is_string()) {
            if (auto e = EnumFromString<E>(j.get<std::string>()))
                v = *e;
            else
                ctx.Error("unknown enum member \"" + j.get<std::string>() + "\"");
        } else {
            detail::LoadError(ctx, "enum name or number", j);
        }
    }
    static void Remap(E&, const RemapTable&) {}
};

template <> struct FieldTraits<Vector2> {
    static void Load(Vector2& v, const Json& j, LoadContext& ctx);
    static void Remap(Vector2&, const RemapTable&) {}
};
template <> struct FieldTraits<Vector3> {
    static void Load(Vector3& v, const Json& j, LoadContext& ctx);
    static void Remap(Vector3&, const RemapTable&) {}
};
// Quaternions are written as Euler degrees [x, y, z] or as [x, y, z, w].
template <> struct FieldTraits<Quaternion> {
    static void Load(Quaternion& v, const Json& j, LoadContext& ctx);
    static void Remap(Quaternion&, const RemapTable&) {}
};
// Colours are written as "#RRGGBB[AA]" (or a basic colour name) or as [r, g, b] / [r, g, b, a] in 0..1.
template <> struct FieldTraits<Color> {
    static void Load(Color& v, const Json& j, LoadContext& ctx);
    static void Remap(Color&, const RemapTable&) {}
};

template <class T> struct FieldTraits<std::vector<T>> {
    static void Load(std::vector<T>& v, const Json& j, LoadContext& ctx) {
        if (!j.is_array()) {
            detail::LoadError(ctx, "array", j);
            return;
        }
        v.clear();
        v.resize(j.size());
        for (size_t i = 0; i < j.size(); ++i) {
            ctx.fieldPath.push_back(std::string("[").append(std::to_string(i)).append("]"));
            FieldTraits<T>::Load(v[i], j[i], ctx);
            ctx.fieldPath.pop_back();
        }
    }
    static void Remap(std::vector<T>& v, const RemapTable& t) {
        for (T& e : v) FieldTraits<T>::Remap(e, t);
    }
};

// Types with `static void Reflect(ClassBuilder<T>&)` are nested records. A record with
// OnBeforeSerialize/OnAfterDeserialize gets them called around loads and copies.
template <class T>
concept ReflectedRecord = requires(ClassBuilder<T>& b) {
    T::Reflect(b);
};

template <class T> struct RecordInfo { static const std::vector<FieldInfo>& Fields(); };

template <class T> struct FieldTraits<T, std::enable_if_t<ReflectedRecord<T> && !std::is_base_of_v<Component, T>>> {
    static void Load(T& v, const Json& j, LoadContext& ctx) {
        if (!j.is_object()) {
            detail::LoadError(ctx, "object", j);
            return;
        }
        for (const FieldInfo& f : RecordInfo<T>::Fields()) {
            auto it = j.find(f.name);
            if (it == j.end()) continue;
            ctx.fieldPath.push_back(f.name);
            f.load(&v, *it, ctx);
            ctx.fieldPath.pop_back();
        }
        if constexpr (requires { v.OnAfterDeserialize(); }) {
            try {
                v.OnAfterDeserialize();
            } catch (const std::exception& e) {
                ctx.Error(e.what());
            }
        }
    }
    static void Remap(T& v, const RemapTable& t) {
        for (const FieldInfo& f : RecordInfo<T>::Fields())
            if (f.remap) f.remap(&v, t);
    }
};

// ---- registration ----

template <class Root> class ClassBuilder {
public:
    explicit ClassBuilder(std::vector<FieldInfo>& fields, std::vector<MethodInfo>* methods = nullptr)
        : fields_(fields), methods_(methods) {}

    template <class C, class M> ClassBuilder& Field(std::string name, M C::*member) {
        FieldInfo f;
        f.name = std::move(name);
        f.load = [member](void* o, const Json& j, LoadContext& ctx) {
            FieldTraits<M>::Load(Cast<C>(o)->*member, j, ctx);
        };
        f.copy = [member](void* dst, const void* src) {
            Cast<C>(dst)->*member = static_cast<const C*>(static_cast<const Root*>(src))->*member;
        };
        f.remap = [member](void* o, const RemapTable& t) { FieldTraits<M>::Remap(Cast<C>(o)->*member, t); };
        fields_.push_back(std::move(f));
        return *this;
    }

    // An operation callable by name. Arguments are converted strictly from the Values given.
    template <class C, class R, class... A> ClassBuilder& Method(std::string name, R (C::*fn)(A...)) {
        MethodInfo m;
        m.name = name;
        m.arity = sizeof...(A);
        m.call = [fn, name](Component* target, std::span<const Value> args) {
            return CallWith<C, R, A...>(static_cast<C*>(target), fn, args, name, std::index_sequence_for<A...>{});
        };
        if (methods_) methods_->push_back(std::move(m));
        return *this;
    }

private:
    template <class C> static C* Cast(void* o) { return static_cast<C*>(static_cast<Root*>(o)); }

    template <class C, class R, class... A, size_t... I>
    static bool CallWith(C* target, R (C::*fn)(A...), std::span<const Value> args, const std::string& name,
                         std::index_sequence<I...>);

    std::vector<FieldInfo>& fields_;
    std::vector<MethodInfo>* methods_;
};

namespace detail {
void ArgumentError(const std::string& method, size_t expected, std::span<const Value> args);
void StartCoroutineFrom(Component* target, Coroutine&& routine);
} // namespace detail

template <class Root>
template <class C, class R, class... A, size_t... I>
bool ClassBuilder<Root>::CallWith(C* target, R (C::*fn)(A...), std::span<const Value> args, const std::string& name,
                                  std::index_sequence<I...>) {
    if (args.size() != sizeof...(A)) {
        detail::ArgumentError(name, sizeof...(A), args);
        return false;
    }
    std::tuple<std::optional<std::decay_t<A>>...> converted{ValueArg<std::decay_t<A>>::From(args[I])...};
    if (!(std::get<I>(converted).has_value() && ...)) {
        detail::ArgumentError(name, sizeof...(A), args);
        return false;
    }
    if constexpr (std::is_same_v<R, Coroutine>) {
        detail::StartCoroutineFrom(target, (target->*fn)(std::move(*std::get<I>(converted))...));
    } else {
        (target->*fn)(std::move(*std::get<I>(converted))...);
    }
    return true;
}

template <class T> const std::vector<FieldInfo>& RecordInfo<T>::Fields() {
    static const std::vector<FieldInfo> fields = [] {
        std::vector<FieldInfo> f;
        ClassBuilder<T> b(f);
        T::Reflect(b);
        return f;
    }();
    return fields;
}

} // namespace engine
