/*
 * Hands out toasts from a per-type cache and spaces their starts in real time. ShowMess looks for
 * a toast already showing the same value, takes one from the cache, fills it and records it in
 * messStack; Remove brings it back to the cache. Other code reaches this through two hooks in
 * ChallengeScreens, which are set when the instance starts and cleared when it ends.
 */
#include "game/missions/TopPopMessGenerator.h"

#include "engine/core/Instantiate.h"
#include "engine/core/Reflect.h"
#include "engine/core/Time.h"
#include "game/missions/ChallengeScreens.h"
#include "game/race/GameController.h"

#include <algorithm>

ENGINE_REGISTER(TopPopMessGenerator);

void TopPopMessGenerator::Reflect(engine::ClassBuilder<engine::Component>& b) {
    b.Field("messBases", &TopPopMessGenerator::messBases).Field("messMinDelay", &TopPopMessGenerator::messMinDelay);
}

void TopPopMessGenerator::AfterInitInstance() {
    // If two templates share a type, the later one in messBases wins.
    for (const auto& base : messBases)
        if (TopPopMess* t = base.get()) messByTypes[t->type] = t;
    if (TopPopMess* t = messByTypes[TopPopMess::Type::CHALLANGE].get()) {
        std::vector<engine::Ref<TopPopMess>>& cache = topMessCache[TopPopMess::Type::CHALLANGE];
        for (int i = 0; i < kCacheSize; ++i) {
            TopPopMess* made = engine::Instantiate(t, transform(), false);
            made->gameObject()->SetActive(false);
            cache.emplace_back(made);
        }
    }
    ChallengeScreens::showChallengeToast = [](const std::string& text, const std::string& progress, int id,
                                              float showTime) {
        // The hook is static and captures no instance, so it looks the generator up at each call
        // and does nothing when there is none.
        if (IsExist()) Instance()->ShowMess(TopPopMess::Type::CHALLANGE, text, progress, id, nullptr, showTime);
    };
    ChallengeScreens::showChallengeToastOn = [](TopPopMess* mess, const std::string& text, const std::string& progress,
                                                int id, float showTime) {
        if (IsExist())
            Instance()->ShowMessWithPopMess(mess, TopPopMess::Type::CHALLANGE, text, progress, id, nullptr, showTime);
    };
}

void TopPopMessGenerator::OnDestroyEnd() {
    // When another instance is the live one, the hooks are left to it.
    if (IsExist() && Instance() != this) return;
    ChallengeScreens::showChallengeToast = nullptr;
    ChallengeScreens::showChallengeToastOn = nullptr;
}

void TopPopMessGenerator::ShowMess(TopPopMess::Type type, const std::string& text, const std::string& text2, int value,
                                   std::shared_ptr<engine::Sprite> icon, float showTime) {
    // Never during the tutorial race.
    if (GameController::IsExist() && GameController::Instance()->levelSceneid == -1) return;
    const float now = engine::Time::realtimeSinceStartup();
    const float d = now - lastMessTime;
    // lastMessTime is the planned start of the last toast and may lie in the future, which makes d
    // negative. With a spacing of 2.5 and a start at 10, a call at 11 waits 2.5 and starts at
    // 13.5; a call at 12 then has d = -1.5, waits 4 and starts at 16.
    const float delay = d < messMinDelay ? messMinDelay + (d < 0.0f ? -d : 0.0f) : 0.0f;
    if (GetExist(type, value)) return; // the shown toast refreshes itself
    TopPopMess* mess = Take(type);
    if (!mess) return;
    mess->showTime = showTime;
    // Returning here leaves lastMessTime alone, so a toast that ended at once does not push back
    // the next one.
    if (!mess->SetData(std::move(icon), text, text2, value)) return; // it went back to the cache
    mess->SetDelay(delay);
    lastMessTime = delay + engine::Time::realtimeSinceStartup();
    messStack.emplace_back(mess);
}

TopPopMess* TopPopMessGenerator::Take(TopPopMess::Type type) {
    std::vector<engine::Ref<TopPopMess>>& cache = topMessCache[type];
    // Drops references whose toast is gone, so the front entry can be used without a null test.
    std::erase_if(cache, [](const engine::Ref<TopPopMess>& m) { return !m; });
    if (!cache.empty()) {
        TopPopMess* mess = cache.front().get();
        cache.erase(cache.begin());
        mess->gameObject()->SetActive(true);
        return mess;
    }
    TopPopMess* base = messByTypes[type].get();
    // An empty cache makes a new toast. Remove later adds it to the cache, which may so grow past
    // kCacheSize.
    return base ? engine::Instantiate(base, transform(), false) : nullptr;
}

void TopPopMessGenerator::ShowMessWithPopMess(TopPopMess* mess, TopPopMess::Type, const std::string& text,
                                              const std::string& text2, int value, std::shared_ptr<engine::Sprite> icon,
                                              float showTime) {
    if (!mess) return;
    mess->showTime = showTime;
    mess->SetData(std::move(icon), text, text2, value);
}

void TopPopMessGenerator::Remove(TopPopMess* mess) {
    if (!mess) return;
    std::erase_if(messStack, [mess](const engine::Ref<TopPopMess>& m) { return !m || m.get() == mess; });
    mess->transform()->SetParent(transform(), false);
    mess->gameObject()->SetActive(false);
    std::vector<engine::Ref<TopPopMess>>& cache = topMessCache[mess->type];
    // A second Remove of the same toast must not add it twice, or Take would hand one toast to two
    // callers.
    if (std::none_of(cache.begin(), cache.end(), [mess](const auto& m) { return m.get() == mess; }))
        cache.emplace_back(mess);
}

// Besides searching, this reclaims a toast that was switched off while still in messStack: when no
// match is found, the last such one goes back to the cache. Remove edits messStack, so it has to
// wait until the loop is over.
TopPopMess* TopPopMessGenerator::GetExist(TopPopMess::Type type, int value) {
    TopPopMess* idle = nullptr;
    for (const engine::Ref<TopPopMess>& r : messStack) {
        TopPopMess* m = r.get();
        if (!m) continue;
        if (m->gameObject()->activeSelf()) {
            if (m->type == type && m->value() == value) return m;
        } else {
            idle = m;
        }
    }
    if (idle) Remove(idle);
    return nullptr;
}
