#pragma once

#include "engine/render/Geometry.h"
#include "engine/render/Renderer.h"

#include <deque>

namespace engine {

// A ribbon left behind by a moving object: a point is laid whenever the object has moved
// `minVertexDistance` since the last one, and each point fades out `time` seconds (scaled) after it
// was laid. Width and colour run from `startWidth`/`startColor` at the object to the end values at the
// oldest point. The ribbon lies in the XY plane. The material's main texture, when it has one, is stretched
// along the ribbon (u from the object to the oldest point, v across) and tinted by those colours.
class TrailRenderer : public Renderer {
    ENGINE_CLASS(TrailRenderer, Renderer)

public:
    float time = 0.5f;
    float startWidth = 0.2f;
    float endWidth = 0.0f;
    Color startColor = Color::white;
    Color endColor{1, 1, 1, 0};
    float minVertexDistance = 0.1f;
    bool emitting = true;

    void Clear();
    int positionCount() const { return static_cast<int>(points_.size()); }
    Vector3 GetPosition(int index) const;

    void LateUpdate() override;
    void OnEnable() override;
    Bounds bounds() const override;
    void Draw(DrawContext& ctx) override;

    static void Reflect(ClassBuilder<Component>& b);

private:
    struct Point {
        Vector3 position;
        double laid;
    };
    void Expire(double now);
    std::deque<Point> points_;
    Vector3 lastLaid_;
    bool hasLaid_ = false;
    Geometry geometry_;
    std::vector<float> along_; // distance of each point from the head, for the texture
};

} // namespace engine
