#pragma once

#include "game/foundation/Singleton.h"
#include "game/race/RaceScreen.h"

#include <vector>
#include <optional>
#include <string>

class TutorHinter;

// Opens the tutorial's hint bubbles (one up at a time) and knows which are up. The same text opens no
// second bubble until 1.5 s after the last one was opened.
class TutorShow : public Singleton<TutorShow> {
    ENGINE_CLASS(TutorShow, Singleton<TutorShow>)

public:
    enum class Type { REGULAR = 0, JUMP = 1, ABILITY = 2 };
    using MoveUpType = RaceScreen::MoveUpType;
    static constexpr float kSameTextPause = 1.5f;

    engine::Ref<TutorHinter> hinterPrefab, hinterPrefabJump, hinterPrefabAbility;
    std::vector<engine::Ref<TutorHinter>> activeHinters; // used as a set: each bubble once
    std::optional<std::string> lastText;                 // none on creation

    // None when the type has no template.
    TutorHinter* ShowTutorial(Type type, const std::string& text, float duration, bool showMask, MoveUpType moveUpType);
    bool IsHinter() const { return !activeHinters.empty(); }
    void RemoveHinter(TutorHinter* tutorHinter);
    void clear() { lastText.reset(); }

    void AfterInitInstance() override;
    void OnDestroyEnd() override;

    static void Reflect(engine::ClassBuilder<engine::Component>& b);
};
