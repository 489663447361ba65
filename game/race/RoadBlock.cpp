/*
 * Turns a road template into a placed stretch of road and picks what follows it. MakeBlockInfo
 * gives the template a record with its end point and weighted successors, and BuildBlock hands
 * that same record to a copy. BuildBlock then places the copy, spawns its objects, moves the
 * caller's point to the block's end and feeds the camera path. GetNextChain later draws the
 * successor from the record, so the record has to exist before a block with successors can choose
 * among them.
 */
#include "game/race/RoadBlock.h"

#include "engine/anim/Keyframe.h"
#include "engine/core/GameObject.h"
#include "engine/core/Numbers.h"
#include "engine/core/Reflect.h"
#include "engine/core/Transform.h"
#include "game/race/EnvObject.h"
#include "game/race/GameController.h"
#include "game/race/Level.h"
#include "game/race/MainCamera.h"
#include "game/race/RailCamera.h"
#include "game/race/RoadGenerator.h"

#include <algorithm>
#include <cmath>

ENGINE_REGISTER(RoadBlock);

void RoadBlock::ChainInfo::Reflect(engine::ClassBuilder<ChainInfo>& b) {
    b.Field("spawnChain", &ChainInfo::spawnChain).Field("chance", &ChainInfo::chance);
}

void RoadBlock::Reflect(engine::ClassBuilder<engine::Component>& b) {
    b.Field("chained", &RoadBlock::chained)
        .Field("chainDifficulty", &RoadBlock::chainDifficulty)
        .Field("startAnchor", &RoadBlock::startAnchor)
        .Field("endAnchor", &RoadBlock::endAnchor)
        .Field("railCamera", &RoadBlock::railCamera)
        .Field("envObjects", &RoadBlock::envObjects);
}

// Height is measured from the level end at y 0.5: an end at 0.55 is still flat, one at 0.7 goes
// up.
bool RoadBlock::IsRoadFlat() const { return std::fabs(GetRoadUpDirect()) < roadDirectionTreshold; }

void RoadBlock::Awake() {
    if (envObjects.empty()) GatherEnvObjects();
    if (!railCamera)
        for (engine::Transform* child : transform()->children())
            if (auto* rail = child->gameObject()->GetComponent<RailCamera>()) {
                railCamera = rail;
                break;
            }
}

void RoadBlock::GatherEnvObjects() {
    for (engine::Transform* child : transform()->children())
        if (auto* env = child->gameObject()->GetComponent<EnvObject>()) envObjects.emplace_back(env);
}

// For example (3.2, -1.7) becomes (3.5, -1.5). A snapped position maps to itself, so repeating
// this in each Update does not make the block drift.
void RoadBlock::Snap() {
    engine::Vector3 p = transform()->position();
    transform()->SetPosition({std::floor(p.x) + 0.5f, std::floor(p.y) + 0.5f, 0.0f});
}

// The id must be the record's index in the generator's blockInfos, because lookups go through it.
// A second call gives the template a new record and id; blocks holding the old record keep it.
std::shared_ptr<RoadBlock::BlockInfo> RoadBlock::MakeBlockInfo(int id) {
    auto info = std::make_shared<BlockInfo>();
    _blockInfo = info;
    blockInfoID = id;
    GenChainChances(*info);
    return info;
}

void RoadBlock::GenChainChances(BlockInfo& info) const {
    info.chained.clear();
    info.hasChained = !chained.empty();
    if (chained.empty()) return;
    info.chained = chained;
    float sum = 0.0f;
    for (const ChainInfo& c : chained) sum += c.chance;
    // Equal chances keep their authored order, the same on every client.
    std::stable_sort(info.chained.begin(), info.chained.end(),
                     [](const ChainInfo& a, const ChainInfo& b) { return a.chance > b.chance; });
    // Running sums of the normalised chances become upper bounds: chances 1 and 3 sort to 3, 1 and
    // get bounds 0.75 and 1.0.
    float t = 0.0f;
    for (ChainInfo& c : info.chained) {
        t = t + c.chance / sum;
        c.fixChances = t;
    }
}

// Takes the first bound strictly above the draw. With bounds 0.75 and 1.0, a draw of 0.5 gives the
// first entry, 0.8 the second and exactly 1.0 none.
RoadBlock* RoadBlock::GetChain(const std::vector<ChainInfo>& chain, float chance) {
    for (const ChainInfo& c : chain)
        if (c.fixChances > chance) return c.spawnChain.get();
    return nullptr;
}

RoadBlock* RoadBlock::GetNextChain(float rand) const {
    // A template with successors does not fall back to the level's draw when none matches; the
    // caller then gets none.
    if (_blockInfo && _blockInfo->hasChained) return GetChain(_blockInfo->chained, rand);
    Level* level = GameController::CurrentLevel();
    return level ? level->GetRndRoad(rand) : nullptr;
}

// With the default end, point (0, 0) puts the block at (0.5, -0.5) and moves on to (10, 0), where
// the next block starts.
void RoadBlock::BuildBlock(RoadGenerator* generator, RoadBlock* prefab, engine::Vector2& point) {
    if (!_blockInfo && generator) _blockInfo = generator->GetBlockInfoShared(prefab);
    gameObject()->SetActive(true);
    point = point + engine::Vector2{0.5f, -0.5f};
    const engine::Vector2 p = point;
    transform()->SetPosition({point.x, point.y, 0.0f});
    Snap();
    // Object seeds come from the road position, so they do not depend on which copy is used: at
    // point x 10 the objects get 10, 11, 12 and so on.
    const int base = engine::TruncToInt(point.x);
    for (size_t i = 0; i < envObjects.size(); ++i)
        if (EnvObject* env = envObjects[i].get()) env->Spawn(engine::WrapAdd(base, static_cast<int>(i)));
    // An end setter among the objects may have moved the record's end point.
    const engine::Vector2 e = BlockEndPoint();
    point.x = static_cast<float>(engine::TruncToInt(point.x + e.x));
    point.y = std::floor(point.y + e.y);
    ExtendCameraRail(p);
}

// Here p is the block point after the (0.5, -0.5) shift, so undoing the shift gives the block's
// start on the ground.
void RoadBlock::ExtendCameraRail(engine::Vector2 p) const {
    GameController* controller = GameController::IsExist() ? GameController::Instance() : nullptr;
    MainCamera* camera = controller ? controller->mainCamera.get() : nullptr;
    if (!camera) return;
    const engine::Vector2 e = BlockEndPoint();
    camera->AddLinearRailPoint({p.x - 0.5f, p.y + 0.5f});
    if (const RailCamera* rail = railCamera.get(); rail && rail->animCurve.length() > 0) {
        const engine::Vector3 r = rail->transform()->position();
        const auto& keys = rail->animCurve.keys();
        camera->AddLinearRailPoint({r.x + keys.front().time, r.y + keys.front().value});
        // Inner keys are copied whole and only moved to world space, which keeps the rest of their
        // curve data; the first and last keys join as linear points.
        for (size_t i = 1; i + 1 < keys.size(); ++i) {
            engine::Keyframe k = keys[i];
            k.time = r.x + k.time;
            k.value = r.y + k.value;
            camera->AddRailPoint(k);
        }
        camera->AddLinearRailPoint({r.x + keys.back().time, r.y + keys.back().value});
    }
    camera->AddLinearRailPoint({p.x + e.x, p.y + e.y});
}

void RoadBlock::Clear() {
    for (const engine::Ref<EnvObject>& env : envObjects)
        if (EnvObject* e = env.get()) e->Clear();
}
