/*
 * Draws ability icons from vector shapes and hands them out as sprites by ability name. For looks
 * in its cache, then in the painter table, and builds a sprite whose callback lays a Pen over a
 * centred square and runs the painter. Painters use coordinates from 0 to 1, so one recipe fits a
 * rectangle of any size. They add shapes from back to front, so the order of their calls is part
 * of the picture.
 */
#include "game/racers/abilities/AbilityIcons.h"

#include "engine/render/ShapeBuilder.h"
#include "engine/ui/Sprite.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <map>
#include <vector>

namespace {

using engine::Color;
using engine::Rect;
using engine::ShapeBuilder;
using engine::Vector2;

// Draws in the unit square fitted into the picture's rectangle (y up).
struct Pen {
    Rect sq;
    engine::Geometry& g;

    Vector2 At(float u, float v) const { return {sq.x + u * sq.width, sq.y + v * sq.height}; }
    // Lengths scale by the width alone, which works because sq is square: 0.16 in a 64-unit square
    // is 10.24.
    float L(float f) const { return f * sq.width; }
    void Poly(std::initializer_list<Vector2> uv, Color c) const {
        std::vector<Vector2> pts;
        for (Vector2 q : uv) pts.push_back(At(q.x, q.y));
        // Corners may be listed in either direction, because a negative area flips them before the
        // fill. Trap needs this: its teeth run the opposite way round to its base bar.
        if (ShapeBuilder::SignedArea(pts) < 0.0f) std::reverse(pts.begin(), pts.end());
        ShapeBuilder::Fill(g, pts, {c, c, engine::GradientMode::None, {}});
    }
    void Disc(float u, float v, float r, Color inner, Color outer) const {
        std::vector<Vector2> pts;
        ShapeBuilder::EllipseOutline(pts, At(u, v), {L(r), L(r)}, 48);
        // The radial gradient is fitted to the disc's own bounding square, so the outer colour
        // falls on the rim whatever the disc's place in the icon.
        const Rect box(At(u, v).x - L(r), At(u, v).y - L(r), L(2 * r), L(2 * r));
        ShapeBuilder::Fill(g, pts, {inner, outer, engine::GradientMode::Radial, box});
    }
    void Glow(float u, float v, float r, float width, Color c) const {
        std::vector<Vector2> pts;
        ShapeBuilder::EllipseOutline(pts, At(u, v), {L(r), L(r)}, 48);
        // The far colour keeps the same red, green and blue with zero alpha, so the glow fades out
        // without darkening.
        ShapeBuilder::SoftRing(g, pts, L(width), c, Color(c.r, c.g, c.b, 0.0f));
    }
    void Line(std::initializer_list<Vector2> uv, float width, Color c, bool closed = false) const {
        std::vector<Vector2> pts;
        for (Vector2 q : uv) pts.push_back(At(q.x, q.y));
        ShapeBuilder::Stroke(g, pts, closed, L(width), c, true, 8, true);
    }
    void Ring(float u, float v, float r, float width, Color c) const {
        std::vector<Vector2> pts;
        ShapeBuilder::EllipseOutline(pts, At(u, v), {L(r), L(r)}, 48);
        ShapeBuilder::Stroke(g, pts, true, L(width), c, false, 8, true);
    }
};

// Splits a 0xRRGGBB value into channels from 0 to 1: 0x3FA7E0 gives 63, 167 and 224 over 255,
// about 0.25, 0.65 and 0.88. Opacity comes separately through a.
Color Hex(unsigned rgb, float a = 1.0f) {
    return {((rgb >> 16) & 0xFF) / 255.0f, ((rgb >> 8) & 0xFF) / 255.0f, (rgb & 0xFF) / 255.0f, a};
}

using Paint = void (*)(const Pen&);

void Flying(const Pen& p) {
    p.Disc(0.5f, 0.5f, 0.46f, Hex(0xBFF1FF), Hex(0x3FA7E0));
    // A wing sweeping up to the right, its feathers notched.
    p.Poly({{0.2f, 0.3f},
            {0.46f, 0.3f},
            {0.84f, 0.8f},
            {0.64f, 0.74f},
            {0.7f, 0.64f},
            {0.52f, 0.6f},
            {0.58f, 0.5f},
            {0.4f, 0.48f},
            {0.44f, 0.4f},
            {0.26f, 0.4f}},
           Hex(0xFFFFFF));
}

void GravityRay(const Pen& p) {
    p.Disc(0.5f, 0.5f, 0.46f, Hex(0xE2C7FF), Hex(0x6A2BD8));
    p.Ring(0.5f, 0.5f, 0.3f, 0.06f, Hex(0xFFFFFF, 0.9f));
    p.Ring(0.5f, 0.5f, 0.17f, 0.06f, Hex(0xFFFFFF, 0.9f));
    p.Line({{0.5f, 0.5f}, {0.92f, 0.5f}}, 0.08f, Hex(0xFFFFFF));
}

void Magnet(const Pen& p) {
    // A stroke 0.16 wide centred on x = 0.26 covers 0.18 to 0.34, exactly the width of the pale
    // tip below it. Change the stroke and the tips together.
    p.Line({{0.26f, 0.3f}, {0.26f, 0.55f}, {0.33f, 0.72f}, {0.5f, 0.8f}, {0.67f, 0.72f}, {0.74f, 0.55f}, {0.74f, 0.3f}},
           0.16f, Hex(0xE8463A));
    p.Poly({{0.18f, 0.14f}, {0.34f, 0.14f}, {0.34f, 0.28f}, {0.18f, 0.28f}}, Hex(0xE6EEF5));
    p.Poly({{0.66f, 0.14f}, {0.82f, 0.14f}, {0.82f, 0.28f}, {0.66f, 0.28f}}, Hex(0xE6EEF5));
}

void Shield(const Pen& p) {
    p.Poly({{0.5f, 0.06f}, {0.84f, 0.3f}, {0.84f, 0.8f}, {0.5f, 0.94f}, {0.16f, 0.8f}, {0.16f, 0.3f}}, Hex(0x2FA8FF));
    // The light facet starts at x = 0.5, so only the right half is brightened.
    p.Poly({{0.5f, 0.18f}, {0.72f, 0.36f}, {0.72f, 0.74f}, {0.5f, 0.83f}}, Hex(0x9FE8FF));
}

void SpeedUp(const Pen& p) {
    p.Poly({{0.12f, 0.16f}, {0.34f, 0.16f}, {0.62f, 0.5f}, {0.34f, 0.84f}, {0.12f, 0.84f}, {0.4f, 0.5f}},
           Hex(0xFFB02E));
    // The first chevron moved right by 0.32, so a change of shape has to be made in both.
    p.Poly({{0.44f, 0.16f}, {0.66f, 0.16f}, {0.94f, 0.5f}, {0.66f, 0.84f}, {0.44f, 0.84f}, {0.72f, 0.5f}},
           Hex(0xFF6A1A));
}

void Trap(const Pen& p) {
    p.Poly({{0.1f, 0.2f}, {0.9f, 0.2f}, {0.9f, 0.3f}, {0.1f, 0.3f}}, Hex(0x5C6470));
    p.Poly({{0.12f, 0.3f},
            {0.2f, 0.7f},
            {0.3f, 0.42f},
            {0.4f, 0.7f},
            {0.5f, 0.42f},
            {0.6f, 0.7f},
            {0.7f, 0.42f},
            {0.8f, 0.7f},
            {0.88f, 0.3f}},
           Hex(0xAEB7C4));
    p.Disc(0.5f, 0.3f, 0.07f, Hex(0xFFE45C), Hex(0xFF3A2A));
}

void MeteorRain(const Pen& p) {
    // The tail goes first because its lower end lies inside the body's disc, which then covers it.
    p.Line({{0.12f, 0.9f}, {0.52f, 0.5f}}, 0.2f, Hex(0xFFB02E, 0.7f));
    p.Disc(0.6f, 0.42f, 0.26f, Hex(0xFF9A2A), Hex(0x7A3B1E));
    p.Disc(0.5f, 0.52f, 0.06f, Hex(0xFFE45C), Hex(0xFFB02E));
}

void Ball(const Pen& p, Color core, Color glow) {
    // The glow is centred on the disc's rim and laid down before it. The alpha of the glow
    // argument is replaced by 0.6.
    p.Glow(0.5f, 0.5f, 0.3f, 0.16f, Color(glow.r, glow.g, glow.b, 0.6f));
    p.Disc(0.5f, 0.5f, 0.3f, Hex(0xFFFFFF), core);
}

void SoulBall(const Pen& p) { Ball(p, Hex(0x6FD0FF), Hex(0x2A7FFF)); }

void SoulBallWeak(const Pen& p) {
    Ball(p, Hex(0xA6FF8A), Hex(0x2FC26A));
    // The disc's edge is at 0.5 - 0.3 = 0.2, so each side bar reaches 0.06 into it and leaves no
    // gap.
    p.Line({{0.08f, 0.5f}, {0.26f, 0.5f}}, 0.05f, Hex(0x2FC26A));
    p.Line({{0.74f, 0.5f}, {0.92f, 0.5f}}, 0.05f, Hex(0x2FC26A));
}

void SoulBallFollow(const Pen& p) {
    Ball(p, Hex(0xD9A6FF), Hex(0x8A3DFF));
    p.Ring(0.5f, 0.5f, 0.36f, 0.05f, Hex(0xE7D2FF));
    p.Line({{0.1f, 0.1f}, {0.9f, 0.1f}}, 0.06f, Hex(0x8A3DFF));
}

// Keys must equal the ability's name to the letter, spaces and capitals included. A new kind needs
// a row here, or For returns null for it.
const std::map<std::string, Paint>& Painters() {
    static const std::map<std::string, Paint> painters = {{"Flying", Flying},
                                                          {"Gravity Ray", GravityRay},
                                                          {"Magnet", Magnet},
                                                          {"Shield", Shield},
                                                          {"Speed Up", SpeedUp},
                                                          {"Trap", Trap},
                                                          {"Meteor Rain", MeteorRain},
                                                          {"Soul Ball", SoulBall},
                                                          {"Soul Ball Weak", SoulBallWeak},
                                                          {"Soul Ball Follow", SoulBallFollow}};
    return painters;
}

} // namespace

