#pragma once

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Transform.h"
#include "engine/core/Vector2.h"
#include "engine/core/Vector3.h"

#include <map>
#include <vector>

class CharAvatar;
class RailFinish;

// The finish of a level: one rail per finish place. A finished racer is put on the rail of its place and
// carried to its end, where the client that drives it announces its result to everybody.
class Finish : public engine::Component {
    ENGINE_CLASS(Finish, engine::Component)

public:
    // One racer on its finish rail.
    struct CharRailData {
        engine::Ref<CharAvatar> charAvatar;
        int place = 1; // index of the rail in placeRail
        engine::Vector2 beginPoint;
        engine::Vector2 endPoint;
        bool isJumpAllowed = true; // the racer may still be above the rail
        float currentSpeed = 0.0f;
        float speedlerp = 0.2f; // share of the gap to the racer's speed closed per frame
        bool isRailEnded = false;
    };

    // placeRail[i] is the rail of finish place i + 1.
    std::vector<engine::Ref<RailFinish>> placeRail;
    // The race camera does not pass this point.
    engine::Ref<engine::Transform> cameraClampPos;
    std::map<int, CharRailData> CharRails; // by photonID
    bool fistSetCheck = false;

    engine::Vector3 GetStartPos() const;
    // Puts the racer on rail `place` (once per racer; every call raises END_TIME) and returns the point
    // (racer x, rail height, racer z).
    engine::Vector3 PlayRail(CharAvatar* charAvatar, int place);

    void Update() override;
    // After every other frame step: the racers move along their rails.
    void LateUpdate() override;

    static void Reflect(engine::ClassBuilder<engine::Component>& b);

private:
    void MoveAlongRail(CharRailData& data);
};
