#pragma once

#include "engine/core/Component.h"
#include "engine/core/Enum.h"
#include "engine/core/Vector2.h"

namespace engine {

class Canvas;

// Sets the scale factor of the canvas on its object from the screen size, so an interface designed for
// one resolution fits others.
// - ConstantPixelSize: `scaleFactor` as set.
// - ScaleWithScreenSize: the screen against `referenceResolution`: MatchWidthOrHeight blends, on a log
//   scale, the width ratio (match 0) and the height ratio (match 1); Expand takes the smaller ratio (the
//   whole reference area shows), Shrink the larger.
// - ConstantPhysicalSize: sizes in physical units at the screen's dpi (`fallbackScreenDPI` when unknown).
class CanvasScaler : public Component {
    ENGINE_CLASS(CanvasScaler, Component)

public:
    enum class ScaleMode { ConstantPixelSize, ScaleWithScreenSize, ConstantPhysicalSize };
    enum class ScreenMatchMode { MatchWidthOrHeight, Expand, Shrink };
    enum class Unit { Centimeters, Millimeters, Inches, Points, Picas };

    ScaleMode uiScaleMode = ScaleMode::ConstantPixelSize;
    float scaleFactor = 1.0f;
    Vector2 referenceResolution{800.0f, 600.0f};
    ScreenMatchMode screenMatchMode = ScreenMatchMode::MatchWidthOrHeight;
    float matchWidthOrHeight = 0.0f;
    Unit physicalUnit = Unit::Points;
    float fallbackScreenDPI = 96.0f;
    float defaultSpriteDPI = 96.0f;

    // The factor for a screen of that size.
    float ScaleFor(float screenWidth, float screenHeight, float dpi) const;

    static void Reflect(ClassBuilder<Component>& b);
};

} // namespace engine

ENGINE_ENUM_NAMES(engine::CanvasScaler::ScaleMode,
                  {engine::CanvasScaler::ScaleMode::ConstantPixelSize, "ConstantPixelSize"},
                  {engine::CanvasScaler::ScaleMode::ScaleWithScreenSize, "ScaleWithScreenSize"},
                  {engine::CanvasScaler::ScaleMode::ConstantPhysicalSize, "ConstantPhysicalSize"});
ENGINE_ENUM_NAMES(engine::CanvasScaler::ScreenMatchMode,
                  {engine::CanvasScaler::ScreenMatchMode::MatchWidthOrHeight, "MatchWidthOrHeight"},
                  {engine::CanvasScaler::ScreenMatchMode::Expand, "Expand"},
                  {engine::CanvasScaler::ScreenMatchMode::Shrink, "Shrink"});
ENGINE_ENUM_NAMES(engine::CanvasScaler::Unit, {engine::CanvasScaler::Unit::Centimeters, "Centimeters"},
                  {engine::CanvasScaler::Unit::Millimeters, "Millimeters"},
                  {engine::CanvasScaler::Unit::Inches, "Inches"}, {engine::CanvasScaler::Unit::Points, "Points"},
                  {engine::CanvasScaler::Unit::Picas, "Picas"});
