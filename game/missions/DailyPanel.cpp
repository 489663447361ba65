/*
 * Shows one day of the daily chain and plays its claim. Set writes the day, amount and marks,
 * judged by the controller's total of collected days. Collect then starts two things side by side:
 * a countdown that Update steps each frame until endAnim, and a clock request whose report reaches
 * endCheck, where the reward is added and saved. The countdown is display only and leaves count
 * untouched, so endAnim and endCheck still read the full amount. Set has to come before Collect,
 * which reuses the type, day and amount stored there.
 */
#include "game/missions/DailyPanel.h"

#include "engine/anim/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/core/Numbers.h"
#include "engine/core/Reflect.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiKit.h"
#include "game/foundation/PopUpController.h"
#include "game/foundation/SoundController.h"
#include "game/missions/ChallengeLook.h"
#include "game/missions/ServerTiming.h"
#include "game/profile/PlayerInfo.h"

#include <algorithm>
#include <cmath>

using namespace engine::uikit;
using namespace ChallengeLook;

ENGINE_REGISTER(DailyPanel);

void DailyPanel::Reflect(engine::ClassBuilder<engine::Component>& b) {
    b.Field("counter", &DailyPanel::counter)
        .Field("DayText", &DailyPanel::DayText)
        .Field("collectBtn", &DailyPanel::collectBtn)
        .Field("activeColor", &DailyPanel::activeColor)
        .Field("completeColor", &DailyPanel::completeColor)
        .Field("border", &DailyPanel::border)
        .Field("completed", &DailyPanel::completed)
        .Field("others", &DailyPanel::others)
        .Field("completeAnim", &DailyPanel::completeAnim)
        .Field("displayImg", &DailyPanel::displayImg);
    b.Method("Collect", &DailyPanel::Collect).Method("endAnim", &DailyPanel::endAnim);
}

void DailyPanel::BuildLook() {
    auto* root = GetComponent<engine::RectTransform>();
    if (!root) {
        root = gameObject()->AddComponent<engine::RectTransform>();
        root->SetSizeDelta({128, 178});
    }
    // Shown for collected days and today: a warm light behind the tile.
    engine::RectTransform* today = Node("Today", root, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {210, 250}, {});
    Img(today, "Glow", engine::Color(1.0f, 0.86f, 0.4f, 0.55f), engine::Image::Type::Simple, false);
    border = Img(Fill("Border", root), "Card", activeColor, engine::Image::Type::Sliced, false);
    SoftShadow(border.get(), 5.0f, 14.0f, 0.3f);
    // The face is inset by 5, so the border image stays visible around it as a frame in the colour
    // Set picks.
    engine::RectTransform* face = Fill("Face", root, 5.0f);
    Img(face, "Card", engine::Color::white, engine::Image::Type::Sliced, false);
    DayText = Label(Node("Day", face, {0, 1}, {1, 1}, {0.5f, 1}, {0, 36}, {0, -6}), "", 20, activeColor);

    engine::RectTransform* badge = Node("Badge", face, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {84, 84}, {0, 6});
    engine::RectTransform* shine = Fill("Shine", badge, -18.0f);
    Img(shine, "Glow", engine::Color(0.55f, 0.75f, 1.0f, 0.55f), engine::Image::Type::Simple, false);
    displayImg = Img(Fill("Icon", badge, 6.0f), "Soul", engine::Color::white, engine::Image::Type::Simple, false);

    engine::RectTransform* pill = Node("Amount", face, {0, 0}, {1, 0}, {0.5f, 0}, {-16, 34}, {0, 8});
    Img(pill, "Pill", Hex("#EEF1FA"), engine::Image::Type::Sliced, false);
    counter = Label(Fill("Text", pill), "", 22, kInk);

    // The collected mark: the tile dims under a green tick.
    engine::RectTransform* mark = Fill("Collected", root);
    Img(mark, "Card", engine::Color(1, 1, 1, 0.55f), engine::Image::Type::Sliced, false);
    engine::RectTransform* tick = Node("Tick", mark, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {66, 66}, {0, 6});
    SoftShadow(Img(tick, "Circle", completeColor, engine::Image::Type::Simple, false), 3.0f, 10.0f, 0.3f);
    Img(Fill("Check", tick, 14.0f), "Check", engine::Color::white, engine::Image::Type::Simple, false);

    collectBtn = root->gameObject()->AddComponent<engine::Button>();
    collectBtn->targetGraphic = border.get(); // the pop-up's button claims; the tile only shows its state
    // Set switches these by index: the glow must stay at 0 and the collected mark at 1.
    completed = {today->gameObject(), mark->gameObject()};
    others = {shine->gameObject()};
    completeAnim = AddAnimator(gameObject(), "Completed");
}

