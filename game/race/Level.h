#pragma once

#include "engine/core/Component.h"
#include "engine/core/Rect.h"

#include <vector>

class CharAvatar;

// The current track: its view rectangles, running places, finish places and finish timer.
class Level : public engine::Component {
    ENGINE_CLASS(Level, engine::Component)

public:
    static constexpr float kFinishTime = 15.0f;

    engine::Rect playerViewRect;     // the racers driven on this client, widened by the road's margin
    engine::Rect allPlayersViewRect; // every racer of the roster
    std::vector<int> placeFinalFix;  // the finish order as photonIDs (kept by the master)
    bool finishTimerRunning = false;
    float finishTimer = 0.0f; // seconds left once running
    int finishedCount = 0;    // finish places handed out on this client

    bool isStarted = false; // the race's booking flag: set at the start, cleared when the result is booked
    int maxGems = 4;        // gem positions a race chooses its live gem from

    void Awake() override;
    // The road and the coins let go before the game controller destroys the level.
    void Clear();
    // Starts the 15-second finish countdown once; what its end does comes with the race flow.
    void ActivateFinishTimer();

    // ---- filled by the level ----
    // The next free finish place of this client: 1 for the first racer seen finishing, then 2, ...
    int GetAvailableFinishPlace();
    // Puts the racer on the finish rail of its place.
    void SetIntoFinishPlace(CharAvatar* avatar);

    static void Reflect(engine::ClassBuilder<engine::Component>& b);
};
