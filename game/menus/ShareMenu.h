#pragma once

#include "engine/core/Vector2.h"
#include "game/menus/AbstractMenu.h"

#include <string>
#include <vector>

class CharMesh;
namespace engine {
class Button;
class Camera;
class GameObject;
class RectTransform;
class Renderer;
class Text;
class Transform;
} // namespace engine

// The share screen: the player's dressed character on a pedestal with name, trophies and level over a
// tinted backdrop. A drag turns the character, a tap on it switches its pose, the settings pop-up picks
// what shows and the backdrop's hue, and a share sends the share camera's picture to the share sheet;
// the first share pays 2 gems once.
class ShareMenu : public AbstractMenu {
    ENGINE_CLASS(ShareMenu, AbstractMenu)

public:
    static constexpr const char* kRewardKey = "share_for_gems";
    static constexpr const char* kSettingPopUp = "ShareSetting";
    static constexpr int kRewardGems = 2;

    // Display options for the run; not saved.
    struct ShareOption {
        bool nickNameOn = true;
        bool trophyOn = true;
        float hue = 0.0f;
    };

    engine::Ref<engine::RectTransform> nickNamHolder, trophyHolder;
    engine::Ref<engine::Text> nickNameCounter, trophyCounter, level;
    engine::Ref<engine::Camera> shareCamera; // its object is the stage: backdrop, pedestal, character
    std::vector<std::string> triggerslist;
    int trigerAnimId = 0;
    engine::Ref<engine::GameObject> animSwitcher; // optional hint, hidden at the first pose switch
    engine::Ref<CharMesh> charMesh;
    engine::Ref<engine::Transform> charMeshHolder;
    std::vector<engine::Ref<engine::Renderer>> backGroundRenderers;
    engine::Ref<engine::Button> share, shareFroGems;
    ShareOption shareOption;
    float direct = 0.0f;
    float rotatePower = 0.0f;
    bool wasTapped = false;
    engine::Vector2 from, start;
    float rotateFactor = 10.0f;

    void OnAwake() override;
    void Show() override;
    void Update() override;
    void OnDisable() override;

    void Share();
    void ShowOption();
    void ToMainMenu();
    void Turn(float newDirect) { direct = newDirect; }
    void SetNameVisibility();
    void SetTrophyVisibility();
    void setHUE();
    void SetCharMesh(int skinID);
    void ToDefault();
    void switchCharacterAnim();
    void SwitchNextCharacterAnim();
    void showShareBtn();
    void delayShareEnd();
    void ShowShareSettingPopUp() {}

    // The text handed to the sheet: the translated "SHARE_TEXT" and the link setting "share_link" when it
    // is a plain http(s) address (anything else is left out and logged).
    static std::string ShareText();

    static void Reflect(engine::ClassBuilder<engine::Component>& b);

    // How far the character has turned about the vertical axis, in degrees; drawn as a 2D turn.
    float turned() const { return turned_; }

private:
    void ShareNoArgs() { Share(); }
    void ApplyTurn();
    float turned_ = 0.0f;
};
