#pragma once

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Vector3.h"
#include "engine/render/ShapeRenderer.h"
#include "game/foundation/PoolList.h"
#include "game/foundation/PoolObject.h"

#include <deque>
#include <vector>

namespace engine {
class Camera;
}

// The pool type of far background tiles: one per tile template.
class SpriteRendererPool : public Pools::PoolObject<engine::ShapeRenderer> {
    ENGINE_CLASS(SpriteRendererPool, Pools::PoolObject<engine::ShapeRenderer>)
};

// The far background: tiles laid side by side on a plane far behind the road while racing, from x -100
// to the right edge of the view, and dropped once they are wholly behind its left edge. Each client
// draws its own pattern. Outside a race every tile goes back to its pool.
class BackGroundBuilder : public engine::Component {
    ENGINE_CLASS(BackGroundBuilder, engine::Component)

public:
    using SpriteRendererPool = ::SpriteRendererPool;
    static constexpr float kFirstTileX = -100.0f;
    static constexpr int kFill = 2;
    static constexpr int kLimit = 3;
    // More than a view ever needs: a bound against tiles too narrow to cover it.
    static constexpr int kMaxTilesPerFrame = 64;

    engine::Ref<engine::Camera> myCamera; // the race camera when unset
    std::vector<engine::Ref<engine::ShapeRenderer>> tiles;
    float backZ = 50.0f;
    float yAxisHook = 7.0f;
    engine::Vector3 screenBeginEdge, screenEndEdge;
    std::deque<engine::Ref<engine::ShapeRenderer>> roadChain;
    Pools::PoolList<SpriteRendererPool, engine::ShapeRenderer> roadPool;

    // Moves the builder to x 0, y 0, keeping its z.
    void FixPos();
    // Every laid tile back to its pool.
    void ReturnAll();

    void Awake() override;
    void Update() override;

    static void Reflect(engine::ClassBuilder<engine::Component>& b);

private:
    engine::Camera* ViewCamera() const;
    void ComputeEdges();
    void AddTiles();
    void RemoveTiles();
    void Return(engine::ShapeRenderer* tile);
    static float RightEdge(const engine::ShapeRenderer* tile);

    engine::Ref<engine::GameObject> holder_;
};
