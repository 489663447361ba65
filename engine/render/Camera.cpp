/*
 * Turns a camera's settings and its object's transform into matrices, point conversions and rays,
 * and tracks the living cameras. World points pass through ToLocal to viewport coordinates, 0 to 1
 * across the view, and from there to pixels; FromViewport goes the other way and also serves the
 * rays. The constructor and destructor maintain a shared registry, which main and allCameras
 * filter on each call. Drawing itself is handed to RenderSystem.
 */
#include "engine/render/Camera.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/core/Mathf.h"
#include "engine/core/Reflect.h"
#include "engine/render/Material.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/Screen.h"

#include <algorithm>
#include <cmath>

ENGINE_ENUM_NAMES(engine::CameraClearFlags, {engine::CameraClearFlags::Skybox, "Skybox"},
                  {engine::CameraClearFlags::SolidColor, "SolidColor"}, {engine::CameraClearFlags::Depth, "Depth"},
                  {engine::CameraClearFlags::Nothing, "Nothing"});

namespace engine {

ENGINE_REGISTER(Camera);

void Camera::Reflect(ClassBuilder<Component>& b) {
    b.Field("orthographic", &Camera::orthographic)
        .Field("orthographicSize", &Camera::orthographicSize)
        .Field("fieldOfView", &Camera::fieldOfView)
        .Field("nearClipPlane", &Camera::nearClipPlane)
        .Field("farClipPlane", &Camera::farClipPlane)
        .Field("depth", &Camera::depth)
        .Field("cullingMask", &Camera::cullingMask)
        .Field("cullingLayers", &Camera::cullingLayers)
        .Field("clearFlags", &Camera::clearFlags)
        .Field("backgroundColor", &Camera::backgroundColor)
        .Field("skyTopColor", &Camera::skyTopColor)
        .Field("skyBottomColor", &Camera::skyBottomColor)
        .Field("skyMaterial", &Camera::skyMaterial)
        .Field("fogColor", &Camera::fogColor)
        .Field("fogStart", &Camera::fogStart)
        .Field("fogEnd", &Camera::fogEnd);
    b.Method("Render", &Camera::Render);
}

void Camera::OnAfterDeserialize() {
    // Without names, the mask already set stays as it is.
    if (cullingLayers.empty()) return;
    int mask = 0;
    for (const std::string& name : cullingLayers) {
        int layer = LayerMask::NameToLayer(name);
        if (layer < 0)
            Log::Error("camera \"" + this->name() + "\": unknown layer \"" + name + "\"");
        else
            mask |= 1 << layer;
    }
    // Names replace any cullingMask given beside them: layers 5 and 8 give 32 | 256 = 288. Unknown
    // names add nothing, so if none is known the mask is 0.
    cullingMask = mask;
}

// A function-local static is built on first use, so even a camera made during static
// initialization finds it.
std::vector<Camera*>& Camera::Registry() {
    static std::vector<Camera*> cameras;
    return cameras;
}

Camera::Camera() { Registry().push_back(this); }

Camera::~Camera() {
    auto& r = Registry();
    // The registry holds plain pointers, so a camera must leave it before its memory goes.
    r.erase(std::remove(r.begin(), r.end(), this), r.end());
}

// A texture's size counts as at least 1, here and for the height, so aspect does not divide by
// zero.
int Camera::pixelWidth() const { return targetTexture ? std::max(targetTexture->width(), 1) : Screen::width(); }
int Camera::pixelHeight() const { return targetTexture ? std::max(targetTexture->height(), 1) : Screen::height(); }
float Camera::aspect() const { return static_cast<float>(pixelWidth()) / static_cast<float>(pixelHeight()); }

// The z flip joins the object's +z forward to the drawing space's -z. The object's own scale is
// replaced by one, so scaling it does not stretch the view.
Matrix4x4 Camera::cameraToWorldMatrix() const {
    return Matrix4x4::TRS(transform()->position(), transform()->rotation(), Vector3::one) *
           Matrix4x4::Scale({1, 1, -1});
}

// The inverse of cameraToWorldMatrix: the flip undoes itself and so moves to the front. A point 10
// units ahead of the camera lands at z = -10.
Matrix4x4 Camera::worldToCameraMatrix() const {
    return Matrix4x4::Scale({1, 1, -1}) *
           Matrix4x4::TRS(transform()->position(), transform()->rotation(), Vector3::one).inverse();
}

Matrix4x4 Camera::projectionMatrix() const {
    // Keeps the depth range from collapsing: near 0 with far 0 becomes 0.0001 and 0.0011.
    float nearP = std::max(nearClipPlane, 1e-4f), farP = std::max(farClipPlane, nearP + 1e-3f);
    if (orthographic) {
        // With size 5 and aspect 2 the view spans -10 to 10 across and -5 to 5 up.
        float h = orthographicSize, w = h * aspect();
        return Matrix4x4::Ortho(-w, w, -h, h, nearP, farP);
    }
    // The tangent of half the angle grows without bound toward 180 degrees, hence the upper limit.
    return Matrix4x4::Perspective(Mathf::Clamp(fieldOfView, 1e-3f, 179.0f), aspect(), nearP, farP);
}

// Here z is positive ahead of the camera, the opposite sign to worldToCameraMatrix.
Vector3 Camera::ToLocal(Vector3 world) const {
    return Quaternion::Inverse(transform()->rotation()) * (world - transform()->position());
}

Vector3 Camera::WorldToViewportPoint(Vector3 world) const {
    Vector3 l = ToLocal(world);
    if (orthographic) {
        float h = orthographicSize, w = h * aspect();
        return {(l.x / w + 1.0f) * 0.5f, (l.y / h + 1.0f) * 0.5f, l.z};
    }
    // With a 90 degree view and aspect 1, both tangents are 1, so local (5, 0, 10) gives x = (5 /
    // 10 + 1) * 0.5 = 0.75 and y = 0.5. Points behind the camera come out mirrored; the returned
    // negative z tells them apart.
    float ty = std::tan(fieldOfView * 0.5f * Mathf::Deg2Rad), tx = ty * aspect();
    return {(l.x / (l.z * tx) + 1.0f) * 0.5f, (l.y / (l.z * ty) + 1.0f) * 0.5f, l.z};
}

Vector3 Camera::WorldToScreenPoint(Vector3 world) const { return ViewportToScreenPoint(WorldToViewportPoint(world)); }

Vector3 Camera::FromViewport(float vx, float vy, float distance) const {
    float nx = vx * 2.0f - 1.0f, ny = vy * 2.0f - 1.0f;
    Vector3 local;
    if (orthographic) {
        float h = orthographicSize, w = h * aspect();
        local = {nx * w, ny * h, distance};
    } else {
        float ty = std::tan(fieldOfView * 0.5f * Mathf::Deg2Rad), tx = ty * aspect();
        // Undoes the perspective division: viewport x 0.75 is nx 0.5, and at distance 10 with tx 1
        // that gives local x 5.
        local = {nx * tx * distance, ny * ty * distance, distance};
    }
    return transform()->position() + transform()->rotation() * local;
}

Vector3 Camera::ViewportToWorldPoint(Vector3 viewport) const {
    return FromViewport(viewport.x, viewport.y, viewport.z);
}

Vector3 Camera::ScreenToWorldPoint(Vector3 screen) const {
    Vector3 v = ScreenToViewportPoint(screen);
    return FromViewport(v.x, v.y, v.z);
}

Vector3 Camera::ScreenToViewportPoint(Vector3 screen) const {
    // Only x and y are scaled; z stays a distance in world units.
    return {screen.x / pixelWidth(), screen.y / pixelHeight(), screen.z};
}

Vector3 Camera::ViewportToScreenPoint(Vector3 viewport) const {
    return {viewport.x * pixelWidth(), viewport.y * pixelHeight(), viewport.z};
}

Ray Camera::ViewportPointToRay(Vector3 viewport) const {
    // The same floor as in projectionMatrix. It also keeps the origin off the camera's position,
    // from which the perspective direction is measured.
    const float nearP = std::max(nearClipPlane, 1e-4f);
    Vector3 origin = FromViewport(viewport.x, viewport.y, nearP);
    // Orthographic rays run parallel and differ only in origin; perspective rays fan out from the
    // camera's position.
    if (orthographic) return Ray(origin, transform()->forward());
    return Ray(origin, origin - transform()->position());
}

Ray Camera::ScreenPointToRay(Vector3 screen) const { return ViewportPointToRay(ScreenToViewportPoint(screen)); }

Color Camera::SkyTop() const {
    // Each sky colour falls back on its own, so a material may supply just one of the two.
    return skyMaterial && skyMaterial->HasProperty("_TopColor") ? skyMaterial->GetColor("_TopColor") : skyTopColor;
}
Color Camera::SkyBottom() const {
    return skyMaterial && skyMaterial->HasProperty("_BottomColor") ? skyMaterial->GetColor("_BottomColor")
                                                                   : skyBottomColor;
}

void Camera::Render() { RenderSystem::Get().RenderCamera(*this); }

namespace {
// The constructor registers a camera whatever the state of its object, so the object is tested for
// null before it is asked anything.
bool Usable(const Camera* c) {
    return c->gameObject() && !c->gameObject()->isTemplate() && c->isActiveAndEnabled() && !c->IsDestroyPending();
}
} // namespace

std::vector<Camera*> Camera::allCameras() {
    // A separate list, so cameras made while a caller walks it do not disturb the walk.
    std::vector<Camera*> out;
    for (Camera* c : Registry())
        if (Usable(c)) out.push_back(c);
    std::stable_sort(out.begin(), out.end(), [](Camera* a, Camera* b) {
        if (a->depth != b->depth) return a->depth < b->depth;
        return a->creationOrder() < b->creationOrder();
    });
    return out;
}

Camera* Camera::main() {
    Camera* tagged = nullptr;
    Camera* first = nullptr;
    // One pass tracks both candidates by creation order, so neither registry order nor depth
    // affects the choice.
    for (Camera* c : Registry()) {
        if (!Usable(c)) continue;
        if (c->CompareTag("MainCamera") && (!tagged || c->creationOrder() < tagged->creationOrder())) tagged = c;
        if (!first || c->creationOrder() < first->creationOrder()) first = c;
    }
    return tagged ? tagged : first;
}

Camera* Camera::current() { return RenderSystem::Get().currentCamera(); }

} // namespace engine
