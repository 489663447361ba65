/*
 * Turns a screen point into a sorted list of the graphics under it. RaycastAll makes one ray per
 * usable root canvas, walks that canvas's object tree with it, and gathers a hit for each graphic
 * that passes the group, mask, rectangle and shape tests. The hits of all canvases are then ranked
 * together by Above, from keys copied from their canvas and a running draw count. RayToLocal does
 * the geometry both for the walk and for the single-rectangle queries, so they agree on where a
 * point falls.
 */
#include "engine/ui/GraphicRaycaster.h"

#include "engine/core/GameObject.h"
#include "engine/render/Camera.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectMask2D.h"
#include "engine/ui/RectTransform.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

struct Hit {
    RaycastResult result;
    int tier = 0;      // 1 for overlays
    float key1 = 0.0f; // overlay: sorting order; others: camera depth
    int key2 = 0;      // sorting layer
    int key3 = 0;      // sorting order
    int depth = 0;     // draw order within the canvas
    const Canvas* canvas = nullptr;
};

// Compares keys from the strongest down; the first that differs decides. Distance counts only
// between different canvases: with equal keys, a hit at 4 goes before one at 7, and at equal
// distance the larger creationOrder() wins. Within one canvas depth alone decides, so an element
// tilted toward the camera does not jump ahead of one drawn after it.
bool Above(const Hit& a, const Hit& b) {
    if (a.tier != b.tier) return a.tier > b.tier;
    if (a.key1 != b.key1) return a.key1 > b.key1;
    if (a.key2 != b.key2) return a.key2 > b.key2;
    if (a.key3 != b.key3) return a.key3 > b.key3;
    if (a.canvas != b.canvas && a.result.distance != b.result.distance) return a.result.distance < b.result.distance;
    if (a.canvas != b.canvas) return a.canvas->creationOrder() > b.canvas->creationOrder();
    return a.depth > b.depth;
}

} // namespace

Ray GraphicRaycaster::ScreenRay(Vector2 p, const Camera* camera) {
    if (camera) return camera->ScreenPointToRay({p.x, p.y, 0.0f});
    // Starts far down the z axis so that overlay rectangles moved or turned in z, down to -100000,
    // still lie ahead of the origin.
    return Ray({p.x, p.y, -1.0e5f}, {0.0f, 0.0f, 1.0f});
}

bool GraphicRaycaster::RayToLocal(const RectTransform& rect, const Ray& ray, Vector2& local, Vector3* world,
                                  float* distance) {
    const Vector3 n = rect.TransformDirection({0.0f, 0.0f, 1.0f});
    const float denom = Vector3::Dot(ray.direction, n);
    // The ray runs along the plane, so there is no single meeting point and the division below
    // would blow up.
    if (std::fabs(denom) < 1e-8f) return false;
    const float t = Vector3::Dot(rect.position() - ray.origin, n) / denom;
    // Written as a negated test so that a NaN t is refused as well.
    if (!(t >= 0.0f)) return false;
    const Vector3 hit = ray.GetPoint(t);
    const Vector3 l = rect.InverseTransformPoint(hit);
    if (!std::isfinite(l.x) || !std::isfinite(l.y)) return false;
    local = {l.x, l.y};
    if (world) *world = hit;
    if (distance) *distance = t;
    return true;
}

bool GraphicRaycaster::ScreenPointToLocalPointInRectangle(const RectTransform& rect, Vector2 p, const Camera* camera,
                                                          Vector2& local) {
    return RayToLocal(rect, ScreenRay(p, camera), local);
}

bool GraphicRaycaster::RectangleContainsScreenPoint(const RectTransform& rect, Vector2 p, const Camera* camera) {
    Vector2 local;
    return ScreenPointToLocalPointInRectangle(rect, p, camera, local) && rect.rect().Contains(local);
}

void GraphicRaycaster::RaycastAll(Vector2 screen, std::vector<RaycastResult>& results) {
    results.clear();
    std::vector<Hit> hits;
    for (Canvas* canvas : Canvas::All()) {
        const GameObject* cgo = canvas->gameObject();
        // The walk below descends into canvases nested under a root, so starting from those too
        // would list their graphics twice.
        if (!cgo || cgo->isTemplate() || !canvas->isActiveAndEnabled() || canvas->IsDestroyPending() ||
            !canvas->isRootCanvas())
            continue;
        RectTransform* root = canvas->rectTransform();
        if (!root) continue;
        const RenderMode mode = canvas->effectiveMode();
        Camera* cam = canvas->eventCamera();
        if (mode != RenderMode::ScreenSpaceOverlay) {
            if (!cam || !cam->isActiveAndEnabled()) continue;
            if (screen.x < 0 || screen.y < 0 || screen.x >= cam->pixelWidth() || screen.y >= cam->pixelHeight())
                continue;
        }
        const Ray ray = ScreenRay(screen, mode == RenderMode::ScreenSpaceOverlay ? nullptr : cam);
        Hit proto;
        proto.canvas = canvas;
        if (mode == RenderMode::ScreenSpaceOverlay) {
            proto.tier = 1;
            proto.key1 = static_cast<float>(canvas->sortingOrder);
        } else {
            proto.key1 = cam->depth;
            proto.key2 = canvas->sortingLayerValue();
            proto.key3 = canvas->sortingOrder;
        }
        int depth = 0;
        auto walk = [&](auto&& self, Transform* t, bool blocks) -> void {
            GameObject* go = t->gameObject();
            if (!go->activeSelf()) return;
            for (CanvasGroup* g : go->GetComponents<CanvasGroup>()) {
                if (!g->enabled()) continue;
                // A group that ignores its parents replaces the inherited answer; otherwise one
                // "no" above is enough to let events through. Since blocks is passed by value, a
                // change here reaches this object and its descendants but not its siblings.
                blocks = g->ignoreParentGroups ? g->blocksRaycasts : blocks && g->blocksRaycasts;
            }
            auto* rt = dynamic_cast<RectTransform*>(t);
            if (RectMask2D* m = go->GetComponent<RectMask2D>(); m && m->enabled() && rt) {
                Vector2 local;
                // Leaving here drops the masked object's own graphics and its whole subtree, which
                // is how nested masks add up.
                if (!RayToLocal(*rt, ray, local) || !rt->rect().Contains(local)) return;
            }
            for (Graphic* g : go->GetComponents<Graphic>()) {
                if (!g->enabled()) continue;
                // Counted before the hit tests, in parent-before-child order, so a later-drawn
                // graphic has the larger depth.
                ++depth;
                if (!blocks || !g->raycastTarget || !rt) continue;
                Vector2 local;
                Vector3 world;
                float distance = 0.0f;
                if (!RayToLocal(*rt, ray, local, &world, &distance) || !rt->rect().Contains(local)) continue;
                if (!g->IsRaycastLocationValid(local)) continue;
                Hit h = proto;
                h.depth = depth;
                h.result.gameObject = go;
                h.result.graphic = g;
                h.result.canvas = canvas;
                h.result.eventCamera = mode == RenderMode::ScreenSpaceOverlay ? nullptr : cam;
                h.result.distance = distance;
                h.result.worldPosition = world;
                h.result.screenPosition = screen;
                hits.push_back(h);
            }
            for (Transform* child : t->children()) self(self, child, blocks);
        };
        walk(walk, root, true);
    }
    std::stable_sort(hits.begin(), hits.end(), Above);
    results.reserve(hits.size());
    for (const Hit& h : hits) results.push_back(h.result);
}

} // namespace engine
