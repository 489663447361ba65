/*
 * Appends darker or coloured parts to a mesh the graphic has already built, for a shadow or a rim.
 * ModifyMesh first notes how many parts belong to the graphic, adds the effect's parts behind
 * them, then passes that count to RotateToFront so the effect ends up under the graphic. An empty
 * mesh is left alone.
 */
#include "engine/ui/MeshEffect.h"

#include "engine/core/Reflect.h"
#include "engine/render/ShapeBuilder.h"

#include <vector>

namespace engine {

ENGINE_REGISTER(MeshEffect);
ENGINE_REGISTER(Shadow);
ENGINE_REGISTER(Outline);

void Shadow::Reflect(ClassBuilder<Component>& b) {
    b.Field("effectColor", &Shadow::effectColor)
        .Field("effectDistance", &Shadow::effectDistance)
        .Field("softness", &Shadow::softness)
        .Field("useGraphicAlpha", &Shadow::useGraphicAlpha);
}

// `count` is taken before the first append, so the loop reads only the graphic's own parts and
// does not copy its copies.
void Shadow::AddCopy(UIMesh& mesh, size_t count, Vector2 offset) const {
    for (size_t i = 0; i < count; ++i) {
        // Copy first: BeginNew may move the parts it grows.
        UIMesh::Part src = mesh.parts()[i];
        Geometry& g = mesh.BeginNew(src.texture);
        g = src.geometry;
        MeshClip::Translate(g, offset);
        // Missing vertex colours count as opaque white, so the copy gets the plain effect alpha.
        // With an effect alpha of 0.5, a vertex alpha of 0.5 gives 0.25.
        if (g.colors.size() != g.positions.size()) g.colors.assign(g.positions.size(), Color::white);
        for (Color& c : g.colors)
            c = Color(effectColor.r, effectColor.g, effectColor.b, effectColor.a * (useGraphicAlpha ? c.a : 1.0f));
    }
}

void Shadow::ModifyMesh(UIMesh& mesh, const Graphic& graphic, const MeshContext&) {
    const size_t count = mesh.parts().size();
    if (count == 0) return;
    std::vector<Vector2> outline;
    if (softness > 0.0f && graphic.GetOutline(outline) && outline.size() >= 3) {
        // A filled core a little inside the outline, then rings fading out: reads as a blurred shadow.
        Color c = effectColor;
        if (useGraphicAlpha) c.a *= graphic.drawColor().a;
        Geometry& g = mesh.BeginNew(nullptr);
        std::vector<Vector2> core = outline;
        for (Vector2& p : core) p += effectDistance;
        // The rings add up to `softness`, so insetting by half centres the fade on the outline:
        // softness 8 starts 4 inside and ends 4 outside, in four rings of 2.
        ShapeBuilder::Offset(core, -softness * 0.5f);
        ShapeBuilder::Fill(g, core, ShapeFill{c, c}, false);
        constexpr int kSteps = 4;
        const float profile[kSteps + 1] = {1.0f, 0.62f, 0.3f, 0.1f, 0.0f};
        std::vector<Vector2> ring = core;
        for (int k = 0; k < kSteps; ++k) {
            ShapeBuilder::SoftRing(g, ring, softness / kSteps, c.WithAlpha(c.a * profile[k]),
                                   c.WithAlpha(c.a * profile[k + 1]));
            ShapeBuilder::Offset(ring, softness / kSteps);
        }
    } else {
        AddCopy(mesh, count, effectDistance);
    }
    mesh.RotateToFront(count);
}

void Outline::ModifyMesh(UIMesh& mesh, const Graphic&, const MeshContext&) {
    const size_t count = mesh.parts().size();
    if (count == 0) return;
    const Vector2 d = effectDistance;
    // Diagonals, then sides. Each pass copies the same first `count` parts, so the mesh grows to
    // nine times its parts.
    const Vector2 offsets[8] = {{d.x, d.y},  {-d.x, d.y},  {d.x, -d.y}, {-d.x, -d.y},
                                {d.x, 0.0f}, {-d.x, 0.0f}, {0.0f, d.y}, {0.0f, -d.y}};
    for (Vector2 o : offsets) AddCopy(mesh, count, o);
    mesh.RotateToFront(count);
}

} // namespace engine
