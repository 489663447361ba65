/*
 * Keeps racers that touch a tilted box on the line of its upper edges. The collision callbacks
 * maintain the list touching_, and both Update and FixedUpdate run FixPos over it. FixPos first
 * lets ComputeEdges refresh the three kept corners and the two edge angles, then sets only the y
 * of a racer that passes the angle tests; x and z stay as they were.
 */
#include "game/race/ColliderFixBound.h"

#include "engine/core/GameObject.h"
#include "engine/core/Reflect.h"
#include "engine/core/Transform.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/physics/Collision2D.h"
#include "game/racers/CharAvatar.h"

#include <algorithm>
#include <cmath>

ENGINE_REGISTER(ColliderFixBound);

void ColliderFixBound::Reflect(engine::ClassBuilder<engine::Component>& b) {
    b.Field("isLeftSideUsed", &ColliderFixBound::isLeftSideUsed)
        .Field("isRightSideUsed", &ColliderFixBound::isRightSideUsed);
}

void ColliderFixBound::Awake() { _collider2D = GetComponent<engine::BoxCollider2D>(); }

float ColliderFixBound::Angle(float x, float y) {
    float a = std::atan2(y, x) * 57.29578f;
    // The full turn is added at zero too, so a level edge pointing right has 360 degrees, not 0. A
    // direction of (1, 1) gives 45 and (1, -1) gives 315.
    if (a <= 0.0f) a += 360.0f;
    return a;
}

bool ColliderFixBound::IsRacer(const engine::GameObject* go) {
    return go && (go->CompareTag(kPlayerTag) || go->GetComponent<CharAvatar>());
}

void ColliderFixBound::ComputeEdges() {
    const engine::Vector3 p = transform()->position();
    const engine::Vector3 d = p - cachedP;
    // cachedP changes only when the edges are rebuilt, so a slow drift adds up until it passes
    // 1e-5 units and is noticed.
    if (computed_ && d.sqrMagnitude() < 1e-10f) return;
    engine::BoxCollider2D* box = _collider2D.get();
    if (!box) return;
    cachedP = p;
    computed_ = true;
    const engine::Vector2 o = box->offset();
    const engine::Vector2 h = box->size() * 0.5f;
    std::vector<engine::Vector3> corners = {
        transform()->TransformPoint({o.x - h.x, o.y + h.y, 0.0f}),
        transform()->TransformPoint({o.x + h.x, o.y + h.y, 0.0f}),
        transform()->TransformPoint({o.x + h.x, o.y - h.y, 0.0f}),
        transform()->TransformPoint({o.x - h.x, o.y - h.y, 0.0f}),
    };
    // Drop the lowest corner; of two level ones the left, so that a level box keeps its top edge and right
    // side. Turned corners land a rounding error apart, hence the tolerance.
    constexpr float kSame = 1e-5f;
    // A level 2 by 2 box around the origin loses (-1, -1). The sort and the upright swap then
    // leave (-1, 1), (1, 1), (1, -1), so angle1 is 360 and angle2 is 270.
    size_t lowest = 0;
    for (size_t i = 1; i < corners.size(); ++i) {
        const float dy = corners[i].y - corners[lowest].y;
        if (dy < -kSame || (std::fabs(dy) <= kSame && corners[i].x < corners[lowest].x)) lowest = i;
    }
    corners.erase(corners.begin() + static_cast<std::ptrdiff_t>(lowest));
    std::stable_sort(corners.begin(), corners.end(), [](const auto& a, const auto& b) { return a.x < b.x; });
    // An upright edge: the upper corner comes first.
    for (size_t i = 0; i + 1 < corners.size(); ++i)
        if (std::fabs(corners[i].x - corners[i + 1].x) <= kSame && corners[i].y < corners[i + 1].y)
            std::swap(corners[i], corners[i + 1]);
    hSort = corners;
    line1 = (hSort[1] - hSort[0]).normalized();
    line2 = (hSort[2] - hSort[1]).normalized();
    angle1 = Angle(line1.x, line1.y);
    angle2 = Angle(line2.x, line2.y);
}

namespace {

// The height at x of the line through a and b; false for an edge standing upright (no height to hold).
bool LineY(const engine::Vector3& a, const engine::Vector3& b, float x, float& y) {
    if (b.x == a.x) return false;
    const float s = (b.y - a.y) / (b.x - a.x);
    y = x * s + (a.y - s * a.x);
    return true;
}

} // namespace

void ColliderFixBound::FixPos() {
    ComputeEdges();
    // hSort stays empty until ComputeEdges has once found its collider.
    if (hSort.size() != 3) return;
    const engine::Vector3& p0 = hSort[0];
    const engine::Vector3& p1 = hSort[1];
    const engine::Vector3& p2 = hSort[2];
    for (const engine::Ref<engine::Transform>& ref : touching_) {
        engine::Transform* racer = ref.get();
        if (!racer) continue;
        engine::Vector3 r = racer->position();
        const float a0 = Angle(r.x - p0.x, r.y - p0.y);
        const float a1 = Angle(r.x - p1.x, r.y - p1.y);
        float y = 0.0f;
        // The middle corner decides which edge counts. With angle1 at 30, a racer seen from p0 at
        // 20 degrees (sunk) or 34 (just above) is put on the line, one at 40 is left alone. The
        // second line is followed up to 5 units past p2.
        if (r.x < p1.x) {
            if (a0 < angle1 + 5.0f && isLeftSideUsed && LineY(p0, p1, r.x, y)) racer->SetPosition({r.x, y, r.z});
        } else if (r.x < p2.x + 5.0f && isRightSideUsed && a1 < angle2 && LineY(p1, p2, r.x, y)) {
            racer->SetPosition({r.x, y, r.z});
        }
    }
}

void ColliderFixBound::Update() { FixPos(); }

void ColliderFixBound::FixedUpdate() { FixPos(); }

void ColliderFixBound::OnCollisionEnter2D(const engine::Collision2D& collision) {
    engine::GameObject* go = collision.gameObject();
    if (!IsRacer(go)) return;
    engine::Transform* t = go->transform();
    // A racer already listed is not added again by a further contact.
    if (std::none_of(touching_.begin(), touching_.end(), [&](const auto& r) { return r.get() == t; }))
        touching_.emplace_back(t);
}

void ColliderFixBound::OnCollisionExit2D(const engine::Collision2D& collision) {
    engine::GameObject* go = collision.gameObject();
    if (!go) return;
    engine::Transform* t = go->transform();
    // References whose racer is gone are dropped here as well; FixPos merely skips them.
    std::erase_if(touching_, [&](const auto& r) { return !r.get() || r.get() == t; });
}
