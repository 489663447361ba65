/*
 * Shows one mission as a card with its text, reward, progress and a way to skip it. Awake builds
 * the widgets if none are wired, and Set binds a mission and shows its value without animation.
 * UpdateValueWithAnim then starts a run from the shown count to the mission's current value, which
 * Update advances a step per frame through StepCount. After Hide, Update fades the card out and
 * destroys it. Both kinds of skip change the mission and then ask the open PopUpLevelSetting to
 * animate the new state.
 */
#include "game/missions/ChallangePanel.h"

#include "engine/anim/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/core/Mathf.h"
#include "engine/core/Numbers.h"
#include "engine/core/Reflect.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiKit.h"
#include "engine/web/NetworkReachability.h"
#include "game/ads/AdvertisementsController.h"
#include "game/ads/PopUpMoreGems.h"
#include "game/foundation/PopUpController.h"
#include "game/foundation/SoundController.h"
#include "game/missions/ChallengeLook.h"
#include "game/missions/IMChallange.h"
#include "game/missions/MTaskController.h"
#include "game/missions/PopUpLevelSetting.h"
#include "game/profile/PlayerInfo.h"

#include <algorithm>
#include <cmath>

using namespace engine::uikit;
using namespace ChallengeLook;

ENGINE_REGISTER(ChallangePanel);

void ChallangePanel::Reflect(engine::ClassBuilder<engine::Component>& b) {
    b.Field("filledImage", &ChallangePanel::filledImage)
        .Field("challangeText", &ChallangePanel::challangeText)
        .Field("starReward", &ChallangePanel::starReward)
        .Field("challangeCount", &ChallangePanel::challangeCount)
        .Field("stars", &ChallangePanel::stars)
        .Field("progressIco", &ChallangePanel::progressIco)
        .Field("progressBack", &ChallangePanel::progressBack)
        .Field("completeBack", &ChallangePanel::completeBack)
        .Field("progressBackColor", &ChallangePanel::progressBackColor)
        .Field("completeBackColor", &ChallangePanel::completeBackColor)
        .Field("backPlate", &ChallangePanel::backPlate)
        .Field("progrStarsSprite", &ChallangePanel::progrStarsSprite)
        .Field("compStarsSprite", &ChallangePanel::compStarsSprite)
        .Field("starsColor", &ChallangePanel::starsColor)
        .Field("finalTaskFillColor", &ChallangePanel::finalTaskFillColor)
        .Field("textColor", &ChallangePanel::textColor)
        .Field("starsImg", &ChallangePanel::starsImg)
        .Field("skipBtns", &ChallangePanel::skipBtns)
        .Field("skipText", &ChallangePanel::skipText)
        .Field("skipForGemsText", &ChallangePanel::skipForGemsText)
        .Field("videoDelayText", &ChallangePanel::videoDelayText);
    b.Method("SkipReward", &ChallangePanel::SkipReward)
        .Method("SkipGems", &ChallangePanel::SkipGems)
        .Method("_delayedChangeAnchor", &ChallangePanel::_delayedChangeAnchor);
}

// ---- look

