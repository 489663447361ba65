#pragma once

#include "game/foundation/IntEnc.h"
#include "game/menus/SlideMainMenu.h"

#include <cstdint>
#include <map>

namespace engine {
class Animator;
class Image;
class RectTransform;
class Text;
} // namespace engine

class BaseButton;

// The main menu's bottom bar: souls and gems counters rolling toward the wallet, the level with its star
// bar, and one button per carousel screen (the current one raised, shop buttons with badges). It keeps the
// wallet within its caps.
class BaseDownMenu : public SlideMainMenu {
    ENGINE_CLASS(BaseDownMenu, SlideMainMenu)

public:
    static constexpr const char* SHOW_UP = "ShowUp";
    static constexpr const char* HIDE_UP = "HideUp";
    static constexpr int32_t MAX_SOULS = 9999999;
    static constexpr int32_t MAX_GEM = 99999;

    engine::Ref<engine::Animator> myAnimator;
    std::map<int32_t, engine::Ref<BaseButton>> buttons;
    engine::Ref<engine::Text> coinText, gemsText, levelHintText, levelText, levelProgressText;
    engine::Ref<engine::Image> levelProgressBar;
    engine::Ref<engine::RectTransform> topPlate;
    bool isStarted = false;
    IntEnc prevSoul, prevGems;
    int32_t soulTicker = 0, gemsTicker = 0;
    int32_t soundSoulTicks = 8, soundGemsTicks = 8;
    float freezeCoinTime = 0.0f;

    BaseDownMenu() { isWorldSpaceMenu = false; }

    void OnAwake() override;
    void Start() override;
    void OnEnable() override;
    void Update() override;
    void Show() override;
    void Hide() override;

    void ShowButtonBy(int32_t menuID);
    void IdleButtonBy(int32_t menuID);
    void HideBottomButtons();
    void OnLevelPress();
    // Presses on the counters do nothing: the currency offers are not part of the menus.
    void OnSoulPress() {}
    void OnGemsPress() {}
    void FirstShow() {}

    // The star text: stars cut to tenths toward zero, " / ", the cost.
    static std::string StarText(float stars, int cost);

    static void Reflect(engine::ClassBuilder<engine::Component>& b);

private:
    void ClampWallet();
    void Roll(IntEnc& shown, int target, float factor, int32_t& ticker, int32_t ticks, bool gems);
};
