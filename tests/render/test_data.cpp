/*
 * Checks the data side of drawing with little or no picture output: shapes and strokes turned into
 * triangles, templates read from JSON, and textures as pixel stores. The geometry test compares
 * triangle areas with the outlines they came from. The template test writes its own content
 * directory, points an environment variable at it before the first load, then follows the loaded
 * components through copying and through faulty input. The texture test covers row order, the PNG
 * round trip, scaling and refused input.
 */
#include "RenderFixture.h"

#include "engine/core/Instantiate.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/ShapeBuilder.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <unistd.h>

using namespace engine;

namespace {

// Adds up half the absolute cross product of each index triple, in x and y only. Winding does not
// matter, but overlapping triangles count twice, so a match with the outline's area rules out both
// gaps and overlaps unless they cancel out. Writing the bound as t + 2 < size avoids unsigned
// wrap-around on an empty list.
float TriangleArea(const Geometry& g) {
    float area = 0;
    for (size_t t = 0; t + 2 < g.indices.size(); t += 3) {
        Vector3 a = g.positions[g.indices[t]], b = g.positions[g.indices[t + 1]], c = g.positions[g.indices[t + 2]];
        area += std::fabs((b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y)) * 0.5f;
    }
    return area;
}

} // namespace

TEST_F(RenderFixture, FilledOutlinesCoverExactlyTheirArea) {
    const std::vector<std::vector<Vector2>> outlines = {
        {{0, 0}, {4, 0}, {4, 3}, {0, 3}},                              // convex
        {{0, 0}, {4, 0}, {4, 3}, {2, 1}, {0, 3}},                      // one notch
        {{0, 0}, {1, 2}, {2, 0.5f}, {3, 2}, {4, 0}, {4, -1}, {0, -1}}, // spikes
        {{0, 0}, {0, 3}, {2, 1}, {4, 3}, {4, 0}},                      // clockwise
    };
    for (const auto& o : outlines) {
        Geometry g;
        ShapeBuilder::Fill(g, o, ShapeFill{Color::white});
        // The clockwise outline needs the absolute value too. For the notched one, the 4 x 3 box
        // loses a triangle of base 4 and height 2, leaving 12 - 4 = 8.
        EXPECT_NEAR(TriangleArea(g), std::fabs(ShapeBuilder::SignedArea(o)), 1e-4f);
        // Every outline edge is marked for smoothing exactly once.
        EXPECT_EQ(g.edges.size(), o.size());
    }
    std::vector<Vector2> rounded;
    ShapeBuilder::RoundedRectOutline(rounded, Rect(0, 0, 2, 1), 5.0f, 4); // radius clamps to half the height
    for (Vector2 p : rounded) {
        EXPECT_GE(p.y, -1e-5f);
        EXPECT_LE(p.y, 1 + 1e-5f);
    }
    Geometry line;
    const Vector2 pts[3] = {{0, 0}, {2, 0}, {2, 2}};
    ShapeBuilder::Stroke(line, pts, false, 0.5f, Color::white, false);
    // At the corner the outer side is 2.25 + 2.25 long and the inner side 1.75 + 1.75, which
    // averages to the 4 units of the centre line.
    EXPECT_NEAR(TriangleArea(line), 4 * 0.5f, 1e-4f); // a mitred line covers length x width
}

