// The drawn sprites: plain shapes that take the image's colour, and icons with their own colours.
#include "engine/core/Mathf.h"
#include "engine/render/ShapeBuilder.h"
#include "engine/ui/Sprite.h"

#include <algorithm>
#include <cmath>

namespace engine::detail {

namespace {

// Draws the built-in sprites as filled and stroked shapes, and appends them to a list under the
// names data refers to. Painters receive a target rectangle and add triangles to a Geometry,
// mostly by building an outline and handing it to ShapeBuilder. Plain shapes stretch to the
// rectangle, while icons go through a Pen that maps 0 to 1 coordinates onto the largest centred
// square. Later shapes cover earlier ones, so the order of calls inside a painter is part of the
// picture. The painters keep nothing between calls; corner sizes and colours are fixed at
// registration, and scale arrives with each draw.
constexpr float kPi = Mathf::PI;

// Segments for one quarter turn, so a full circle's count is divided by four: 40 segments give 10
// per corner. The radius is turned into pixels first, so larger corners on screen are cut finer.
// At least 3 keeps tiny corners from collapsing to a plain cut.
int CornerSegments(float radius, const SpritePaint& p) {
    return std::max(3, ShapeBuilder::SegmentsFor(radius * p.pixelsPerUnit) / 4);
}
// Segments for a whole turn, never fewer than 12, so small dots still look round.
int CircleSegments(float radius, const SpritePaint& p) {
    return std::max(12, ShapeBuilder::SegmentsFor(radius * p.pixelsPerUnit));
}

// Limits a corner to half the shorter side, so opposite corners can meet but not overlap: a corner
// of 16 in a 100 by 20 rectangle becomes 10. Absolute values keep the result usable for a
// rectangle with negative width or height.
float Radius(const Rect& r, float corner) {
    return std::min(corner, std::min(std::fabs(r.width), std::fabs(r.height)) * 0.5f);
}

// The radius is limited before the segments are counted, so the count fits the corner really drawn
// and not the one asked for.
void RoundedOutline(std::vector<Vector2>& out, const Rect& r, float radius, const SpritePaint& p) {
    radius = Radius(r, radius);
    ShapeBuilder::RoundedRectOutline(out, r, radius, CornerSegments(radius, p));
}

// The same colour goes in both ends and the box stays empty, because without a gradient there is
// nothing to measure. Pen::Round checks for that mode before it sets a box.
ShapeFill Flat(Color c) { return ShapeFill{c, c, GradientMode::None, {}}; }
// The box is the area the gradient is spread over, which need not be the shape's own bounds. Mind
// the order of the arguments: bottom colour first.
ShapeFill VerticalFill(Color bottom, Color top, const Rect& box) {
    return ShapeFill{bottom, top, GradientMode::Vertical, box};
}

// The largest square centred in the rectangle; icons are drawn in it.
Rect Square(const Rect& r) {
    // In a 100 by 60 rectangle at the origin the side is 60 and the square starts at x = 50 - 30 =
    // 20, y = 0. The side comes from absolute sizes, so it is not negative even when the
    // rectangle's are.
    const float s = std::min(std::fabs(r.width), std::fabs(r.height));
    return Rect(r.center().x - s * 0.5f, r.center().y - s * 0.5f, s, s);
}

// Draws in the unit square: (0, 0) is the bottom left of sq, (1, 1) the top right, and lengths are
// fractions of its side. It keeps references to the paint and the geometry, so it must not outlive
// the painter call that made it. The members are filled by position as {square, paint, geometry},
// so their order matters.
struct Pen {
    const Rect sq;
    const SpritePaint& p;
    Geometry& g;

    Vector2 At(float u, float v) const { return {sq.x + u * sq.width, sq.y + v * sq.height}; }
    // Scales by the width alone, which serves both directions only because sq is square. Passing a
    // Pen an oblong rectangle would leave radii and widths out of step with At.
    float L(float f) const { return f * sq.width; }

