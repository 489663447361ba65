#pragma once

#include "engine/core/Component.h"
#include "engine/core/Vector2.h"
#include "game/menus/MainMenu.h"

#include <cstdint>
#include <functional>

namespace engine {
class Image;
class Text;
} // namespace engine

class CardLocker;
class ShopInfo;
class SkinInfo;
class SkinPartInfo;

// One tile of a shop grid: a character, a skin or a part with its icon, name and price, the "equipped"
// strip, a lock, the "!" badge and the selection glow. It works its view out from the catalogue and the
// profile whenever its panel refreshes it.
class ShopCard : public engine::Component {
    ENGINE_CLASS(ShopCard, engine::Component)

public:
    enum class CardType : int32_t { TYPE_NONE = 0, TYPE_CHARACTER, TYPE_SKIN, TYPE_PART };
    using OnPressCallback = std::function<void(engine::Vector2 index)>;

    engine::Vector2 size{100, 150};
    engine::Vector2 index;
    int skinID = 0;
    CardType cardType = CardType::TYPE_NONE;
    OnPressCallback onPressCallback;
    int fixedPrice = 0;
    bool isSellected = false;
    engine::Ref<CardLocker> cardLocker;
    engine::Ref<engine::Text> _text, _price, _price2, hintText;
    engine::Ref<engine::Image> _priceHint2, _image, _priceHint, sellectGlow, downPlane;
    int charMeshID = -1;
    bool hintEnable = false;
    SkinPartInfo* skinPart = nullptr; // catalogue records live as long as the catalogue
    SkinInfo* skin = nullptr;

    bool isOpened() const { return isOpened_; }
    bool isEquiped() const { return isEquiped_; }
    MainMenu::Unavailability unavailable() const { return unavailable_; }
    int unavailableData() const { return unavailableData_; }

    void Awake() override;

    void SetButtonView(bool forceToUpd);
    void SetCharacterView();
    void SetSkinView();
    void SetSkinPartView();
    void SetOfferView() {}
    void SetPaidStatus(const ShopInfo& info, bool isOpened, bool isEquiped, bool canUnlock,
                       MainMenu::Unavailability unavailable, int unavailableData);
    void FitPaidIco();
    void HintUpdate();
    void OnPress();
    void Sellect(bool forceUpdate);
    void Sellect() { Sellect(false); }
    void DeSellect(bool forceUpdate);
    void DeSellect() { DeSellect(isSellected); }

    static void Reflect(engine::ClassBuilder<engine::Component>& b);

private:
    bool isOpened_ = false;
    bool isEquiped_ = false;
    MainMenu::Unavailability unavailable_ = MainMenu::Unavailability::AVAILABLE;
    int unavailableData_ = -1;
};

ENGINE_ENUM_NAMES(ShopCard::CardType, {ShopCard::CardType::TYPE_NONE, "TYPE_NONE"},
                  {ShopCard::CardType::TYPE_CHARACTER, "TYPE_CHARACTER"}, {ShopCard::CardType::TYPE_SKIN, "TYPE_SKIN"},
                  {ShopCard::CardType::TYPE_PART, "TYPE_PART"});
