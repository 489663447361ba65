/*
 * Covers the view with a row of background tiles while the race is being played. Each frame Update
 * projects the screen corners onto the tiles' plane, lays tiles up to the right edge, then takes
 * back those left behind on the left. The row is kept in roadChain from left to right, so both
 * steps work only at its ends. Tiles come from pools built in Awake, and leaving play returns the
 * whole row.
 */
#include "game/race/BackGroundBuilder.h"

#include "engine/core/Mathf.h"
#include "engine/core/Reflect.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/render/Screen.h"
#include "game/foundation/SmartLogger.h"
#include "game/race/GameController.h"
#include "game/race/MainCamera.h"

ENGINE_REGISTER(SpriteRendererPool);
ENGINE_REGISTER(BackGroundBuilder);

void BackGroundBuilder::Reflect(engine::ClassBuilder<engine::Component>& b) {
    b.Field("myCamera", &BackGroundBuilder::myCamera)
        .Field("tiles", &BackGroundBuilder::tiles)
        .Field("backZ", &BackGroundBuilder::backZ)
        .Field("yAxisHook", &BackGroundBuilder::yAxisHook);
}

namespace {

// Where the camera's ray through a screen point meets the plane z = depth; zero when it never does.
engine::Vector3 OnPlane(const engine::Camera* camera, engine::Vector2 screen, float depth) {
    if (!camera) return {};
    const engine::Ray ray = camera->ScreenPointToRay({screen.x, screen.y, 0.0f});
    // A ray parallel to the plane never meets it, and dividing by its z would give no usable
    // distance.
    if (engine::Mathf::Approximately(ray.direction.z, 0.0f)) return {};
    // For an origin at z = -10, direction z 0.5 and depth 20, this gives 60 units along the ray.
    const float enter = (depth - ray.origin.z) / ray.direction.z;
    // Rejects a plane behind the camera; written as a negation so that NaN is rejected too.
    if (!(enter > 0.0f)) return {};
    return ray.origin + ray.direction * enter;
}

} // namespace

// Prefers the camera set on this component, then the game's main camera, then the engine's.
engine::Camera* BackGroundBuilder::ViewCamera() const {
    if (engine::Camera* camera = myCamera.get()) return camera;
    if (GameController::IsExist())
        if (MainCamera* main = GameController::Instance()->mainCamera.get())
            if (auto* camera = main->GetComponent<engine::Camera>()) return camera;
    return engine::Camera::main();
}

void BackGroundBuilder::ComputeEdges() {
    const engine::Camera* camera = ViewCamera();
    screenBeginEdge = OnPlane(camera, {0.0f, 0.0f}, backZ);
    screenEndEdge = OnPlane(
        camera, {static_cast<float>(engine::Screen::width()), static_cast<float>(engine::Screen::height())}, backZ);
}

void BackGroundBuilder::Awake() {
    ComputeEdges();
    // The tiles live with the level that shows them, so their pools do too.
    holder_ = engine::GameObject::Create("BackGroundTiles", transform());
    std::vector<engine::ShapeRenderer*> templates;
    for (const engine::Ref<engine::ShapeRenderer>& t : tiles)
        if (t) templates.push_back(t.get());
    roadPool = Pools::PoolList<SpriteRendererPool, engine::ShapeRenderer>(templates, holder_.get(), kFill, kLimit);
}

void BackGroundBuilder::FixPos() {
    const engine::Vector3 p = transform()->position();
    transform()->SetPosition({0.0f, 0.0f, p.z});
}

float BackGroundBuilder::RightEdge(const engine::ShapeRenderer* tile) {
    const engine::Bounds b = tile->bounds();
    return b.center.x + b.extents.x;
}

void BackGroundBuilder::Return(engine::ShapeRenderer* tile) {
    if (!tile) return;
    if (SpriteRendererPool* pool = roadPool.GetPoolByObject(tile))
        pool->AddToPool(tile);
    else
        engine::Object::Destroy(tile->gameObject());
}

void BackGroundBuilder::ReturnAll() {
    for (const engine::Ref<engine::ShapeRenderer>& tile : roadChain) Return(tile.get());
    roadChain.clear();
}

void BackGroundBuilder::Update() {
    const GameController* controller = GameController::IsExist() ? GameController::Instance() : nullptr;
    if (!controller || controller->gameState != GameController::GameState::GAME_PLAY) {
        if (!roadChain.empty()) ReturnAll();
        return;
    }
    // The edges must be fresh before tiles are added or removed, as both steps compare against
    // them and the camera may have moved.
    ComputeEdges();
    AddTiles();
    RemoveTiles();
}

void BackGroundBuilder::AddTiles() {
    if (roadPool.poolList.empty()) return;
    float a = kFirstTileX;
    if (!roadChain.empty())
        if (const engine::ShapeRenderer* last = roadChain.back().get()) a = RightEdge(last);
    // From a = 0 with tiles 10 wide and the edge at 25, three tiles are laid and a stops at 30.
    // The cap bounds the work of one frame; the next goes on from the last tile's right edge.
    for (int laid = 0; a <= screenEndEdge.x && laid < kMaxTilesPerFrame; ++laid) {
        SpriteRendererPool* pool = roadPool.GetRandomPool();
        engine::ShapeRenderer* tile = pool ? pool->GetObject(holder_->transform()) : nullptr;
        if (!tile) return;
        const float width = tile->bounds().size().x;
        // A tile without width would leave a where it is and stack further tiles on the same spot.
        // It is not in the chain yet, so it has to be returned here.
        if (!(width > 0.0f)) {
            SmartLogger::LogError("BackGroundBuilder: tile \"" + tile->name() + "\" has no width");
            Return(tile);
            return;
        }
        roadChain.emplace_back(tile);
        // Half a width to the right of a, so a tile whose bounds are centred on its position
        // starts exactly where the last one ended.
        tile->transform()->SetPosition({a + width * 0.5f, yAxisHook, backZ});
        a += width;
    }
}

void BackGroundBuilder::RemoveTiles() {
    while (!roadChain.empty()) {
        engine::ShapeRenderer* first = roadChain.front().get();
        if (!first) {
            // Destroyed under us: dropped, and the rest waits for the next frame.
            roadChain.pop_front();
            return;
        }
        // The row is ordered, so the first tile still reaching into view ends the search.
        if (!(RightEdge(first) < screenBeginEdge.x)) return;
        Return(first);
        roadChain.pop_front();
    }
}
