/*
 * Draws the scene's cameras and then the overlays, into a window or into a picture kept in memory,
 * and saves screenshots of the result. Render picks the destination for the frame, DrawScreen
 * walks the cameras and overlays, and DrawCamera clears, culls, sorts and records the renderers
 * before handing the triangles to the target. The cameras and the overlay pass share one draw
 * list, so each must clear it first and submit it before the next begins. Each drawing also gets a
 * number and fresh statistics.
 */
#include "engine/render/RenderSystem.h"

#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/core/Settings.h"
#include "engine/core/Time.h"
#include "engine/render/Camera.h"
#include "engine/render/DrawContext.h"
#include "engine/render/Rasterizer.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/Renderer.h"
#include "engine/render/ScreenCapture.h"
#include "engine/render/Screen.h"
#include "engine/render/Texture2D.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

// True when the box lies wholly outside one side of the view volume.
bool OutsideView(const Bounds& b, const Matrix4x4& viewProjection) {
    // All eight corners are counted against the six clip planes, and only a box with every corner
    // beyond the same plane is rejected. A box near a corner of the view may be kept although
    // nothing of it shows, which costs time but never loses a visible renderer.
    const Vector3 lo = b.min(), hi = b.max();
    int outside[6] = {0, 0, 0, 0, 0, 0};
    for (int i = 0; i < 8; ++i) {
        // The bits of i choose the corner: i = 5 takes hi.x, lo.y and hi.z.
        Vector3 p{(i & 1) ? hi.x : lo.x, (i & 2) ? hi.y : lo.y, (i & 4) ? hi.z : lo.z};
        Vector4 c = viewProjection * Vector4(p.x, p.y, p.z, 1.0f);
        outside[0] += c.x > c.w;
        outside[1] += c.x < -c.w;
        outside[2] += c.y > c.w;
        outside[3] += c.y < -c.w;
        outside[4] += c.z > c.w;
        outside[5] += c.z < -c.w;
    }
    for (int k : outside)
        if (k == 8) return true;
    return false;
}

// Asked again for each camera, so a renderer switched off while one camera draws is left out by
// the next.
bool Usable(const Renderer* r) {
    const GameObject* go = r->gameObject();
    return go && !go->isTemplate() && r->isActiveAndEnabled() && !r->IsDestroyPending();
}

// Sort keys are read once per renderer, so the sort compares plain values and makes no calls into
// renderers.
struct Item {
    int layer;
    int order;
    float depth;
    uint64_t created;
    Renderer* renderer;
};

// Runs during static initialization, which adds the system without an explicit call; the variable
// exists only for that side effect.
[[maybe_unused]] const bool registered = [] {
    World::Get().AddSystem(&RenderSystem::Get());
    return true;
}();

} // namespace

RenderSystem& RenderSystem::Get() {
    // Built on first use, so the registration above does not depend on the order in which files
    // initialize their statics.
    static RenderSystem system;
    return system;
}

RenderSystem::RenderSystem() = default;

void RenderSystem::ReadSettings() {
    if (settingsRead_) return;
    settingsRead_ = true;
    // The setting can switch this on but not off, so an earlier SetDrawEveryFrame(true) survives
    // the first frame.
    drawEveryFrame_ = drawEveryFrame_ || Settings::GetBool("render.draw_headless", false);
    // The present value is the default, so a width set before the first frame stays when there is
    // no setting. Values outside the range, NaN included, leave it unchanged and are logged.
    float f = static_cast<float>(Settings::GetDouble("render.feather", feather_));
    if (f >= 0.0f && f <= 8.0f)
        feather_ = f;
    else
        Log::Error("setting render.feather out of range (0..8)");
}

void RenderSystem::SetWindowTarget(RenderTarget* target, std::function<void()> present) {
    // The pointer is kept without ownership and used on every frame, so the caller must replace it
    // before the target goes away.
    window_ = target;
    present_ = std::move(present);
}

void RenderSystem::AddOverlay(Overlay* overlay) {
    // Adding an overlay twice has no effect. The list does not own its entries, so an overlay must
    // be removed before it is destroyed.
    if (std::find(overlays_.begin(), overlays_.end(), overlay) == overlays_.end()) overlays_.push_back(overlay);
}

void RenderSystem::RemoveOverlay(Overlay* overlay) {
    overlays_.erase(std::remove(overlays_.begin(), overlays_.end(), overlay), overlays_.end());
}

void RenderSystem::Render() {
    ReadSettings();
    // A negative frame means the next Render. Otherwise the request waits: for frame 10, the first
    // Render with a count of 10 or more saves it.
    const bool capture = capturePending() && (captureFrame_ < 0 || captureFrame_ <= Time::frameCount());
    if (window_) {
        DrawScreen(*window_);
        if (present_) present_();
    } else if (drawEveryFrame_ && !capture) {
        // Skipped when a capture is due, because SaveCapture draws the same picture itself.
        DrawScreenImage();
    }
    if (capture) SaveCapture();
}

