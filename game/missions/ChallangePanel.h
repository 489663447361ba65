#pragma once

#include "engine/core/Color.h"
#include "engine/core/Component.h"
#include "engine/core/Object.h"

#include <memory>
#include <vector>

class IMChallange;
namespace engine {
class Animator;
class CanvasGroup;
class Image;
class RectTransform;
class Sprite;
class Text;
} // namespace engine

// One row of the level pop-up: a current challenge with its text, star reward, progress and skip area. It
// counts its number to the challenge's value with coin sounds, glides to its height, fades out when its
// challenge is gone, and skips an open challenge by rewarded videos or by gems.
class ChallangePanel : public engine::Component {
    ENGINE_CLASS(ChallangePanel, engine::Component)

public:
    engine::Ref<engine::Image> filledImage;
    engine::Ref<engine::Text> challangeText, starReward, challangeCount;
    std::vector<engine::Ref<engine::RectTransform>> stars;
    std::shared_ptr<engine::Sprite> progressIco, progressBack, completeBack, progrStarsSprite, compStarsSprite;
    engine::Color progressBackColor = engine::Color::white;
    engine::Color completeBackColor = engine::Color(0.9f, 0.98f, 0.92f, 1.0f);
    engine::Ref<engine::Image> backPlate;
    engine::Color starsColor = engine::Color(1.0f, 1.0f, 1.0f, 0.42f); // faded while running
    engine::Color finalTaskFillColor = engine::Color(0.21f, 0.78f, 0.35f, 1.0f);
    engine::Color textColor = engine::Color(0.18f, 0.2f, 0.31f, 1.0f);
    std::vector<engine::Ref<engine::Image>> starsImg;
    std::vector<engine::Ref<engine::GameObject>> skipBtns; // video skip, gem skip, inactive label
    engine::Ref<engine::Text> skipText, skipForGemsText, videoDelayText;

    // ---- state ----
    float anchoredY = 0.0f;
    std::shared_ptr<IMChallange> challange;
    engine::Ref<engine::RectTransform> rtransform;
    engine::Ref<engine::CanvasGroup> canvasGroup;
    engine::Ref<engine::Animator> completeAnim;
    int toValue = 0, currValue = 0;
    float currValueF = 0.0f;
    bool animValueChange = false;
    bool isShowing = true;
    int soulTicker = 0;
    int soundSoulTicks = 5;
    float lerp = 0.06f, mylerp = 0.0f, animRateAt = 0.0f;
    bool runCompleteAnim = false;
    float pitch = 1.0f;
    float delayAnchor = 0.0f;

    void Awake() override;
    void OnEnable() override;
    void Update() override;

    void Set(std::shared_ptr<IMChallange> c);
    void UpdateValueWithAnim();
    void Hide();
    void SkipReward();
    void SkipGems();
    void onSkipVideoCallBack(bool succseeded);
    void onSkipGemsCallBack();
    void SetSkipBtn();
    void UpdateStats();
    void ReCall();
    void _delayedChangeAnchor() { anchoredY = delayAnchor; }

    // The gem price of a skip: the star reward's whole part + 2.
    int GemPrice() const;
    // Which skip object shows now: 0 video, 1 gems, 2 the inactive label.
    int ShownSkip() const;

    void BuildLook();
    static void Reflect(engine::ClassBuilder<engine::Component>& b);

private:
    void StepCount();
    void FillBar(float value);
};