TEST_F(RenderFixture, RenderersLoadFromTemplatesAndCopyWithTheirMaterial) {
    // The process id keeps test processes running at the same time out of each other's files.
    const auto dir = std::filesystem::temp_directory_path() / ("render-data-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir / "Resources");
    // The temporary stream closes at the end of the statement, so the file is complete before
    // anything loads it.
    std::ofstream(dir / "Resources" / "Coin.json") << R"({
      "name": "Coin",
      "components": [
        {"type": "ShapeRenderer", "shape": "Circle", "size": [0.5, 0.5], "color": "#FFCC00",
         "gradient": "Radial", "gradientColor": [1, 0.5, 0, 1], "glowWidth": 0.2, "sortingOrder": 3,
         "sortingLayerName": "Foreground", "material": {"color": "#FFFFFF80", "floats": {"_Hue": 0.25}}},
        {"type": "ParticleSystem", "bursts": [{"time": 0.5, "count": 7}], "particleShape": "Glow"},
        {"type": "MeshRenderer", "mesh": {"vertices": [[0,0,0],[1,0,0],[0,1,0]], "triangles": [0,1,2],
                                          "colors": ["#FF0000", "#00FF00", "#0000FF"]}}
      ]})";
    std::ofstream(dir / "Layers.json") << R"({"Default": 0, "UI": 5, "UICharacter": 8})";
    std::ofstream(dir / "Resources" / "UiCamera.json") << R"({"name": "UiCamera", "components": [
        {"type": "Camera", "orthographic": true, "clearFlags": "Nothing", "cullingLayers": ["UI", "UICharacter"]}]})";
    // Three separate faults: a shape name that does not exist, a colour that cannot be parsed, and
    // triangle indices 1 and 2 with only vertex 0 present.
    std::ofstream(dir / "Resources" / "Broken.json") << R"({
      "name": "Broken",
      "components": [{"type": "ShapeRenderer", "shape": "Star", "color": "not a colour"},
                     {"type": "MeshRenderer", "mesh": {"vertices": [[0,0,0]], "triangles": [0, 1, 2]}}]})";
    ::setenv("RUNNER_CONTENT_DIR", dir.c_str(), 1);

    GameObject* coin = Resources::Load("Coin");
    ASSERT_NE(coin, nullptr);
    auto* shape = coin->GetComponent<ShapeRenderer>();
    EXPECT_EQ(shape->shape, ShapeKind::Circle);
    EXPECT_EQ(shape->gradient, GradientMode::Radial);
    EXPECT_EQ(Color32(shape->color), Color32(255, 204, 0, 255));
    EXPECT_EQ(shape->sortingLayerName, "Foreground");
    ASSERT_TRUE(shape->sharedMaterial);
    // The last two hex digits of #FFFFFF80 are the alpha: 0x80 is 128.
    EXPECT_NEAR(shape->sharedMaterial->color().a, 128 / 255.0f, 1e-3f);
    EXPECT_FLOAT_EQ(shape->sharedMaterial->GetFloat("_Hue"), 0.25f);
    auto* ps = coin->GetComponent<ParticleSystem>();
    ASSERT_EQ(ps->bursts.size(), 1u);
    EXPECT_EQ(ps->bursts[0].count, 7);
    EXPECT_EQ(ps->particleShape, ParticleShape::Glow);
    auto* mesh = coin->GetComponent<MeshRenderer>();
    ASSERT_TRUE(mesh->mesh);
    EXPECT_EQ(mesh->mesh->triangles().size(), 3u);
    EXPECT_EQ(mesh->mesh->outlineEdges().size(), 3u);

    GameObject* copy = Instantiate(coin);
    auto* copied = copy->GetComponent<ShapeRenderer>();
    EXPECT_EQ(copied->sharedMaterial, shape->sharedMaterial);
    EXPECT_EQ(copy->GetComponent<MeshRenderer>()->mesh, mesh->mesh);
    // Until this call both renderers point at one material; material() must give the copy its own
    // before the colour is set, or the template would turn red as well.
    copied->material().SetColor(Color::red);
    EXPECT_NE(shape->sharedMaterial->color(), Color::red);

    auto* uiCamera = Resources::Load<Camera>("UiCamera");
    ASSERT_NE(uiCamera, nullptr);
    // Layers.json maps UI to 5 and UICharacter to 8, so the mask is 32 + 256 = 288.
    EXPECT_EQ(uiCamera->cullingMask, (1 << 5) | (1 << 8));
    EXPECT_EQ(uiCamera->clearFlags, CameraClearFlags::Nothing);
    EXPECT_EQ(Instantiate(uiCamera->gameObject())->GetComponent<Camera>()->cullingMask, (1 << 5) | (1 << 8));

    Log::Clear();
    Log::SetEcho(false);
    GameObject* broken = Resources::Load("Broken");
    // Echo comes back on before the assertion below, which would otherwise leave the test with it
    // still off.
    Log::SetEcho(true);
    ASSERT_NE(broken, nullptr);
    EXPECT_TRUE(Log::Contains("Broken.json"));
    EXPECT_TRUE(Log::Contains("unknown enum member \"Star\""));
    EXPECT_TRUE(Log::Contains("unreadable colour"));
    EXPECT_TRUE(Log::Contains("triangle index 1 out of range"));
    // The mesh object still exists, but without the triangles that failed the range check.
    EXPECT_TRUE(broken->GetComponent<MeshRenderer>()->mesh->triangles().empty());

    ::unsetenv("RUNNER_CONTENT_DIR");
    std::filesystem::remove_all(dir);
}

