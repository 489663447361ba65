/*
 * Runs the daily chain's screen from the controller's total of collected days and the server time.
 * Open creates and fills the tiles, then refreshes once before the base class shows the pop-up;
 * after that, reciveTime repeats the refresh every second. Refresh chooses between an open claim,
 * a running wait and a missed window, and passes the result to the button, the bar and the tiles.
 * Collect hands the claim to today's tile and pauses the refresh while that tile counts down, then
 * schedules the closing.
 */
#include "game/missions/DailyPopUp.h"

#include "engine/core/GameObject.h"
#include "engine/core/Instantiate.h"
#include "engine/core/Numbers.h"
#include "engine/core/Reflect.h"
#include "engine/ui/Button.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiKit.h"
#include "game/ads/AdvertisementsController.h"
#include "game/missions/ChallengeLook.h"
#include "game/missions/DailyPanel.h"
#include "game/missions/MTaskController.h"
#include "game/missions/ServerTiming.h"

using namespace engine::uikit;
using namespace ChallengeLook;

ENGINE_REGISTER(DailyPopUp);

void DailyPopUp::Reflect(engine::ClassBuilder<engine::Component>& b) {
    b.Field("dailyPanel", &DailyPopUp::dailyPanel)
        .Field("daylyPnaleholder", &DailyPopUp::daylyPnaleholder)
        .Field("collectSprite", &DailyPopUp::collectSprite)
        .Field("disableCollSpr", &DailyPopUp::disableCollSpr)
        .Field("collectFace", &DailyPopUp::collectFace)
        .Field("disabledFace", &DailyPopUp::disabledFace)
        .Field("collectColor", &DailyPopUp::collectColor)
        .Field("disabletColor", &DailyPopUp::disabletColor)
        .Field("collectBtn", &DailyPopUp::collectBtn)
        .Field("collectTxt", &DailyPopUp::collectTxt)
        .Field("lines", &DailyPopUp::lines)
        .Field("fillBar", &DailyPopUp::fillBar)
        .Field("baseBar", &DailyPopUp::baseBar);
    // InvokeRepeating and CancelInvoke find reciveTime by this string, so a rename has to change
    // them together.
    b.Method("reciveTime", &DailyPopUp::reciveTime).Method("Collect", &DailyPopUp::Collect);
}

void DailyPopUp::BuildLook() {
    auto* root = GetComponent<engine::RectTransform>();
    if (!root) root = gameObject()->AddComponent<engine::RectTransform>();
    engine::RectTransform* panel = Centered("Panel", root, {1060, 600}, {0, -10});
    SoftShadow(Img(panel, "Panel", kPaper, engine::Image::Type::Sliced, false), 10.0f, 28.0f, 0.45f);
    engine::RectTransform* ribbon = Node("Ribbon", panel, {0.5f, 1}, {0.5f, 1}, {0.5f, 0.5f}, {460, 76}, {0, 0});
    SoftShadow(Img(ribbon, "RoundedLarge", Hex("#FF7A45"), engine::Image::Type::Sliced, false), 4.0f, 12.0f, 0.35f);
    engine::Text* title = Label(Fill("Title", ribbon, 8.0f), Tr("DAILY_TITLE"), 34, engine::Color::white);
    TextShadow(title);

    daylyPnaleholder = Node("Days", panel, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {1000, 190}, {0, 78});
    auto* row = daylyPnaleholder->gameObject()->AddComponent<engine::HorizontalLayoutGroup>();
    // Seven tiles of the default width 128 with six gaps of 14 take 896 + 84 = 980, which fits the
    // holder's 1000.
    row->spacing = 14.0f;
    row->childAlignment = engine::TextAnchor::MiddleCenter;
    row->childForceExpandWidth = false;
    row->childForceExpandHeight = false;

    // The chain's bar with a mark at each day's end.
    baseBar = Node("Bar", panel, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {880, 26}, {0, -68});
    Img(baseBar.get(), "Pill", Hex("#DDE2F0"), engine::Image::Type::Sliced, false);
    fillBar = Img(Fill("Fill", baseBar.get(), 3.0f), "Pill", Hex("#FFB020"), engine::Image::Type::Filled, false);
    fillBar->fillMethod = engine::Image::FillMethod::Horizontal;
    // Eight marks bound seven days: one at the start and one at the end of each day. They all sit
    // at the left edge until Open spreads them.
    for (int i = 0; i <= 7; ++i) {
        engine::RectTransform* mark = Node("Line", baseBar.get(), {0, 0.5f}, {0, 0.5f}, {0.5f, 0.5f}, {30, 30}, {0, 0});
        SoftShadow(Img(mark, "Circle", engine::Color::white, engine::Image::Type::Simple, false), 2.0f, 6.0f, 0.25f);
        Img(Fill("Dot", mark, 8.0f), "Circle", Hex("#FFB020"), engine::Image::Type::Simple, false);
        lines.emplace_back(mark);
    }

    // The button handlers hold a Ref and test it on each press, so they do nothing once the pop-up
    // is gone.
    engine::Ref<DailyPopUp> self(this);
    ButtonLook look;
    collectBtn = BigButton(
        panel, "CollectButton", {340, 88}, {0, -178}, collectFace, nullptr, "", 34,
        [self] {
            if (DailyPopUp* p = self.get()) p->Collect();
        },
        look);
    // Awake takes a set collectTxt as the sign that the look is built.
    collectTxt = collectBtn->GetComponentInChildren<engine::Text>();
    collectSprite = collectBtn->GetComponent<engine::Image>()->sprite;
    // Both states share one sprite here, so only the face and text colours tell them apart.
    disableCollSpr = collectSprite;

    // Changed only after the collect button is built, so the icon placement applies to the close
    // button alone.
    look.iconSize = 0.56f;
    look.iconX = 0.22f;
    look.iconY = 0.0f;
    BigButton(
        panel, "CloseButton", {64, 64}, {500, 270}, Hex("#FF5A5F"), "Cross", "", 10,
        [self] {
            if (DailyPopUp* p = self.get()) {
                p->ClickSoundPlay();
                p->Close();
            }
        },
        look);
    if (!dailyPanel) dailyPanel = engine::Resources::Load<DailyPanel>("PopUpParts/DailyPanel");
}

