/*
 * Fits a root canvas to the screen or to its camera's view and passes the drawing on to the UI
 * system. UpdatePlacement derives size, position and scale from the effective mode, the pixel size
 * and the scale factor; Draw then decides whether the current camera should show the canvas.
 * Canvases enter a process-wide list when constructed and leave it when destroyed, so that list
 * also holds disabled ones.
 */
#include "engine/ui/Canvas.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/render/Camera.h"
#include "engine/render/DrawContext.h"
#include "engine/render/Screen.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UISystem.h"

#include <algorithm>
#include <cmath>

namespace engine {

ENGINE_REGISTER(Canvas);

namespace {
std::vector<Canvas*>& Canvases() {
    static std::vector<Canvas*> all;
    return all;
}
} // namespace

void Canvas::Reflect(ClassBuilder<Component>& b) {
    b.Field("renderMode", &Canvas::renderMode_)
        .Field("worldCamera", &Canvas::worldCamera)
        .Field("planeDistance", &Canvas::planeDistance)
        .Field("scaleFactor", &Canvas::scaleFactor_)
        .Field("referencePixelsPerUnit", &Canvas::referencePixelsPerUnit);
}

Canvas::Canvas() { Canvases().push_back(this); }

Canvas::~Canvas() { std::erase(Canvases(), this); }

const std::vector<Canvas*>& Canvas::All() { return Canvases(); }

RectTransform* Canvas::rectTransform() const { return dynamic_cast<RectTransform*>(transform()); }

// Looks at the enabled flag of the canvases above, not at whether their objects are active.
bool Canvas::isRootCanvas() const {
    for (Transform* t = transform()->parent(); t; t = t->parent())
        for (Canvas* c : t->gameObject()->GetComponents<Canvas>())
            if (c->enabled()) return false;
    return true;
}

// Goes on to the top of the tree, so the outermost enabled canvas wins; with none above, the
// result is this one.
Canvas* Canvas::rootCanvas() const {
    Canvas* root = const_cast<Canvas*>(this);
    for (Transform* t = transform()->parent(); t; t = t->parent())
        for (Canvas* c : t->gameObject()->GetComponents<Canvas>())
            if (c->enabled()) root = c;
    return root;
}

RenderMode Canvas::effectiveMode() const {
    if (renderMode_ == RenderMode::ScreenSpaceCamera && !worldCamera) return RenderMode::ScreenSpaceOverlay;
    return renderMode_;
}

Camera* Canvas::eventCamera() const {
    switch (effectiveMode()) {
    case RenderMode::ScreenSpaceOverlay:
        return nullptr;
    case RenderMode::ScreenSpaceCamera:
        return worldCamera.get();
    case RenderMode::WorldSpace:
        return worldCamera ? worldCamera.get() : Camera::main();
    }
    return nullptr;
}

void Canvas::SetRenderMode(RenderMode mode) {
    if (mode == renderMode_) return;
    renderMode_ = mode;
    UpdatePlacement();
}

void Canvas::SetScaleFactor(float factor) {
    // NaN compares false with everything, so the sign test alone would let it through. The factor
    // is a divisor in UpdatePlacement and must not be 0.
    if (!std::isfinite(factor) || factor <= 0.0f) {
        Log::Error("Canvas \"" + name() + "\": scale factor must be above 0");
        return;
    }
    // Takes effect at the next placement, where an enabled CanvasScaler on a screen-space root
    // replaces it.
    scaleFactor_ = factor;
}

void Canvas::OnEnable() {
    if (!rectTransform()) {
        Log::Error("Canvas \"" + name() + "\" needs a RectTransform on its object; it draws nothing");
        return;
    }
    UpdatePlacement();
}

void Canvas::UpdatePlacement() {
    RectTransform* rt = rectTransform();
    if (!rt || !isRootCanvas()) return;
    const RenderMode mode = effectiveMode();
    // Returning here is what leaves a canvas in place when it is switched to world space.
    if (mode == RenderMode::WorldSpace) return;

    Camera* cam = mode == RenderMode::ScreenSpaceCamera ? worldCamera.get() : nullptr;
    const float w = static_cast<float>(cam ? cam->pixelWidth() : Screen::width());
    const float h = static_cast<float>(cam ? cam->pixelHeight() : Screen::height());
    if (CanvasScaler* scaler = GetComponent<CanvasScaler>(); scaler && scaler->enabled())
        scaleFactor_ = scaler->ScaleFor(w, h, Screen::dpi());
    const float sf = scaleFactor_;

    // An overlay uses one unit per pixel with its centre in the middle of the screen; the camera
    // case below replaces all three values.
    Vector3 position{w * 0.5f, h * 0.5f, 0.0f};
    Quaternion rotation = Quaternion::identity;
    float unitsPerPixel = 1.0f;
    if (cam) {
        // Held slightly inside both clip planes, so the canvas is not clipped away when
        // planeDistance lies outside them.
        const float d = std::clamp(planeDistance, cam->nearClipPlane + 1e-3f, cam->farClipPlane - 1e-3f);
        Transform* ct = cam->transform();
        position = ct->position() + ct->forward() * d;
        rotation = ct->rotation();
        // World height visible to the camera divided by its pixel height. Orthographic size 5 at
        // 1000 pixels gives 0.01; a 60 degree view at distance 100 shows about 115.5 units, so
        // 1080 pixels give about 0.107.
        unitsPerPixel = cam->orthographic ? 2.0f * cam->orthographicSize / h
                                          : 2.0f * d * std::tan(cam->fieldOfView * 0.5f * Mathf::Deg2Rad) / h;
    }
    rt->SetAnchors(Vector2::zero, Vector2::zero);
    rt->SetPivot({0.5f, 0.5f});
    // Size is divided by the factor and scale multiplied by it, so coverage stays the same: 1920
    // pixels at factor 2 are 960 units, each drawn 2 pixels wide.
    rt->SetSizeDelta({w / sf, h / sf});
    rt->SetPosition(position);
    rt->SetRotation(rotation);
    // Dividing by the parent's scale keeps the world scale at s: 0.5 under a parent of 2 becomes
    // 0.25 locally. A parent scale of 0 leaves the value undivided.
    Vector3 parentScale = rt->parent() ? rt->parent()->lossyScale() : Vector3::one;
    const float s = unitsPerPixel * sf;
    auto div = [](float a, float b) { return b == 0.0f ? a : a / b; };
    rt->SetLocalScale({div(s, parentScale.x), div(s, parentScale.y), div(s, parentScale.z)});
}

void Canvas::ForceUpdateCanvases() { UISystem::Get().UpdateCanvases(); }

Bounds Canvas::bounds() const {
    const RectTransform* rt = rectTransform();
    if (!rt) return Bounds(transform()->position(), Vector3::zero);
    Vector3 corners[4];
    rt->GetWorldCorners(corners);
    // Starts from a corner and not from an empty box at the origin, which would stretch the bounds
    // to include the origin.
    Bounds b(corners[0], Vector3::zero);
    for (int i = 1; i < 4; ++i) b.Encapsulate(corners[i]);
    return b;
}

void Canvas::Draw(DrawContext& ctx) {
    const RenderMode mode = effectiveMode();
    // Overlays are not drawn in a camera's pass, and a nested canvas leaves the drawing to its
    // root.
    if (mode == RenderMode::ScreenSpaceOverlay || !isRootCanvas()) return;
    // Other cameras reach this too, but the canvas was placed to fit only its own.
    if (mode == RenderMode::ScreenSpaceCamera && ctx.camera() != worldCamera.get()) return;
    // Layout has to be current before drawing, since sizes may have changed since the last pass.
    UISystem::Get().EnsureLaidOutForDrawing();
    UISystem::Get().DrawCanvas(*this, ctx);
}

} // namespace engine
