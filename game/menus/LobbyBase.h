#pragma once

#include "engine/core/Color.h"
#include "engine/core/Dictionary.h"
#include "engine/core/Object.h"
#include "game/menus/AbstractMenu.h"

#include <string>
#include <vector>

namespace engine {
class GameObject;
class Image;
class Text;
} // namespace engine
class LobbyInfoPanel;

// What both lobby screens show and do alike: a card per place of the room, the coming level with its
// difficulty and preview, the current challenges as toasts, and the confirmed way back to the main menu.
class LobbyBase : public AbstractMenu {
    ENGINE_CLASS(LobbyBase, AbstractMenu)

public:
    static constexpr const char* SCENE_POP_UP_NAME = "Warning2";
    static constexpr const char* ROOM_NAME = "offline";
    static constexpr const char* C_ZERO = "C0";
    static constexpr const char* EASY = "EASY";
    static constexpr const char* MEDIUM = "MEDIUM";
    static constexpr const char* HARD = "HARD";
    static constexpr float kChallangeFirst = 0.1f;
    static constexpr float kChallangeStep = 5.5f;

    engine::Ref<LobbyInfoPanel> lobbyInfoPanelPrefab;
    engine::Ref<engine::Text> connectedCounterText;
    engine::Ref<engine::Text> levelName;
    engine::Ref<engine::Image> levelPreview;
    engine::Ref<engine::Image> difficultImage;
    engine::Ref<engine::Text> difficultText;
    std::vector<engine::Color> difficultColors; // easy, medium, hard
    engine::Ref<engine::GameObject> messprefab;

    float panelW = 190.0f;
    float panelH = 190.0f;
    float shiftCards = 175.0f;

    engine::Dictionary<int, engine::Ref<LobbyInfoPanel>> panels; // by photonID, or minus the place index
    std::vector<int> unusedPanels;
    int challangeCount = 0;
    engine::Ref<engine::GameObject> lastMess;
    int counter = 0;
    int showBanerEvery = 1;

    void ToMainMenu();
    void ToMainMenuNoCheck();
    void ShowChallange();
    void RunWithBots();
    // The place count the cards show: the roster or the room's size, whichever is larger.
    int Slots() const;

    void OnDisable() override;

    static void Reflect(engine::ClassBuilder<engine::Component>& b);

    // The own character as a placeholder racer while the roster is empty, so the first card is never blank.
    static void AddTmpMainCharAsBot();

protected:
    // The shared part of Show: lobby time flow, banner, toasts rescheduled, level display emptied.
    void ShowShared();
    // Back key with no pop-up open, this frame or the last (the pop-up's own back key closes it).
    bool BackPressed();
    void UpdateLevel();
    void UpdateCards();

private:
    LobbyInfoPanel* Card(int key);
    int shownLevel_ = -2; // the level id the display shows, -2: none yet
    int popUpsLastFrame_ = 0;
};
