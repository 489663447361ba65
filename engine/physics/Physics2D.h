#pragma once

#include "engine/core/Mathf.h"
#include "engine/core/Object.h"
#include "engine/core/Vector2.h"

#include <vector>

namespace engine {

class Collider2D;
class Rigidbody2D;
class Transform;

// One hit of a ray: none when `collider` is none (test it with `if (hit)`).
struct RaycastHit2D {
    Ref<Collider2D> collider;
    Vector2 point;
    Vector2 normal;        // of the surface hit, facing the ray's origin
    float distance = 0.0f; // from the origin
    float fraction = 0.0f; // of the cast length

    explicit operator bool() const { return collider.get() != nullptr; }
    Rigidbody2D* rigidbody() const;
    Transform* transform() const;
};

// Settings and queries of the 2D physics world. One world holds every live collider; it steps on
// the fixed step of the frame loop. Layers (0..31) decide who meets whom through the collision
// matrix, and which colliders a query sees through its mask.
class Physics2D {
public:
    static inline Vector2 gravity{0.0f, -9.81f};
    // Whether ray casts and overlap queries see trigger colliders.
    static inline bool queriesHitTriggers = true;
    // Whether a ray that starts inside a collider hits it (at distance 0, facing back along the ray).
    static inline bool queriesStartInColliders = true;
    // Queries see transform moves made since the last step only when this is set (or after
    // SyncTransforms); colliders added or changed are always seen.
    static inline bool autoSyncTransforms = false;
    static inline int velocityIterations = 8;
    static inline int positionIterations = 3;

    static constexpr int AllLayers = ~0;
    static constexpr int IgnoreRaycastLayer = 1 << 2;
    static constexpr int DefaultRaycastLayers = ~IgnoreRaycastLayer;

    // Collision matrix: colliders on layers a and b pass through each other when ignored.
    static void IgnoreLayerCollision(int layerA, int layerB, bool ignore = true);
    static bool GetIgnoreLayerCollision(int layerA, int layerB);
    static int GetLayerCollisionMask(int layer);
    static void SetLayerCollisionMask(int layer, int mask);

    // The first hit along the ray (direction need not be unit length; zero gives no hit).
    static RaycastHit2D Raycast(Vector2 origin, Vector2 direction, float distance = Mathf::Infinity,
                                int layerMask = DefaultRaycastLayers);
    // Every collider along the ray, nearest first, each once.
    static std::vector<RaycastHit2D> RaycastAll(Vector2 origin, Vector2 direction, float distance = Mathf::Infinity,
                                                int layerMask = DefaultRaycastLayers);
    static RaycastHit2D Linecast(Vector2 start, Vector2 end, int layerMask = DefaultRaycastLayers);
    static std::vector<RaycastHit2D> LinecastAll(Vector2 start, Vector2 end, int layerMask = DefaultRaycastLayers);

    // Overlaps: the first collider (oldest first) or all of them, oldest first. Angles in degrees.
    static Collider2D* OverlapPoint(Vector2 point, int layerMask = DefaultRaycastLayers);
    static Collider2D* OverlapCircle(Vector2 center, float radius, int layerMask = DefaultRaycastLayers);
    static Collider2D* OverlapBox(Vector2 center, Vector2 size, float angle, int layerMask = DefaultRaycastLayers);
    static std::vector<Collider2D*> OverlapPointAll(Vector2 point, int layerMask = DefaultRaycastLayers);
    static std::vector<Collider2D*> OverlapCircleAll(Vector2 center, float radius,
                                                     int layerMask = DefaultRaycastLayers);
    static std::vector<Collider2D*> OverlapBoxAll(Vector2 center, Vector2 size, float angle,
                                                  int layerMask = DefaultRaycastLayers);

    // One step by hand, outside the frame loop (tools, benchmarks): the same work as a fixed step.
    static void Simulate(float step);
    // Pushes transform moves into the world now instead of at the next step.
    static void SyncTransforms();
    // Back to the settings above and a matrix in which every layer meets every layer.
    static void ResetSettings();
};

} // namespace engine
