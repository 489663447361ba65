#pragma once

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Vector3.h"
#include "engine/physics/PhysicsListener.h"

#include <vector>

namespace engine {
class BoxCollider2D;
class Transform;
} // namespace engine

// The slope fix on a tilted box: racers touching it are held on its upper edges, so that they neither
// sink into the slope nor catch on its corner. The edges are worked out again only when the box moves.
class ColliderFixBound : public engine::Component, public engine::PhysicsListener {
    ENGINE_CLASS(ColliderFixBound, engine::Component)

public:
    static constexpr const char* kPlayerTag = "Player";

    bool isLeftSideUsed = true;
    bool isRightSideUsed = false;
    engine::Ref<engine::BoxCollider2D> _collider2D;
    engine::Vector3 cachedP;
    std::vector<engine::Vector3> hSort; // the three highest corners by x: p0, p1, p2
    engine::Vector3 line1, line2;       // unit directions p0 to p1 and p1 to p2
    float angle1 = 0.0f, angle2 = 0.0f; // their angles in degrees, in (0, 360]

    // The racers touching the box now.
    const std::vector<engine::Ref<engine::Transform>>& charAvatar() const { return touching_; }

    void FixPos();
    // The angle in degrees of a direction, in (0, 360].
    static float Angle(float x, float y);

    void Awake() override;
    void Update() override;
    void FixedUpdate() override;
    void OnCollisionEnter2D(const engine::Collision2D& collision) override;
    void OnCollisionExit2D(const engine::Collision2D& collision) override;

    static void Reflect(engine::ClassBuilder<engine::Component>& b);

private:
    void ComputeEdges();
    static bool IsRacer(const engine::GameObject* go);

    std::vector<engine::Ref<engine::Transform>> touching_;
    bool computed_ = false; // a box standing at the origin still needs its first edges
};
