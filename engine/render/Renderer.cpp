/*
 * Keeps a list of the live renderers and works out what each one's drawing needs: a sort value, a
 * matrix turned by the material, a world box, and colours with fog. The constructor and destructor
 * keep the list in step with the objects' lifetimes. Material reads go through drawMaterial, so a
 * null shared material falls back to the default.
 */
#include "engine/render/Renderer.h"

#include "engine/core/Reflect.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/render/DrawContext.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/SortingLayer.h"

#include <algorithm>

namespace engine {

ENGINE_REGISTER(Renderer);

void Renderer::Reflect(ClassBuilder<Component>& b) {
    b.Field("sortingLayerName", &Renderer::sortingLayerName)
        .Field("sortingOrder", &Renderer::sortingOrder)
        .Field("material", &Renderer::sharedMaterial);
}

std::vector<Renderer*>& Renderer::Registry() {
    static std::vector<Renderer*> renderers;
    return renderers;
}

Renderer::Renderer() { Registry().push_back(this); }

Renderer::~Renderer() {
    auto& r = Registry();
    r.erase(std::remove(r.begin(), r.end(), this), r.end());
}

Material& Renderer::material() {
    if (!ownsMaterial_) {
        sharedMaterial = std::make_shared<Material>(drawMaterial());
        ownsMaterial_ = true;
    }
    return *sharedMaterial;
}

int Renderer::sortingLayerValue() const {
    // The name is a public field, so a change is noticed only by comparing it here; a negative
    // value counts as not cached.
    if (cachedLayerValue_ < 0 || cachedLayerName_ != sortingLayerName) {
        cachedLayerName_ = sortingLayerName;
        cachedLayerValue_ = SortingLayer::ValueOf(sortingLayerName);
    }
    return cachedLayerValue_;
}

Matrix4x4 Renderer::drawMatrix() const {
    Matrix4x4 m = transform()->localToWorldMatrix();
    float sin = 0.0f, cos = 1.0f;
    if (!drawMaterial().Turn(sin, cos)) return m;
    Matrix4x4 turn = Matrix4x4::identity;
    turn(0, 0) = cos;
    turn(0, 1) = -sin;
    turn(1, 0) = sin;
    turn(1, 1) = cos;
    // The turn stands on the right, so it acts on local points before the object's own transform.
    return m * turn;
}

Bounds Renderer::WorldBounds(const Bounds& local, const Matrix4x4& m) {
    const Vector3 lo = local.min(), hi = local.max();
    // Starting from a real corner keeps the world origin out of the box; the bits of i pick the
    // other seven.
    Bounds out(m.MultiplyPoint3x4(lo), Vector3::zero);
    for (int i = 1; i < 8; ++i)
        out.Encapsulate(m.MultiplyPoint3x4({(i & 1) ? hi.x : lo.x, (i & 2) ? hi.y : lo.y, (i & 4) ? hi.z : lo.z}));
    return out;
}

bool Renderer::isVisible() const { return drawnIn_ != 0 && drawnIn_ == RenderSystem::Get().drawingNumber(); }

ColorTransform Renderer::ColorsFor(const DrawContext& ctx) const {
    ColorTransform t = ColorTransform::From(&drawMaterial());
    if (const Camera* cam = ctx.camera(); cam && cam->fogEnd > cam->fogStart) {
        float d = ctx.ViewDepth(bounds().center);
        // Fog from 10 to 30 with alpha 0.8 gives 0.25 * 0.8 = 0.2 at depth 15.
        float f = Mathf::Clamp01((d - cam->fogStart) / (cam->fogEnd - cam->fogStart)) * cam->fogColor.a;
        if (f > 0.0f) {
            t.fog = f;
            t.fogColor = cam->fogColor;
        }
    }
    return t;
}

} // namespace engine