void ChallangePanel::BuildLook() {
    auto* root = GetComponent<engine::RectTransform>();
    if (!root) root = gameObject()->AddComponent<engine::RectTransform>();
    // Update treats a missing group as fully faded, so without one a hidden card would vanish at
    // once instead of fading.
    if (!GetComponent<engine::CanvasGroup>()) gameObject()->AddComponent<engine::CanvasGroup>();
    backPlate = Img(Fill("Back", root), "Card", progressBackColor, engine::Image::Type::Sliced, false);
    SoftShadow(backPlate.get(), 5.0f, 14.0f, 0.3f);
    // Both states share one sprite here, so a finished card built this way differs from an
    // unfinished one only in its colours.
    progressBack = backPlate->sprite;
    completeBack = backPlate->sprite;

    // The star badge: the group for the reward and its number.
    engine::RectTransform* badge = Node("Badge", root, {0, 0.5f}, {0, 0.5f}, {0.5f, 0.5f}, {92, 92}, {62, 0});
    Img(badge, "Circle", Hex("#FFF1C9"), engine::Image::Type::Simple, false);
    progrStarsSprite = engine::Sprite::Find("Star");
    compStarsSprite = progrStarsSprite;
    // Builds groups of one, two and three stars. Group n sits at index n - 1 in stars, which Set
    // relies on to pick the one to show.
    for (int n = 1; n <= 3; ++n) {
        engine::RectTransform* group = Fill(("Stars" + engine::FormatInt(n)).c_str(), badge);
        const float size = n == 1 ? 56.0f : n == 2 ? 40.0f : 34.0f;
        for (int i = 0; i < n; ++i) {
            // Centres the row on the badge. Three stars of size 34 sit at x -24.48, 0 and 24.48,
            // with the middle one raised to y 16 and the others at 8; two of size 40 sit at -14.4
            // and 14.4.
            const float x = (static_cast<float>(i) - (n - 1) * 0.5f) * (size * 0.72f);
            const float y = (n == 3 && i == 1 ? 16.0f : 8.0f);
            starsImg.push_back(Img(Node("Star", group, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {size, size}, {x, y}),
                                   "Star", starsColor, engine::Image::Type::Simple, false));
        }
        stars.push_back(group);
    }
    engine::RectTransform* pill = Node("Reward", badge, {0.5f, 0}, {0.5f, 0}, {0.5f, 0.5f}, {52, 30}, {0, 12});
    Img(pill, "Pill", kGold, engine::Image::Type::Sliced, false);
    starReward = Label(Fill("Value", pill), "", 20, kInk);

    challangeText = Label(Node("Text", root, {0, 1}, {1, 1}, {0, 1}, {-330, 64}, {124, -10}), "", 22, textColor,
                          engine::TextAnchor::MiddleLeft);
    challangeText->resizeTextForBestFit = true;
    challangeText->resizeTextMinSize = 14;
    challangeText->resizeTextMaxSize = 22;
    engine::RectTransform* bar = Node("Bar", root, {0, 0}, {1, 0}, {0, 0}, {-432, 24}, {124, 26});
    Img(bar, "Pill", Hex("#E3E6F2"), engine::Image::Type::Sliced, false);
    filledImage = Img(Fill("Fill", bar, 3.0f), "Pill", kBlue, engine::Image::Type::Filled, false);
    filledImage->fillMethod = engine::Image::FillMethod::Horizontal;
    // Kept because Set puts this sprite back on the bar for each mission.
    progressIco = filledImage->sprite;
    challangeCount = Label(Node("Count", root, {1, 0}, {1, 0}, {1, 0}, {102, 30}, {-200, 23}), "", 19, textColor,
                           engine::TextAnchor::MiddleLeft);
    // "491/600" and longer counts shrink to fit beside the skip button rather than lose their last digit.
    challangeCount->resizeTextForBestFit = true;
    challangeCount->resizeTextMinSize = 12;
    challangeCount->resizeTextMaxSize = 19;

    // The skip area: one of the video button, the gem button and the inactive label shows.
    engine::RectTransform* skip = Node("Skip", root, {1, 0.5f}, {1, 0.5f}, {1, 0.5f}, {176, 70}, {-16, 0});
    // The click handlers hold a Ref rather than this, so a click that arrives after the card is
    // destroyed does nothing.
    engine::Ref<ChallangePanel> self(this);
    ButtonLook look;
    look.iconSize = 0.46f;
    engine::Button* video = BigButton(
        skip, "SkipVideo", {176, 66}, {}, kPurple, "Video", "", 22,
        [self] {
            if (ChallangePanel* p = self.get()) p->SkipReward();
        },
        look);
    skipText = video->GetComponentInChildren<engine::Text>();
    engine::Button* gems = BigButton(
        skip, "SkipGems", {176, 66}, {}, kBlue, "Gem", "", 26,
        [self] {
            if (ChallangePanel* p = self.get()) p->SkipGems();
        },
        look);
    skipForGemsText = gems->GetComponentInChildren<engine::Text>();
    engine::RectTransform* idle = Node("Inactive", skip, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {176, 66}, {});
    Img(idle, "Button", Hex("#E3E6F2"), engine::Image::Type::Sliced, false);
    videoDelayText = Label(Fill("Text", idle), "", 22, Hex("#8A90A8"));
    // The order is a contract with ShownSkip, which returns an index into this list: 0 video, 1
    // gems, 2 inactive label.
    skipBtns = {video->gameObject(), gems->gameObject(), idle->gameObject()};

    completeAnim = AddAnimator(gameObject(), "Completed");
}

