/*
 * Keeps the object tree and converts between local and world space. Only local position, rotation
 * and scale are stored; world values are worked out on each call by walking up the parents, so
 * moving a parent needs no update of its children, and cost grows with depth. World setters
 * convert back through the parent. SetParent ties the parts together: it edits both child lists,
 * restores placement, and passes scene and activity changes to World.
 */
#include "engine/core/Transform.h"

#include "engine/core/GameObject.h"
#include "engine/core/Matrix4x4.h"
#include "engine/core/Reflect.h"
#include "engine/core/World.h"

#include <algorithm>

namespace engine {

ENGINE_REGISTER(Transform);

void Transform::Reflect(ClassBuilder<Component>&) {}

Transform::~Transform() = default;

Transform* Transform::root() {
    Transform* t = this;
    while (t->parent_) t = t->parent_;
    return t;
}

void Transform::SetParent(Transform* parent, bool worldPositionStays) {
    if (parent == parent_) return;
    // IsChildOf counts the object itself, so this also refuses parenting to itself; a cycle would
    // make every upward walk endless.
    if (parent && parent->IsChildOf(this)) {
        Log::Error("cannot parent \"" + name() + "\" under its own descendant \"" + parent->name() + "\"");
        return;
    }
    // World values and the active state must be read before parent_ changes, because they are
    // computed through it.
    Vector3 worldPos = position();
    Quaternion worldRot = rotation();
    Vector3 worldScale = lossyScale();

    GameObject* go = gameObject();
    bool wasActive = go->activeInHierarchy();
    if (parent_) parent_->RemoveChild(this);
    parent_ = parent;
    if (parent_) parent_->children_.push_back(this);

    if (worldPositionStays) {
        SetPosition(worldPos);
        SetRotation(worldRot);
        Vector3 ps = parent_ ? parent_->lossyScale() : Vector3(1, 1, 1);
        // World scale 6 under a parent of scale 2 gives local 3. On an axis where the parent's
        // scale is 0, the world value is kept as the local one.
        auto div = [](float a, float b) { return b == 0.0f ? a : a / b; };
        localScale_ = {div(worldScale.x, ps.x), div(worldScale.y, ps.y), div(worldScale.z, ps.z)};
    }
    // An object moved to the root stays in the scene it had.
    if (parent_ && !go->isTemplate()) World::Get().SetScene(go, parent_->gameObject()->sceneHandle());

    // Only a real change of the effective state is passed on, so moving between two active parents
    // triggers neither call.
    bool nowActive = go->activeSelf() && (!parent_ || parent_->gameObject()->activeInHierarchy());
    if (nowActive != wasActive) {
        if (nowActive)
            World::Get().Activate(go);
        else
            World::Get().Deactivate(go);
    }
    OnParentChanged();
}

void Transform::RemoveChild(Transform* child) {
    auto it = std::find(children_.begin(), children_.end(), child);
    if (it != children_.end()) children_.erase(it);
}

bool Transform::IsChildOf(const Transform* ancestor) const {
    for (const Transform* t = this; t; t = t->parent_)
        if (t == ancestor) return true;
    return false;
}

Transform* Transform::GetChild(int index) const {
    if (index < 0 || index >= childCount()) return nullptr;
    return children_[static_cast<size_t>(index)];
}

// Each name is matched among the direct children of the last match: "A/B" finds A, then B below
// it. The first child of that name wins, with no return to a later namesake if the rest of the
// path fails. An empty path gives null.
Transform* Transform::Find(std::string_view path) const {
    const Transform* at = this;
    while (!path.empty() && at) {
        size_t slash = path.find('/');
        std::string_view part = path.substr(0, slash);
        const Transform* next = nullptr;
        for (Transform* c : at->children_)
            if (c->gameObject()->name() == part) {
                next = c;
                break;
            }
        at = next;
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    }
    return const_cast<Transform*>(at == this ? nullptr : at);
}

int Transform::GetSiblingIndex() const {
    if (!parent_) return 0;
    auto& sib = parent_->children_;
    return static_cast<int>(std::find(sib.begin(), sib.end(), this) - sib.begin());
}

void Transform::SetSiblingIndex(int index) {
    if (!parent_) return;
    auto& sib = parent_->children_;
    sib.erase(std::find(sib.begin(), sib.end(), this));
    // The range is that of the list without this child: moving A to 2 in [A,B,C] leaves [B,C],
    // then gives [B,C,A]. SetAsLastSibling passes 3 here, which becomes 2.
    index = std::clamp(index, 0, static_cast<int>(sib.size()));
    sib.insert(sib.begin() + index, this);
}

void Transform::SetAsLastSibling() {
    if (parent_) SetSiblingIndex(static_cast<int>(parent_->children_.size()));
}

void Transform::DetachChildren() {
    // SetParent removes each child from children_, so the loop needs a copy.
    auto copy = children_;
    for (Transform* c : copy) c->SetParent(nullptr, true);
}

Vector3 Transform::localEulerAngles() const { return localRotation_.eulerAngles(); }
void Transform::SetLocalEulerAngles(Vector3 d) { localRotation_ = Quaternion::Euler(d); }

Vector3 Transform::position() const { return parent_ ? parent_->TransformPoint(localPosition_) : localPosition_; }

void Transform::SetPosition(Vector3 p) { localPosition_ = parent_ ? parent_->InverseTransformPoint(p) : p; }

Quaternion Transform::rotation() const { return parent_ ? parent_->rotation() * localRotation_ : localRotation_; }

void Transform::SetRotation(Quaternion q) {
    // Solves parent * local = q for local, so the order of the factors matters.
    localRotation_ = parent_ ? Quaternion::Inverse(parent_->rotation()) * q : q;
}

Vector3 Transform::eulerAngles() const { return rotation().eulerAngles(); }
void Transform::SetEulerAngles(Vector3 d) { SetRotation(Quaternion::Euler(d)); }

// Multiplies scales axis by axis and ignores rotations, so it is only approximate when a rotated
// child sits under an unevenly scaled parent.
Vector3 Transform::lossyScale() const {
    return parent_ ? Vector3::Scale(parent_->lossyScale(), localScale_) : localScale_;
}

void Transform::SetPositionAndRotation(Vector3 p, Quaternion q) {
    SetPosition(p);
    SetRotation(q);
}

// Scale, then rotate, then move, then hand over to the parent. With scale 2, position (1,0,0) and
// no rotation, (3,0,0) becomes (7,0,0).
Vector3 Transform::TransformPoint(Vector3 p) const {
    Vector3 local = localRotation_ * Vector3::Scale(localScale_, p) + localPosition_;
    return parent_ ? parent_->TransformPoint(local) : local;
}

namespace {
// An axis of scale 0 has no inverse; it yields 0 rather than infinity or NaN.
Vector3 SafeDivide(Vector3 v, Vector3 s) {
    auto div = [](float a, float b) { return b == 0.0f ? 0.0f : a / b; };
    return {div(v.x, s.x), div(v.y, s.y), div(v.z, s.z)};
}
} // namespace

Vector3 Transform::InverseTransformPoint(Vector3 world) const {
    // The parents' steps are undone first, from the root down, then this object's in reverse:
    // (7,0,0) goes back through (7-1)/2 to (3,0,0).
    Vector3 p = parent_ ? parent_->InverseTransformPoint(world) : world;
    return SafeDivide(Quaternion::Inverse(localRotation_) * (p - localPosition_), localScale_);
}

Vector3 Transform::InverseTransformDirection(Vector3 world) const { return Quaternion::Inverse(rotation()) * world; }

// Like TransformPoint but without positions, so scale and rotation still apply.
Vector3 Transform::TransformVector(Vector3 v) const {
    Vector3 local = localRotation_ * Vector3::Scale(localScale_, v);
    return parent_ ? parent_->TransformVector(local) : local;
}

Vector3 Transform::InverseTransformVector(Vector3 world) const {
    Vector3 p = parent_ ? parent_->InverseTransformVector(world) : world;
    return SafeDivide(Quaternion::Inverse(localRotation_) * p, localScale_);
}

Matrix4x4 Transform::localToWorldMatrix() const {
    Matrix4x4 local = Matrix4x4::TRS(localPosition_, localRotation_, localScale_);
    return parent_ ? parent_->localToWorldMatrix() * local : local;
}

Matrix4x4 Transform::worldToLocalMatrix() const { return localToWorldMatrix().inverse(); }

void Transform::Translate(Vector3 delta, bool relativeToSelf) {
    // A relative delta is turned by the rotation but not scaled, so its length stays in world
    // units.
    SetPosition(position() + (relativeToSelf ? TransformDirection(delta) : delta));
}

void Transform::Rotate(Vector3 eulerDegrees, bool relativeToSelf) {
    Quaternion q = Quaternion::Euler(eulerDegrees);
    // Multiplying on the right turns about the object's own axes, on the left about the world's.
    if (relativeToSelf)
        localRotation_ = localRotation_ * q;
    else
        SetRotation(q * rotation());
}

} // namespace engine
