/*
 * Turns each reported kill into a pooled text line and keeps the lines stacked. AddLine puts a
 * line at the front of `bundles` and FixPos gives every entry its target height by position; the
 * lines then move and fade by themselves and call Remove when their time is up, which returns them
 * to the pool. Awake must have made the pool first, since AddLine does nothing without it.
 */
#include "game/menus/KillingStatusPanel.h"

#include "engine/core/GameObject.h"
#include "engine/core/Reflect.h"
#include "engine/ui/RectTransform.h"
#include "game/menus/KillingStatusText.h"
#include "game/menus/KillingStatusTextPool.h"
#include "game/racers/abilities/AbilitiesController.h"

ENGINE_REGISTER(KillingStatusTextPool);
ENGINE_REGISTER(KillingStatusPanel);

void KillingStatusPanel::Reflect(engine::ClassBuilder<engine::Component>& b) {
    b.Field("textPrefab", &KillingStatusPanel::textPrefab).Field("yStep", &KillingStatusPanel::yStep);
}

void KillingStatusPanel::Awake() {
    tp = gameObject()->AddComponent<KillingStatusTextPool>();
    tp->FillPool(kPoolFill, transform(), textPrefab.get());
}

void KillingStatusPanel::OnEnable() {
    if (!tp) return;
    // Collected before any is pooled, so the walk by child index can't be upset by what pooling
    // does to the children.
    std::vector<KillingStatusText*> shown;
    for (int i = 0; i < transform()->childCount(); ++i)
        if (auto* line = transform()->GetChild(i)->gameObject()->GetComponent<KillingStatusText>();
            line && line->gameObject()->activeSelf())
            shown.push_back(line);
    for (KillingStatusText* line : shown) tp->AddToPool(line);
}

void KillingStatusPanel::AddLine(const std::string& who, const std::string& what, const std::string& whom,
                                 int killStatus) {
    if (!tp) return;
    while (!bundles.empty() && (!bundles.back() || !bundles.back()->gameObject()->activeSelf())) bundles.pop_back();
    // With yStep at -35 this is 35, one step above the top slot. If a line is already on top, the
    // new one starts a step above where that line is now, even in mid-slide.
    float startAt = -yStep;
    if (!bundles.empty() && bundles.front()->myRectTransform)
        startAt = bundles.front()->myRectTransform->anchoredPosition().y - yStep;
    KillingStatusText* line = tp->GetObject(transform());
    if (!line) return;
    bundles.push_front(line);
    // With six lines the fifth and sixth are marked; they stay in the list, fading, until their
    // own timers call Remove.
    if (static_cast<int>(bundles.size()) > kFullLines) {
        int i = 1;
        for (auto& entry : bundles) {
            if (i >= kFullLines && entry) entry->wasRemove = true;
            ++i;
        }
    }
    line->kPanel = this;
    line->gameObject()->SetActive(true);
    line->anchoredY = 0.0f;
    if (auto* rt = line->myRectTransform.get()) rt->SetAnchoredPosition3D({0, 0, 0});
    line->transform()->SetLocalScale({1, 1, 1});
    std::shared_ptr<engine::Sprite> ico;
    if (AbilitiesController::IsExist()) ico = AbilitiesController::Instance()->GetAbilityStatusIco(what);
    line->Set(ico, who, whom, killStatus, startAt);
    FixPos();
}

void KillingStatusPanel::FixPos() {
    int i = 0;
    for (auto& entry : bundles) {
        if (entry) entry->anchoredY = yStep * static_cast<float>(i);
        ++i;
    }
}

void KillingStatusPanel::Remove(KillingStatusText* kst) {
    for (auto it = bundles.rbegin(); it != bundles.rend(); ++it) {
        if (it->get() != kst) continue;
        if (tp) tp->AddToPool(kst);
        // A reverse iterator's base() lies one element further on, so next(it).base() is the entry
        // just found.
        bundles.erase(std::next(it).base());
        break;
    }
    FixPos();
}
