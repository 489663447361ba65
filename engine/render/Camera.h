#pragma once

#include "engine/core/Color.h"
#include "engine/core/Component.h"
#include "engine/core/Matrix4x4.h"
#include "engine/render/Ray.h"

#include <memory>
#include <string>
#include <vector>

namespace engine {

class Material;
class RenderTexture;

// What a camera paints before its renderers: the sky gradient, one colour, or nothing (it draws over
// the cameras before it). There is no depth buffer, so Depth keeps the picture as Nothing does.
enum class CameraClearFlags { Skybox, SolidColor, Depth, Nothing };

// A view of the world. Looks along its object's +z (forward) with +y up; world x runs to the right of
// the screen. Perspective cameras show depth as parallax: moving the camera along z zooms. Screen
// points are pixels with the origin at the bottom left; their z is the distance in front of the camera.
class Camera : public Component {
    ENGINE_CLASS(Camera, Component)

public:
    Camera();
    ~Camera() override;

    bool orthographic = false;
    float orthographicSize = 5.0f; // half the view height, world units
    float fieldOfView = 60.0f;     // vertical, degrees
    float nearClipPlane = 0.3f;
    float farClipPlane = 1000.0f;
    float depth = 0.0f;   // cameras draw in ascending depth
    int cullingMask = -1; // object layers drawn (bit i = layer i)
    // In data the layers may be named instead: "cullingLayers": ["UI", "UICharacter"] sets the mask.
    std::vector<std::string> cullingLayers;
    CameraClearFlags clearFlags = CameraClearFlags::Skybox;
    Color backgroundColor{0.19f, 0.30f, 0.47f, 1.0f};
    Color skyTopColor{0.25f, 0.55f, 0.92f, 1.0f};
    Color skyBottomColor{0.80f, 0.92f, 1.0f, 1.0f};
    // When set, its "_TopColor" and "_BottomColor" replace the two sky colours.
    std::shared_ptr<Material> skyMaterial;
    // Distance fog: renderers farther than fogStart blend toward fogColor, fully (times its alpha) at fogEnd.
    // Off while fogEnd <= fogStart.
    Color fogColor{0.8f, 0.9f, 1.0f, 1.0f};
    float fogStart = 0.0f;
    float fogEnd = 0.0f;
    // Draws into this picture instead of the screen.
    std::shared_ptr<RenderTexture> targetTexture;

    int pixelWidth() const;
    int pixelHeight() const;
    float aspect() const;

    // World to the camera's drawing space (looking down -z, as projections expect).
    Matrix4x4 worldToCameraMatrix() const;
    Matrix4x4 cameraToWorldMatrix() const;
    Matrix4x4 projectionMatrix() const;

    Vector3 WorldToScreenPoint(Vector3 world) const;
    Vector3 WorldToViewportPoint(Vector3 world) const;
    Vector3 ScreenToWorldPoint(Vector3 screen) const;
    Vector3 ViewportToWorldPoint(Vector3 viewport) const;
    Vector3 ScreenToViewportPoint(Vector3 screen) const;
    Vector3 ViewportToScreenPoint(Vector3 viewport) const;
    // From the near plane through the point (the point's z is ignored).
    Ray ScreenPointToRay(Vector3 screen) const;
    Ray ViewportPointToRay(Vector3 viewport) const;

    // Draws this camera once, now, into its target texture (or into the screen picture).
    void Render();

    // The active, enabled camera tagged "MainCamera" (first made first); without one, the first active camera.
    static Camera* main();
    // Active, enabled cameras in drawing order (depth, then creation).
    static std::vector<Camera*> allCameras();
    // The camera drawing right now, or none.
    static Camera* current();

    Color SkyTop() const;
    Color SkyBottom() const;

    void OnAfterDeserialize() override;
    static void Reflect(ClassBuilder<Component>& b);

private:
    friend class RenderSystem;
    Vector3 ToLocal(Vector3 world) const;
    Vector3 FromViewport(float vx, float vy, float distance) const;
    static std::vector<Camera*>& Registry();
};

} // namespace engine