// ---- life

void ChallangePanel::Awake() {
    // The mission text stands for the whole look: if it is wired, nothing is built. The component
    // lookups come afterwards because BuildLook may have just added them.
    if (!challangeText) BuildLook();
    rtransform = GetComponent<engine::RectTransform>();
    canvasGroup = GetComponent<engine::CanvasGroup>();
    if (!completeAnim) completeAnim = GetComponent<engine::Animator>();
}

void ChallangePanel::OnEnable() { CancelInvoke("_delayedChangeAnchor"); }

void ChallangePanel::Set(std::shared_ptr<IMChallange> c) {
    challange = std::move(c);
    // A null mission is stored, which turns later skips into no-ops, while the texts keep what
    // they last showed.
    if (!challange) return;
    if (engine::Text* t = challangeText.get()) t->SetText(challange->GetMessage());
    for (const auto& s : stars)
        if (s) s->gameObject()->SetActive(false);
    if (!stars.empty()) {
        // The reward is cut to a whole number and held to the groups that exist: 0 shows one star,
        // and 5 with three groups shows three. The number beside the stars is not clamped.
        const int n = std::clamp(engine::TruncToInt(challange->starReward()), 1, static_cast<int>(stars.size()));
        if (engine::RectTransform* s = stars[static_cast<size_t>(n - 1)].get()) s->gameObject()->SetActive(true);
    }
    if (engine::Text* t = starReward.get()) t->SetText(engine::FormatFloat(challange->starReward()));
    if (engine::Image* f = filledImage.get()) f->sprite = progressIco;
    // Start and target are made equal, so a run still in progress has nothing left to count.
    currValue = toValue = challange->GetValue();
    currValueF = static_cast<float>(currValue);
    animRateAt = std::max(static_cast<float>(currValue) * 0.15f, 0.15f);
    pitch = 1.0f;
    SetSkipBtn();
    if (engine::Text* t = skipForGemsText.get()) t->SetText(engine::FormatInt(GemPrice()));
    UpdateStats();
}

int ChallangePanel::GemPrice() const {
    // The price is the whole part of the reward plus 2: a reward of 3 costs 5 gems, and 2.9 costs
    // 4.
    return challange ? engine::WrapAdd(engine::TruncToInt(challange->starReward()), 2) : 0;
}

// Picks the skipBtns entry to show. The order matters: a finished mission offers no skip, and a
// gem skip is settled before the network is asked, so it stays available offline. Only the video
// skip depends on the connection and the waiting time.
int ChallangePanel::ShownSkip() const {
    if (!challange || challange->isCompleted()) return 2;
    if (!challange->IsSkipForeReward()) return 1;
    if (!engine::NetworkReachability::IsReachable()) return 2;
    MTaskController* c = MTaskController::IsExist() ? MTaskController::Instance() : nullptr;
    // The video is held back until TimeLeft has grown to RewardTreshold; SetSkipBtn shows the
    // difference as a countdown.
    if (c && c->TimeLeft() < c->RewardTreshold()) return 2;
    return 0;
}

