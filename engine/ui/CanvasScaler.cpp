/*
 * Turns a screen size and dpi into one scale factor, by the rule that uiScaleMode selects.
 * ScaleFor depends only on its arguments and the component's fields and changes nothing; its last
 * line replaces an unusable result with 1.
 */
#include "engine/ui/CanvasScaler.h"

#include "engine/core/Reflect.h"

#include <algorithm>
#include <cmath>

namespace engine {

ENGINE_REGISTER(CanvasScaler);

void CanvasScaler::Reflect(ClassBuilder<Component>& b) {
    b.Field("uiScaleMode", &CanvasScaler::uiScaleMode)
        .Field("scaleFactor", &CanvasScaler::scaleFactor)
        .Field("referenceResolution", &CanvasScaler::referenceResolution)
        .Field("screenMatchMode", &CanvasScaler::screenMatchMode)
        .Field("matchWidthOrHeight", &CanvasScaler::matchWidthOrHeight)
        .Field("physicalUnit", &CanvasScaler::physicalUnit)
        .Field("fallbackScreenDPI", &CanvasScaler::fallbackScreenDPI)
        .Field("defaultSpriteDPI", &CanvasScaler::defaultSpriteDPI);
}

float CanvasScaler::ScaleFor(float w, float h, float dpi) const {
    float factor = 1.0f;
    switch (uiScaleMode) {
    case ScaleMode::ConstantPixelSize:
        factor = scaleFactor;
        break;
    case ScaleMode::ScaleWithScreenSize: {
        // Written as a negated comparison so that NaN is refused along with zero and negative
        // sizes; factor then stays 1.
        if (!(referenceResolution.x > 0.0f) || !(referenceResolution.y > 0.0f)) break;
        const float rw = w / referenceResolution.x, rh = h / referenceResolution.y;
        switch (screenMatchMode) {
        case ScreenMatchMode::MatchWidthOrHeight: {
            const float t = std::clamp(matchWidthOrHeight, 0.0f, 1.0f);
            // A weighted geometric mean: with a width ratio of 2, a height ratio of 0.5 and t at
            // 0.5, the logs 1 and -1 cancel and the factor is 1, where a plain average would give
            // 1.25.
            factor = std::exp2(std::log2(rw) * (1.0f - t) + std::log2(rh) * t);
            break;
        }
        case ScreenMatchMode::Expand:
            factor = std::min(rw, rh);
            break;
        case ScreenMatchMode::Shrink:
            factor = std::max(rw, rh);
            break;
        }
        break;
    }
    case ScaleMode::ConstantPhysicalSize: {
        const float screenDpi = dpi > 0.0f ? dpi : fallbackScreenDPI;
        float perInch = 72.0f;
        switch (physicalUnit) {
        case Unit::Centimeters:
            perInch = 2.54f;
            break;
        case Unit::Millimeters:
            perInch = 25.4f;
            break;
        case Unit::Inches:
            perInch = 1.0f;
            break;
        case Unit::Points:
            perInch = 72.0f;
            break;
        case Unit::Picas:
            perInch = 6.0f;
            break;
        }
        // Pixels per unit: at 96 dpi a point is 96 / 72 = 1.33 pixels and a millimetre 96 / 25.4 =
        // 3.78.
        factor = screenDpi / perInch;
        break;
    }
    }
    // A broken reference size or setting must not collapse the interface.
    return std::isfinite(factor) && factor > 1e-4f ? factor : 1.0f;
}

} // namespace engine
