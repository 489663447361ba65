// texgen: draws the pictures of the game's materials from shapes and writes them as PNG.
//   texgen [content folder]   (default: the source tree's content/)
// Writes Textures/Trail/Spark00..11 (the trail flipbook, twelve frames that loop), Textures/Portal/Swirl (the
// start portal's spiral) and Textures/Sky/<level> (each level's panorama round the horizon). The same run
// always gives the same pictures.
#include "Canvas.h"

#include "engine/core/Mathf.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using engine::Mathf;
using namespace texgen;

namespace {

// A fixed little generator, so the pictures come out the same on every run and machine.
class Draws {
public:
    explicit Draws(uint32_t seed) : state_(seed) {}
    float Next() { // 0..1
        state_ = state_ * 1664525u + 1013904223u;
        return static_cast<float>(state_ >> 8) / 16777216.0f;
    }
    float Range(float lo, float hi) { return lo + (hi - lo) * Next(); }

private:
    uint32_t state_;
};

Color Rgba(float r, float g, float b, float a) { return Color(r, g, b, a); }

// A four-pointed twinkle.
void Star(Canvas& c, Vector2 at, float size, Color colour) {
    const float t = size * 0.22f;
    const Vector2 star[] = {{at.x, at.y + size}, {at.x + t, at.y + t}, {at.x + size, at.y}, {at.x + t, at.y - t},
                            {at.x, at.y - size}, {at.x - t, at.y - t}, {at.x - size, at.y}, {at.x - t, at.y + t}};
    c.Glow(at, size * 1.3f, colour.WithAlpha(colour.a * 0.45f));
    c.Polygon(star, colour);
}

// The trail flipbook: u runs from the racer (left) to the trail's end (right), v across it. White, so that
// each trail's colours tint it; two strands twist round a soft core and sparks drift toward the end. Frame
// `f` of `frames` moves everything by its share of one repeat, so the last frame leads into the first.
bool TrailFrame(const fs::path& file, int f, int frames) {
    const int w = 128, h = 32;
    Canvas c(w, h);
    const float phase = static_cast<float>(f) / frames, mid = h * 0.5f;
    c.Band(mid, h - 1.0f, Rgba(1, 1, 1, 0.8f), Rgba(1, 1, 1, 0.15f));
    c.Band(mid, 1.0f, Rgba(1, 1, 1, 0.8f), Rgba(1, 1, 1, 0.15f));
    c.Band(mid - 3.5f, mid + 3.5f, Rgba(1, 1, 1, 1.0f), Rgba(1, 1, 1, 1.0f));
    for (int strand = 0; strand < 2; ++strand) {
        std::vector<Vector2> points;
        for (int x = -4; x <= w + 4; x += 2) {
            const float fade = 1.0f - 0.55f * x / w;
            const float a = 2.0f * Mathf::PI * (x / 64.0f - phase) + strand * Mathf::PI;
            points.push_back({static_cast<float>(x), mid + 9.0f * fade * std::sin(a)});
        }
        c.Line(points, 3.4f, Rgba(1, 1, 1, 1.0f));
    }
    const int sparks = 6;
    for (int k = 0; k < sparks; ++k) {
        const float x = std::fmod((k + phase) / sparks, 1.0f) * w;
        const float y = mid + ((k % 2) ? 8.5f : -8.5f) * (1.0f - 0.4f * x / w);
        Star(c, {x, y}, 5.5f * (1.0f - 0.5f * x / w), Rgba(1, 1, 1, 1));
    }
    c.FadeInFromLeft(14); // the ribbon grows out of its object
    return c.Save(file.string());
}

// The start portal's swirl: three arms winding into a bright eye, lilac on violet, fading at the rim so the
// portal's ring shows round it. The portal spins the picture.
bool Swirl(const fs::path& file) {
    const int side = 256;
    Canvas c(side, side);
    const Vector2 centre{side * 0.5f, side * 0.5f};
    const float r = side * 0.5f - 2.0f;
    c.Ellipse(centre, {r, r}, Rgba(0.42f, 0.20f, 0.80f, 1.0f), Rgba(0.22f, 0.08f, 0.45f, 0.0f));
    c.Ellipse(centre, {r * 0.8f, r * 0.8f}, Rgba(0.55f, 0.30f, 0.92f, 0.9f), Rgba(0.35f, 0.15f, 0.70f, 0.0f));
    // Each arm is laid in short pieces that thin out and fade toward the rim.
    for (int arm = 0; arm < 3; ++arm) {
        const int pieces = 16, steps = 4;
        for (int piece = 0; piece < pieces; ++piece) {
            std::vector<Vector2> points;
            for (int i = 0; i <= steps; ++i) {
                const float t = (piece + static_cast<float>(i) / steps) / pieces;
                const float a = arm * 2.0f * Mathf::PI / 3.0f + t * 1.6f * Mathf::PI;
                const float rad = r * (0.08f + 0.82f * t);
                points.push_back({centre.x + rad * std::cos(a), centre.y + rad * std::sin(a)});
            }
            const float t = (piece + 0.5f) / pieces;
            const float fade = 1.0f - Mathf::SmoothStep(0.0f, 1.0f, (t - 0.45f) / 0.55f), thin = 1.0f - 0.55f * t;
            c.Line(points, 22.0f * thin, Rgba(0.78f, 0.60f, 1.0f, 0.35f * fade), false);
            c.Line(points, 7.0f * thin, Rgba(0.93f, 0.86f, 1.0f, 0.85f * fade), false);
        }
    }
    Draws d(7);
    for (int i = 0; i < 14; ++i) {
        const float a = d.Range(0, 2 * Mathf::PI), rad = r * d.Range(0.25f, 0.8f);
        Star(c, {centre.x + rad * std::cos(a), centre.y + rad * std::sin(a)}, d.Range(2.5f, 5.0f), Rgba(1, 1, 1, 0.9f));
    }
    c.Glow(centre, r * 0.42f, Rgba(1, 1, 1, 1));
    c.Ellipse(centre, {r * 0.12f, r * 0.12f}, Rgba(1, 1, 1, 1), Rgba(0.95f, 0.9f, 1.0f, 1.0f));
    return c.Save(file.string());
}

// A heap cloud: puffs on a flat base, lit on top and a little shaded underneath.
void Cloud(Canvas& c, Draws& d, Vector2 at, float size, Color lit, Color shade) {
    const int puffs = 4 + static_cast<int>(d.Next() * 3);
    c.Ellipse({at.x, at.y + size * 0.18f}, {size * 1.25f, size * 0.3f}, shade, shade.WithAlpha(shade.a * 0.6f));
    for (int i = 0; i < puffs; ++i) {
        const float t = (i + 0.5f) / puffs - 0.5f;
        const float rad = size * (0.45f - 0.55f * std::fabs(t)) * d.Range(0.85f, 1.15f);
        c.Ellipse({at.x + t * size * 2.0f, at.y + size * 0.2f + rad * 0.75f}, {rad * 1.15f, rad}, lit,
                  lit.WithAlpha(lit.a * 0.8f));
    }
}

// Each level's sky all round the horizon, 4096 x 192, hung from the top of the view: the panorama the
// sky's turn moves. Transparent where the level's sky colours show through.
bool Sky(const fs::path& file, const std::string& mood) {
    const int w = 4096, h = 192;
    Canvas c(w, h, true);
    Draws d(mood == "Meadow" ? 11u : mood == "Canyon" ? 23u : 37u);
    if (mood == "Meadow") {
        for (int i = 0; i < 16; ++i) {
            const float size = d.Range(34.0f, 70.0f);
            Cloud(c, d, {i * w / 16.0f + d.Range(-60, 60), d.Range(30.0f, 100.0f)}, size, Rgba(1, 1, 1, 0.82f),
                  Rgba(0.86f, 0.91f, 0.98f, 0.7f));
        }
    } else if (mood == "Canyon") {
        c.Glow({w * 0.3f, 70.0f}, 90.0f, Rgba(1.0f, 0.93f, 0.7f, 0.75f));
        c.Ellipse({w * 0.3f, 70.0f}, {26.0f, 26.0f}, Rgba(1.0f, 0.98f, 0.88f, 1.0f), Rgba(1.0f, 0.9f, 0.6f, 1.0f));
        for (int i = 0; i < 26; ++i) { // long wisps lit by the low sun
            const Vector2 at{i * w / 26.0f + d.Range(-50, 50), d.Range(30.0f, 125.0f)};
            const float len = d.Range(90.0f, 220.0f), thick = d.Range(5.0f, 11.0f);
            c.Ellipse(at, {len, thick}, Rgba(1.0f, 0.86f, 0.74f, 0.7f), Rgba(1.0f, 0.7f, 0.55f, 0.0f));
            c.Ellipse({at.x + len * 0.3f, at.y - thick}, {len * 0.5f, thick * 0.6f}, Rgba(1.0f, 0.95f, 0.88f, 0.6f),
                      Rgba(1.0f, 0.8f, 0.65f, 0.0f));
        }
    } else {
        // The night over the ice: a soft aurora, stars of three sizes and the moon.
        for (int k = 0; k < 3; ++k) {
            std::vector<Vector2> wave;
            for (int x = 0; x <= w; x += 16) // end to end: the copies one width over continue it
                wave.push_back({static_cast<float>(x),
                                110.0f + k * 12.0f + 22.0f * std::sin(2.0f * Mathf::PI * (x / 1024.0f + k * 0.21f))});
            c.Line(wave, 26.0f - 6.0f * k, Rgba(0.45f, 1.0f, 0.78f, 0.10f + 0.04f * k), false);
        }
        for (int i = 0; i < 260; ++i) {
            const Vector2 at{d.Range(0, static_cast<float>(w)), d.Range(8.0f, h - 6.0f)};
            const float kind = d.Next();
            if (kind < 0.06f)
                Star(c, at, d.Range(4.0f, 6.5f), Rgba(1, 1, 1, 0.95f));
            else
                c.Glow(at, kind < 0.4f ? 3.2f : 2.2f, Rgba(1.0f, 1.0f, 0.95f, kind < 0.4f ? 0.95f : 0.7f));
        }
        const Vector2 moon{w * 0.62f, 128.0f};
        c.Glow(moon, 70.0f, Rgba(0.85f, 0.92f, 1.0f, 0.35f));
        c.Ellipse(moon, {24.0f, 24.0f}, Rgba(1.0f, 1.0f, 0.96f, 1.0f), Rgba(0.9f, 0.93f, 1.0f, 1.0f));
        c.Ellipse({moon.x + 7, moon.y + 5}, {5.0f, 5.0f}, Rgba(0.84f, 0.87f, 0.95f, 1.0f),
                  Rgba(0.9f, 0.92f, 0.98f, 1.0f));
        c.Ellipse({moon.x - 8, moon.y - 8}, {3.5f, 3.5f}, Rgba(0.84f, 0.87f, 0.95f, 1.0f),
                  Rgba(0.9f, 0.92f, 0.98f, 1.0f));
    }
    return c.Save(file.string());
}

} // namespace

int main(int argc, char** argv) {
    const fs::path content = argc > 1 ? fs::path(argv[1]) : fs::path(RUNNER_CONTENT_DIR);
    const fs::path out = content / "Textures";
    bool ok = true;
    const int frames = 12;
    for (int f = 0; f < frames; ++f) {
        char name[16];
        std::snprintf(name, sizeof name, "Spark%02d.png", f);
        ok = TrailFrame(out / "Trail" / name, f, frames) && ok;
    }
    ok = Swirl(out / "Portal" / "Swirl.png") && ok;
    for (const char* mood : {"Meadow", "Canyon", "Glacier"})
        ok = Sky(out / "Sky" / (std::string(mood) + ".png"), mood) && ok;
    if (!ok) {
        std::cerr << "texgen: a picture could not be written under " << out << "\n";
        return 1;
    }
    std::cout << "texgen: pictures written under " << out << "\n";
    return 0;
}
