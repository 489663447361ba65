/*
 * Lays time-stamped points behind a moving object and turns them into a flat triangle strip.
 * LateUpdate drops old points from the front of points_ and appends new ones at the back, so the
 * deque runs from oldest to newest, and both Expire and Draw rely on that order. Draw works on a
 * copy that may gain the object's present position as a last point, so drawing leaves the laid
 * trail unchanged.
 */
#include "engine/render/TrailRenderer.h"

#include "engine/core/GameObject.h"
#include "engine/core/Reflect.h"
#include "engine/core/Time.h"
#include "engine/render/DrawContext.h"
#include "engine/render/Texture2D.h"

#include <algorithm>

namespace engine {

ENGINE_REGISTER(TrailRenderer);

void TrailRenderer::Reflect(ClassBuilder<Component>& b) {
    b.Field("time", &TrailRenderer::time)
        .Field("startWidth", &TrailRenderer::startWidth)
        .Field("endWidth", &TrailRenderer::endWidth)
        .Field("startColor", &TrailRenderer::startColor)
        .Field("endColor", &TrailRenderer::endColor)
        .Field("minVertexDistance", &TrailRenderer::minVertexDistance)
        .Field("emitting", &TrailRenderer::emitting);
    b.Method("Clear", &TrailRenderer::Clear);
}

void TrailRenderer::Clear() {
    points_.clear();
    // Makes the next emitting LateUpdate lay a point wherever the object stands; lastLaid_ is not
    // consulted until then.
    hasLaid_ = false;
}

Vector3 TrailRenderer::GetPosition(int index) const {
    // Index 0 is the oldest laid point; the extra head point that Draw adds is not counted here.
    if (index < 0 || index >= positionCount()) return Vector3::zero;
    return points_[static_cast<size_t>(index)].position;
}

void TrailRenderer::OnEnable() { Clear(); }

void TrailRenderer::Expire(double now) {
    while (!points_.empty() && now - points_.front().laid > time) points_.pop_front();
}

void TrailRenderer::LateUpdate() {
    const double now = Time::timeAsDouble();
    Expire(now);
    // Comes after Expire, so a trail that stops emitting still fades away.
    if (!emitting) return;
    const Vector3 p = transform()->position();
    // Distance is measured from the last laid point, not the last frame: at 0.1, steps of 0.04 lay
    // a point on the third frame. At 0 a point is laid on each call, even at rest.
    if (!hasLaid_ || (p - lastLaid_).magnitude() >= std::max(minVertexDistance, 0.0f)) {
        points_.push_back({p, now});
        lastLaid_ = p;
        hasLaid_ = true;
    }
}

Bounds TrailRenderer::bounds() const {
    Bounds b(transform()->position(), Vector3::zero);
    for (const Point& p : points_) b.Encapsulate(p.position);
    float w = std::max(startWidth, endWidth);
    b.Expand(Vector3(w, w, 0));
    return b;
}

void TrailRenderer::Draw(DrawContext& ctx) {
    const double now = Time::timeAsDouble();
    // Oldest first, ending at the object itself.
    std::vector<Point> pts(points_.begin(), points_.end());
    if (emitting) {
        const Vector3 head = transform()->position();
        // Skips a head within 0.0001 units of the newest point, which would add a segment with no
        // usable direction.
        if (pts.empty() || (head - pts.back().position).sqrMagnitude() > 1e-8f) pts.push_back({head, now});
    }
    if (pts.size() < 2 || time <= 0.0f) return;
    geometry_.Clear();
    const size_t n = pts.size();
    // A picture is stretched once along the ribbon, from the object (u 0) to its oldest point (u 1).
    const Texture2D* texture = drawMaterial().mainTexture.get();
    if (texture && texture->empty()) texture = nullptr;
    if (texture) {
        along_.assign(n, 0.0f);
        // Sums lengths back from the head: segments of 2 (older) and 1 (newer) give 3, 1, 0, hence
        // u of 1, 0.33, 0.
        for (size_t i = n - 1; i > 0; --i)
            along_[i - 1] = along_[i] + (pts[i].position - pts[i - 1].position).magnitude();
    }
    for (size_t i = 0; i < n; ++i) {
        // Age follows time, not distance: 0.25 s into a `time` of 0.5 is 0.5, so widths 0.2 to 0
        // give 0.1, or 0.05 each side.
        float age = Mathf::Clamp01(static_cast<float>((now - pts[i].laid) / time));
        float width = Mathf::LerpUnclamped(startWidth, endWidth, age) * 0.5f;
        Color c = Color::Lerp(startColor, endColor, age);
        // End points stand in for their missing neighbour, so inner points take the direction
        // across both adjoining segments.
        Vector3 prev = pts[i > 0 ? i - 1 : i].position, next = pts[i + 1 < n ? i + 1 : i].position;
        Vector2 d{next.x - prev.x, next.y - prev.y};
        d = d.normalized();
        Vector3 side{-d.y * width, d.x * width, 0};
        geometry_.Add(pts[i].position + side, c);
        geometry_.Add(pts[i].position - side, c);
        if (texture) {
            const float u = along_[0] > 1e-6f ? along_[i] / along_[0] : 0.0f;
            geometry_.uvs.push_back({u, 0.0f});
            geometry_.uvs.push_back({u, 1.0f});
        }
    }
    for (size_t i = 0; i + 1 < n; ++i) {
        // Point i owns vertices 2i and 2i+1, so segment 1 joins 2, 3, 4 and 5. Smooth is called
        // for the outer edges r0-r1 and l0-l1, not for the shared diagonal.
        int l0 = static_cast<int>(2 * i), r0 = l0 + 1, l1 = l0 + 2, r1 = l0 + 3;
        geometry_.Triangle(l0, r0, r1);
        geometry_.Smooth(r0, r1, l0);
        geometry_.Triangle(l0, r1, l1);
        geometry_.Smooth(l0, l1, r1);
    }
    // The vertices are already world positions, hence the identity matrix.
    ctx.Emit(geometry_, Matrix4x4::identity, ColorsFor(ctx), texture);
}

} // namespace engine