void ChallangePanel::SetSkipBtn() {
    const int shown = ShownSkip();
    for (size_t i = 0; i < skipBtns.size(); ++i)
        if (engine::GameObject* g = skipBtns[i].get()) g->SetActive(static_cast<int>(i) == shown);
    if (!challange) return;
    if (shown == 2) {
        MTaskController* c = MTaskController::IsExist() ? MTaskController::Instance() : nullptr;
        // The inactive label has several causes. Ruling out completion, a gem skip and a lost
        // connection leaves the waiting time, the one cause that has a countdown to show.
        const bool waiting = !challange->isCompleted() && challange->IsSkipForeReward() &&
                             engine::NetworkReachability::IsReachable() && c;
        std::string text = Tr("SKIP");
        if (waiting) {
            // With a threshold of 60 s and 45 s in TimeLeft the label counts 15 s. Fractions of a
            // second are cut off.
            const auto rest = std::chrono::duration_cast<std::chrono::seconds>(c->RewardTreshold() - c->TimeLeft());
            text = engine::FormatTimeSpan(rest.count());
        }
        if (engine::Text* t = videoDelayText.get()) t->SetText(text);
    } else if (shown == 0) {
        // Shows the skips used so far out of the maximum, and the plain word when one is left.
        // With a maximum of 3 the label reads 0/3, then 1/3, then SKIP.
        const int left = challange->GetRewardCount(), max = challange->GetRewardMaxCount();
        if (engine::Text* t = skipText.get())
            t->SetText(left == 1 ? Tr("SKIP") : engine::FormatInt(max - left) + "/" + engine::FormatInt(max));
    }
}

// Takes a float so the bar can move between whole counts during a run. A limit of 0 gives an empty
// bar rather than a division by zero.
void ChallangePanel::FillBar(float value) {
    const int limit = challange ? challange->GetLimmit() : 0;
    if (engine::Image* f = filledImage.get()) f->SetFillAmount(limit == 0 ? 0.0f : value / static_cast<float>(limit));
}

void ChallangePanel::UpdateStats() {
    SetSkipBtn();
    if (!challange) return;
    const int limit = challange->GetLimmit();
    float fill = limit == 0 ? 0.0f : std::clamp(static_cast<float>(currValue) / static_cast<float>(limit), 0.0f, 1.0f);
    if (currValue > 0) fill = std::max(fill, 0.075f);
    // The finished look follows the shown count and not isCompleted, so during a run the colours
    // change when the number reaches the limit. A mission with limit 0 never looks full.
    const bool full = fill >= 1.0f;
    if (engine::Image* f = filledImage.get()) {
        f->SetFillAmount(fill);
        f->color = full ? finalTaskFillColor : kBlue;
    }
    for (engine::Text* t : {challangeText.get(), challangeCount.get()})
        if (t) t->color = full ? finalTaskFillColor : textColor;
    if (engine::Image* b = backPlate.get()) {
        b->sprite = full ? completeBack : progressBack;
        b->color = full ? completeBackColor : progressBackColor;
    }
    for (const auto& img : starsImg)
        if (engine::Image* i = img.get()) {
            i->sprite = full ? compStarsSprite : progrStarsSprite;
            i->color = full ? engine::Color::white : starsColor;
        }
    if (engine::Text* t = challangeCount.get())
        t->SetText(engine::FormatInt(currValue) + "/" + engine::FormatInt(limit));
}

// Starts from the count now on the card, so a call during a run continues from there without a
// jump back. Clearing runCompleteAnim lets the animation fire once more for this run.
void ChallangePanel::UpdateValueWithAnim() {
    runCompleteAnim = false;
    animValueChange = true;
    currValueF = static_cast<float>(currValue);
    toValue = challange ? challange->GetValue() : currValue;
    if (SoundController* s = SoundController::IsExist() ? SoundController::Instance() : nullptr) s->ClearCoinChain();
    pitch = 1.0f;
    // The animation starts when the rest of the way is under 15% of the target: for 40 that is 6,
    // so a rising count triggers it past 34. The floor of 0.15 keeps the distance above zero for a
    // target of 0.
    animRateAt = std::max(static_cast<float>(toValue) * 0.15f, 0.15f);
}

