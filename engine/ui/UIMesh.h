#pragma once

#include "engine/core/Matrix4x4.h"
#include "engine/core/Rect.h"
#include "engine/render/Geometry.h"

#include <span>
#include <vector>

namespace engine {

class Texture2D;

// What one interface element draws: triangles in its own rectangle's space, in parts that each use one
// picture (none: plain colours). Geometry is kept between frames so drawing allocates little.
class UIMesh {
public:
    struct Part {
        Geometry geometry;
        const Texture2D* texture = nullptr;
    };

    // The part to add triangles to: the last one when it uses the same picture, else a new one.
    Geometry& Begin(const Texture2D* texture);
    // Always a new part, for drawing that must come after what is there (shadows go first).
    Geometry& BeginNew(const Texture2D* texture);
    void Clear();
    bool empty() const;
    std::span<Part> parts() { return {parts_.data(), used_}; }
    std::span<const Part> parts() const { return {parts_.data(), used_}; }
    // Moves the parts from index `from` on to the front (effects put their copies under the original).
    void RotateToFront(size_t from);

private:
    std::vector<Part> parts_;
    size_t used_ = 0;
};

// Cutting and moving triangles. Clipping keeps colours and picture coordinates interpolated; smoothed
// rim edges survive where both of their corners do.
class MeshClip {
public:
    // Keeps the part of the triangles where dot(p - point, normal) >= 0.
    static void HalfPlane(Geometry& g, Vector2 point, Vector2 normal);
    static void ToRect(Geometry& g, const Rect& r);
    static void Transform(Geometry& g, const Matrix4x4& m);
    static void Translate(Geometry& g, Vector2 offset);
    // Multiplies every corner's colour.
    static void Tint(Geometry& g, Color c);
};

} // namespace engine
