#pragma once

#include "game/foundation/IntEnc.h"
#include "game/menus/AbstractMenu.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

class Ability;
class AbilityHalo;
class AnimCount;
class CharAvatar;
class FinishPanel;
class KillingStatusPanel;
class StartCountdown;
class StatFinPanel;
namespace engine {
class Animator;
class Button;
class Image;
class RectTransform;
class Sprite;
class Text;
} // namespace engine

// The race screen: the ability button with its icon roll and halo, the local racer's place, souls, gems
// and jumps, the two countdowns, the finish panel with its count-ups, the way to the end screen and the
// leave question. The race, the racers and the hint bubbles reach it through RaceScreen's hooks.
class GameMenu : public AbstractMenu {
    ENGINE_CLASS(GameMenu, AbstractMenu)

public:
    engine::Ref<::StartCountdown> startCountdown;
    engine::Ref<::StartCountdown> endLevelCountdown;
    engine::Ref<engine::Image> avatarImg; // the button is the Button of the same object
    engine::Ref<engine::Text> placeText, soulsText, gemsText;
    std::vector<std::shared_ptr<engine::Sprite>> jumps;
    engine::Ref<engine::Image> jumpIcon;
    engine::Ref<engine::RectTransform> downPanel, upPanel;
    engine::Ref<FinishPanel> finishPanel;
    std::vector<engine::Ref<AnimCount>> animCountPanels; // 0 souls, 1 gems, 2 trophies
    engine::Ref<AbilityHalo> abilityParticle;
    engine::Ref<KillingStatusPanel> killingStatusPanel;
    engine::Ref<StatFinPanel> statFinPanel; // template of one finish-table row

    engine::Ref<engine::Button> avImgBtn;
    engine::Vector2 cs;
    engine::Ref<engine::Animator> myAnimator;

    IntEnc prevSoul, prevGems;
    float rollTime = 0.0f;
    float rollDuration = 2.5f;
    float rollStep = 0.15f;
    int prevID = -1, prevprevID = -1;
    float maxSize = 4.85f;
    float particleTime = 0.0f;
    float unusedAbilityTime = 0.0f;
    float hintTreshlod = 8.0f;

    // The roll's random index in [0, n); empty: the engine's generator.
    std::function<int(int n)> randomIndex;

    void RollAbility();
    void SetAbilityAvatar(Ability* ability);
    void UseAbility();
    void StartCountdown(float delay);
    void StopCountdown();
    void StartLevelEndCountdown(float delay);
    void StopLevelEndCountdown();
    void ShowFinishMenu();
    void HideFinishMenu();
    void ToFinishMenu();
    void OnMenu();
    void ok();
    void OnPause() {}
    void OnPlay() {}
    void OnSound() {}
    void OnRestart() {}

    // ---- timed calls by name
    void Roll();
    void rollDelay();
    void showFinishMenu();
    void showDebugNetworkFinishPlace();

    // The place text: the finish place once finished, else the live place, with that number's suffix.
    static std::string PlaceText(int place, int finishPlace);
    // The roll's next index: not among the last two, else (under three abilities) not the last, else any.
    static int NextRollIndex(int n, int random, int prevID, int prevprevID);
    // One frame of a counter rolling toward its target, at least one unit a frame.
    static int CountToward(int shown, int target);
    // A finish-table row from the template under a racer's name panel; none without a template.
    engine::GameObject* MakeFinishRow(engine::GameObject* parent, int souls, int gems, int death, int kills,
                                      float timeMilis, bool isLocal, int place);

    void OnAwake() override;
    void Show() override;
    void Update() override;
    void LateUpdate() override;
    void OnDestroy() override;

    static void Reflect(engine::ClassBuilder<engine::Component>& b);

private:
    void UpdateHalo(CharAvatar* me, float dt);
    static int OpenPopUps();

    // The back key asks to leave only when no pop-up is open, nor was last frame (the key that closes the
    // question must not open it again), and asks late in the frame, after the pop-ups have had the key.
    bool backPressed_ = false;
    int popUpsLastFrame_ = 0;
};
