#pragma once

#include <memory>
#include <string>

namespace engine {
class Sprite;
}

// The ability button's and the kill feed's pictures, drawn from shapes: one per ability name, none for a
// name without one.
class AbilityIcons {
public:
    static std::shared_ptr<engine::Sprite> For(const std::string& abilityName);
};
