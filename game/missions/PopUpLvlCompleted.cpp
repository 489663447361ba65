/*
 * Fills and runs the pop-up for one gained level, then hands control back to the level pop-up.
 * Awake makes sure the widgets and the animator reference are in place, because SetRewardLevel
 * writes into them and then plays the show animation. CollectPress ends the display through the
 * hide animation, or at once when there is none, and both ways meet in TryToShowOtherLevel.
 */
#include "game/missions/PopUpLvlCompleted.h"

#include "engine/anim/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/core/Instantiate.h"
#include "engine/core/Numbers.h"
#include "engine/core/Reflect.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiKit.h"
#include "game/foundation/PopUpController.h"
#include "game/missions/ChallengeLook.h"
#include "game/missions/MTaskController.h"
#include "game/missions/PopUpLevelSetting.h"
#include "game/missions/RewardPanel.h"

using namespace engine::uikit;
using namespace ChallengeLook;

ENGINE_REGISTER(PopUpLvlCompleted);

void PopUpLvlCompleted::Reflect(engine::ClassBuilder<engine::Component>& b) {
    b.Field("rewardHolder", &PopUpLvlCompleted::rewardHolder)
        .Field("step", &PopUpLvlCompleted::step)
        .Field("myAnimator", &PopUpLvlCompleted::myAnimator)
        .Field("levelText", &PopUpLvlCompleted::levelText);
    // Reachable by name: the hide clip ends with TryToShowOtherLevel, so changing that string
    // would leave the pop-up open after Collect.
    b.Method("CollectPress", &PopUpLvlCompleted::CollectPress)
        .Method("TryToShowOtherLevel", &PopUpLvlCompleted::TryToShowOtherLevel);
}

void PopUpLvlCompleted::BuildLook() {
    auto* root = GetComponent<engine::RectTransform>();
    if (!root) root = gameObject()->AddComponent<engine::RectTransform>();
    if (!GetComponent<engine::CanvasGroup>()) gameObject()->AddComponent<engine::CanvasGroup>();
    engine::RectTransform* panel = Centered("Panel", root, {660, 500});
    SoftShadow(Img(panel, "Panel", kPaper, engine::Image::Type::Sliced, false), 10.0f, 28.0f, 0.45f);
    Img(Node("Rays", panel, {0.5f, 1}, {0.5f, 1}, {0.5f, 0.5f}, {420, 420}, {0, -40}), "Glow",
        engine::Color(1.0f, 0.8f, 0.25f, 0.35f), engine::Image::Type::Simple, false);
    engine::RectTransform* ribbon = Node("Ribbon", panel, {0.5f, 1}, {0.5f, 1}, {0.5f, 0.5f}, {420, 72}, {0, 0});
    SoftShadow(Img(ribbon, "RoundedLarge", kPurple, engine::Image::Type::Sliced, false), 4.0f, 12.0f, 0.35f);
    engine::Text* title = Label(Fill("Title", ribbon, 8.0f), Tr("LEVEL_UP"), 34, engine::Color::white);
    TextShadow(title);

    engine::RectTransform* badge = Node("Level", panel, {0.5f, 1}, {0.5f, 1}, {0.5f, 0.5f}, {128, 128}, {0, -112});
    SoftShadow(Img(badge, "Circle", kGold, engine::Image::Type::Simple, false), 4.0f, 12.0f, 0.35f);
    Img(Fill("Ring", badge), "Ring", engine::Color(1, 1, 1, 0.9f), engine::Image::Type::Simple, false);
    levelText = Label(Fill("Text", badge, 12.0f), "", 32, kInk);
    levelText->resizeTextForBestFit = true;
    levelText->resizeTextMaxSize = 32;

    // Serves as a centre point only: SetRewardLevel places the tiles around it by TileX, so its 10
    // by 10 size does not set the width of the row.
    rewardHolder = Node("Rewards", panel, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {10, 10}, {0, -40});
    engine::Ref<PopUpLvlCompleted> self(this);
    ButtonLook look;
    look.iconSize = 0.0f;
    BigButton(
        panel, "CollectButton", {300, 82}, {0, -196}, kGreen, nullptr, Tr("COLLECT"), 32,
        [self] {
            if (PopUpLvlCompleted* p = self.get()) p->CollectPress();
        },
        look);
    myAnimator = AddAnimator(gameObject(), "PopUpLvlCompleted");
}

void PopUpLvlCompleted::Awake() {
    // levelText stands for the whole look: when it is already set, nothing is built and the
    // animator is looked up on this object instead.
    if (!levelText) BuildLook();
    if (!myAnimator) myAnimator = GetComponent<engine::Animator>();
}

void PopUpLvlCompleted::SetRewardLevel(int rewardLevel) {
    if (engine::Animator* a = myAnimator.get()) a->Update(0.0f);
    if (engine::Text* t = levelText.get()) t->SetText(Tr("LVL_SHORT") + " " + engine::FormatInt(rewardLevel));
    // Without a task controller the pop-up still shows its level, just with no tiles.
    MTaskController* c = MTaskController::IsExist() ? MTaskController::Instance() : nullptr;
    if (c && rewardHolder) {
        MTaskController::Rewards rewards = c->GetRewards(rewardLevel);
        // n counts the rewards before the prefab check, so a reward without a prefab leaves its
        // slot empty and the others keep their places. With the default step of 100, three rewards
        // sit at -100, 0 and 100, two at -50 and 50.
        const int n = static_cast<int>(rewards->size());
        for (int i = 0; i < n; ++i) {
            const MReward& r = (*rewards)[static_cast<size_t>(i)];
            RewardPanel* prefab = MReward::GetRewardPrefab(r.type);
            if (!prefab) continue;
            RewardPanel* tile = engine::Instantiate(prefab, rewardHolder.get(), false);
            tile->transform()->SetLocalScale({1, 1, 1});
            if (engine::RectTransform* rt = tile->rtransform.get()) rt->SetAnchoredPosition({TileX(i, n), 0});
            if (engine::Text* t = tile->vtxt.get()) t->SetText(engine::FormatInt(r.v));
            rewardPanel.emplace_back(tile);
        }
    }
    // Triggered last, so the level and the tiles are in place when the animation starts.
    if (engine::Animator* a = myAnimator.get()) a->SetTrigger("Show");
}

void PopUpLvlCompleted::CollectPress() {
    ClickSoundPlay();
    engine::Animator* a = myAnimator.get();
    // With no controller no clip would ever make the closing call, so it is made here directly.
    if (!a || !a->runtimeAnimatorController()) {
        TryToShowOtherLevel();
        return;
    }
    a->SetTrigger("Hide");
}

void PopUpLvlCompleted::TryToShowOtherLevel() {
    // Closes before the level pop-up goes on, as that may bring up the rewards of a further level.
    Close();
    if (PopUpLevelSetting* level = PopUpLevelSetting::Active(); level && level->gameObject()->activeInHierarchy())
        level->ShowRewards();
}
