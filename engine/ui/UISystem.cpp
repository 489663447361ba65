/*
 * Lays out the canvases before drawing and turns their element trees into draw calls.
 * UpdateCanvases works down each usable root canvas, first for widths and then for heights, and
 * notes which drawing and frame it served. DrawOverlay picks the screen overlays, makes sure that
 * layout is current, sorts them and passes each to DrawCanvas. That walks the tree carrying alpha
 * and clip downwards, and builds one graphic at a time in the shared mesh_, so a mesh must be
 * emitted before the next graphic starts.
 */
#include "engine/ui/UISystem.h"

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/render/DrawContext.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/LayoutElement.h"
#include "engine/ui/MeshEffect.h"
#include "engine/ui/RectMask2D.h"
#include "engine/ui/RectTransform.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

// Static initialisation runs this lambda, which hooks the system into the world and the renderer;
// nothing reads the value afterwards.
[[maybe_unused]] const bool registered = [] {
    World::Get().AddSystem(&UISystem::Get());
    RenderSystem::Get().AddOverlay(&UISystem::Get());
    return true;
}();

// Child canvases fail the isRootCanvas test; layout and drawing reach them through their root's
// tree.
bool Usable(const Canvas* c) {
    const GameObject* go = c->gameObject();
    return go && !go->isTemplate() && c->isActiveAndEnabled() && !c->IsDestroyPending() && c->isRootCanvas();
}

// ---- layout ----

void CalculateInputs(Transform* t, bool horizontal) {
    // Children go before their parent, so a parent's element can build on sizes its children have
    // already worked out. An inactive object hides its whole subtree.
    if (!t->gameObject()->activeSelf()) return;
    for (Transform* child : t->children()) CalculateInputs(child, horizontal);
    for (const auto& c : t->gameObject()->components()) {
        auto* e = dynamic_cast<ILayoutElement*>(c.get());
        if (!e || !c->enabled()) continue;
        World::Guard("layout", c.get(), [&] {
            if (horizontal)
                e->CalculateLayoutInputHorizontal();
            else
                e->CalculateLayoutInputVertical();
        });
    }
}

void SetLayouts(Transform* t, bool horizontal) {
    if (!t->gameObject()->activeSelf()) return;
    // Controllers that answer controlsSelf() run in the first pass and the rest in the second, so
    // an element's own size is set before it arranges what is inside. Children follow last and see
    // their parent's final size.
    for (int pass = 0; pass < 2; ++pass)
        for (const auto& c : t->gameObject()->components()) {
            auto* lc = dynamic_cast<ILayoutController*>(c.get());
            if (!lc || !c->enabled() || lc->controlsSelf() != (pass == 0)) continue;
            World::Guard("layout", c.get(), [&] {
                if (horizontal)
                    lc->SetLayoutHorizontal();
                else
                    lc->SetLayoutVertical();
            });
        }
    for (Transform* child : t->children()) SetLayouts(child, horizontal);
}

// ---- drawing ----

struct DrawState {
    float alpha = 1.0f;
    bool clipped = false;
    // In the root canvas's space; it means something only while clipped is true.
    Rect clip;
};

Rect Intersect(const Rect& a, const Rect& b) {
    const float x0 = std::max(a.xMin(), b.xMin()), y0 = std::max(a.yMin(), b.yMin());
    const float x1 = std::min(a.xMax(), b.xMax()), y1 = std::min(a.yMax(), b.yMax());
    // The outer max keeps rectangles that don't meet from turning inside out: 0..10 and 20..30
    // give x0 = 20 and x1 = 10, so the width becomes 0 and the walk below stops there.
    return Rect::MinMaxRect(x0, y0, std::max(x0, x1), std::max(y0, y1));
}

} // namespace

UISystem& UISystem::Get() {
    // Built on first use, so the registration above works whatever order the static objects are
    // initialised in.
    static UISystem system;
    return system;
}

void UISystem::Render() { UpdateCanvases(); }

void UISystem::UpdateCanvases() {
    // A copy, so layout code that adds or removes canvases doesn't upset the loop.
    const std::vector<Canvas*> canvases = Canvas::All();
    for (Canvas* c : canvases) {
        if (!Usable(c)) continue;
        RectTransform* root = c->rectTransform();
        if (!root) continue;
        World::Guard("canvas placement", c, [&] { c->UpdatePlacement(); });
        root->SyncTree();
        // Widths are settled over the whole tree before heights are asked for, since a height can
        // depend on the width, as with wrapped text.
        CalculateInputs(root, true);
        SetLayouts(root, true);
        CalculateInputs(root, false);
        SetLayouts(root, false);
    }
    laidOutFor_ = RenderSystem::Get().drawingNumber();
    // Outside a frame -1 is stored, so such a layout is not taken for the frame's own.
    laidOutFrame_ = World::Get().inFrame() ? Time::frameCount() : -1;
}

void UISystem::EnsureLaidOutForDrawing() {
    // The frame's own pass ran just before drawing; a picture taken outside a frame lays out once.
    if (World::Get().inFrame() && laidOutFrame_ == Time::frameCount()) return;
    // Several calls within one drawing share a drawing number, so only the first of them lays out.
    if (laidOutFor_ != RenderSystem::Get().drawingNumber()) UpdateCanvases();
}

