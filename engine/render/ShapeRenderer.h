#pragma once

#include "engine/render/Renderer.h"
#include "engine/render/ShapeBuilder.h"

#include <vector>

namespace engine {

enum class ShapeKind { Rectangle, RoundedRectangle, Circle, Polygon, Line };

// A flat shape in the object's XY plane: a rectangle, rounded rectangle or ellipse of `size` placed by
// `pivot` (0..1 of the size at the object's origin), a polygon or a line through `points`. Filled with a
// colour or a gradient, optionally with an outline inside its edge, a lit band along its top and a glow
// outside it. Curves are cut finely enough for their size on screen; edges are smoothed.
class ShapeRenderer : public Renderer {
    ENGINE_CLASS(ShapeRenderer, Renderer)

public:
    ShapeKind shape = ShapeKind::Rectangle;
    Vector2 size{1, 1};
    Vector2 pivot{0.5f, 0.5f};
    float cornerRadius = 0.1f;
    std::vector<Vector2> points;
    bool closed = false; // a line through `points` returns to the first point
    float lineWidth = 0.1f;
    bool roundCaps = true;
    Color color = Color::white;
    Color gradientColor = Color::white; // the gradient's far end: top, right or rim
    GradientMode gradient = GradientMode::None;
    float outlineWidth = 0.0f;
    Color outlineColor{0.1f, 0.1f, 0.15f, 1.0f};
    float topEdgeWidth = 0.0f;
    Color topEdgeColor = Color::white;
    float glowWidth = 0.0f;
    Color glowColor{1.0f, 1.0f, 1.0f, 0.5f};
    int segments = 0; // per circle (per corner for rounded rectangles); 0 picks from the size on screen

    // The area of rectangles and ellipses in the object's space.
    Rect localRect() const;

    Bounds bounds() const override;
    void Draw(DrawContext& ctx) override;

    // The triangles for a given number of pixels per local unit (what Draw emits).
    const Geometry& BuildGeometry(float pixelsPerUnit);

    static void Reflect(ClassBuilder<Component>& b);

private:
    Geometry geometry_;
    std::vector<Vector2> outline_;
    std::vector<Vector2> scratch_;
};

} // namespace engine
