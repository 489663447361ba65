#pragma once

#include "engine/core/Object.h"
#include "engine/core/Vector2.h"
#include "game/foundation/PopUp.h"

#include <map>
#include <memory>
#include <vector>

class ChallangePanel;
class IMChallange;
class RewardPanel;
namespace engine {
class Camera;
class Image;
class ParticleSystem;
class RectTransform;
class Text;
class Transform;
} // namespace engine

// The level pop-up ("LevelSetting", kept between shows): level, next level, star bar and one row per
// current challenge. It keeps a snapshot of what it last showed and replays the difference: rows count in
// turn, the star bar fills (one level-reward pop-up per level gained), completed rows fade, new rows come.
class PopUpLevelSetting : public PopUp {
    ENGINE_CLASS(PopUpLevelSetting, PopUp)

public:
    static constexpr const char* kName = "LevelSetting";
    using ChallangeRef = std::shared_ptr<IMChallange>;

    engine::Ref<ChallangePanel> challangePrefab;
    engine::Ref<RewardPanel> rewardPrefab; // not read
    engine::Ref<engine::RectTransform> panelHolder;
    float marginH = 150.0f;
    float shiftH = 170.0f;
    engine::Vector2 size = {768.0f, 768.0f};
    engine::Ref<engine::Text> levelText, levelNextText, levelProgressText;
    engine::Ref<engine::Image> levelProgressBar;
    engine::Ref<engine::RectTransform> sparc;
    engine::Ref<engine::ParticleSystem> ps;
    engine::Ref<engine::RectTransform> progressBarHolder;

    std::map<const IMChallange*, engine::Ref<ChallangePanel>> panels;
    std::map<const IMChallange*, int> cachedValue;
    std::vector<ChallangeRef> activeChallanges; // keeps a replaced challenge alive while its row shows
    bool updateLevel = false;
    float cachedStarsF = 0.0f;
    int cachedStars = 0;
    int cachedlevel = 0;
    int cachedTotal = 0;
    int lastRewardedLevel = 0;
    bool isInit = false;
    float lerp = 0.03f;
    float mylerp = 0.0f;

    int Cachedlevel() const { return cachedlevel; }

    // The shown level pop-up, none when it is not open or not made yet.
    static PopUpLevelSetting* Active();
    // Opens the pop-up, lets it re-read the challenges without animation and closes it again, so a later
    // replay animates from this state (the challenge controller's menu-state step).
    static void Snapshot();

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;
    bool Open() override;

    void Init();
    void loadLevelStats();
    // Docks the pop-up into a menu: parent holder, its size, centred; the menu's interface camera draws it.
    void FixPos(engine::Transform* holder, engine::Camera* guiCamera = nullptr);
    void UpdateNoAnim();
    void UpdateWithAnim();
    bool IsHaveUpdates() const;
    void UpdateLevelAnim();
    void ShowRewards();
    void HideCompletedChallanges();
    void RemovePanel(ChallangePanel* panel);
    void remove(const IMChallange* challange);
    void UpdateCachedChallange();
    void UpdateRebuild();
    void UpdateLevelInfo();
    void PsStop();
    bool IsNewLevelRiched() const;
    // The row's height for position i.
    float RowY(int i) const { return shiftH - static_cast<float>(i) * marginH; }

    void BuildLook();
    static void Reflect(engine::ClassBuilder<engine::Component>& b);

private:
    // The next row that would count, and the value it would count to; none when no row changed.
    const ChallangeRef* NextChange(int& toValue) const;
    void StepStarBar();
    static int TargetStars();
    engine::Ref<engine::Camera> guiCamera_;
};
