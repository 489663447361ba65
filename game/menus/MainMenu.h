#pragma once

#include "engine/core/Vector2.h"
#include "game/menus/AbstractMenu.h"
#include "game/menus/TouchLocalController.h"
#include "game/racers/CharMesh.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace engine {
class GameObject;
class Transform;
} // namespace engine

class SlideMainMenu;
class CharacterMenu;
class MiscMenu;
class BaseDownMenu;
class ShopLeftMenu;
class ShopRightMenu;

// The main menu: a carousel of screens turned by one finger (drag and snap, flick, forced moves with an
// overshoot at the ends), the bottom bar, the character scene with the menu character that slides beside
// the shop screens, the shop icon tables and the quit, leaderboard, settings and share buttons.
class MainMenu : public AbstractMenu {
    ENGINE_CLASS(MainMenu, AbstractMenu)

public:
    enum class PriceType : int32_t {
        PRICE_SOUL = 0,
        PRICE_GEMS,
        PRICE_EQUIPED,
        PRICE_VIDEO,
        PRICE_LEVEL,
        PRICE_FREE,
        PRICE_CHARACTER
    };
    enum class HintType : int32_t { HINT_EQUIPED = 0, HINT_NEW, HINT_SPECIAL };
    enum class Unavailability : int32_t {
        LOCKED = 0,
        AVAILABLE,
        UNAVAILABLE,
        UNAVAILABLE_CHARACTER,
        UNAVAILABLE_SKIN,
        UNAVAILABLE_HAIR,
        UNAVAILABLE_HEAD,
        UNAVAILABLE_BODY,
        UNAVAILABLE_LEGS
    };
    // Sprites are named drawn sprites of the interface.
    struct PriceRef {
        PriceType hintType = PriceType::PRICE_SOUL;
        std::string sprite;
        static void Reflect(engine::ClassBuilder<PriceRef>& b);
    };
    struct HintRef {
        HintType hintType = HintType::HINT_EQUIPED;
        std::string sprite;
        static void Reflect(engine::ClassBuilder<HintRef>& b);
    };
    struct LockRef {
        Unavailability unavailabilityType = Unavailability::LOCKED;
        std::string sprite;
        static void Reflect(engine::ClassBuilder<LockRef>& b);
    };

    engine::Ref<CharacterMenu> characterMenu;
    engine::Ref<ShopLeftMenu> shopLeftMenu;
    engine::Ref<BaseDownMenu> baseMenu;
    engine::Ref<ShopRightMenu> shopRightMenu;
    engine::Ref<MiscMenu> miscMenu;
    engine::Ref<engine::GameObject> characterScene;
    engine::Ref<CharMesh> charMesh; // the menu character; the shop screens dress it
    engine::Ref<engine::Transform> charMeshHolder;
    std::vector<engine::Ref<SlideMainMenu>> menus;
    engine::Ref<TouchLocalController> touchController;
    std::vector<HintRef> hintRefs;
    std::vector<PriceRef> priceRefs;
    std::vector<LockRef> lockRefs;
    std::map<HintType, std::string> shopHints;
    std::map<PriceType, std::string> priceHints;
    std::map<Unavailability, std::string> lockHints;

    float screenSize = 0.0f;
    int32_t maxAbsMenuIndex = 2;
    float characterSideCenter = 1.0f;
    float maxSlideSpeed = 10.0f;
    engine::Vector2 startTouch, cachedTouch;
    bool isSliding = false;
    float slideTreshold = 50.0f;
    float lerping = 0.1f;
    float forceLerp = 0.0f;
    float speedToSwipe = 10.0f;
    float forceXScreenTreshold = 0.6f;
    float slideOnlyTreshold = 0.3f;
    float forceX = 0.0f;
    float forceDirect = 0.0f;
    float xStartShift = 0.0f;
    bool isSpeedMove = false;
    float additionalShift = 0.0f;
    float slideTime = 0.0f;
    float speedX = 0.0f, speedY = 0.0f;
    float characterOnTouchPos = 0.0f;
    float charLerp = 0.0f;
    float lastQuickSlideTime = 0.0f;
    float bottomStrip = 0.075f; // share of the screen's height at the bottom that never drags

    bool isForceSwipe() const { return isForceSwipe_; }
    int32_t screenID() const { return screenID_; }
    int32_t prevScreenID() const { return prevScreenID_; }
    float totalSlideDst() const { return totalSlideDst_; }

    void OnAwake() override;
    void Start() override;
    void Update() override;
    void LateUpdate() override;
    void Show() override;

