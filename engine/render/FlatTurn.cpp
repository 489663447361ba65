/*
 * Computes a signed width factor from an angle: the cosine's size remapped from 0..1 to
 * minWidth..1, carrying the cosine's sign.
 */
#include "engine/render/FlatTurn.h"

#include <algorithm>
#include <cmath>

namespace engine {

float FlatTurnWidth(float degrees, float minWidth) {
    if (!std::isfinite(degrees)) return 1.0f;
    const float m = std::clamp(minWidth, 0.0f, 1.0f);
    const float c = std::cos(std::fmod(degrees, 360.0f) * 3.14159265358979f / 180.0f);
    // With minWidth 0.3, 60 degrees gives 0.3 + 0.7 * 0.5 = 0.65, and 120 degrees gives -0.65.
    const float width = m + (1.0f - m) * std::fabs(c);
    return c < 0.0f ? -width : width;
}

} // namespace engine