void ChallangePanel::Update() {
    // The connection and the waiting time can change with no call to this card, so the skip area
    // is chosen anew each frame.
    SetSkipBtn();
    engine::CanvasGroup* group = canvasGroup.get();
    engine::RectTransform* rt = rtransform.get();
    if (isShowing) {
        if (animValueChange)
            StepCount();
        else {
            FillBar(static_cast<float>(currValue));
            // Lets the speed built up in the last run die away, so the next one starts gently.
            mylerp *= 0.9f;
        }
        // Covers 15% of the remaining way per frame: from 0 the alpha goes to 0.15, then about
        // 0.28. The slide below works the same way with 10%.
        if (group) group->alpha += (1.0f - group->alpha) * 0.15f;
        if (rt) {
            const engine::Vector2 p = rt->anchoredPosition();
            rt->SetAnchoredPosition({p.x + (0.0f - p.x) * 0.1f, p.y + (anchoredY - p.y) * 0.1f});
        }
        return;
    }
    // Each fading frame keeps 82.5% of the alpha, so from 1 it takes 12 steps to fall below 0.1
    // and the next Update ends the card. It leaves the pop-up's list before it is destroyed, so
    // the list does not keep a dead panel.
    if (!group || group->alpha < 0.1f) {
        if (PopUpLevelSetting* pop = PopUpLevelSetting::Active()) pop->RemovePanel(this);
        engine::Object::Destroy(gameObject());
        return;
    }
    group->alpha += (0.0f - group->alpha) * 0.175f;
    if (rt) {
        const engine::Vector2 p = rt->anchoredPosition();
        rt->SetAnchoredPosition({p.x + (0.0f - p.x) * 0.175f, p.y + (anchoredY + 50.0f - p.y) * 0.175f});
    }
}

// Advances the run by one frame. The shown integer is derived from currValueF, which carries the
// fraction between frames.
void ChallangePanel::StepCount() {
    mylerp += (lerp - mylerp) * 0.05f;
    const float d = std::fabs(currValueF - static_cast<float>(toValue));
    // Near the target a share of the remaining way becomes tiny, so the speed is drawn toward
    // three times lerp to keep the last unit from dragging.
    if (d < 0.7f) mylerp += (3.0f * lerp - mylerp) * 0.1f;
    // Above 1 the share would carry the count past the target, and below 0 away from it.
    const float k = std::clamp(mylerp, 0.0f, 1.0f);
    pitch += (1.1f - pitch) * k;
    // For targets above 15, the last three units play the coin sound on every tenth step, with the
    // pitch rising toward 1.1.
    if (toValue > 15 && d < 3.0f) soundSoulTicks = 10;
    if (!runCompleteAnim && d < animRateAt) {
        runCompleteAnim = true;
        if (engine::Animator* a = completeAnim.get()) a->SetTrigger("Completed");
    }
    bool ended = currValue == toValue;
    if (!ended) {
        const bool up = static_cast<float>(toValue) > currValueF;
        // The constant 0.005 keeps the count moving when the proportional share is almost nothing;
        // the share alone would approach the target without arriving.
        currValueF += (static_cast<float>(toValue) - currValueF) * k + (up ? 0.005f : -0.005f);
        currValue = engine::TruncToInt(currValueF);
        // Truncation makes the ends differ: rising to 10 finishes when currValueF reaches 10,
        // while falling to 7 finishes already at 7.99. Any overshoot is set back to the target.
        if (up ? currValue >= toValue : currValue <= toValue) {
            currValue = toValue;
            ended = true;
        }
        UpdateStats();
        ++soulTicker;
        // The test for a positive interval also protects the remainder from a zero divisor.
        if (soundSoulTicks > 0 && soulTicker % soundSoulTicks == 0 && SoundController::IsExist())
            SoundController::Instance()->PlayCoinSoundNoPitch(pitch, 0.6f);
    }
    if (ended) {
        currValueF = static_cast<float>(currValue);
        // A single step can go from outside the trigger distance to the target, so a completed
        // mission gets its animation here if it has not started yet.
        if (challange && challange->isCompleted() && !runCompleteAnim) {
            runCompleteAnim = true;
            if (engine::Animator* a = completeAnim.get()) a->SetTrigger("Completed");
        }
        // Cleared before ReCall, so a run started on this card from inside that call is not
        // switched off again.
        animValueChange = false;
        ReCall();
    }
    FillBar(currValueF);
}