void DailyPopUp::Awake() {
    if (!collectTxt) BuildLook();
    // BuildLook is skipped when the look is already there, so the template needs this second
    // chance to load.
    if (!dailyPanel) dailyPanel = engine::Resources::Load<DailyPanel>("PopUpParts/DailyPanel");
    InvokeRepeating("reciveTime", 1.0f, 1.0f);
}

// Gives 0 without a controller; callers that divide by it raise it to at least 1.
int DailyPopUp::DaysCount() const {
    return MTaskController::IsExist() ? static_cast<int>(MTaskController::Instance()->daylyRewards.size()) : 0;
}

bool DailyPopUp::Open() {
    const size_t n = lines.size();
    const float width = baseBar ? baseBar->width() : 0.0f;
    // Spreads the marks evenly from edge to edge. A bar 880 wide with 8 marks puts them 880 / 7,
    // about 125.7, apart, with the last at 880. A single mark stays at 0, which avoids dividing by
    // zero.
    for (size_t i = 0; i < n; ++i)
        if (engine::RectTransform* l = lines[i].get())
            l->SetAnchoredPosition({n > 1 ? static_cast<float>(i) * width / static_cast<float>(n - 1) : 0.0f, 0});
    MTaskController* c = MTaskController::IsExist() ? MTaskController::Instance() : nullptr;
    // Destroyed tiles are dropped first so that the loop below counts live ones and replaces the
    // rest. Reopening reuses existing tiles and adds only what is lacking.
    std::erase_if(dailyPanels, [](const engine::Ref<DailyPanel>& p) { return !p; });
    while (c && dailyPanel && daylyPnaleholder && static_cast<int>(dailyPanels.size()) < DaysCount()) {
        DailyPanel* tile = engine::Instantiate(dailyPanel.get(), daylyPnaleholder.get(), false);
        if (auto* rt = tile->GetComponent<engine::RectTransform>()) {
            rt->SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
            rt->SetAnchoredPosition({0, 0});
        }
        tile->transform()->SetLocalScale({1, 1, 1});
        dailyPanels.emplace_back(tile);
    }
    if (c)
        for (size_t i = 0; i < dailyPanels.size() && i < c->daylyRewards.size(); ++i)
            if (DailyPanel* tile = dailyPanels[i].get())
                tile->Set(c->daylyRewards[i].drt, static_cast<int>(i), c->daylyRewards[i].value, false, false);
    // Nothing waits for this report; each later refresh reads the server time anew.
    if (ServerTiming* t = ServerTiming::Instance()) t->CheckTime(nullptr);
    // Refreshing before the base class opens the pop-up lets it appear with the right button and
    // marks, not a second later.
    reciveTime();
    return PopUp::Open();
}

