#pragma once

#include "engine/core/Matrix4x4.h"
#include "engine/render/DrawList.h"
#include "engine/render/Geometry.h"
#include "engine/render/Material.h"

#include <span>
#include <vector>

namespace engine {

class Camera;
class Texture2D;

// One camera's drawing in progress: projects geometry to the target's pixels, applies the material's
// colour changes and adds the smoothing rings along marked edges.
class DrawContext {
public:
    // `view` maps world points to the camera's space (looking down -z), `projection` to clip space.
    DrawContext(DrawList& list, const Matrix4x4& view, const Matrix4x4& projection, int width, int height,
                const Camera* camera = nullptr);

    DrawList& list() { return list_; }
    const Camera* camera() const { return camera_; }
    int width() const { return width_; }
    int height() const { return height_; }
    const Matrix4x4& viewProjection() const { return viewProjection_; }
    // Width in pixels of the smoothing ring (0 turns smoothing off).
    float feather = 1.0f;

    // Distance of a world point in front of the camera.
    float ViewDepth(Vector3 world) const { return -(view_.MultiplyPoint3x4(world).z); }
    // Pixels covered by one world unit at that distance (for choosing how finely to cut curves).
    float PixelsPerUnit(float depth) const;
    // Pixel position (top-left origin) of a world point; false when it lies behind the camera.
    bool Project(Vector3 world, Vector2& pixel) const;

    void Emit(const Geometry& g, const Matrix4x4& localToWorld, const ColorTransform& colors,
              const Texture2D* texture = nullptr);
    // The same from separate arrays. `colors` may hold one colour per position, or be empty (then `tint`).
    void Emit(std::span<const Vector3> positions, std::span<const Color> colors, Color tint,
              std::span<const Vector2> uvs, std::span<const int> indices, std::span<const Geometry::Edge> edges,
              const Matrix4x4& localToWorld, const ColorTransform& transform, const Texture2D* texture = nullptr);

private:
    DrawList& list_;
    Matrix4x4 view_;
    Matrix4x4 projection_;
    Matrix4x4 viewProjection_;
    int width_;
    int height_;
    const Camera* camera_;
    std::vector<int> map_;
    std::vector<Vector2> pixel_;
    std::vector<Vector2> normalSum_;
    std::vector<int> normalCount_;
    std::vector<int> outer_;
    std::vector<int> order_;
};

} // namespace engine