std::shared_ptr<engine::Sprite> AbilityIcons::For(const std::string& abilityName) {
    static std::map<std::string, std::shared_ptr<engine::Sprite>> made;
    // Later calls return the same sprite object, so changing it changes it for each holder.
    // Unknown names are not stored and are looked up afresh each time.
    if (auto it = made.find(abilityName); it != made.end()) return it->second;
    const auto& painters = Painters();
    auto paint = painters.find(abilityName);
    if (paint == painters.end()) return nullptr;
    // The callback captures a copy of the function pointer, so it relies on no local of this call
    // when it runs later.
    const Paint draw = paint->second;
    auto sprite = engine::Sprite::Drawn("Ability " + abilityName, {64.0f, 64.0f}, 0.0f,
                                        [draw](engine::Geometry& g, const Rect& r, const engine::SpritePaint&) {
                                            // The absolute values keep the side positive for a
                                            // rectangle with negative width or height. A 100 by 64
                                            // rectangle gives a side of 64, with 18 left free on
                                            // the left and right.
                                            const float s = std::min(std::fabs(r.width), std::fabs(r.height));
                                            draw(Pen{Rect(r.center().x - s * 0.5f, r.center().y - s * 0.5f, s, s), g});
                                        });
    sprite->keepsAspect = true;
    made[abilityName] = sprite;
    return sprite;
}