bool DailyPopUp::Close() { return PopUp::Close(); }

void DailyPopUp::reciveTime() { Refresh(true); }

// Redraws everything from the controller, so it can run at any time except during a tile's
// countdown, when Set would write the full amount back.
void DailyPopUp::Refresh(bool mayBreak) {
    MTaskController* c = MTaskController::IsExist() ? MTaskController::Instance() : nullptr;
    if (!c) return;
    // Undoes the lock Collect puts on the button; from here SetEnabled alone decides whether it
    // can be pressed.
    if (engine::Button* b = collectBtn.get()) b->SetInteractable(true);
    const int total = c->RewardsTotal();
    const engine::DateTime next = c->nextUtcDailyTime, now = MTaskController::ServerNow();
    const int days = std::max(DaysCount(), 1);
    if (engine::Image* f = fillBar.get()) f->SetFillAmount(static_cast<float>(total) / static_cast<float>(days));
    engine::Image* face = collectBtn ? collectBtn->GetComponent<engine::Image>() : nullptr;
    if (now >= next) {
        engine::DateTime end = next;
        // If waitDay were 24 hours and next Monday 08:00, the chain would break after Tuesday
        // 08:00. A sum that TryAdd cannot form counts as missed too.
        if ((!engine::DateTime::TryAdd(next, c->waitDay, end) || end < now) && mayBreak) {
            // The window passed: the chain starts again at its first day, open at once.
            c->BreakDayChain();
            // Passing false limits this to one nested call, even if the new state still looks
            // missed. That call also updates the tiles, hence the return.
            Refresh(false);
            return;
        }
        if (face) {
            face->sprite = collectSprite;
            face->color = collectFace;
        }
        if (engine::Text* t = collectTxt.get()) {
            t->SetText(Tr("COLLECT"));
            t->color = collectColor;
        }
        if (engine::Button* b = collectBtn.get()) b->SetEnabled(true);
    } else {
        if (face) {
            face->sprite = disableCollSpr;
            face->color = disabledFace;
        }
        if (engine::Button* b = collectBtn.get()) b->SetEnabled(false);
        // The cast drops fractions, so the last part of a second shows as zero while the button is
        // still disabled.
        const auto left = std::chrono::duration_cast<std::chrono::seconds>(next - now);
        if (engine::Text* t = collectTxt.get()) {
            t->SetText(engine::FormatTimeSpan(left.count()));
            t->color = disabletColor;
        }
    }
    // Only the tile at the total can be collected, and only once its time has come.
    for (size_t i = 0; i < dailyPanels.size() && i < c->daylyRewards.size(); ++i)
        if (DailyPanel* tile = dailyPanels[i].get())
            tile->Set(c->daylyRewards[i].drt, static_cast<int>(i), c->daylyRewards[i].value,
                      static_cast<int>(i) == total && now >= next, false);
}

void DailyPopUp::Collect() {
    MTaskController* c = MTaskController::IsExist() ? MTaskController::Instance() : nullptr;
    if (!c) return;
    // Blocks a second press until the next refresh, which is at least 3 seconds away.
    if (engine::Button* b = collectBtn.get()) b->SetInteractable(false);
    // Read before the tile's claim can raise it, so the tile index and the bar below refer to the
    // same day.
    const int total = c->RewardsTotal();
    if (total >= 0 && total < static_cast<int>(dailyPanels.size()))
        if (DailyPanel* tile = dailyPanels[static_cast<size_t>(total)].get()) tile->Collect();
    // The refresh is put off so the tile can finish its countdown: 3 seconds, or 3.5 from index 6,
    // the seventh day. Closing follows one second later, after 4 or 4.5.
    CancelInvoke("reciveTime");
    const float t = total >= 6 ? 3.5f : 3.0f;
    InvokeRepeating("reciveTime", t, 1.0f);
    CancelInvoke("Close");
    Invoke("Close", t + 1.0f);
    const int days = std::max(DaysCount(), 1);
    // Shows the day as gained ahead of the clock report: with a total of 2 in 7 days the bar goes
    // to 3 / 7. The next refresh sets it from the real total, so a refused claim falls back to 2 /
    // 7.
    if (engine::Image* f = fillBar.get()) f->SetFillAmount(static_cast<float>(total + 1) / static_cast<float>(days));
    AdvertisementsController::Instance()->ShowInterstitial(nullptr);
}