const Texture2D& RenderSystem::DrawScreenImage() {
    // The picture follows the screen's size and is reallocated only when that changes. The
    // returned reference is to this one picture, so the next headless drawing overwrites it.
    if (screen_.width() != Screen::width() || screen_.height() != Screen::height())
        screen_.Reinitialize(Screen::width(), Screen::height());
    Rasterizer target(screen_);
    DrawScreen(target);
    screen_.Apply();
    return screen_;
}

void RenderSystem::DrawScreen(RenderTarget& target) {
    // Raised before anything is drawn, because renderers are stamped with this number as they
    // draw.
    ++drawing_;
    stats_ = {};
    std::vector<Camera*> cameras = Camera::allCameras();
    for (Camera* cam : cameras) {
        // The texture is filled and applied before the next camera starts, so a later camera can
        // show it in the same drawing.
        if (cam->targetTexture) {
            Rasterizer offscreen(cam->targetTexture->image());
            DrawCamera(*cam, offscreen);
            cam->targetTexture->image().Apply();
        } else {
            DrawCamera(*cam, target);
        }
    }
    if (!overlays_.empty()) {
        // Sorting and looping over a copy lets an overlay add or remove overlays while it draws,
        // and keeps the original list in the order of adding, which decides ties.
        std::vector<Overlay*> overlays = overlays_;
        std::stable_sort(overlays.begin(), overlays.end(),
                         [](Overlay* a, Overlay* b) { return a->overlayOrder() < b->overlayOrder(); });
        // The list still holds the last camera's triangles, which would otherwise be drawn a
        // second time.
        list_.Clear();
        const float w = static_cast<float>(target.width()), h = static_cast<float>(target.height());
        DrawContext ctx(list_, Matrix4x4::identity, Matrix4x4::Ortho(0, w, 0, h, -1, 1), target.width(),
                        target.height());
        ctx.feather = feather_;
        for (Overlay* o : overlays) {
            // A standard exception from one overlay is logged and the remaining ones still draw.
            try {
                o->DrawOverlay(ctx);
            } catch (const std::exception& e) {
                Log::Exception(std::string("overlay drawing: ") + e.what());
            }
        }
        stats_.triangles += list_.triangleCount();
        target.Draw(list_);
    }
}

namespace {

// The sky material's panorama: a picture all round the horizon, hung from the top of the view with square
// pixels. The view shows the camera's horizontal angle of it; "_Rotation" (degrees) turns it about the
// vertical axis, so the clouds drift past while the far sky never moves with the camera.
void DrawSkyPanorama(const Camera& cam, RenderTarget& target) {
    const Material* sky = cam.skyMaterial.get();
    const std::shared_ptr<Texture2D> picture = sky ? sky->mainTexture : nullptr;
    if (!picture || picture->empty() || target.width() <= 0 || target.height() <= 0) return;
    // An orthographic camera has no viewing angle, so it shows a fixed quarter of the horizon.
    float across = 90.0f; // degrees in view
    if (!cam.orthographic) {
        // The field of view is vertical and is widened by the aspect through its tangent: 60
        // degrees at 16:9 gives about 91.5 degrees across, a share of 0.254.
        const float half = std::tan(Mathf::Clamp(cam.fieldOfView, 1.0f, 179.0f) * 0.5f * Mathf::Deg2Rad);
        across = 2.0f * std::atan(half * cam.aspect()) * Mathf::Rad2Deg;
    }
    Panorama p;
    p.picture = picture;
    p.share = Mathf::Clamp(across / 360.0f, 1e-3f, 1.0f);
    // The panorama's full width over the picture's width is the scale, applied to the height as
    // well. A target 800 wide with share 0.25 and a 1600 by 400 picture gives 3200 / 1600 * 400 =
    // 800.
    p.height = static_cast<float>(target.width()) / (p.share * picture->width()) * picture->height();
    float turn = sky->GetFloat("_Rotation");
    if (!std::isfinite(turn)) turn = 0.0f;
    p.u0 = turn / 360.0f + sky->mainTextureOffset.x;
    if (!std::isfinite(p.u0)) p.u0 = 0.0f;
    // Brings the start into one turn: -0.25 becomes 0.75 and 1.25 becomes 0.25.
    p.u0 -= std::floor(p.u0);
    Color tint = sky->GetColor("_Color");
    tint.a *= sky->GetFloat("_Alpha");
    p.tint = Color32(tint);
    target.DrawPanorama(p);
}

} // namespace

