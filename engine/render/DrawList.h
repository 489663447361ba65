#pragma once

#include "engine/core/Color.h"

#include <cstdint>
#include <vector>

namespace engine {

class Texture2D;

// One corner of a screen triangle: pixels with the origin at the top left and y down (as SDL draws),
// a colour with straight alpha, and texture coordinates (0..1, v = 0 at the texture's top row).
// The layout matches SDL_Vertex so a window's renderer takes the list as it stands.
struct ScreenVertex {
    float x = 0.0f;
    float y = 0.0f;
    Color32 color;
    float u = 0.0f;
    float v = 0.0f;
};

// A run of triangles drawn with one texture (none: plain colours).
struct DrawCommand {
    const Texture2D* texture = nullptr;
    uint32_t firstIndex = 0;
    uint32_t indexCount = 0;
};

// Triangles in drawing order, blended over what is already there.
class DrawList {
public:
    std::vector<ScreenVertex> vertices;
    std::vector<int> indices;
    std::vector<DrawCommand> commands;

    void Clear() {
        vertices.clear();
        indices.clear();
        commands.clear();
    }
    // Later triangles use this texture.
    void SetTexture(const Texture2D* texture) {
        if (!commands.empty() && commands.back().texture == texture) return;
        if (!commands.empty() && commands.back().indexCount == 0) {
            commands.back().texture = texture;
            return;
        }
        commands.push_back({texture, static_cast<uint32_t>(indices.size()), 0});
    }
    int AddVertex(const ScreenVertex& v) {
        vertices.push_back(v);
        return static_cast<int>(vertices.size()) - 1;
    }
    void AddTriangle(int a, int b, int c) {
        if (commands.empty()) commands.push_back({nullptr, static_cast<uint32_t>(indices.size()), 0});
        indices.push_back(a);
        indices.push_back(b);
        indices.push_back(c);
        commands.back().indexCount += 3;
    }
    size_t triangleCount() const { return indices.size() / 3; }
};

} // namespace engine
