/*
 * Blends and applies the values that animation clips give to transforms, active and enabled
 * switches, and reflected fields. BlendToward matches the entries of two poses by target and bound
 * property, so their order may differ. Apply sets switches and fields as it meets them but holds
 * transform values back until the end. Entries point at bindings they do not own, so the bindings
 * must outlive the pose.
 */
#include "engine/anim/ClipPose.h"

#include "engine/anim/AnimationClip.h"
#include "engine/core/GameObject.h"
#include "engine/core/Mathf.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

// Bindings are compared by content, not by address, because two clips can describe the same
// property with separate CurveBinding objects.
bool SameSlot(const ClipPose::Entry& a, const ClipPose::Entry& b) {
    const CurveBinding& x = *a.binding;
    const CurveBinding& y = *b.binding;
    return a.target.get() == b.target.get() && x.kind == y.kind && x.axis == y.axis && x.component == y.component &&
           x.field == y.field;
}

Component* FindComponent(GameObject* go, const std::string& typeName) {
    const ClassInfo* type = ClassInfo::Find(typeName);
    if (!type) return nullptr;
    for (const auto& c : go->components())
        if (c->GetClass().IsSubclassOf(*type)) return c.get();
    return nullptr;
}

// The value goes through the field's own JSON loader, so 3.0 arrives as the integer 3 and 2.5 as a
// float. The 2e9 bound keeps whole numbers inside the 32-bit int range.
void SetField(Component* c, const CurveBinding& b, float value) {
    const FieldInfo* f = c->GetClass().FindField(b.field);
    if (!f) return;
    LoadContext ctx;
    ctx.file = "animation of " + b.component + "." + b.field + " on \"" + c->name() + "\"";
    // Whole numbers go as integers, so int and bool fields take them too.
    Json j = std::floor(value) == value && std::fabs(value) < 2e9f ? Json(static_cast<int64_t>(value)) : Json(value);
    f->load(c, j, ctx);
}

} // namespace

void ClipPose::BlendToward(const ClipPose& to, float weight) {
    const float w = Mathf::Clamp01(weight);
    for (const Entry& b : to.entries) {
        auto it = std::find_if(entries.begin(), entries.end(), [&](const Entry& a) { return SameSlot(a, b); });
        if (it == entries.end()) {
            // There is nothing to blend from, so the value joins in full whatever the weight.
            entries.push_back(b);
        } else if (b.binding->isSwitch()) {
            // A switch cannot be half on, so it flips at the midpoint. Other values move in
            // proportion: 2 toward 6 at weight 0.25 gives 3.
            if (w >= 0.5f) it->value = b.value;
        } else {
            it->value = it->value + (b.value - it->value) * w;
        }
    }
}

void ClipPose::Apply() const {
    // Transform values are gathered per object first, so several axes set one write.
    struct Gathered {
        Ref<Transform> t;
        Vector3 v[3];
        bool set[3][3] = {};
    };
    std::vector<Gathered> gathered;
    for (const Entry& e : entries) {
        const CurveBinding& b = *e.binding;
        Transform* t = e.target.get();
        if (!t) continue;
        GameObject* go = t->gameObject();
        switch (b.kind) {
        case CurveBinding::Kind::Position:
        case CurveBinding::Kind::Euler:
        case CurveBinding::Kind::Scale: {
            auto g = std::find_if(gathered.begin(), gathered.end(), [&](const Gathered& x) { return x.t.get() == t; });
            if (g == gathered.end()) {
                // Starting from the current local values lets axes without a curve keep them: a
                // curve on y alone writes x and z back as they were here.
                gathered.push_back({t, {t->localPosition(), t->localEulerAngles(), t->localScale()}});
                g = gathered.end() - 1;
            }
            // The kind doubles as an index, so Position, Euler and Scale must be 0, 1 and 2, the
            // order in which v is filled.
            const int k = static_cast<int>(b.kind);
            g->v[k][b.axis] = e.value;
            g->set[k][b.axis] = true;
            break;
        }
        case CurveBinding::Kind::Active:
            if (go->activeSelf() != (e.value > 0.5f)) go->SetActive(e.value > 0.5f);
            break;
        case CurveBinding::Kind::Enabled:
            if (Component* c = FindComponent(go, b.component)) c->SetEnabled(e.value > 0.5f);
            break;
        case CurveBinding::Kind::Field:
            if (Component* c = FindComponent(go, b.component)) SetField(c, b, e.value);
            break;
        }
    }
    for (const Gathered& g : gathered) {
        // A switch applied after gathering may have removed the object, so the reference is
        // checked again.
        if (!g.t) continue;
        auto any = [&](int k) { return g.set[k][0] || g.set[k][1] || g.set[k][2]; };
        if (any(0)) g.t->SetLocalPosition(g.v[0]);
        if (any(1)) g.t->SetLocalEulerAngles(g.v[1]);
        if (any(2)) g.t->SetLocalScale(g.v[2]);
    }
}

} // namespace engine
