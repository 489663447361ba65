#pragma once

#include "engine/core/Color.h"
#include "engine/core/Component.h"
#include "engine/render/Material.h"
#include "engine/ui/UIMesh.h"

#include <memory>
#include <vector>

namespace engine {

class Canvas;
class RectTransform;

// What a graphic needs to know to build its triangles.
struct MeshContext {
    // Screen pixels per unit of the graphic's own space (texts draw their glyphs at this resolution).
    float pixelsPerUnit = 1.0f;
};

// Base of everything an interface canvas draws. It fills its rectangle (a plain one in this base),
// coloured by `color` times the tint that transitions fade (buttons pressed or disabled), times the
// alpha of the canvas groups above it. A material's "_Color", "_Hue" ... apply as they do on renderers.
// A raycast target is what pointer events hit.
class Graphic : public Component {
    ENGINE_CLASS(Graphic, Component)

public:
    Color color = Color::white;
    bool raycastTarget = true;
    std::shared_ptr<Material> material;

    RectTransform* rectTransform() const;
    // The nearest enabled canvas on the object or its ancestors.
    Canvas* canvas() const;

    // Eases the tint toward a colour (its alpha too when useAlpha) over `duration` seconds; 0 is at once.
    void CrossFadeColor(Color target, float duration, bool ignoreTimeScale, bool useAlpha);
    void CrossFadeAlpha(float alpha, float duration, bool ignoreTimeScale);
    Color tint() const { return tint_; }
    // The colour the graphic draws with before canvas groups: color x tint.
    Color drawColor() const { return color * tint_; }

    // True when the mesh's corner colours are final (a text's rich colours); the canvas then multiplies
    // them by the tint only, not by `color`.
    virtual bool colorInMesh() const { return false; }

    // Adds the graphic's triangles to the mesh, in its own space.
    virtual void PopulateMesh(UIMesh& mesh, const MeshContext& ctx);
    // The shape's outline in own space (counter-clockwise), for soft shadows; false when it has none.
    virtual bool GetOutline(std::vector<Vector2>& /*outline*/) const { return false; }
    // Beyond the rectangle test: whether a point (own space) hits the graphic.
    virtual bool IsRaycastLocationValid(Vector2 /*localPoint*/) const { return true; }

    void Update() override;
    // Material a material-less graphic is drawn with.
    const Material* drawMaterial() const { return material.get(); }

    static void Reflect(ClassBuilder<Component>& b);

private:
    Color tint_ = Color::white;
    Color fadeFrom_ = Color::white;
    Color fadeTo_ = Color::white;
    float fadeElapsed_ = 0.0f;
    float fadeDuration_ = 0.0f;
    bool fading_ = false;
    bool fadeIgnoreTimeScale_ = true;
};

} // namespace engine