void UISystem::DrawOverlay(DrawContext& ctx) {
    std::vector<Canvas*> overlays;
    for (Canvas* c : Canvas::All())
        if (Usable(c) && c->effectiveMode() == RenderMode::ScreenSpaceOverlay) overlays.push_back(c);
    if (overlays.empty()) return;
    EnsureLaidOutForDrawing();
    std::stable_sort(overlays.begin(), overlays.end(), [](const Canvas* a, const Canvas* b) {
        // Lower orders draw first and so end up underneath; equal ones go by creation, which keeps
        // the result the same from frame to frame.
        if (a->sortingOrder != b->sortingOrder) return a->sortingOrder < b->sortingOrder;
        return a->creationOrder() < b->creationOrder();
    });
    for (Canvas* c : overlays) DrawCanvas(*c, ctx);
}

void UISystem::DrawCanvas(Canvas& canvas, DrawContext& ctx) {
    RectTransform* root = canvas.rectTransform();
    if (!root) return;
    const Matrix4x4 rootToWorld = root->localToWorldMatrix();
    const Matrix4x4 worldToRoot = rootToWorld.inverse();
    const float rootScale = std::abs(root->lossyScale().y);
    const float ppuRoot = ctx.PixelsPerUnit(ctx.ViewDepth(root->position())) * rootScale;

    // DrawState is passed by value: what a group or mask changes reaches its own subtree and never
    // its siblings. The lambda takes itself as an argument in order to recurse.
    auto walk = [&](auto&& self, Transform* t, DrawState st) -> void {
        GameObject* go = t->gameObject();
        if (!go->activeSelf()) return;
        for (CanvasGroup* g : go->GetComponents<CanvasGroup>()) {
            if (!g->enabled()) continue;
            // A group of 0.5 inside another of 0.5 gives 0.25; with ignoreParentGroups it stays
            // 0.5.
            st.alpha = g->ignoreParentGroups ? g->alpha : st.alpha * g->alpha;
        }
        if (RectMask2D* m = go->GetComponent<RectMask2D>(); m && m->enabled()) {
            if (auto* rt = dynamic_cast<RectTransform*>(t)) {
                Vector3 corners[4];
                rt->GetWorldCorners(corners);
                Vector2 lo{INFINITY, INFINITY}, hi{-INFINITY, -INFINITY};
                // The clip is the upright box around the corners in root space, so a rotated mask
                // clips to its bounds and not to its slanted sides.
                for (const Vector3& c : corners) {
                    const Vector3 p = worldToRoot.MultiplyPoint3x4(c);
                    lo = Vector2::Min(lo, {p.x, p.y});
                    hi = Vector2::Max(hi, {p.x, p.y});
                }
                const Rect r = Rect::MinMaxRect(lo.x, lo.y, hi.x, hi.y);
                // Set before the graphics are drawn, so a mask clips its own object as well as the
                // children.
                st.clip = st.clipped ? Intersect(st.clip, r) : r;
                st.clipped = true;
            }
        }
        if (st.clipped && (st.clip.width <= 0.0f || st.clip.height <= 0.0f)) return;
        for (Graphic* g : go->GetComponents<Graphic>()) {
            if (!g->enabled() || st.alpha <= 0.0f) continue;
            World::Guard("interface drawing", g, [&] {
                mesh_.Clear();
                MeshContext mc;
                const float s = std::abs(g->transform()->lossyScale().y);
                // Scales the root's density to this graphic: 2 pixels per unit at root scale 0.5
                // becomes 1 for a graphic at scale 0.25. A root scale of zero would divide by
                // zero, so the root's value is used as it is.
                mc.pixelsPerUnit = rootScale > 0.0f ? ppuRoot * s / rootScale : ppuRoot;
                g->PopulateMesh(mesh_, mc);
                if (mesh_.empty()) return;
                // The graphic's own colour goes in before effects, so a shadow keeps its colour.
                const Color own = g->colorInMesh() ? g->tint() : g->drawColor();
                if (own.a <= 0.0f) return; // invisible (raycast-only) graphics draw nothing
                for (UIMesh::Part& part : mesh_.parts()) MeshClip::Tint(part.geometry, own);
                for (MeshEffect* e : go->GetComponents<MeshEffect>())
                    if (e->enabled()) e->ModifyMesh(mesh_, *g, mc);
                // Group alpha comes after the effects, so the shadows and outlines they added fade
                // along with the graphic.
                const Color groups(1.0f, 1.0f, 1.0f, st.alpha);
                // Corners move into root space first because st.clip is measured there; Emit then
                // gets the matrix from root to world.
                const Matrix4x4 toRoot = worldToRoot * g->transform()->localToWorldMatrix();
                const ColorTransform colors = ColorTransform::From(g->drawMaterial());
                for (UIMesh::Part& part : mesh_.parts()) {
                    Geometry& geo = part.geometry;
                    if (geo.indices.empty()) continue;
                    MeshClip::Transform(geo, toRoot);
                    if (st.alpha < 1.0f) MeshClip::Tint(geo, groups);
                    if (st.clipped) MeshClip::ToRect(geo, st.clip);
                    ctx.Emit(geo, rootToWorld, colors, part.texture);
                }
            });
        }
        // Children come after their parent's graphics and in list order, so later ones cover
        // earlier ones.
        for (Transform* child : t->children()) self(self, child, st);
    };
    walk(walk, root, DrawState{});
}

} // namespace engine
