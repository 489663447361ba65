#pragma once

#include "game/race/Coin.h"

#include <string>

// A gem: pays gems, once. Only one gem per race is live: the "GA"-th gem to become active on a client
// (the room's choice) shows, the others hide; a taken gem is marked in the room as "G" + int(x × 10), so
// every client hides its copy when it becomes active.
class Gems : public Coin {
    ENGINE_CLASS(Gems, Coin)

public:
    static constexpr const char* kLiveGemProperty = "GA";
    static constexpr const char* kTakenPrefix = "G";

    // A picked gem never comes back.
    void ShowUpPickedCoin() override {}
    void TriggerCollect(CharAvatar* charAvatar) override;
    // Marks the gem at its present x taken in the room; nothing outside a room.
    void hideGemsThrowNetwork();

    // The room key of a gem at x: "G" + the decimal text of int(x × 10).
    static std::string TakenKey(float x);

    static void Reflect(engine::ClassBuilder<engine::Component>& b);

protected:
    void Activated() override;
};
