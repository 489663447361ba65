/*
 * Shows the player's level, a star bar and one row per current challenge, and replays the progress
 * made since the state was last taken over. The cached stars, level and challenge values are what
 * is on screen; UpdateNoAnim sets them to the real state at once, while UpdateWithAnim replays one
 * changed challenge per call. Once no change is left, StepStarBar fills the bar level by level,
 * ShowRewards announces new levels, and HideCompletedChallanges clears finished rows before new
 * ones are built. panels and cachedValue are keyed by the raw challenge pointer, so they have to
 * change together with activeChallanges, which holds the owning references.
 */
#include "game/missions/PopUpLevelSetting.h"

#include "engine/core/GameObject.h"
#include "engine/core/Instantiate.h"
#include "engine/core/Numbers.h"
#include "engine/core/Reflect.h"
#include "engine/render/Camera.h"
#include "engine/render/ParticleSystem.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiKit.h"
#include "game/foundation/PopUpController.h"
#include "game/foundation/SmartLogger.h"
#include "game/foundation/SoundController.h"
#include "game/missions/ChallangePanel.h"
#include "game/missions/ChallengeLook.h"
#include "game/missions/IMChallange.h"
#include "game/missions/MTaskController.h"
#include "game/missions/PopUpLvlCompleted.h"
#include "game/missions/RewardPanel.h"
#include "game/profile/PlayerInfo.h"

#include <algorithm>
#include <cmath>

using namespace engine::uikit;
using namespace ChallengeLook;

ENGINE_REGISTER(PopUpLevelSetting);

void PopUpLevelSetting::Reflect(engine::ClassBuilder<engine::Component>& b) {
    b.Field("challangePrefab", &PopUpLevelSetting::challangePrefab)
        .Field("rewardPrefab", &PopUpLevelSetting::rewardPrefab)
        .Field("panelHolder", &PopUpLevelSetting::panelHolder)
        .Field("marginH", &PopUpLevelSetting::marginH)
        .Field("shiftH", &PopUpLevelSetting::shiftH)
        .Field("size", &PopUpLevelSetting::size)
        .Field("levelText", &PopUpLevelSetting::levelText)
        .Field("levelNextText", &PopUpLevelSetting::levelNextText)
        .Field("levelProgressText", &PopUpLevelSetting::levelProgressText)
        .Field("levelProgressBar", &PopUpLevelSetting::levelProgressBar)
        .Field("sparc", &PopUpLevelSetting::sparc)
        .Field("ps", &PopUpLevelSetting::ps)
        .Field("progressBarHolder", &PopUpLevelSetting::progressBarHolder)
        .Field("lerp", &PopUpLevelSetting::lerp);
    // Invoke and CancelInvoke find these methods by their text names, so a renamed method needs
    // the same change here and in those calls.
    b.Method("UpdateLevelAnim", &PopUpLevelSetting::UpdateLevelAnim)
        .Method("HideCompletedChallanges", &PopUpLevelSetting::HideCompletedChallanges)
        .Method("UpdateWithAnim", &PopUpLevelSetting::UpdateWithAnim);
}

namespace {
// These three return null when the singleton does not exist, so callers have a single pointer to
// test.
MTaskController* Controller() { return MTaskController::IsExist() ? MTaskController::Instance() : nullptr; }
PlayerInfo* Profile() { return PlayerInfo::IsExist() ? PlayerInfo::Instance() : nullptr; }
SoundController* Sounds() { return SoundController::IsExist() ? SoundController::Instance() : nullptr; }
} // namespace

PopUpLevelSetting* PopUpLevelSetting::Active() {
    if (!PopUpController::IsExist()) return nullptr;
    // The cast also gives null when no pop-up of that name is active.
    return dynamic_cast<PopUpLevelSetting*>(PopUpController::Instance()->GetActivePopUp(kName));
}

// Takes the present state as the starting point of a later replay: the pop-up is shown just long
// enough to run UpdateNoAnim, then closed.
void PopUpLevelSetting::Snapshot() {
    if (!PopUpController::IsExist()) return;
    auto* pop = dynamic_cast<PopUpLevelSetting*>(PopUpController::Instance()->ShowPopUp(kName, true));
    if (!pop) return;
    pop->UpdateNoAnim();
    pop->ForceClose();
}

