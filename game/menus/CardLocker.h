#pragma once

#include "engine/core/Component.h"
#include "game/menus/MainMenu.h"

namespace engine {
class Image;
class Text;
} // namespace engine

// The lock over a shop card: a level lock with its level, or the lock of an item another character wears.
class CardLocker : public engine::Component {
    ENGINE_CLASS(CardLocker, engine::Component)

public:
    engine::Ref<engine::Image> lockImage;
    engine::Ref<engine::Text> lockText;

    bool isActive() const;
    void ShowLocker(MainMenu::PriceType lockType, int lockTreshold);
    void ShowUnavalable(MainMenu::Unavailability unavalablility, int unavalabliledata);
    void HideLocker();

    static void Reflect(engine::ClassBuilder<engine::Component>& b);
};