    // Takes unit coordinates in order around the edge. Shapes laid over an already smoothed
    // silhouette can pass false for smooth, as the gem's facets do.
    void Poly(std::initializer_list<Vector2> uv, Color c, bool smooth = true) const {
        std::vector<Vector2> pts;
        for (Vector2 q : uv) pts.push_back(At(q.x, q.y));
        ShapeBuilder::Fill(g, pts, Flat(c), smooth);
    }
    // Unlike Poly, the points must already be in rectangle units, as At, Teardrop and StarOutline
    // return them. Mapping them again would throw the shape far off.
    void PolyFill(const std::vector<Vector2>& pts, const ShapeFill& f, bool smooth = true) const {
        ShapeBuilder::Fill(g, pts, f, smooth);
    }
    void Circle(float u, float v, float radius, Color c, bool smooth = true) const {
        std::vector<Vector2> pts;
        ShapeBuilder::EllipseOutline(pts, At(u, v), {L(radius), L(radius)}, CircleSegments(L(radius), p));
        ShapeBuilder::Fill(g, pts, Flat(c), smooth);
    }
    // Uses the fill as given, so the caller has to supply a gradient box that fits the circle;
    // Round is the one that replaces it.
    void CircleFill(float u, float v, float radius, const ShapeFill& f) const {
        std::vector<Vector2> pts;
        ShapeBuilder::EllipseOutline(pts, At(u, v), {L(radius), L(radius)}, CircleSegments(L(radius), p));
        ShapeBuilder::Fill(g, pts, f, true);
    }
    // The larger radius picks the segment count, so the longer axis is not cut too coarsely.
    void Ellipse(float u, float v, float rx, float ry, Color c) const {
        std::vector<Vector2> pts;
        ShapeBuilder::EllipseOutline(pts, At(u, v), {L(rx), L(ry)}, CircleSegments(L(std::max(rx, ry)), p));
        ShapeBuilder::Fill(g, pts, Flat(c), true);
    }
    // Both the points and the width are unit fractions: a width of 0.15 in a 64 unit square is 9.6
    // units. The path stays open unless closed is set.
    void Line(std::initializer_list<Vector2> uv, float width, Color c, bool closed = false) const {
        std::vector<Vector2> pts;
        for (Vector2 q : uv) pts.push_back(At(q.x, q.y));
        ShapeBuilder::Stroke(g, pts, closed, L(width), c, true, 8, true);
    }
    void Ring(float u, float v, float radius, float width, Color c) const {
        std::vector<Vector2> pts;
        ShapeBuilder::EllipseOutline(pts, At(u, v), {L(radius), L(radius)}, CircleSegments(L(radius), p));
        ShapeBuilder::Stroke(g, pts, true, L(width), c, false, 8, true);
    }
    // Takes two opposite corners, lower left then upper right, in unit coordinates.
    void Round(float u0, float v0, float u1, float v1, float radius, const ShapeFill& f) const {
        std::vector<Vector2> pts;
        const Rect r = Rect::MinMaxRect(At(u0, v0).x, At(u0, v0).y, At(u1, v1).x, At(u1, v1).y);
        RoundedOutline(pts, r, L(radius), p);
        // A gradient is stretched over this rectangle whatever box came in, so callers may pass
        // pen.sq as a filler. The hat's crown, for example, runs its full gradient between 0.30
        // and 0.80 of the height. The fill is copied because the argument is const.
        ShapeFill fill = f;
        if (fill.gradient != GradientMode::None) fill.box = r;
        ShapeBuilder::Fill(g, pts, fill, true);
    }
};

Color Rgb(float r, float g, float b, float a = 1.0f) { return {r, g, b, a}; }

// ---- plain shapes ----

void PaintRect(Geometry& g, const Rect& r, const SpritePaint&) {
    std::vector<Vector2> pts;
    ShapeBuilder::RectOutline(pts, r);
    ShapeBuilder::Fill(g, pts, Flat(Color::white), false);
}

// The lambda outlives this call, so it captures the corner and colours by value. The corner is
// multiplied by cornerScale at each draw: 16 at a scale of 0.5 is drawn as 8, then limited to the
// rectangle.
Sprite::Painter RoundedPainter(float cornerUnits, Color bottom, Color top) {
    return [=](Geometry& g, const Rect& r, const SpritePaint& p) {
        std::vector<Vector2> pts;
        RoundedOutline(pts, r, cornerUnits * p.cornerScale, p);
        ShapeBuilder::Fill(g, pts, VerticalFill(bottom, top, r), true);
    };
}

// Follows the same steps as RoundedPainter, so the outline matches the painted edge as long as
// both are given the same corner.
Sprite::OutlineFn RoundedOutlineFn(float cornerUnits) {
    return [=](std::vector<Vector2>& out, const Rect& r, const SpritePaint& p) {
        RoundedOutline(out, r, cornerUnits * p.cornerScale, p);
    };
}

// Half the shorter side makes the ends full half circles at any size, so cornerScale plays no part
// here.
void PaintPill(Geometry& g, const Rect& r, const SpritePaint& p) {
    std::vector<Vector2> pts;
    RoundedOutline(pts, r, std::min(std::fabs(r.width), std::fabs(r.height)) * 0.5f, p);
    ShapeBuilder::Fill(g, pts, Flat(Color::white), true);
}

void OutlinePill(std::vector<Vector2>& out, const Rect& r, const SpritePaint& p) {
    RoundedOutline(out, r, std::min(std::fabs(r.width), std::fabs(r.height)) * 0.5f, p);
}

// In a rectangle that is not square this gives an ellipse. Icons that need a true circle must pass
// their Square first, as the coin does.
void OutlineCircle(std::vector<Vector2>& out, const Rect& r, const SpritePaint& p) {
    const Vector2 radii{std::fabs(r.width) * 0.5f, std::fabs(r.height) * 0.5f};
    ShapeBuilder::EllipseOutline(out, r.center(), radii, CircleSegments(std::max(radii.x, radii.y), p));
}

void PaintCircle(Geometry& g, const Rect& r, const SpritePaint& p) {
    std::vector<Vector2> pts;
    OutlineCircle(pts, r, p);
    ShapeBuilder::Fill(g, pts, Flat(Color::white), true);
}

// A band around the inside of the rectangle's ellipse: round progress meters.
void PaintRing(Geometry& g, const Rect& r, const SpritePaint& p) {
    // The stroke runs along the middle of the band, so the radii are pulled in by half its
    // thickness to keep the outer edge on the rectangle. At 64 by 64 the band is 10.24 thick, the
    // path radius is 26.88, and the band reaches from 21.76 to 32.
    const float thickness = std::min(std::fabs(r.width), std::fabs(r.height)) * 0.16f;
    const Vector2 radii{std::fabs(r.width) * 0.5f - thickness * 0.5f, std::fabs(r.height) * 0.5f - thickness * 0.5f};
    std::vector<Vector2> pts;
    ShapeBuilder::EllipseOutline(pts, r.center(), radii, CircleSegments(std::max(radii.x, radii.y), p));
    ShapeBuilder::Stroke(g, pts, true, thickness, Color::white, false, 8, true);
}

// A raised button: a darker lip under a face that is lighter at the top, with a soft sheen.
void PaintButton(Geometry& g, const Rect& r, const SpritePaint& p) {
    const float radius = Radius(r, 22.0f * p.cornerScale);
    // Nine percent of the height, held between 3 and 10 scaled units: a height of 64 gives 5.76,
    // while 200 would give 18 and is cut to 10. std::clamp needs its lower bound not to exceed the
    // upper, so cornerScale must not be negative.
    const float lip = std::clamp(std::fabs(r.height) * 0.09f, 3.0f * p.cornerScale, 10.0f * p.cornerScale);
    std::vector<Vector2> pts;
    // The darker shape fills the whole rectangle, and the face then covers all but the strip at
    // the bottom. Drawn the other way round, it would hide the face.
    RoundedOutline(pts, r, radius, p);
    ShapeBuilder::Fill(g, pts, Flat(Rgb(0.66f, 0.66f, 0.66f)), true);
    const Rect face = Rect::MinMaxRect(r.xMin(), r.yMin() + lip, r.xMax(), r.yMax());
    // The same vector serves all three outlines without being cleared here, so this relies on the
    // outline call starting it afresh.
    RoundedOutline(pts, face, radius, p);
    ShapeBuilder::Fill(g, pts, VerticalFill(Rgb(0.86f, 0.86f, 0.86f), Color::white, face), false);
    // At 160 by 64 with a scale of 1 the radius is 22 and the face 58.24 high, so the inset is the
    // smaller of 9.9 and 6.99. The sheen then starts a little above the middle of the face and
    // stops 6.99 below its top.
    const float inset = std::min(radius * 0.45f, std::fabs(face.height) * 0.12f);
    const Rect sheen = Rect::MinMaxRect(face.xMin() + inset * 1.6f, face.center().y + face.height * 0.08f,
                                        face.xMax() - inset * 1.6f, face.yMax() - inset);
    // With no width the radius, the inset and the sheen's width are all zero, and the sheen is
    // left out.
    if (sheen.width > 0 && sheen.height > 0) {
        // The sheen is lower than the face, so its corner is limited again to its own size. It
        // fades from clear at the bottom to 28 percent white at the top.
        RoundedOutline(pts, sheen, Radius(sheen, radius * 0.7f), p);
        ShapeBuilder::Fill(g, pts, VerticalFill(Rgb(1, 1, 1, 0.0f), Rgb(1, 1, 1, 0.28f), sheen), false);
    }
}

// A soft round light: full at the centre, gone at the rim.
void PaintGlow(Geometry& g, const Rect& r, const SpritePaint& p) {
    // Builds its own mesh because the light falls off in three uneven steps, more than one
    // two-colour gradient can give. With n points per ring it adds 1 + 3n vertices and 5n
    // triangles, so 37 and 60 at the minimum of 12.
    const Vector2 c = r.center();
    const Vector2 radii{std::fabs(r.width) * 0.5f, std::fabs(r.height) * 0.5f};
    const int n = CircleSegments(std::max(radii.x, radii.y), p);
    // The two tables are read with the same index: size of the ring, then its alpha. Entry 0 is
    // the single centre vertex, so the loop starts at 1.
    const float rings[4] = {0.0f, 0.35f, 0.7f, 1.0f};
    const float alpha[4] = {1.0f, 0.62f, 0.22f, 0.0f};
    const int centre = g.Add(c, Color::white);
    // Negative means there is no ring inside this one yet, so the first ring is joined to the
    // centre.
    int prev = -1;
    for (int k = 1; k < 4; ++k) {
        // Taken before the ring's points are added, so it is the index of its first vertex even
        // when the geometry already holds other shapes.
        const int base = g.vertexCount();
        for (int i = 0; i < n; ++i) {
            const float a = 2.0f * kPi * i / n;
            g.Add(c + Vector2(std::cos(a) * radii.x, std::sin(a) * radii.y) * rings[k], Color(1, 1, 1, alpha[k]));
        }
        for (int i = 0; i < n; ++i) {
            // The remainder closes the ring: with 12 points, point 11 is joined back to point 0.
            const int a = base + i, b = base + (i + 1) % n;
            if (prev < 0) {
                g.Triangle(centre, a, b);
            } else {
                // Between two rings each step is a four-sided patch, split along the line from pa
                // to b. Both halves turn the same way as the triangles at the centre.
                const int pa = prev + i, pb = prev + (i + 1) % n;
                g.Triangle(pa, a, b);
                g.Triangle(pa, b, pb);
            }
        }
        prev = base;
    }
}

// White at the top and clear at the bottom, over the whole rectangle.
void PaintFadeDown(Geometry& g, const Rect& r, const SpritePaint&) {
    std::vector<Vector2> pts;
    ShapeBuilder::RectOutline(pts, r);
    ShapeBuilder::Fill(g, pts, VerticalFill(Rgb(1, 1, 1, 0.0f), Color::white, r), false);
}

// Points up and stretches with the rectangle, unlike the icons.
void PaintTriangle(Geometry& g, const Rect& r, const SpritePaint&) {
    std::vector<Vector2> pts{{r.xMin(), r.yMin()}, {r.xMax(), r.yMin()}, {r.center().x, r.yMax()}};
    ShapeBuilder::Fill(g, pts, Flat(Color::white), true);
}

// ---- icons ----

void PaintCoin(Geometry& g, const Rect& r, const SpritePaint& p) {
    Pen pen{Square(r), p, g};
    pen.Circle(0.5f, 0.5f, 0.48f, Rgb(0.80f, 0.50f, 0.06f));
    // The face sits 0.03 above the rim's centre, so the dark rim shows 0.10 at the bottom and only
    // 0.04 at the top, which gives the coin its thickness. The gradient box is the face's own
    // bounds: 0.50 - 0.41 = 0.09 and 0.53 - 0.41 = 0.12, with sides of 0.82.
    pen.CircleFill(0.5f, 0.53f, 0.41f,
                   VerticalFill(Rgb(0.99f, 0.70f, 0.10f), Rgb(1.0f, 0.88f, 0.32f),
                                Rect(pen.At(0.09f, 0.12f), {pen.L(0.82f), pen.L(0.82f)})));
    pen.Ring(0.5f, 0.53f, 0.29f, 0.05f, Rgb(0.88f, 0.56f, 0.08f));
    pen.Poly({{0.5f, 0.70f},
              {0.56f, 0.56f},
              {0.70f, 0.53f},
              {0.56f, 0.49f},
              {0.5f, 0.36f},
              {0.44f, 0.49f},
              {0.30f, 0.53f},
              {0.44f, 0.56f}},
             Rgb(1.0f, 0.95f, 0.62f));
    pen.Ellipse(0.33f, 0.72f, 0.09f, 0.05f, Rgb(1, 1, 1, 0.55f));
}

void PaintGem(Geometry& g, const Rect& r, const SpritePaint& p) {
    Pen pen{Square(r), p, g};
    const Color lightest = Rgb(1.0f, 0.74f, 0.93f), light = Rgb(0.98f, 0.46f, 0.82f);
    const Color mid = Rgb(0.90f, 0.22f, 0.64f), dark = Rgb(0.66f, 0.08f, 0.45f);
    // The corners are named because neighbouring facets share them. Moving one here moves the
    // silhouette and the facets together and leaves no gaps.
    const Vector2 G1{0.05f, 0.62f}, T1{0.28f, 0.88f}, T2{0.72f, 0.88f}, G2{0.95f, 0.62f}, B{0.5f, 0.05f};
    const Vector2 M1{0.36f, 0.62f}, M2{0.64f, 0.62f};
    // The whole silhouette goes down first with a smooth edge. The six facets then cover it
    // exactly with smoothing off, so their shared edges meet directly.
    pen.Poly({G1, B, G2, T2, T1}, mid);
    pen.Poly({G1, M1, T1}, light, false);
    pen.Poly({M1, M2, T2, T1}, lightest, false);
    pen.Poly({M2, G2, T2}, light, false);
    pen.Poly({G1, B, M1}, mid, false);
    pen.Poly({M1, B, M2}, Rgb(0.95f, 0.36f, 0.74f), false);
    pen.Poly({M2, B, G2}, dark, false);
    pen.Poly({{0.78f, 0.96f},
              {0.80f, 0.86f},
              {0.90f, 0.84f},
              {0.80f, 0.82f},
              {0.78f, 0.72f},
              {0.76f, 0.82f},
              {0.66f, 0.84f},
              {0.76f, 0.86f}},
             Rgb(1, 1, 1, 0.9f));
}

// Returns points in rectangle units, ready for PolyFill. At t = 0 the sideways term vanishes and
// the shape tapers to its tip; at half a turn the extra factor is 1 and the bottom stays round.
// The absolute value is needed because a negative base with the power 1.25 gives NaN.
std::vector<Vector2> Teardrop(const Pen& pen, float cu, float cv, float scale) {
    std::vector<Vector2> pts;
    const int n = 48;
    for (int i = 0; i < n; ++i) {
        const float t = 2.0f * kPi * i / n;
        const float x = std::sin(t) * std::pow(std::fabs(std::sin(t * 0.5f)), 1.25f);
        const float y = std::cos(t);
        pts.push_back(pen.At(cu + 0.36f * scale * x, cv + 0.45f * scale * y));
    }
    return pts;
}

void PaintSoul(Geometry& g, const Rect& r, const SpritePaint& p) {
    Pen pen{Square(r), p, g};
    pen.PolyFill(Teardrop(pen, 0.5f, 0.49f, 1.0f),
                 VerticalFill(Rgb(0.16f, 0.42f, 0.98f), Rgb(0.40f, 0.78f, 1.0f), pen.sq));
    // The inner drop spans about 0.10 to 0.70 of the height, inside the outer one's 0.04 to 0.94,
    // and is set low so that the eyes fall on it.
    pen.PolyFill(Teardrop(pen, 0.5f, 0.40f, 0.66f), Flat(Rgb(0.55f, 0.86f, 1.0f)), false);
    pen.Ellipse(0.42f, 0.33f, 0.05f, 0.07f, Rgb(0.06f, 0.14f, 0.42f));
    pen.Ellipse(0.58f, 0.33f, 0.05f, 0.07f, Rgb(0.06f, 0.14f, 0.42f));
    pen.Ellipse(0.425f, 0.35f, 0.018f, 0.022f, Rgb(1, 1, 1, 0.9f));
    pen.Ellipse(0.585f, 0.35f, 0.018f, 0.022f, Rgb(1, 1, 1, 0.9f));
}

// Ten points 36 degrees apart, starting straight up, with even ones on the outer radius and odd
// ones on the inner. The radii are unit fractions, and the result is in rectangle units.
std::vector<Vector2> StarOutline(const Pen& pen, float cu, float cv, float outer, float inner) {
    std::vector<Vector2> pts;
    for (int i = 0; i < 10; ++i) {
        const float a = kPi * 0.5f + kPi * i / 5.0f;
        const float rad = (i % 2 == 0) ? outer : inner;
        pts.push_back(pen.At(cu + std::cos(a) * rad, cv + std::sin(a) * rad));
    }
    return pts;
}

void PaintStar(Geometry& g, const Rect& r, const SpritePaint& p) {
    Pen pen{Square(r), p, g};
    // The darker star is the rim. The lighter one is smaller and centred 0.03 higher, so more of
    // the rim shows below than above.
    pen.PolyFill(StarOutline(pen, 0.5f, 0.47f, 0.50f, 0.23f), Flat(Rgb(0.98f, 0.68f, 0.06f)));
    pen.PolyFill(StarOutline(pen, 0.5f, 0.50f, 0.36f, 0.17f),
                 VerticalFill(Rgb(1.0f, 0.80f, 0.15f), Rgb(1.0f, 0.93f, 0.50f), pen.sq), false);
}

void PaintTrophy(Geometry& g, const Rect& r, const SpritePaint& p) {
    Pen pen{Square(r), p, g};
    const Color dark = Rgb(0.84f, 0.55f, 0.06f), main = Rgb(1.0f, 0.76f, 0.14f), light = Rgb(1.0f, 0.90f, 0.46f);
    // The handles are full rings drawn before the bowl, which hides their inner parts and leaves
    // only the loops at the sides.
    pen.Ring(0.24f, 0.68f, 0.13f, 0.065f, dark);
    pen.Ring(0.76f, 0.68f, 0.13f, 0.065f, dark);
    std::vector<Vector2> bowl;
    for (Vector2 q : std::initializer_list<Vector2>{{0.20f, 0.90f},
                                                    {0.80f, 0.90f},
                                                    {0.78f, 0.72f},
                                                    {0.72f, 0.59f},
                                                    {0.62f, 0.50f},
                                                    {0.5f, 0.47f},
                                                    {0.38f, 0.50f},
                                                    {0.28f, 0.59f},
                                                    {0.22f, 0.72f}})
        bowl.push_back(pen.At(q.x, q.y));
    pen.PolyFill(bowl, VerticalFill(main, light, pen.sq));
    // The stem reaches to 0.49, past the bowl's lowest point at 0.47, and starts at 0.28, below
    // the top of the foot at 0.31. The overlaps keep seams from showing.
    pen.Poly({{0.45f, 0.28f}, {0.55f, 0.28f}, {0.55f, 0.49f}, {0.45f, 0.49f}}, dark);
    pen.Round(0.32f, 0.22f, 0.68f, 0.31f, 0.03f, Flat(dark));
    pen.Round(0.24f, 0.08f, 0.76f, 0.23f, 0.04f, VerticalFill(dark, main, pen.sq));
    pen.Ellipse(0.33f, 0.75f, 0.035f, 0.09f, Rgb(1, 1, 1, 0.5f));
}

void PaintLock(Geometry& g, const Rect& r, const SpritePaint& p) {
    Pen pen{Square(r), p, g};
    std::vector<Vector2> shackle;
    // The path climbs the left leg, follows a half turn over the top and comes down the right leg.
    // At i = 0 the angle is half a circle, giving (0.30, 0.66), straight above the first point; at
    // i = 16 it is 0, giving (0.70, 0.66).
    shackle.push_back(pen.At(0.30f, 0.50f));
    for (int i = 0; i <= 16; ++i) {
        const float a = kPi - kPi * i / 16.0f;
        shackle.push_back(pen.At(0.5f + std::cos(a) * 0.20f, 0.66f + std::sin(a) * 0.22f));
    }
    shackle.push_back(pen.At(0.70f, 0.50f));
    ShapeBuilder::Stroke(g, shackle, false, pen.L(0.10f), Rgb(0.80f, 0.82f, 0.88f), false, 8, true);
    // Drawn after the shackle, whose legs end at 0.50, so the body with its top at 0.58 hides the
    // open ends.
    pen.Round(0.16f, 0.06f, 0.84f, 0.58f, 0.09f,
              VerticalFill(Rgb(0.48f, 0.52f, 0.62f), Rgb(0.66f, 0.70f, 0.80f), pen.sq));
    pen.Circle(0.5f, 0.36f, 0.075f, Rgb(0.20f, 0.22f, 0.30f));
    pen.Poly({{0.46f, 0.34f}, {0.54f, 0.34f}, {0.56f, 0.17f}, {0.44f, 0.17f}}, Rgb(0.20f, 0.22f, 0.30f));
}

void PaintArrow(Geometry& g, const Rect& r, const SpritePaint& p) {
    Pen pen{Square(r), p, g};
    pen.Line({{0.36f, 0.16f}, {0.68f, 0.50f}, {0.36f, 0.84f}}, 0.15f, Color::white);
}

void PaintBack(Geometry& g, const Rect& r, const SpritePaint& p) {
    Pen pen{Square(r), p, g};
    // The head's tip is at 0.20 and the shaft begins at 0.24, inside the head's stroke, so the two
    // join without a gap.
    pen.Line({{0.50f, 0.20f}, {0.20f, 0.50f}, {0.50f, 0.80f}}, 0.13f, Color::white);
    pen.Line({{0.24f, 0.50f}, {0.82f, 0.50f}}, 0.13f, Color::white);
}

void PaintCheck(Geometry& g, const Rect& r, const SpritePaint& p) {
    Pen pen{Square(r), p, g};
    pen.Line({{0.18f, 0.52f}, {0.40f, 0.28f}, {0.82f, 0.74f}}, 0.15f, Color::white);
}

void PaintCross(Geometry& g, const Rect& r, const SpritePaint& p) {
    Pen pen{Square(r), p, g};
    pen.Line({{0.24f, 0.24f}, {0.76f, 0.76f}}, 0.15f, Color::white);
    pen.Line({{0.24f, 0.76f}, {0.76f, 0.24f}}, 0.15f, Color::white);
}

void PaintPlus(Geometry& g, const Rect& r, const SpritePaint& p) {
    Pen pen{Square(r), p, g};
    pen.Line({{0.5f, 0.18f}, {0.5f, 0.82f}}, 0.17f, Color::white);
    pen.Line({{0.18f, 0.5f}, {0.82f, 0.5f}}, 0.17f, Color::white);
}

void PaintPlay(Geometry& g, const Rect& r, const SpritePaint& p) {
    Pen pen{Square(r), p, g};
    pen.Poly({{0.30f, 0.16f}, {0.84f, 0.50f}, {0.30f, 0.84f}}, Color::white);
}

void PaintHeart(Geometry& g, const Rect& r, const SpritePaint& p) {
    Pen pen{Square(r), p, g};
    std::vector<Vector2> pts;
    for (int i = 0; i < 60; ++i) {
        const float t = 2.0f * kPi * i / 60.0f;
        // An odd whole power keeps the sign of the sine, which gives the left half its negative x.
        // A fractional power would turn that half into NaN.
        const float x = 16.0f * std::pow(std::sin(t), 3.0f);
        const float y = 13.0f * std::cos(t) - 5.0f * std::cos(2 * t) - 2.0f * std::cos(3 * t) - std::cos(4 * t);
        // x runs from -16 to 16, so dividing by 34 leaves a margin of about 0.03 on each side. The
        // lowest point, y = -17, lands at 0.54 - 0.5 = 0.04.
        pts.push_back(pen.At(0.5f + x / 34.0f, 0.54f + y / 34.0f));
    }
    pen.PolyFill(pts, VerticalFill(Rgb(0.86f, 0.12f, 0.26f), Rgb(1.0f, 0.40f, 0.48f), pen.sq));
    pen.Ellipse(0.34f, 0.68f, 0.07f, 0.045f, Rgb(1, 1, 1, 0.55f));
}

void PaintGear(Geometry& g, const Rect& r, const SpritePaint& p) {
    Pen pen{Square(r), p, g};
    const Color c = Rgb(0.78f, 0.81f, 0.88f);
    for (int k = 0; k < 8; ++k) {
        const float a = 2.0f * kPi * k / 8.0f;
        // d points outward along the tooth and n is d turned a quarter turn. For k = 2, d is (0,
        // 1) and n is (-1, 0), so one tooth shape in (along, side) terms serves all eight
        // directions.
        const Vector2 d{std::cos(a), std::sin(a)}, n{-d.y, d.x};
        const Vector2 c0 = pen.At(0.5f, 0.5f);
        auto at = [&](float along, float side) { return c0 + d * pen.L(along) + n * pen.L(side); };
        // The tooth narrows from 0.17 at the root to 0.12 at the tip. The root at 0.26 lies under
        // the disc of radius 0.33, which is drawn afterwards and hides the joins.
        std::vector<Vector2> tooth{at(0.26f, -0.085f), at(0.47f, -0.06f), at(0.47f, 0.06f), at(0.26f, 0.085f)};
        ShapeBuilder::Fill(g, tooth, Flat(c), true);
    }
    pen.Circle(0.5f, 0.5f, 0.33f, c);
    // The hub is a dark disc painted on top, not a hole, so what lies behind the icon does not
    // show through.
    pen.Circle(0.5f, 0.5f, 0.13f, Rgb(0.30f, 0.33f, 0.42f));
}

void PaintVideo(Geometry& g, const Rect& r, const SpritePaint& p) {
    Pen pen{Square(r), p, g};
    pen.Round(0.08f, 0.24f, 0.66f, 0.76f, 0.09f, Flat(Color::white));
    // The lens starts at 0.62, inside the body that ends at 0.66, so the two white shapes read as
    // one.
    pen.Poly({{0.62f, 0.50f}, {0.94f, 0.74f}, {0.94f, 0.26f}}, Color::white);
}

void PaintBolt(Geometry& g, const Rect& r, const SpritePaint& p) {
    Pen pen{Square(r), p, g};
    pen.Poly({{0.58f, 0.97f}, {0.18f, 0.44f}, {0.46f, 0.44f}, {0.38f, 0.03f}, {0.82f, 0.58f}, {0.54f, 0.58f}},
             Rgb(1.0f, 0.82f, 0.12f));
}

// ---- the race screen's icons ----

// One chevron up: one jump left.
void PaintJump(Geometry& g, const Rect& r, const SpritePaint& p) {
    Pen pen{Square(r), p, g};
    pen.Line({{0.22f, 0.38f}, {0.50f, 0.68f}, {0.78f, 0.38f}}, 0.16f, Color::white);
}

// Two chevrons up: both jumps left.
void PaintJumpDouble(Geometry& g, const Rect& r, const SpritePaint& p) {
    Pen pen{Square(r), p, g};
    pen.Line({{0.22f, 0.26f}, {0.50f, 0.52f}, {0.78f, 0.26f}}, 0.14f, Color::white);
    // The same chevron moved up by 0.26, which leaves a gap between the two strokes.
    pen.Line({{0.22f, 0.52f}, {0.50f, 0.78f}, {0.78f, 0.52f}}, 0.14f, Color::white);
}

void PaintSkull(Geometry& g, const Rect& r, const SpritePaint& p) {
    Pen pen{Square(r), p, g};
    const Color bone = Rgb(0.95f, 0.95f, 0.97f), dark = Rgb(0.18f, 0.16f, 0.24f);
    pen.Circle(0.5f, 0.56f, 0.33f, bone);
    // The jaw reaches up to 0.40, well into the round head, and shares its colour, so the two
    // merge into one skull before the dark features go on.
    pen.Round(0.32f, 0.14f, 0.68f, 0.40f, 0.06f, Flat(bone));
    pen.Circle(0.37f, 0.55f, 0.09f, dark);
    pen.Circle(0.63f, 0.55f, 0.09f, dark);
    pen.Poly({{0.5f, 0.44f}, {0.45f, 0.34f}, {0.55f, 0.34f}}, dark);
    pen.Line({{0.42f, 0.15f}, {0.42f, 0.25f}}, 0.035f, dark);
    pen.Line({{0.58f, 0.15f}, {0.58f, 0.25f}}, 0.035f, dark);
}

void PaintSword(Geometry& g, const Rect& r, const SpritePaint& p) {
    Pen pen{Square(r), p, g};
    pen.Poly({{0.80f, 0.86f}, {0.86f, 0.80f}, {0.42f, 0.34f}, {0.34f, 0.42f}}, Rgb(0.86f, 0.90f, 0.96f));
    // The guard crosses the blade's diagonal at (0.35, 0.35). The grip comes after it and the knob
    // last, so each covers the end of the part before.
    pen.Line({{0.26f, 0.44f}, {0.44f, 0.26f}}, 0.07f, Rgb(1.0f, 0.76f, 0.18f));
    pen.Line({{0.36f, 0.36f}, {0.18f, 0.18f}}, 0.08f, Rgb(0.55f, 0.32f, 0.16f));
    pen.Circle(0.16f, 0.16f, 0.05f, Rgb(1.0f, 0.76f, 0.18f));
}

void PaintClock(Geometry& g, const Rect& r, const SpritePaint& p) {
    Pen pen{Square(r), p, g};
    pen.Circle(0.5f, 0.5f, 0.40f, Color::white);
    pen.Ring(0.5f, 0.5f, 0.40f, 0.07f, Rgb(0.30f, 0.70f, 1.0f));
    pen.Line({{0.5f, 0.5f}, {0.5f, 0.74f}}, 0.07f, Rgb(0.18f, 0.16f, 0.24f));
    pen.Line({{0.5f, 0.5f}, {0.66f, 0.42f}}, 0.07f, Rgb(0.18f, 0.16f, 0.24f));
}

void PaintPause(Geometry& g, const Rect& r, const SpritePaint& p) {
    Pen pen{Square(r), p, g};
    pen.Round(0.26f, 0.20f, 0.42f, 0.80f, 0.05f, Flat(Color::white));
    pen.Round(0.58f, 0.20f, 0.74f, 0.80f, 0.05f, Flat(Color::white));
}

// A racer's face on the progress strip: a round head with eyes, tinted by the image.
void PaintRacerHead(Geometry& g, const Rect& r, const SpritePaint& p) {
    Pen pen{Square(r), p, g};
    // The larger dark disc stays visible as an outline 0.07 wide around the face.
    pen.Circle(0.5f, 0.5f, 0.46f, Rgb(0.16f, 0.14f, 0.28f));
    pen.Circle(0.5f, 0.5f, 0.39f, Rgb(1.0f, 0.86f, 0.70f));
    pen.Circle(0.62f, 0.55f, 0.06f, Rgb(0.16f, 0.14f, 0.28f));
    pen.Circle(0.38f, 0.55f, 0.06f, Rgb(0.16f, 0.14f, 0.28f));
    pen.Line({{0.40f, 0.34f}, {0.50f, 0.30f}, {0.60f, 0.34f}}, 0.05f, Rgb(0.16f, 0.14f, 0.28f));
}

// Shop icons: white shapes with soft shading, tinted by the image colour.
void PaintHero(Geometry& g, const Rect& r, const SpritePaint& p) {
    Pen pen{Square(r), p, g};
    const Color shade = Rgb(0.80f, 0.82f, 0.88f);
    pen.Round(0.22f, 0.04f, 0.78f, 0.46f, 0.16f, VerticalFill(shade, Color::white, pen.sq));
    // The head's lowest point is 0.68 - 0.22 = 0.46, exactly the top of the body, so moving or
    // shrinking either one opens a gap.
    pen.Circle(0.5f, 0.68f, 0.22f, Color::white);
    pen.Ellipse(0.42f, 0.70f, 0.035f, 0.05f, Rgb(0.16f, 0.18f, 0.30f));
    pen.Ellipse(0.58f, 0.70f, 0.035f, 0.05f, Rgb(0.16f, 0.18f, 0.30f));
    pen.Line({{0.42f, 0.60f}, {0.5f, 0.57f}, {0.58f, 0.60f}}, 0.03f, Rgb(0.16f, 0.18f, 0.30f));
}

void PaintOutfit(Geometry& g, const Rect& r, const SpritePaint& p) {
    Pen pen{Square(r), p, g};
    const Color shade = Rgb(0.82f, 0.84f, 0.90f);
    pen.Poly({{0.38f, 0.90f},
              {0.62f, 0.90f},
              {0.86f, 0.74f},
              {0.74f, 0.58f},
              {0.66f, 0.62f},
              {0.70f, 0.06f},
              {0.30f, 0.06f},
              {0.34f, 0.62f},
              {0.26f, 0.58f},
              {0.14f, 0.74f}},
             Color::white);
    pen.Poly({{0.42f, 0.90f}, {0.58f, 0.90f}, {0.5f, 0.78f}}, shade);
    pen.PolyFill(StarOutline(pen, 0.5f, 0.40f, 0.12f, 0.05f), Flat(Rgb(1.0f, 0.85f, 0.3f)));
}

void PaintHair(Geometry& g, const Rect& r, const SpritePaint& p) {
    Pen pen{Square(r), p, g};
    // The face goes first, so the hair covers its upper part and the polygon's jagged lower edge
    // forms the fringe.
    pen.Circle(0.5f, 0.46f, 0.28f, Rgb(0.99f, 0.86f, 0.74f));
    pen.Poly({{0.18f, 0.40f},
              {0.20f, 0.70f},
              {0.36f, 0.88f},
              {0.62f, 0.90f},
              {0.82f, 0.74f},
              {0.84f, 0.40f},
              {0.74f, 0.58f},
              {0.56f, 0.64f},
              {0.38f, 0.60f},
              {0.26f, 0.52f}},
             Color::white);
    pen.Line({{0.40f, 0.80f}, {0.56f, 0.70f}}, 0.04f, Rgb(0.82f, 0.84f, 0.90f));
}

void PaintHat(Geometry& g, const Rect& r, const SpritePaint& p) {
    Pen pen{Square(r), p, g};
    // The brim is drawn first because the crown starts at 0.30, below the brim's top at 0.40, and
    // has to stand in front of it.
    pen.Ellipse(0.5f, 0.28f, 0.44f, 0.12f, Rgb(0.84f, 0.86f, 0.92f));
    pen.Round(0.26f, 0.30f, 0.74f, 0.80f, 0.10f, VerticalFill(Rgb(0.88f, 0.90f, 0.95f), Color::white, pen.sq));
    // The band has the crown's exact left and right edges and a radius of 0, so its ends stay
    // square and flush with the sides.
    pen.Round(0.26f, 0.34f, 0.74f, 0.44f, 0.0f, Flat(Rgb(1.0f, 0.82f, 0.30f)));
}

void PaintShirt(Geometry& g, const Rect& r, const SpritePaint& p) {
    Pen pen{Square(r), p, g};
    pen.Poly({{0.34f, 0.86f},
              {0.66f, 0.86f},
              {0.92f, 0.66f},
              {0.80f, 0.50f},
              {0.70f, 0.56f},
              {0.70f, 0.10f},
              {0.30f, 0.10f},
              {0.30f, 0.56f},
              {0.20f, 0.50f},
              {0.08f, 0.66f}},
             Color::white);
    pen.Poly({{0.40f, 0.86f}, {0.60f, 0.86f}, {0.5f, 0.74f}}, Rgb(0.82f, 0.84f, 0.90f));
    pen.Line({{0.5f, 0.70f}, {0.5f, 0.14f}}, 0.025f, Rgb(0.82f, 0.84f, 0.90f));
}

void PaintPants(Geometry& g, const Rect& r, const SpritePaint& p) {
    Pen pen{Square(r), p, g};
    // The single point at (0.5, 0.60) cuts the gap between the legs; raising it makes the legs
    // longer.
    pen.Poly(
        {{0.26f, 0.90f}, {0.74f, 0.90f}, {0.80f, 0.08f}, {0.56f, 0.08f}, {0.5f, 0.60f}, {0.44f, 0.08f}, {0.20f, 0.08f}},
        Color::white);
    pen.Round(0.26f, 0.80f, 0.74f, 0.90f, 0.0f, Flat(Rgb(0.82f, 0.84f, 0.90f)));
}

// Gives icons a common 64 by 64 size with no corner to slice, and sets keepsAspect to match the
// painters, which draw in a square anyway. Without an outline argument the sprite's outline
// function is empty.
std::shared_ptr<Sprite> Icon(const char* name, Sprite::Painter painter, Sprite::OutlineFn outline = {}) {
    auto s = Sprite::Drawn(name, {64.0f, 64.0f}, 0.0f, std::move(painter), std::move(outline));
    s->keepsAspect = true;
    return s;
}

} // namespace

// Appends to the list without clearing it or looking for names already there. The names are the
// keys used in data, so renaming one breaks the data that mentions it.
void RegisterDrawnSprites(std::vector<std::shared_ptr<Sprite>>& out) {
    const Color white = Color::white;
    out.push_back(Sprite::Drawn(
        "Square", {64, 64}, 0.0f, PaintRect,
        [](std::vector<Vector2>& o, const Rect& r, const SpritePaint&) { ShapeBuilder::RectOutline(o, r); }));
    // The corner appears three times, for the slicing border, the painter and the outline, and the
    // three must agree. If they differ, sliced corners stretch or the outline leaves the painted
    // edge.
    out.push_back(
        Sprite::Drawn("RoundedSmall", {32, 32}, 8.0f, RoundedPainter(8.0f, white, white), RoundedOutlineFn(8.0f)));
    out.push_back(
        Sprite::Drawn("Rounded", {64, 64}, 16.0f, RoundedPainter(16.0f, white, white), RoundedOutlineFn(16.0f)));
    out.push_back(
        Sprite::Drawn("RoundedLarge", {128, 128}, 36.0f, RoundedPainter(36.0f, white, white), RoundedOutlineFn(36.0f)));
    out.push_back(Sprite::Drawn("Panel", {128, 128}, 32.0f, RoundedPainter(32.0f, Color(0.92f, 0.92f, 0.94f), white),
                                RoundedOutlineFn(32.0f)));
    out.push_back(Sprite::Drawn("Card", {96, 96}, 22.0f, RoundedPainter(22.0f, Color(0.94f, 0.94f, 0.95f), white),
                                RoundedOutlineFn(22.0f)));
    // PaintButton carries its own corner of 22, so a change here has to be made there as well.
    out.push_back(Sprite::Drawn("Button", {160, 64}, 22.0f, PaintButton, RoundedOutlineFn(22.0f)));
    // The corner of 24 is half the native height of 48, the radius PaintPill arrives at for that
    // size.
    out.push_back(Sprite::Drawn("Pill", {128, 48}, 24.0f, PaintPill, OutlinePill));
    out.push_back(Sprite::Drawn("Circle", {64, 64}, 0.0f, PaintCircle, OutlineCircle));
    out.push_back(Sprite::Drawn("Ring", {64, 64}, 0.0f, PaintRing));
    out.push_back(Sprite::Drawn("Glow", {64, 64}, 0.0f, PaintGlow));
    out.push_back(Sprite::Drawn("FadeDown", {64, 64}, 0.0f, PaintFadeDown));
    out.push_back(Sprite::Drawn("Triangle", {64, 64}, 0.0f, PaintTriangle));
    // The coin is drawn in the centred square, so its outline is taken from that square too; the
    // full rectangle would give an ellipse. The outline touches the square's sides, just outside
    // the painted rim's radius of 0.48.
    out.push_back(Icon("Coin", PaintCoin, [](std::vector<Vector2>& o, const Rect& r, const SpritePaint& p) {
        OutlineCircle(o, Square(r), p);
    }));
    out.push_back(Icon("Gem", PaintGem));
    out.push_back(Icon("Soul", PaintSoul));
    out.push_back(Icon("Star", PaintStar));
    out.push_back(Icon("Trophy", PaintTrophy));
    out.push_back(Icon("Lock", PaintLock));
    out.push_back(Icon("Arrow", PaintArrow));
    out.push_back(Icon("Back", PaintBack));
    out.push_back(Icon("Check", PaintCheck));
    out.push_back(Icon("Cross", PaintCross));
    out.push_back(Icon("Plus", PaintPlus));
    out.push_back(Icon("Play", PaintPlay));
    out.push_back(Icon("Heart", PaintHeart));
    out.push_back(Icon("Gear", PaintGear));
    out.push_back(Icon("Video", PaintVideo));
    out.push_back(Icon("Bolt", PaintBolt));
    out.push_back(Icon("Jump", PaintJump));
    out.push_back(Icon("JumpDouble", PaintJumpDouble));
    out.push_back(Icon("Skull", PaintSkull));
    out.push_back(Icon("Sword", PaintSword));
    out.push_back(Icon("Clock", PaintClock));
    out.push_back(Icon("Pause", PaintPause));
    out.push_back(Icon("RacerHead", PaintRacerHead));
    out.push_back(Icon("Hero", PaintHero));
    out.push_back(Icon("Outfit", PaintOutfit));
    out.push_back(Icon("Hair", PaintHair));
    out.push_back(Icon("Hat", PaintHat));
    out.push_back(Icon("Shirt", PaintShirt));
    out.push_back(Icon("Pants", PaintPants));
}

} // namespace engine::detail
