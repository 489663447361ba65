#pragma once

#include "engine/core/GameObject.h"
#include "game/racers/CharAvatar.h"

// The objects the road's triggers take for a racer: tagged "Player", or the racer's own object (the
// racer template carries the component that says so).
struct PlayerTag {
    static constexpr const char* kTag = "Player";

    static bool Is(const engine::GameObject* go) {
        return go && (go->CompareTag(kTag) || go->GetComponent<CharAvatar>() != nullptr);
    }
    // An object matches a trigger's tag; "Player" also matches a racer's object.
    static bool Matches(const engine::GameObject* go, const std::string& tag) {
        if (!go) return false;
        return go->CompareTag(tag) || (tag == kTag && Is(go));
    }
};
