#pragma once

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Rect.h"
#include "engine/core/Transform.h"
#include "engine/core/Vector3.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace engine {
class Sprite;
}
class BackEnvObject;
class BackEnvPool;
class CharAvatar;
class RailCoin;
class RoadBlock;
class RoadGenerator;
class TimerPopUp;

// The current track: its view rectangles, running places, finish places and finish timer.
class Level : public engine::Component {
    ENGINE_CLASS(Level, engine::Component)

public:
    static constexpr float kFinishTime = 15.0f;
    static constexpr float kAlarmTime = 5.0f;
    static constexpr const char* kRaceEndPopUp = "RaceEndPopUp";

    bool isInScene = false;
    std::string sceneName; // the level's name as a localization key
    float obstaclePeriod = 3.0f;
    std::shared_ptr<engine::Sprite> mapPreview;
    int _difficult = 0; // 2 hard, 1 medium, else easy
    int availableFinishPlace = 1;
    engine::Ref<RoadGenerator> roadGenerator;
    engine::Ref<BackEnvPool> backEnvPool;                   // the decorations' pool on the level's object
    std::map<float, engine::Ref<CharAvatar>> sortedLeaders; // keyed by negated x
    float finishTimer = 0.0f;                               // seconds left on the finish timer
    bool finishTimerRunning = false;                        // the finish timer runs
    bool isFinishAlarmTimer = false;
    bool isStarted = false;
    int maxGems = 4;
    int gemsAppearCount = 0;
    std::vector<int> placeFinalFix;  // the finish order as photonIDs (kept by the master)
    engine::Rect playerViewRect;     // the racers driven on this client, widened by the road's margin
    engine::Rect allPlayersViewRect; // every racer of the roster
    // The local player's racer (its soul while it travels), widened alike: coins behind it freeze.
    engine::Rect localplayerViewRect;
    engine::Ref<TimerPopUp> tpp;

    bool IsInScene() const { return isInScene; }
    float ObstaclePeriod() const { return obstaclePeriod; }
    int difficult() const { return _difficult; }
    // The road length.
    float size() const;
    bool IsInPlayerViewRect(float x) const;
    // The racer furthest left in the last frame, or none.
    CharAvatar* GetLastOne() const;
    // 1, 2, 3, ... in call order, per level.
    int GetAvailableFinishPlace() { return availableFinishPlace++; }
    // Builds the road through the finish block and puts the racer on the rail of its finish place.
    engine::Vector3 SetIntoFinishPlace(CharAvatar* charAvatar);
    // Starts the 15-second finish countdown once per level.
    void ActivateFinishTimer();
    void Clear();
    RoadBlock* GetRndRoad(float rand) const;
    void AttachToRoadHolder(engine::Transform* otherTransform);
    // Hands back the road's last coin rail and keeps the given one in its place.
    void SetLastRail(RailCoin* railCoin, RailCoin*& lastRail);

    // Forwarded to the decorations' pool (none without one).
    BackEnvObject* GetBackEnvFromPool(BackEnvObject* prefab);
    BackEnvObject* GetRndBackEnv(int group, int seed);
    void ReturnBackEnvToPool(BackEnvObject* obj);

    engine::Rect GetPlayerViewRect() const;
    engine::Rect GetAllPlayersViewRect() const;
    engine::Rect GetLocalPlayerViewRect() const;

    void Awake() override;
    void Update() override;

    static void Reflect(engine::ClassBuilder<engine::Component>& b);

private:
    engine::Rect MakeRect(float minX, float minY, float maxX, float maxY) const;
    void RankRacers();
    void RunFinishTimer();
    void ForceFinishAll();

    bool finishStarted_ = false; // the timer runs once per level
    std::vector<std::map<float, engine::Ref<CharAvatar>>::node_type> spareLeaders_;
    std::vector<CharAvatar*> rankedRacers_; // this frame's ranking, the front first
};
