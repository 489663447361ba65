/*
 * Carries tutorial hints from the race to the screen. Once the singleton is set up, a callback
 * stored in RaceScreen leads into ShowTutorial, which drops a repeat of the last text, sends the
 * open bubbles away and opens a copy of the template for the hint's type. The callback is taken
 * back when the singleton goes.
 */
#include "game/menus/TutorShow.h"

#include "engine/core/GameObject.h"
#include "engine/core/Instantiate.h"
#include "engine/core/Reflect.h"
#include "game/foundation/SmartLogger.h"
#include "game/menus/TutorHinter.h"

#include <vector>

ENGINE_REGISTER(TutorShow);

void TutorShow::Reflect(engine::ClassBuilder<engine::Component>& b) {
    b.Field("hinterPrefab", &TutorShow::hinterPrefab)
        .Field("hinterPrefabJump", &TutorShow::hinterPrefabJump)
        .Field("hinterPrefabAbility", &TutorShow::hinterPrefabAbility);
    b.Method("clear", &TutorShow::clear);
}

void TutorShow::AfterInitInstance() {
    RaceScreen::showTutorial = [](RaceScreen::TutorType type, const std::string& text, float duration, bool showMask,
                                  RaceScreen::MoveUpType moveUpType) {
        // The callback captures nothing and looks the singleton up on each call, so a hint
        // requested while there is none is dropped. The cast keeps the number, so TutorType and
        // Type must agree in their values.
        if (TutorShow::IsExist())
            TutorShow::Instance()->ShowTutorial(static_cast<Type>(type), text, duration, showMask, moveUpType);
    };
}

void TutorShow::OnDestroyEnd() { RaceScreen::showTutorial = nullptr; }

TutorHinter* TutorShow::ShowTutorial(Type type, const std::string& text, float duration, bool showMask,
                                     MoveUpType moveUpType) {
    if (lastText && *lastText == text) return nullptr;
    // Stored before the template is looked up, so a text without a template is held back for the
    // pause too, and its error is not logged on each request.
    lastText = text;
    // Without the cancel, the previous text's timer would end this pause early: A at 0 s and B at
    // 1 s would let B repeat at 1.5 s instead of 2.5 s.
    CancelInvoke();
    Invoke("clear", kSameTextPause);
    // The old bubbles fade out on their own; only the set forgets them now.
    std::vector<TutorHinter*> old;
    for (auto& hinter : activeHinters)
        if (hinter) old.push_back(hinter.get());
    // The set is emptied before the bubbles are told to hide, so a RemoveHinter call made during
    // hiding cannot disturb the loop.
    activeHinters.clear();
    for (TutorHinter* hinter : old) hinter->HideFast();

    TutorHinter* prefab = type == Type::JUMP      ? hinterPrefabJump.get()
                          : type == Type::ABILITY ? hinterPrefabAbility.get()
                                                  : hinterPrefab.get();
    if (!prefab) {
        SmartLogger::LogError("TutorShow: no bubble template for this hint");
        return nullptr;
    }
    TutorHinter* copy = engine::Instantiate(prefab);
    if (!copy) return nullptr;
    copy->gameObject()->SetActive(true);
    copy->Show(text, duration, showMask, moveUpType);
    activeHinters.emplace_back(copy);
    return copy;
}

void TutorShow::RemoveHinter(TutorHinter* tutorHinter) {
    std::erase_if(activeHinters, [tutorHinter](const engine::Ref<TutorHinter>& h) { return h.get() == tutorHinter; });
}