void RenderSystem::DrawCamera(Camera& cam, RenderTarget& target) {
    if (target.width() <= 0 || target.height() <= 0) return;
    ++stats_.cameras;
    switch (cam.clearFlags) {
    case CameraClearFlags::Skybox:
        target.ClearGradient(cam.SkyTop(), cam.SkyBottom());
        break;
    case CameraClearFlags::SolidColor:
        target.Clear(cam.backgroundColor);
        break;
    // These leave the target as it is, so the camera draws over what earlier cameras put there.
    case CameraClearFlags::Depth:
    case CameraClearFlags::Nothing:
        break;
    }
    // Goes to the target after the gradient, which shows through wherever the picture is
    // transparent or does not reach.
    if (cam.clearFlags == CameraClearFlags::Skybox) DrawSkyPanorama(cam, target);
    list_.Clear();
    const Matrix4x4 view = cam.worldToCameraMatrix();
    const Matrix4x4 projection = cam.projectionMatrix();
    const Matrix4x4 viewProjection = projection * view;

    std::vector<Item> items;
    for (Renderer* r : Renderer::Registry()) {
        if (!Usable(r)) continue;
        const int layer = r->gameObject()->layer();
        // The range test comes before the shift, since shifting a 32-bit value by a negative count
        // or by 32 and more is undefined. Layer 5 tests mask bit 32.
        if (layer < 0 || layer > 31 || !(static_cast<uint32_t>(cam.cullingMask) & (1u << layer))) continue;
        Bounds b;
        // Without bounds the renderer can be neither culled nor sorted, so it is left out for this
        // camera.
        if (!World::Guard("bounds", r, [&] { b = r->bounds(); })) continue;
        if (OutsideView(b, viewProjection)) continue;
        // The camera looks along negative z in view space, so the sign is turned to make depth
        // grow with distance.
        float depth = -view.MultiplyPoint3x4(b.center).z;
        items.push_back({r->sortingLayerValue(), r->sortingOrder, depth, r->creationOrder(), r});
    }
    // Within equal layer and order the farthest comes first, so nearer things blend over it.
    // Creation order settles equal depths, which keeps the picture the same from frame to frame.
    std::stable_sort(items.begin(), items.end(), [](const Item& a, const Item& b) {
        if (a.layer != b.layer) return a.layer < b.layer;
        if (a.order != b.order) return a.order < b.order;
        if (a.depth != b.depth) return a.depth > b.depth;
        return a.created < b.created;
    });

    DrawContext ctx(list_, view, projection, target.width(), target.height(), &cam);
    ctx.feather = feather_;
    // Set only while renderers draw, so that code called from Draw can ask which camera it is
    // drawing for.
    current_ = &cam;
    for (const Item& item : items) {
        Renderer* r = item.renderer;
        World::Guard("Draw", r, [&] { r->Draw(ctx); });
        // A renderer that no camera drew keeps an older number and so does not count as visible.
        r->drawnIn_ = drawing_;
        ++stats_.renderers;
    }
    current_ = nullptr;
    stats_.triangles += list_.triangleCount();
    target.Draw(list_);
}

void RenderSystem::RenderCamera(Camera& cam) {
    // Counts as a drawing of its own: the statistics afterwards describe this camera alone, and no
    // overlays are drawn. Without a target texture the result replaces the headless screen
    // picture.
    ++drawing_;
    stats_ = {};
    if (cam.targetTexture) {
        Rasterizer target(cam.targetTexture->image());
        DrawCamera(cam, target);
        cam.targetTexture->image().Apply();
        return;
    }
    if (screen_.width() != Screen::width() || screen_.height() != Screen::height())
        screen_.Reinitialize(Screen::width(), Screen::height());
    Rasterizer target(screen_);
    DrawCamera(cam, target);
    screen_.Apply();
}

void RenderSystem::RequestCapture(std::string path, long long frame) {
    // Only one request is held, so a new one replaces a request still waiting. An empty path means
    // there is none.
    capturePath_ = std::move(path);
    captureFrame_ = frame;
    // The handler looks up the pending request when it runs, so adding it once serves every later
    // request.
    if (!quitHookAdded_) {
        quitHookAdded_ = true;
        // A run that quits before the asked frame still leaves its last picture.
        Application::AddQuitHandler([] {
            RenderSystem& rs = RenderSystem::Get();
            if (rs.capturePending()) rs.SaveCapture();
        });
    }
}

void RenderSystem::SaveCapture() {
    // The request is taken and reset before drawing, so one made while the picture is drawn is
    // kept for later. The explicit clear matters because a moved-from string may hold anything,
    // and a non-empty path counts as pending.
    std::string path = std::move(capturePath_);
    capturePath_.clear();
    captureFrame_ = -1;
    const Texture2D& shot = DrawScreenImage();
    if (shot.SavePNG(path)) Log::Info("screenshot saved to " + path);
}

// Returns a copy, so later drawings into the shared screen picture do not change the caller's
// texture.
Texture2D ScreenCapture::CaptureScreenshotAsTexture() { return RenderSystem::Get().DrawScreenImage(); }

void ScreenCapture::CaptureScreenshot(const std::string& path, long long atFrame) {
    RenderSystem::Get().RequestCapture(path, atFrame);
}

} // namespace engine
