/*
 * Deep-copies an object subtree, then places the copy and wakes it. The structure is built first
 * with waking suspended, while a table records which copy stands for which original; field values
 * and references follow, since a field may point at an object built later. Placement suspends
 * waking again and lifts it just before activation, so hooks meet a finished, positioned tree.
 */
#include "engine/core/Instantiate.h"

#include "engine/core/World.h"

namespace engine {
namespace detail {

namespace {

// Goes parent before children and appends to pairs in that order, each transform ahead of its
// object's other components. The passes in CloneTree start once table and pairs are complete.
GameObject* CloneObject(GameObject* src, Transform* parent, RemapTable& table,
                        std::vector<std::pair<Component*, Component*>>& pairs) {
    World& world = World::Get();
    GameObject* dst = world.NewObject(src->name(), false);
    dst->SetLayer(src->layer());
    dst->SetTag(src->tag());
    table.map[src] = dst;

    Transform* st = src->transform();
    // A Transform subclass has to be added before dst->transform() is read, because it replaces
    // the plain Transform and the old pointer would go stale.
    if (&st->GetClass() != &Transform::StaticClass() && st->GetClass().create)
        dst->AddComponent(std::unique_ptr<Component>(st->GetClass().create()));
    Transform* dt = dst->transform();
    table.map[st] = dt;
    pairs.emplace_back(st, dt);
    if (parent) dt->SetParent(parent, false);
    dt->SetLocalPosition(st->localPosition());
    dt->SetLocalRotation(st->localRotation());
    dt->SetLocalScale(st->localScale());

    for (const auto& c : src->components()) {
        if (c.get() == st) continue;
        const ClassInfo& type = c->GetClass();
        // A skipped component gets no entry in table or pairs, so the later passes leave it out
        // while the rest of the object is still copied.
        if (!type.create) {
            Log::Error("cannot copy a component of abstract class \"" + type.name + "\" on \"" + src->name() + "\"");
            continue;
        }
        Component* copy = dst->AddComponent(std::unique_ptr<Component>(type.create()));
        table.map[c.get()] = copy;
        pairs.emplace_back(c.get(), copy);
    }
    dst->SetActiveSelfSilently(src->activeSelf());
    for (Transform* child : st->children()) CloneObject(child->gameObject(), dt, table, pairs);
    return dst;
}

} // namespace

GameObject* CloneTree(GameObject* original, RemapTable& table) {
    std::vector<std::pair<Component*, Component*>> pairs;
    World& world = World::Get();
    world.SuspendWake(true);
    GameObject* root = CloneObject(original, nullptr, table, pairs);
    world.SuspendWake(false);
    // OnBeforeSerialize runs on the source just before its fields are read, so what it prepares is
    // what gets copied.
    for (auto& [src, dst] : pairs) {
        World::Guard("OnBeforeSerialize", src, [src] { src->OnBeforeSerialize(); });
        dst->SetEnabledSilently(src->enabled());
        src->GetClass().ForEachField([&](const FieldInfo& f) { f.copy(dst, src); });
    }
    // Copied references may still point into the original tree. Re-pointing must follow the copy,
    // which would otherwise overwrite the result.
    for (auto& [src, dst] : pairs)
        dst->GetClass().ForEachField([&](const FieldInfo& f) {
            if (f.remap) f.remap(dst, table);
        });
    // A separate loop, so a hook that looks at another component of the copy finds its references
    // already re-pointed.
    for (auto& [src, dst] : pairs) World::Guard("OnAfterDeserialize", dst, [dst] { dst->OnAfterDeserialize(); });
    return root;
}

void WakeTree(GameObject* root) {
    Transform* parent = root->transform()->parent();
    if (root->activeSelf() && (!parent || parent->gameObject()->activeInHierarchy())) World::Get().Activate(root);
}

Component* MatchingComponent(Component* original, const RemapTable& table) {
    return static_cast<Component*>(table.Find(original));
}

} // namespace detail

namespace {
// Places a fresh, not yet awake copy, then wakes it, so Awake sees the final placement.
GameObject* Place(GameObject* original, GameObject* copy, Transform* parent, const Vector3* position,
                  const Quaternion* rotation, bool worldPositionStays,
                  const std::function<void(GameObject*)>* beforeWake = nullptr) {
    World& world = World::Get();
    world.SuspendWake(true);
    copy->SetName(original->name() + "(Clone)");
    Transform* t = copy->transform();
    Vector3 worldPos = original->transform()->position();
    Quaternion worldRot = original->transform()->rotation();
    if (parent) t->SetParent(parent, false);
    // Both pointers must be given together: position alone is tested, then both are dereferenced.
    if (position) {
        t->SetPosition(*position);
        t->SetRotation(*rotation);
    } else if (!parent || worldPositionStays) {
        // A parentless copy takes the original's world pose: a child at local x 1 under an
        // unrotated, unscaled parent at x 5 lands at x 6. With a parent and worldPositionStays
        // false, neither branch runs and the copied local values stay.
        t->SetPosition(worldPos);
        t->SetRotation(worldRot);
    }
    if (beforeWake && *beforeWake) World::Guard("Instantiate", nullptr, [&] { (*beforeWake)(copy); });
    world.SuspendWake(false);
    detail::WakeTree(copy);
    return copy;
}
} // namespace

GameObject* Instantiate(GameObject* original, Transform* parent, bool worldPositionStays) {
    if (!original) {
        Log::Error("Instantiate: the original is none");
        return nullptr;
    }
    RemapTable table;
    return Place(original, detail::CloneTree(original, table), parent, nullptr, nullptr, worldPositionStays);
}

GameObject* Instantiate(GameObject* original, Vector3 position, Quaternion rotation, Transform* parent) {
    if (!original) {
        Log::Error("Instantiate: the original is none");
        return nullptr;
    }
    RemapTable table;
    return Place(original, detail::CloneTree(original, table), parent, &position, &rotation, false);
}

GameObject* Instantiate(GameObject* original, Vector3 position, Quaternion rotation, Transform* parent,
                        const std::function<void(GameObject*)>& beforeWake) {
    if (!original) {
        Log::Error("Instantiate: the original is none");
        return nullptr;
    }
    RemapTable table;
    return Place(original, detail::CloneTree(original, table), parent, &position, &rotation, false, &beforeWake);
}

} // namespace engine