TEST_F(RenderFixture, TexturesKeepRowsFromTheBottomAndSurvivePng) {
    Texture2D t(4, 3);
    t.SetPixel32(0, 0, Color32(255, 0, 0, 255));              // bottom left
    t.SetPixel32(3, 2, Color32(0, 0, 255, 128));              // top right
    t.SetPixel32(9, 9, Color32(1, 2, 3, 4));                  // outside: ignored
    // With height 3, y = 0 is stored row 2, so x = 0 lands at index 8.
    EXPECT_EQ(t.rows()[2 * 4 + 0], Color32(255, 0, 0, 255));  // stored top row first
    EXPECT_EQ(t.GetPixel32(-5, -5), Color32(255, 0, 0, 255)); // reads clamp
    std::vector<uint8_t> png = t.EncodeToPNG();
    ASSERT_FALSE(png.empty());
    Texture2D back;
    ASSERT_TRUE(back.LoadImage(png));
    EXPECT_EQ(back.width(), 4);
    // Comparing every pixel also covers the half-transparent one, so alpha has to survive the
    // round trip.
    EXPECT_EQ(back.GetPixels32(), t.GetPixels32());
    Log::SetEcho(false);
    EXPECT_FALSE(back.LoadImage(std::vector<uint8_t>{1, 2, 3}));
    Log::SetEcho(true);
    EXPECT_EQ(back.width(), 4); // a failed load keeps the picture

    // Bilinear scaling: a two-pixel ramp doubled gives the in-between shades.
    Texture2D ramp(2, 1);
    ramp.SetPixel32(0, 0, Color32(0, 0, 0, 255));
    ramp.SetPixel32(1, 0, Color32(200, 200, 200, 255));
    Texture2D wide = ramp.ScaledCopy(4, 1);
    EXPECT_EQ(wide.GetPixel32(0, 0).r, 0);
    // Pixel centres map back as (x + 0.5) / 2 - 0.5: x = 1 gives 0.25, a quarter of 200, and x = 2
    // gives 0.75, hence 150. The two ends fall outside the ramp and clamp to 0 and 200.
    EXPECT_EQ(wide.GetPixel32(1, 0).r, 50);
    EXPECT_EQ(wide.GetPixel32(2, 0).r, 150);
    EXPECT_EQ(wide.GetPixel32(3, 0).r, 200);
    // RGB pictures stay opaque; absurd sizes are refused.
    Texture2D rgb(2, 2, TextureFormat::RGB24);
    rgb.SetPixel32(0, 0, Color32(1, 2, 3, 0));
    EXPECT_EQ(rgb.GetPixel32(0, 0).a, 255);
    Log::SetEcho(false);
    Texture2D huge(100000, 10);
    Log::SetEcho(true);
    EXPECT_TRUE(huge.empty());
}
