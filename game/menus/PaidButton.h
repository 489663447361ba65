#pragma once

#include "engine/core/Color.h"
#include "engine/core/Component.h"
#include "game/menus/MainMenu.h"
#include "game/menus/PaidStatusBar.h"
#include "game/profile/ShopInfo.h"

#include <cstdint>
#include <string>
#include <vector>

namespace engine {
class Button;
class GameObject;
class Image;
class Text;
} // namespace engine

// The buy button of a shop screen: the price with its currency icon (the full price struck out over a
// discount), "EQUIP" for an owned item, "SWITCH" for another character's; hidden for a worn item. A warning
// strip tells why an item is locked, a name label floats over the menu character's head, and status icons
// tell which components of a bundle are owned.
class PaidButton : public engine::Component {
    ENGINE_CLASS(PaidButton, engine::Component)

public:
    enum class StatusType : int32_t { STATUS_NONE = 0, STATUS_CHARACTER, STATUS_SKIN };

    engine::Ref<engine::Text> paidBtnText, paidName, paidBtnText2, warningText, salePrice;
    engine::Ref<engine::Image> paidType, paidType2, warningImage, saleStrikeout;
    engine::Ref<engine::Button> paidBtn;
    engine::Color soulColor = engine::Color::white, normalColor = engine::Color::white, lockColor = engine::Color::gray;
    engine::Ref<engine::GameObject> warningPanel;
    std::string awailable = "Button", locked = "Button";
    engine::Color awailableColor = engine::Color::white, lockedColor = engine::Color::gray;
    std::vector<engine::Ref<PaidStatusBar>> statuses; // character, head, body, legs
    float defaultPos = 0.0f;
    float paidNameShift = 1.0f;
    bool icoSetted = true;
    float lerpPaidName = 1.0f;

    MainMenu::Unavailability unavailable() const { return unavailable_; }
    int unavailableData() const { return unavailableData_; }
    const ShopInfo& shopInfo() const { return shopInfo_; }

    void Awake() override;
    void Update() override;

    void Set(bool isEquiped, StatusType statusType, const ShopInfo* inshopInfo, MainMenu::Unavailability unavailable,
             int unavailableData);
    void Hide();
    void FitPaidIco(float textCenter);
    void FixPaidName(float lerp);

    static void Reflect(engine::ClassBuilder<engine::Component>& b);

private:
    void ShowButtonFace(bool available);
    void ShowStatuses(bool character, bool rest);
    void SetLabelColor(engine::Color c);
    engine::GameObject* StrikeGroup() const;

    ShopInfo shopInfo_;
    MainMenu::Unavailability unavailable_ = MainMenu::Unavailability::AVAILABLE;
    int unavailableData_ = -1;
};

ENGINE_ENUM_NAMES(PaidButton::StatusType, {PaidButton::StatusType::STATUS_NONE, "STATUS_NONE"},
                  {PaidButton::StatusType::STATUS_CHARACTER, "STATUS_CHARACTER"},
                  {PaidButton::StatusType::STATUS_SKIN, "STATUS_SKIN"});
