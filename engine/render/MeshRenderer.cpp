/*
 * Passes a mesh's arrays to DrawContext::Emit together with the renderer's matrix, colours and
 * texture.
 */
#include "engine/render/MeshRenderer.h"

#include "engine/core/GameObject.h"
#include "engine/core/Reflect.h"
#include "engine/render/DrawContext.h"
#include "engine/render/Texture2D.h"

namespace engine {

ENGINE_REGISTER(MeshRenderer);

void MeshRenderer::Reflect(ClassBuilder<Component>& b) { b.Field("mesh", &MeshRenderer::mesh); }

Bounds MeshRenderer::bounds() const {
    // Without a mesh the bounds shrink to a point at the object's position.
    if (!mesh) return Bounds(transform()->position(), Vector3::zero);
    return WorldBounds(mesh->bounds, drawMatrix());
}

void MeshRenderer::Draw(DrawContext& ctx) {
    if (!mesh) return;
    const Material& mat = drawMaterial();
    // Emit ignores texture coordinates that don't match the vertices, which would leave every
    // corner at (0,0), so the texture is dropped and plain colours are drawn.
    const Texture2D* tex = mesh->uv.size() == mesh->vertices.size() ? mat.mainTexture.get() : nullptr;
    ctx.Emit(mesh->vertices, mesh->colors, Color::white, mesh->uv, mesh->triangles(), mesh->outlineEdges(),
             drawMatrix(), ColorsFor(ctx), tex);
}

} // namespace engine
