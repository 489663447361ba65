#pragma once

#include "engine/core/Vector2.h"
#include "engine/render/Ray.h"
#include "engine/ui/EventData.h"

#include <vector>

namespace engine {

class RectTransform;

// Finds the interface elements under a screen point: graphics that are raycast targets, on active
// objects, not under a canvas group that lets events through, and inside every rectangle mask above
// them. Results are top-most first: overlay canvases above the others (higher sorting order first),
// other canvases by their camera's depth, sorting layer and order, then the later-drawn element first.
class GraphicRaycaster {
public:
    static void RaycastAll(Vector2 screenPosition, std::vector<RaycastResult>& results);

    // The ray through a screen point for a canvas seen by `camera` (none: an overlay, whose space is pixels).
    static Ray ScreenRay(Vector2 screenPosition, const Camera* camera);
    // Where a ray meets the rectangle's plane, in its own space; false when it misses the plane or the
    // plane lies behind the ray.
    static bool RayToLocal(const RectTransform& rect, const Ray& ray, Vector2& local, Vector3* world = nullptr,
                           float* distance = nullptr);
    // The screen point in the rectangle's own space, as the canvas's camera sees it.
    static bool ScreenPointToLocalPointInRectangle(const RectTransform& rect, Vector2 screenPosition,
                                                   const Camera* camera, Vector2& local);
    static bool RectangleContainsScreenPoint(const RectTransform& rect, Vector2 screenPosition, const Camera* camera);
};

} // namespace engine