void DailyPanel::Awake() {
    // A filled counter means the tile already has its look; building again would add a second set
    // of children.
    if (!counter) BuildLook();
    myResctTreansform = GetComponent<engine::RectTransform>();
    if (!completeAnim) completeAnim = GetComponent<engine::Animator>();
}

// Days below the total are collected, and the day equal to it is today's. With a total of 2, tiles
// 0 and 1 get the tick and the glow, tile 2 only the glow, and tile 3 neither. forceOk shows the
// tile as collected whatever the total says.
void DailyPanel::Set(RewardType type, int dayIndex, int amount, bool canCollect, bool forceOk) {
    count = amount;
    dailyRewardType = type;
    day = dayIndex;
    if (engine::Button* b = collectBtn.get()) b->SetInteractable(canCollect);
    // The index counts from 0, so day 0 reads as 1.
    if (engine::Text* t = DayText.get()) t->SetText(Tr("DAY") + " " + engine::FormatInt(engine::WrapAdd(dayIndex, 1)));
    if (engine::Text* t = counter.get()) t->SetText(engine::FormatInt(amount));
    if (engine::Image* img = displayImg.get()) img->SetSprite(type == RewardType::GEMS ? "Gem" : "Soul");
    MTaskController* c = MTaskController::IsExist() ? MTaskController::Instance() : nullptr;
    // Without a controller the total is 0, which makes the first tile look like today's.
    const int total = c ? c->RewardsTotal() : 0;
    const bool done = dayIndex < total || forceOk;
    if (completed.size() > 1 && completed[1]) completed[1]->SetActive(done);
    const engine::Color tint = done ? completeColor : activeColor;
    if (engine::Image* b = border.get()) b->color = tint;
    if (engine::Text* t = DayText.get()) t->color = tint;
    for (const auto& o : others)
        if (o) o->SetActive(!done);
    if (!completed.empty() && completed[0]) completed[0]->SetActive(dayIndex <= total || forceOk);
}

void DailyPanel::UpdateStats() {
    if (engine::Text* t = counter.get()) t->SetText(engine::FormatInt(engine::TruncToInt(currValue)));
}

void DailyPanel::Collect() {
    Set(dailyRewardType, day.GetValue(), count.GetValue(), true, false);
    collectAnim = true;
    animRateAt = std::max(toValue * 0.15f, 0.15f);
    pitch = 1.0f;
    // Both start at the full amount: currValueF carries the fraction between frames, currValue is
    // the whole number shown.
    currValueF = currValue = static_cast<float>(count.GetValue());
    toValue = 0.0f;
    runCompleteAnim = false;
    // The report can arrive after the tile is destroyed, so it goes through a Ref that is tested
    // first.
    engine::Ref<DailyPanel> self(this);
    if (ServerTiming* t = ServerTiming::Instance())
        t->CheckTime([self](bool ok) {
            if (DailyPanel* p = self.get()) p->endCheck(ok);
        });
}