    void MoveToScreen();
    void MoveToScreen(int32_t direct);
    void MoveToScreen(float direct);
    void SellectScreen(int32_t nextScreenID);
    void AddSlideMenu(SlideMainMenu* sm);
    void SetMenuPos(SlideMainMenu* sm);
    static constexpr const char* kCharacterLayer = "UICharacter";

    // Replaces the menu character by a bare one of that character on the pedestal; the caller dresses it.
    void SetCharMesh(int skinID);
    // Stands a fresh preview of character skinID on a pedestal: under holder at the character's pedestal
    // shift, resting ("Idle" when its animation has it), drawn off screen too.
    static void StandOnPedestal(CharMesh* mesh, engine::Transform* holder, int skinID);
    // Dresses the menu character in the player's worn parts.
    void DressCharMesh();
    // Empty for a kind missing from the tables (logged).
    std::string GetPriceSprite(PriceType priceType) const;
    std::string GetHintSprite(HintType hintType) const;
    std::string GetLockSprite(Unavailability unavalablility) const;
    void QuitGame();
    void OkQuitGame();
    void ShowLeaderBord();
    void GPSCallBack(bool isOk);
    void PSCallBackEditor() { GPSCallBack(true); }
    void ShowSettings();
    void ShowShare();
    void StartTouchCallback(TouchLocalController::TouchData& data, engine::Vector2 position);
    void HoldTouchCallback(TouchLocalController::TouchData& data, engine::Vector2 position);
    void EndTouchCallback(TouchLocalController::TouchData& data, engine::Vector2 position);
    bool FastSlideCalculate(float limMul);

    float x() const;
    float characterX() const;

    static void Reflect(engine::ClassBuilder<engine::Component>& b);

private:
    void SetX(float x);
    void SetCharacterX(float x);
    void SwitchScreens(int32_t from, int32_t to);
    engine::Vector2 TouchOnPlane(engine::Vector2 position) const;
    bool IgnoredForPopUp() const;
    void MoveToScreenNoArgs() { MoveToScreen(); }
    void MoveCharacter();
    void MoveCharMeshOnLayer();

    bool isForceSwipe_ = false;
    int32_t screenID_ = 0;
    int32_t prevScreenID_ = 0;
    float totalSlideDst_ = 0.0f;
    int popUpsLastFrame_ = 0;
};

ENGINE_ENUM_NAMES(MainMenu::PriceType, {MainMenu::PriceType::PRICE_SOUL, "PRICE_SOUL"},
                  {MainMenu::PriceType::PRICE_GEMS, "PRICE_GEMS"},
                  {MainMenu::PriceType::PRICE_EQUIPED, "PRICE_EQUIPED"},
                  {MainMenu::PriceType::PRICE_VIDEO, "PRICE_VIDEO"}, {MainMenu::PriceType::PRICE_LEVEL, "PRICE_LEVEL"},
                  {MainMenu::PriceType::PRICE_FREE, "PRICE_FREE"},
                  {MainMenu::PriceType::PRICE_CHARACTER, "PRICE_CHARACTER"});
ENGINE_ENUM_NAMES(MainMenu::HintType, {MainMenu::HintType::HINT_EQUIPED, "HINT_EQUIPED"},
                  {MainMenu::HintType::HINT_NEW, "HINT_NEW"}, {MainMenu::HintType::HINT_SPECIAL, "HINT_SPECIAL"});
ENGINE_ENUM_NAMES(MainMenu::Unavailability, {MainMenu::Unavailability::LOCKED, "LOCKED"},
                  {MainMenu::Unavailability::AVAILABLE, "AVAILABLE"},
                  {MainMenu::Unavailability::UNAVAILABLE, "UNAVAILABLE"},
                  {MainMenu::Unavailability::UNAVAILABLE_CHARACTER, "UNAVAILABLE_CHARACTER"},
                  {MainMenu::Unavailability::UNAVAILABLE_SKIN, "UNAVAILABLE_SKIN"},
                  {MainMenu::Unavailability::UNAVAILABLE_HAIR, "UNAVAILABLE_HAIR"},
                  {MainMenu::Unavailability::UNAVAILABLE_HEAD, "UNAVAILABLE_HEAD"},
                  {MainMenu::Unavailability::UNAVAILABLE_BODY, "UNAVAILABLE_BODY"},
                  {MainMenu::Unavailability::UNAVAILABLE_LEGS, "UNAVAILABLE_LEGS"});
