#pragma once

#include "engine/core/Bounds.h"
#include "engine/core/Component.h"
#include "engine/core/Matrix4x4.h"
#include "engine/render/Material.h"

#include <memory>
#include <string>
#include <vector>

namespace engine {

class DrawContext;

// Base of everything drawn in the world. Renderers draw in order of sorting layer, then sorting
// order, then distance from the camera (farthest first), then creation; a camera draws those whose
// object layer is in its culling mask and whose bounds reach into its view.
class Renderer : public Component {
    ENGINE_CLASS(Renderer, Component)

public:
    Renderer();
    ~Renderer() override;

    std::string sortingLayerName = "Default";
    int sortingOrder = 0;
    // Shared with copies of the object, as in the template (data field "material").
    std::shared_ptr<Material> sharedMaterial;

    // This renderer's own material: on first use a copy of the shared one takes its place, so changes
    // made through it stay on this renderer.
    Material& material();
    // What the drawing uses: the renderer's material, or the shared default.
    const Material& drawMaterial() const { return sharedMaterial ? *sharedMaterial : *Material::Default(); }

    int sortingLayerValue() const;
    // The object's local-to-world matrix after the material's turn in the figure's plane ("_Rotation",
    // "_RotateSin"/"_RotateCos"): what shapes and meshes draw with.
    Matrix4x4 drawMatrix() const;

    // World-space box around what the renderer draws.
    virtual Bounds bounds() const = 0;
    // What the bounds are taken from: a rigid mesh's are its own box, a skinned mesh's follow its bones.
    enum class BoundsKind { Rigid, Skinned, Shape };
    virtual BoundsKind boundsKind() const { return BoundsKind::Shape; }
    // Adds this renderer's triangles to the camera's drawing.
    virtual void Draw(DrawContext& ctx) = 0;

    // Drawn by some camera in the latest drawing.
    bool isVisible() const;

    static const std::vector<Renderer*>& All() { return Registry(); }
    // The world box around a box given in a space with this local-to-world matrix.
    static Bounds WorldBounds(const Bounds& local, const Matrix4x4& localToWorld);
    static void Reflect(ClassBuilder<Component>& b);

protected:
    // The material's colour changes plus this camera's fog at the renderer's distance.
    ColorTransform ColorsFor(const DrawContext& ctx) const;

private:
    friend class RenderSystem;
    static std::vector<Renderer*>& Registry();
    bool ownsMaterial_ = false;
    uint64_t drawnIn_ = 0;
    mutable std::string cachedLayerName_;
    mutable int cachedLayerValue_ = -1;
};

} // namespace engine