// Moves the count by a share of the remaining distance, so it slows down as it nears the target.
// The steps are per frame and not scaled by elapsed time.
void DailyPanel::Update() {
    if (!collectAnim) {
        // Between claims the speed decays, so the next count starts gently instead of at the last
        // one's pace.
        mylerp *= 0.9f;
        return;
    }
    mylerp += (lerp - mylerp) * 0.05f;
    const float d = std::fabs(currValueF - toValue);
    if (d < 0.7f) mylerp += (3.0f * lerp - mylerp) * 0.1f;
    const float k = std::clamp(mylerp, 0.0f, 1.0f);
    pitch += (1.1f - pitch) * k;
    if (toValue > 15.0f && d < 3.0f) soundSoulTicks = 10;
    if (!runCompleteAnim && d < animRateAt) {
        runCompleteAnim = true;
        if (engine::Animator* a = completeAnim.get()) a->SetTrigger("Completed");
    }
    bool ended = currValue == toValue;
    if (!ended) {
        const bool up = toValue > currValueF;
        // With k at 0.06, 50 becomes 50 - 3 - 0.005 = 46.995 and shows 46. The fixed 0.005 keeps
        // the count moving when the proportional part gets tiny.
        currValueF += (toValue - currValueF) * k + (up ? 0.005f : -0.005f);
        currValue = static_cast<float>(engine::TruncToInt(currValueF));
        // Truncation ends a count to 0 as soon as currValueF drops below 1; snapping to the target
        // also stops an overshoot.
        if (up ? currValue >= toValue : currValue <= toValue) {
            currValue = toValue;
            ended = true;
        }
        UpdateStats();
        ++soulTicker;
        // Counting down, the sound plays every 3 + 5 = 8 frames by default; the check for a
        // positive step keeps the modulo from dividing by zero.
        const int every = up ? soundSoulTicks : soundSoulTicks + 5;
        if (every > 0 && soulTicker % every == 0 && SoundController::IsExist()) {
            if (dailyRewardType == RewardType::SOULS)
                SoundController::Instance()->PlayCoinSoundNoPitch(pitch, 0.6f);
            else
                SoundController::Instance()->PlayGemsSoundNoPitch(pitch, 0.6f);
        }
    }
    if (ended) {
        // The count can end before the distance falls under animRateAt, so the pulse is triggered
        // here if it has not run yet. A count of 0 gets here on its first frame.
        if (!runCompleteAnim) {
            runCompleteAnim = true;
            if (engine::Animator* a = completeAnim.get()) a->SetTrigger("Completed");
        }
        endAnim();
    }
}

// Puts the full amount back in place of the counted-down 0. forceOk shows the day as collected
// even if the clock report has not raised the total yet.
void DailyPanel::endAnim() {
    collectAnim = false;
    Set(dailyRewardType, day.GetValue(), count.GetValue(), true, true);
}

void DailyPanel::endCheck(bool) {
    MTaskController* c = MTaskController::IsExist() ? MTaskController::Instance() : nullptr;
    if (!c) return;
    const engine::DateTime next = c->nextUtcDailyTime, now = MTaskController::ServerNow();
    engine::DateTime end = next;
    // Both ends of the window count as inside, and a sum that TryAdd cannot form counts as
    // outside. DailyPopUp::Refresh draws the same limits when it looks for a missed day.
    const bool inWindow = now >= next && engine::DateTime::TryAdd(next, c->waitDay, end) && end >= now;
    if (inWindow) {
        // The controller has to accept the day before anything is added, and the save comes last
        // so that it includes the new balance.
        if (c->CollectDaylyReward(day.GetValue()) && PlayerInfo::IsExist()) {
            PlayerInfo* p = PlayerInfo::Instance();
            if (dailyRewardType == RewardType::SOULS)
                p->souls = p->souls + count.GetValue();
            else if (dailyRewardType == RewardType::GEMS)
                p->gems = p->gems + count.GetValue();
            p->Serrialize(true);
        }
        return;
    }
    if (PopUpController* pops = PopUpController::Instance()) pops->ShowPopUp("Warning3", true);
}