void ChallangePanel::ReCall() {
    if (PopUpLevelSetting* pop = PopUpLevelSetting::Active()) pop->UpdateWithAnim();
}

// Only sets the flag; Update does the fading, the removal from the pop-up and the destruction.
void ChallangePanel::Hide() { isShowing = false; }

// ---- skips

void ChallangePanel::SkipReward() {
    if (!challange || challange->isCompleted() || !engine::NetworkReachability::IsReachable()) return;
    // The card may be destroyed while the ad plays. The result is then ignored, because the
    // callback finds no panel.
    engine::Ref<ChallangePanel> self(this);
    AdvertisementsController::Instance()->ShowRewardedAd([self](bool ok) {
        if (ChallangePanel* p = self.get()) p->onSkipVideoCallBack(ok);
    });
}

void ChallangePanel::onSkipVideoCallBack(bool succseeded) {
    if (!succseeded || !challange) return;
    if (MTaskController::IsExist()) MTaskController::Instance()->AddWaitLevel();
    // Read before the skip, since completing a mission can raise the level. The profile is saved
    // here only if it did.
    const int level = MTaskController::PlayerLevel();
    challange->SkipByReward();
    if (PopUpLevelSetting* pop = PopUpLevelSetting::Active()) pop->UpdateWithAnim();
    if (level != MTaskController::PlayerLevel() && PlayerInfo::IsExist()) PlayerInfo::Instance()->Serrialize(true);
}

void ChallangePanel::SkipGems() {
    if (!challange || challange->isCompleted() || !PlayerInfo::IsExist()) return;
    PlayerInfo* player = PlayerInfo::Instance();
    const int price = GemPrice();
    if (price > player->gems.GetValue()) {
        // With a price of 5 and 3 gems owned, the shortage passed to the offer is 2. Nothing is
        // spent and the mission stays as it is.
        const int missing = engine::WrapSub(price, player->gems.GetValue());
        PopUpController* pops = PopUpController::Instance();
        // The cast gives null both when there is no pop-up and when it is of another type; the
        // click then simply ends.
        if (auto* more = dynamic_cast<PopUpMoreGems*>(pops ? pops->ShowPopUp("MoreGems", true) : nullptr)) {
            more->SetAny(missing, more->offerCount() - 1, MRewardType::GEMS, false);
            more->SetNotEnaf(MRewardType::GEMS, missing);
        }
        return;
    }
    // The gems are taken before the mission is skipped, so a save triggered by a level change
    // already holds the reduced balance.
    player->gems = player->gems - price;
    onSkipGemsCallBack();
}

// Follows the same order as the video skip, but uses Skip and adds no waiting level.
void ChallangePanel::onSkipGemsCallBack() {
    if (!challange) return;
    const int level = MTaskController::PlayerLevel();
    challange->Skip();
    if (PopUpLevelSetting* pop = PopUpLevelSetting::Active()) pop->UpdateWithAnim();
    if (level != MTaskController::PlayerLevel() && PlayerInfo::IsExist()) PlayerInfo::Instance()->Serrialize(true);
}