// ---- look

void PopUpLevelSetting::BuildLook() {
    // Builds the widgets in code and stores them in the same fields that Reflect exposes, so the
    // update methods work alike with either source.
    auto* root = GetComponent<engine::RectTransform>();
    if (!root) root = gameObject()->AddComponent<engine::RectTransform>();
    engine::RectTransform* panel = Fill("Panel", root);
    SoftShadow(Img(panel, "Panel", kPaper, engine::Image::Type::Sliced, false), 10.0f, 28.0f, 0.45f);

    // The level band: this level, the star bar with its count, the next level.
    engine::RectTransform* band = Node("LevelBand", panel, {0, 1}, {1, 1}, {0.5f, 1}, {-32, 132}, {0, -16});
    Img(band, "RoundedLarge", Hex("#4453C7"), engine::Image::Type::Sliced, false);
    Img(Fill("Light", band), "FadeDown", engine::Color(1, 1, 1, 0.14f), engine::Image::Type::Simple, false);
    // The sign of x picks the side: 70 anchors the badge to the band's left edge and moves it
    // inward, -70 does the same from the right edge. The returned text is what UpdateLevelInfo
    // fills.
    auto levelBadge = [&](const char* name, float x, engine::Color face) {
        engine::RectTransform* b = Node(name, band, {x > 0 ? 0.0f : 1.0f, 0.5f}, {x > 0 ? 0.0f : 1.0f, 0.5f},
                                        {0.5f, 0.5f}, {104, 104}, {x, 0});
        SoftShadow(Img(b, "Circle", face, engine::Image::Type::Simple, false), 4.0f, 12.0f, 0.35f);
        Img(Fill("Ring", b), "Ring", engine::Color(1, 1, 1, 0.9f), engine::Image::Type::Simple, false);
        engine::Text* t = Label(Fill("Text", b, 10.0f), "", 30, kInk);
        // Longer level texts shrink to fit the badge; 30 is the upper size.
        t->resizeTextForBestFit = true;
        t->resizeTextMaxSize = 30;
        return t;
    };
    levelText = levelBadge("Level", 70, kGold);
    levelNextText = levelBadge("NextLevel", -70, Hex("#DDE2F5"));

    progressBarHolder = Node("StarBar", band, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {372, 38}, {0, 14});
    Img(progressBarHolder.get(), "Pill", Hex("#232A6E"), engine::Image::Type::Sliced, false);
    levelProgressBar =
        Img(Fill("Fill", progressBarHolder.get(), 4.0f), "Pill", kGold, engine::Image::Type::Filled, false);
    // The Filled type with a horizontal method is what lets SetFillAmount show the progress.
    levelProgressBar->fillMethod = engine::Image::FillMethod::Horizontal;
    // The spark rides the filled end; its x is measured from the bar's left edge.
    sparc = Node("Sparc", progressBarHolder.get(), {0, 0.5f}, {0, 0.5f}, {0.5f, 0.5f}, {90, 90}, {});
    Img(sparc.get(), "Glow", engine::Color(1.0f, 0.93f, 0.6f, 0.9f), engine::Image::Type::Simple, false);
    Img(Node("Star", sparc.get(), {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {46, 46}, {}), "Star", engine::Color::white,
        engine::Image::Type::Simple, false);
    levelProgressText = Label(Node("Count", band, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {300, 40}, {0, -36}), "",
                              24, engine::Color::white);
    TextShadow(levelProgressText.get());

    Label(Node("Title", panel, {0.5f, 1}, {0.5f, 1}, {0.5f, 0.5f}, {500, 34}, {0, -166}), Tr("CHALLENGES"), 24,
          Hex("#7A809C"));
    panelHolder = Node("Rows", panel, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {616, 440}, {0, -100});
}

// ---- life

void PopUpLevelSetting::Awake() {
    // levelText stands for the whole look: if it is already set, none of the widgets are built in
    // code.
    if (!levelText) BuildLook();
    if (!challangePrefab) challangePrefab = engine::Resources::Load<ChallangePanel>("PopUpParts/ChallangePanel");
}

// Drops delayed calls left from an earlier showing. Rewards count from the level the bar shows
// now, so the levels it climbs during this showing are the ones announced.
void PopUpLevelSetting::OnEnable() {
    CancelInvoke();
    updateLevel = false;
    lastRewardedLevel = cachedlevel;
}

void PopUpLevelSetting::OnDisable() {
    CancelInvoke();
    updateLevel = false;
    // Closing in the middle of the replay still has finished challenges replaced in the
    // controller.
    if (MTaskController* c = Controller()) c->ReplaceCompletedChallanges();
}

bool PopUpLevelSetting::Open() {
    Init();
    // The camera is the one FixPos stored; without it the canvas keeps its own.
    if (auto* canvas = GetComponent<engine::Canvas>(); canvas && guiCamera_) canvas->worldCamera = guiCamera_;
    return PopUp::Open();
}

void PopUpLevelSetting::Init() {
    // The stats are loaded once. Loading them at every opening would set the cached stars to the
    // real ones and leave the bar nothing to replay.
    if (isInit) return;
    isInit = true;
    loadLevelStats();
}

int PopUpLevelSetting::TargetStars() {
    PlayerInfo* p = Profile();
    if (!p) return 0;
    // Cuts to tenths and then to whole stars, always downward: 4.97 becomes 49, then 4.9, then 4.
    return engine::TruncToInt(static_cast<float>(engine::TruncToInt(p->stars * 10.0f)) / 10.0f);
}

void PopUpLevelSetting::loadLevelStats() {
    PlayerInfo* p = Profile();
    if (!p) return;
    cachedStars = TargetStars();
    // The float copy carries the fractional movement of the bar, the integer one the number shown
    // and compared.
    cachedStarsF = static_cast<float>(cachedStars);
    cachedTotal = p->levelStarCost;
    cachedlevel = p->level();
    lastRewardedLevel = cachedlevel;
}

void PopUpLevelSetting::FixPos(engine::Transform* holder, engine::Camera* guiCamera) {
    guiCamera_ = guiCamera;
    // Reparents without keeping the world position, then resets scale, anchors and offset, so the
    // pop-up sits in the middle of the holder at its configured size.
    transform()->SetParent(holder, false);
    transform()->SetLocalScale({1, 1, 1});
    if (auto* rt = GetComponent<engine::RectTransform>()) {
        rt->SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
        rt->SetPivot({0.5f, 0.5f});
        rt->SetSizeDelta(size);
        rt->SetAnchoredPosition({0, 0});
    }
}

// ---- the state at once

void PopUpLevelSetting::UpdateNoAnim() {
    // The challenges have to be refreshed before UpdateRebuild, which makes and drops rows
    // according to activeChallanges.
    Init();
    loadLevelStats();
    UpdateCachedChallange();
    UpdateLevelInfo();
    UpdateRebuild();
    // UpdateRebuild just notes each row's target in anchoredY; here the rows are put there
    // directly, without movement.
    for (size_t i = 0; i < activeChallanges.size(); ++i)
        if (auto it = panels.find(activeChallanges[i].get()); it != panels.end())
            if (ChallangePanel* row = it->second.get())
                if (row->rtransform) row->rtransform->SetAnchoredPosition({0, RowY(static_cast<int>(i))});
}

void PopUpLevelSetting::UpdateCachedChallange() {
    MTaskController* c = Controller();
    // Loops over a copy because remove() erases from activeChallanges. The copy also keeps the
    // challenge alive while its pointer is still used as a key.
    for (const ChallangeRef& ch : std::vector(activeChallanges))
        if (!c || !c->IsChallangeExist(ch.get())) {
            // The row object has to be destroyed before remove(), which forgets the reference to
            // it.
            if (auto it = panels.find(ch.get()); it != panels.end() && it->second)
                engine::Object::Destroy(it->second->gameObject());
            remove(ch.get());
        }
    // Comes before the list is read again, so the new list already holds the replacements. Rows of
    // challenges that drop out here are still in panels and are cleared by the next UpdateRebuild.
    if (c) c->ReplaceCompletedChallanges();
    cachedValue.clear();
    activeChallanges.clear();
    if (!c) return;
    for (int i = 0; i < c->GetChallangeCount(); ++i) {
        ChallangeRef ch = c->currentChallanges[static_cast<size_t>(i)];
        // Storing the current value as the shown one means that NextChange finds nothing to replay
        // until the value moves again.
        cachedValue[ch.get()] = ch->GetValue();
        activeChallanges.push_back(ch);
    }
}

void PopUpLevelSetting::UpdateRebuild() {
    std::vector<const IMChallange*> drop;
    // Starts with all known rows; those still needed are struck off in the loop, and what remains
    // is destroyed at the end.
    for (const auto& [ch, row] : panels) drop.push_back(ch);
    for (size_t i = 0; i < activeChallanges.size(); ++i) {
        const ChallangeRef& ch = activeChallanges[i];
        // For a new challenge the index operator adds an empty entry, which is then filled with
        // the made row. If the prefab or the holder is missing, the entry stays empty and the
        // challenge has no row.
        engine::Ref<ChallangePanel>& row = panels[ch.get()];
        if (!row && challangePrefab && panelHolder) {
            ChallangePanel* made = engine::Instantiate(challangePrefab.get(), panelHolder.get(), false);
            if (engine::RectTransform* rt = made->rtransform.get()) {
                // The row is stretched across the holder: with these anchors a width delta of 0
                // means the full width, while the prefab's height is kept.
                rt->SetAnchors({0, 0.5f}, {1, 0.5f});
                rt->SetSizeDelta({0, rt->sizeDelta().y});
                // A new row starts at the place of slot 5, while anchoredY below gets its real
                // slot.
                rt->SetAnchoredPosition({0, RowY(5)});
            }
            made->transform()->SetLocalScale({1, 1, 1});
            row = made;
        }
        if (ChallangePanel* r = row.get()) {
            r->Set(ch);
            r->anchoredY = RowY(static_cast<int>(i));
        }
        std::erase(drop, ch.get());
    }
    for (const IMChallange* ch : drop) {
        if (auto it = panels.find(ch); it != panels.end() && it->second)
            engine::Object::Destroy(it->second->gameObject());
        remove(ch);
    }
}

// Keeps the three containers in step and gives the remaining rows new slots, so the gap closes. It
// does not destroy the row object; callers that want it gone do that first.
void PopUpLevelSetting::remove(const IMChallange* challange) {
    panels.erase(challange);
    cachedValue.erase(challange);
    std::erase_if(activeChallanges, [challange](const ChallangeRef& c) { return c.get() == challange; });
    for (size_t i = 0; i < activeChallanges.size(); ++i)
        if (auto it = panels.find(activeChallanges[i].get()); it != panels.end() && it->second)
            it->second->anchoredY = RowY(static_cast<int>(i));
}

void PopUpLevelSetting::RemovePanel(ChallangePanel* panel) {
    if (panel && panel->challange) remove(panel->challange.get());
}

void PopUpLevelSetting::UpdateLevelInfo() {
    const std::string lvl = Tr("LVL_SHORT");
    if (engine::Text* t = levelText.get()) t->SetText(lvl + " " + engine::FormatInt(cachedlevel));
    if (engine::Text* t = levelNextText.get())
        t->SetText(lvl + " " + engine::FormatInt(engine::WrapAdd(cachedlevel, 1)));
    if (engine::Text* t = levelProgressText.get())
        t->SetText(engine::FormatInt(cachedStars) + " / " + engine::FormatInt(cachedTotal));
    // A level that costs nothing shows a full bar instead of dividing by zero. With 3 of 8 stars
    // the fill is 0.375, which puts the spark at 139.5 on a bar 372 wide.
    float fill = cachedTotal == 0 ? 1.0f : std::clamp(cachedStarsF / static_cast<float>(cachedTotal), 0.0f, 1.0f);
    // Leaves a thin sliver visible even at 0 stars.
    fill = std::max(fill, 0.005f);
    if (engine::Image* bar = levelProgressBar.get()) bar->SetFillAmount(fill);
    if (engine::RectTransform* s = sparc.get())
        s->SetAnchoredPosition({progressBarHolder ? progressBarHolder->width() * fill : 0.0f, 0});
}

// ---- the replay

const PopUpLevelSetting::ChallangeRef* PopUpLevelSetting::NextChange(int& toValue) const {
    // Finds the first challenge whose shown value lags behind. One still in the controller counts
    // to its present value; one that has left it counts to its limit, so 12 of 20 is replayed up
    // to 20. The returned pointer refers into activeChallanges and is valid until that list
    // changes.
    MTaskController* c = Controller();
    for (const ChallangeRef& ch : activeChallanges) {
        auto cv = cachedValue.find(ch.get());
        const int cached = cv == cachedValue.end() ? 0 : cv->second;
        if (c && c->IsChallangeExist(ch.get())) {
            if (ch->GetValue() == cached) continue;
            toValue = ch->GetValue();
            return &ch;
        }
        auto row = panels.find(ch.get());
        // A row that is already counting is passed over, so its animation is not started twice.
        const bool counting = row != panels.end() && row->second && row->second->animValueChange;
        if (counting || cached == ch->GetLimmit()) continue;
        toValue = ch->GetLimmit();
        return &ch;
    }
    return nullptr;
}

bool PopUpLevelSetting::IsHaveUpdates() const {
    int toValue = 0;
    return NextChange(toValue) != nullptr;
}

void PopUpLevelSetting::UpdateWithAnim() {
    Init();
    // A start of the star bar still pending from an earlier call must not fire while a challenge
    // is being replayed.
    CancelInvoke("UpdateLevelAnim");
    int toValue = 0;
    if (const ChallangeRef* found = NextChange(toValue)) {
        // Copied, so the challenge stays alive and the reference valid even if activeChallanges
        // changes during the calls below.
        const ChallangeRef ch = *found;
        MTaskController* c = Controller();
        const bool held = c && c->IsChallangeExist(ch.get());
        SmartLogger::Log(std::string(held ? "Completed" : "Deleted") + " Challange [" + ch->GetMainMessageOnly() +
                         "] rv=" + engine::FormatInt(ch->GetValue()) +
                         " cv=" + engine::FormatInt(cachedValue[ch.get()]));
        if (auto row = panels.find(ch.get()); row != panels.end() && row->second) row->second->UpdateValueWithAnim();
        // Marked as shown as soon as its animation starts, so the next call goes on to the next
        // change. This call ends here; further changes need further calls.
        cachedValue[ch.get()] = toValue;
        return;
    }
    if (gameObject()->activeInHierarchy()) Invoke("UpdateLevelAnim", 0.5f);
}

void PopUpLevelSetting::UpdateLevelAnim() {
    // This flag is what makes StepStarBar move the bar. The first step is taken right away and
    // Update makes the following ones until the bar reaches its target.
    updateLevel = true;
    if (SoundController* s = Sounds()) s->ClearCoinChain();
    if (engine::ParticleSystem* p = ps.get()) p->Play();
    StepStarBar();
}

void PopUpLevelSetting::Update() { StepStarBar(); }

void PopUpLevelSetting::StepStarBar() {
    PlayerInfo* p = Profile();
    if (updateLevel && p) {
        // The speed eases toward lerp by a twentieth of the difference per step, so the bar starts
        // gently.
        mylerp += (lerp - mylerp) * 0.05f;
        // Within 0.7 stars of the end the speed heads for twice lerp, because an approach by
        // fractions would otherwise crawl there.
        if (std::fabs(cachedStarsF - static_cast<float>(cachedTotal)) < 0.7f) mylerp += (2.0f * lerp - mylerp) * 0.1f;
        const float k = std::clamp(mylerp, 0.0f, 1.0f);
        const int target = TargetStars();
        SoundController* sounds = Sounds();
        // While the shown level is behind the real one, the bar runs to the full cost of the shown
        // level and then starts over for the next.
        if (cachedlevel < p->level()) {
            cachedTotal = p->GetlevelStarCost(cachedlevel);
            const int before = cachedStars;
            // A fraction of the remaining distance never quite arrives, so the added 0.001 carries
            // the value over the end. At 6 of 10 with k = 0.1 the step is 0.4 + 0.001, giving
            // 6.401.
            cachedStarsF += (static_cast<float>(cachedTotal) - cachedStarsF) * k + 0.001f;
            cachedStars = engine::TruncToInt(cachedStarsF);
            if (cachedStars < cachedTotal) {
                if (sounds) {
                    if (cachedStars > before)
                        sounds->PlayBonusSound(SoundController::TROPHY);
                    else
                        sounds->PlayCoinSound();
                }
            } else {
                // The bar is full: it empties and the shown level rises by one. Later steps repeat
                // this until the player's level is reached.
                cachedStarsF = 0.0f;
                cachedStars = 0;
                cachedlevel = engine::WrapAdd(cachedlevel, 1);
                if (sounds) {
                    sounds->PlayCoinSound();
                    sounds->ClearCoinChain();
                }
            }
        } else {
            cachedTotal = p->levelStarCost;
            if (cachedStars < target) {
                const int before = cachedStars;
                // The step is measured toward the level's full cost, but the movement ends once
                // the whole stars reach the target: with 4 of 10 it stops when the value passes 4.
                cachedStarsF += (static_cast<float>(cachedTotal) - cachedStarsF) * k + 0.001f;
                const int now = engine::TruncToInt(cachedStarsF);
                if (sounds) {
                    if (now > before && now < target)
                        sounds->PlayBonusSound(SoundController::TROPHY);
                    else
                        sounds->PlayCoinSound();
                }
                cachedStars = now;
                if (cachedStars >= target) {
                    updateLevel = false;
                    ShowRewards();
                }
            } else {
                // There is nothing to fill on this level, for example when the player gained no
                // stars, so the replay moves straight on to the rewards.
                updateLevel = false;
                ShowRewards();
            }
        }
        UpdateLevelInfo();
    } else {
        // With no replay running the speed fades toward 0, so the next replay eases in again.
        mylerp += (0.0f - mylerp) * 0.1f;
    }
    // The particles follow the bar: they stop near zero and are started again when they have run
    // out while stars are shown.
    if (cachedStarsF <= 0.01f)
        PsStop();
    else if (engine::ParticleSystem* ps_ = ps.get(); ps_ && !ps_->isPlaying())
        ps_->Play();
}

void PopUpLevelSetting::PsStop() {
    if (engine::ParticleSystem* p = ps.get(); p && cachedStars == 0 && p->isPlaying()) p->Stop();
}

void PopUpLevelSetting::ShowRewards() {
    CancelInvoke("HideCompletedChallanges");
    PlayerInfo* p = Profile();
    // Announces one level per call. From level 4 to 6, the first call announces 5 and the second
    // 6; a call after that goes on to hiding the completed rows.
    if (p && lastRewardedLevel < p->level()) {
        SmartLogger::Log("ShowRewards");
        PopUpController* pops = PopUpController::Instance();
        auto* lvl = dynamic_cast<PopUpLvlCompleted*>(pops ? pops->ShowPopUp(PopUpLvlCompleted::kName, true) : nullptr);
        // Advances even if the pop-up could not be shown, so the same level is not tried again.
        lastRewardedLevel = engine::WrapAdd(lastRewardedLevel, 1);
        if (lvl) lvl->SetRewardLevel(lastRewardedLevel);
        return;
    }
    if (gameObject()->activeInHierarchy()) Invoke("HideCompletedChallanges", 0.5f);
}

void PopUpLevelSetting::HideCompletedChallanges() {
    // Handles one completed challenge per call. It stays first in line until remove() takes it off
    // the list, so the call repeats every 0.1 s until no completed challenge is left.
    for (const ChallangeRef& ch : activeChallanges) {
        if (!ch->isCompleted()) continue;
        if (auto row = panels.find(ch.get()); row != panels.end() && row->second) row->second->Hide();
        if (gameObject()->activeInHierarchy()) Invoke("HideCompletedChallanges", 0.1f);
        return;
    }
    // Reached when no completed row remains; now the controller's replacements are taken over and
    // get their rows.
    UpdateCachedChallange();
    UpdateRebuild();
}

bool PopUpLevelSetting::IsNewLevelRiched() const {
    PlayerInfo* p = Profile();
    // True while the bar's level differs from the player's, that is, while a level change has
    // still to be replayed.
    return p && cachedlevel != p->level();
}
