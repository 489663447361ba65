/*
 * Keeps the name-to-class table behind reflection and reads vectors, rotations and colours from
 * JSON. Register creates an entry that its caller can then fill with fields and methods; member
 * lookups walk from a class through its base pointers. During a load, the readers report bad data
 * through LoadContext, which counts the error and logs it with the current field path, and the
 * field keeps its former value.
 */
#include "engine/core/ClassInfo.h"

#include "engine/core/GameObject.h"
#include "engine/core/Resources.h"

#include <map>

namespace engine {
namespace {

// Built on first use, so classes can register during static initialisation in any order.
// std::less<> lets Find search by string_view without building a string.
std::map<std::string, std::unique_ptr<ClassInfo>, std::less<>>& Registry() {
    static std::map<std::string, std::unique_ptr<ClassInfo>, std::less<>> registry;
    return registry;
}

// Fills out as it goes, so a failure can leave it half written: [1, "a"] stores 1 and then returns
// false. Callers therefore read into a scratch array and assign only on success.
bool ReadFloats(const Json& j, float* out, size_t n) {
    if (!j.is_array() || j.size() != n) return false;
    for (size_t i = 0; i < n; ++i) {
        if (!j[i].is_number()) return false;
        out[i] = j[i].get<float>();
    }
    return true;
}

} // namespace

// The search starts at this class, so a method here hides one of the same name in a base.
const MethodInfo* ClassInfo::FindMethod(std::string_view method) const {
    for (const ClassInfo* c = this; c; c = c->base)
        for (const MethodInfo& m : c->methods)
            if (m.name == method) return &m;
    return nullptr;
}

const FieldInfo* ClassInfo::FindField(std::string_view field) const {
    for (const ClassInfo* c = this; c; c = c->base)
        for (const FieldInfo& f : c->fields)
            if (f.name == field) return &f;
    return nullptr;
}

// A class counts as a subclass of itself. Identity is by address, which works because Register
// keeps one ClassInfo per name.
bool ClassInfo::IsSubclassOf(const ClassInfo& other) const {
    for (const ClassInfo* c = this; c; c = c->base)
        if (c == &other) return true;
    return false;
}

void ClassInfo::ForEachField(const std::function<void(const FieldInfo&)>& fn) const {
    if (base) base->ForEachField(fn);
    for (const FieldInfo& f : fields) fn(f);
}

const ClassInfo* ClassInfo::Find(std::string_view name) {
    auto& r = Registry();
    auto it = r.find(name);
    return it == r.end() ? nullptr : it->second.get();
}

std::vector<const ClassInfo*> ClassInfo::All() {
    std::vector<const ClassInfo*> out;
    for (auto& [name, info] : Registry()) out.push_back(info.get());
    return out;
}

ClassInfo& ClassInfo::Register(std::string name, const ClassInfo* base) {
    auto& r = Registry();
    auto it = r.find(name);
    if (it != r.end()) {
        Log::Error("class \"" + name + "\" is registered twice; the first registration is kept");
        return *it->second;
    }
    auto info = std::make_unique<ClassInfo>();
    info->name = name;
    info->base = base;
    // Taken before the move below; the entry lives on the heap, so the reference stays valid as
    // the map grows.
    ClassInfo& ref = *info;
    r.emplace(std::move(name), std::move(info));
    return ref;
}

std::string LoadContext::Where() const {
    std::string where = file;
    if (!fieldPath.empty()) {
        where += ": ";
        for (size_t i = 0; i < fieldPath.size(); ++i) {
            // Index parts attach without a dot: "items", "[2]", "name" becomes items[2].name.
            if (i && fieldPath[i][0] != '[') where += '.';
            where += fieldPath[i];
        }
    }
    return where;
}

void LoadContext::Error(std::string_view message) {
    ++errors;
    Log::Error(Where() + ": " + std::string(message));
}

GameObject* LoadContext::FindObject(std::string_view path) const {
    if (!root) return nullptr;
    if (path.empty() || path == ".") return root;
    Transform* t = root->transform()->Find(path);
    return t ? t->gameObject() : nullptr;
}

GameObject* LoadContext::FindTemplate(std::string_view path) { return Resources::Load(path); }

namespace detail {

void LoadError(LoadContext& ctx, const char* expected, const Json& got) {
    ctx.Error(std::string("expected ") + expected + ", found " + got.type_name());
}

void ArgumentError(const std::string& method, size_t expected, std::span<const Value> args) {
    std::string got;
    for (const Value& v : args) got += std::string(got.empty() ? "" : ", ") + v.TypeName();
    Log::Error("operation \"" + method + "\" takes " + std::to_string(expected) + " argument(s); called with (" + got +
               ")");
}

} // namespace detail

void FieldTraits<Vector2>::Load(Vector2& v, const Json& j, LoadContext& ctx) {
    float f[2];
    if (ReadFloats(j, f, 2))
        v = {f[0], f[1]};
    else
        detail::LoadError(ctx, "[x, y]", j);
}

// Two numbers are accepted too, with z set to 0.
void FieldTraits<Vector3>::Load(Vector3& v, const Json& j, LoadContext& ctx) {
    float f[3];
    if (ReadFloats(j, f, 3))
        v = {f[0], f[1], f[2]};
    else if (ReadFloats(j, f, 2))
        v = {f[0], f[1], 0.0f};
    else
        detail::LoadError(ctx, "[x, y, z]", j);
}

// The element count picks the form, since ReadFloats demands an exact length: [0, 90, 0] is read
// as Euler degrees, [0, 0, 0, 1] as raw components.
void FieldTraits<Quaternion>::Load(Quaternion& v, const Json& j, LoadContext& ctx) {
    float f[4];
    if (ReadFloats(j, f, 3))
        v = Quaternion::Euler(f[0], f[1], f[2]);
    else if (ReadFloats(j, f, 4))
        v = Quaternion{f[0], f[1], f[2], f[3]};
    else
        detail::LoadError(ctx, "Euler degrees [x, y, z] or [x, y, z, w]", j);
}

void FieldTraits<Color>::Load(Color& v, const Json& j, LoadContext& ctx) {
    float f[4];
    if (j.is_string()) {
        if (!Color::TryParseHtml(j.get<std::string>(), v))
            ctx.Error("unreadable colour \"" + j.get<std::string>() + "\"");
    } else if (ReadFloats(j, f, 3)) {
        v = {f[0], f[1], f[2], 1.0f};
    } else if (ReadFloats(j, f, 4)) {
        v = {f[0], f[1], f[2], f[3]};
    } else {
        detail::LoadError(ctx, "colour \"#RRGGBB\" or [r, g, b, a]", j);
    }
}

} // namespace engine
