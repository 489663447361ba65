#pragma once

#include "engine/core/Color.h"
#include "engine/core/Component.h"
#include "engine/core/Vector2.h"
#include "engine/ui/Graphic.h"

namespace engine {

// Changes what the graphic on the same object draws, after the graphic built it (its colours are final
// by then, so effect colours are not tinted by the graphic's).
class MeshEffect : public Component {
    ENGINE_CLASS(MeshEffect, Component)

public:
    virtual void ModifyMesh(UIMesh& mesh, const Graphic& graphic, const MeshContext& ctx) = 0;
};

// A copy of the graphic under it, moved by `effectDistance` in `effectColor`. With `softness` the
// shadow of a shape that has an outline (rounded panels, circles) fades out over that width, as a soft
// drop shadow; other graphics get a hard copy.
class Shadow : public MeshEffect {
    ENGINE_CLASS(Shadow, MeshEffect)

public:
    Color effectColor{0.0f, 0.0f, 0.0f, 0.5f};
    Vector2 effectDistance{1.0f, -1.0f};
    float softness = 0.0f;
    bool useGraphicAlpha = true;

    void ModifyMesh(UIMesh& mesh, const Graphic& graphic, const MeshContext& ctx) override;
    static void Reflect(ClassBuilder<Component>& b);

protected:
    // Appends a hard copy of the parts [0, count) moved by `offset`.
    void AddCopy(UIMesh& mesh, size_t count, Vector2 offset) const;
};

// Copies all around the graphic: a rim for texts on busy backgrounds.
class Outline : public Shadow {
    ENGINE_CLASS(Outline, Shadow)

public:
    Outline() { effectDistance = {1.0f, 1.0f}; }
    void ModifyMesh(UIMesh& mesh, const Graphic& graphic, const MeshContext& ctx) override;
};

} // namespace engine
