#pragma once

#include "engine/render/Mesh.h"
#include "engine/render/Renderer.h"

namespace engine {

// Draws a mesh rigidly with its object's transform. With texture coordinates and a material texture
// the triangles are textured; the vertex colours and the material tint them.
class MeshRenderer : public Renderer {
    ENGINE_CLASS(MeshRenderer, Renderer)

public:
    std::shared_ptr<Mesh> mesh;

    Bounds bounds() const override;
    BoundsKind boundsKind() const override { return BoundsKind::Rigid; }
    void Draw(DrawContext& ctx) override;

    static void Reflect(ClassBuilder<Component>& b);
};

} // namespace engine
