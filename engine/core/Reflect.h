#pragma once

// Field traits for references to objects and components, for classes' Reflect functions.
// In data a reference is {"ref": "Child/Grandchild"} (a path from the root of the same template or
// scene; "" is the root), {"ref": "Path", "component": "Type"}, {"template": "Resource/Path"}, or null.

#include "engine/core/ClassInfo.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Resources.h"

namespace engine {

namespace detail {
template <class T> T* Pick(GameObject* go, const Json& j, LoadContext& ctx) {
    if (!go) return nullptr;
    if constexpr (std::is_same_v<T, GameObject>) {
        return go;
    } else if constexpr (std::is_same_v<T, Transform>) {
        return go->transform();
    } else {
        if (auto it = j.find("component"); it != j.end() && it->is_string()) {
            const ClassInfo* type = ClassInfo::Find(it->get<std::string>());
            if (!type) {
                ctx.Error("unknown component type \"" + it->get<std::string>() + "\"");
                return nullptr;
            }
            for (const auto& c : go->components())
                if (c->GetClass().IsSubclassOf(*type))
                    if (auto* t = dynamic_cast<T*>(c.get())) return t;
            return nullptr;
        }
        return go->GetComponent<T>();
    }
}
} // namespace detail

template <class T> struct FieldTraits<Ref<T>> {
    static void Load(Ref<T>& v, const Json& j, LoadContext& ctx) {
        v.reset();
        if (j.is_null()) return;
        if (!j.is_object()) {
            detail::LoadError(ctx, "reference {\"ref\": path} or {\"template\": path}", j);
            return;
        }
        if (auto t = j.find("template"); t != j.end() && t->is_string()) {
            std::string path = t->get<std::string>();
            if (Resources::IsLoading(path)) {
                // A template being read refers back to one still being read: settled after the load.
                Json copy = j;
                std::string where = ctx.Where();
                Resources::AfterLoading([&v, path, copy, where] {
                    LoadContext late;
                    late.file = where;
                    v = detail::Pick<T>(Resources::Load(path), copy, late);
                    if (!v) Log::Error(where + ": template \"" + path + "\" has no component of the field's type");
                });
                return;
            }
            GameObject* go = ctx.FindTemplate(path);
            if (!go) {
                ctx.Error("no template \"" + path + "\"");
                return;
            }
            v = detail::Pick<T>(go, j, ctx);
            if (!v) ctx.Error("template \"" + path + "\" has no component of the field's type");
            return;
        }
        auto r = j.find("ref");
        if (r == j.end() || !r->is_string()) {
            detail::LoadError(ctx, "reference {\"ref\": path}", j);
            return;
        }
        // Resolved once the whole tree exists, so a reference may point forward.
        std::string path = r->get<std::string>();
        Json copy = j;
        std::string where = ctx.Where();
        ctx.deferred.push_back([&v, path, copy, where, &ctx] {
            GameObject* go = ctx.FindObject(path);
            if (!go) {
                ++ctx.errors;
                Log::Error(where + ": dangling reference \"" + path + "\"");
                return;
            }
            v = detail::Pick<T>(go, copy, ctx);
            if (!v) {
                ++ctx.errors;
                Log::Error(where + ": \"" + path + "\" has no component of the field's type");
            }
        });
    }

    static void Remap(Ref<T>& v, const RemapTable& table) {
        if (T* p = v.get())
            if (Object* copy = table.Find(p)) v = static_cast<T*>(copy);
    }
};

} // namespace engine
