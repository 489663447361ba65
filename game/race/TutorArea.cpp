/*
 * Opens a hint on the race screen when a suitable racer enters the trigger. OnTriggerEnter2D
 * filters the collider's object through IsHintTaker, then passes the hint fields on unchanged.
 */
#include "game/race/TutorArea.h"

#include "engine/core/ClassInfo.h"
#include "engine/core/GameObject.h"
#include "engine/core/Reflect.h"
#include "engine/physics/Collider2D.h"
#include "game/race/PlayerTag.h"
#include "game/racers/CharAvatar.h"

ENGINE_REGISTER(TutorArea);

void TutorArea::Reflect(engine::ClassBuilder<engine::Component>& b) {
    b.Field("tutorText", &TutorArea::tutorText)
        .Field("hintType", &TutorArea::type) // "type" names the component's class in data
        .Field("duration", &TutorArea::duration)
        .Field("showMask", &TutorArea::showMask)
        .Field("moveUpType", &TutorArea::moveUpType);
}

// The player tag is required, while a missing CharAvatar does not rule the object out. Bots are
// caught in two ways, by the racer's isBot flag or by a CharBot component, so either one is enough
// to refuse.
bool TutorArea::IsHintTaker(const engine::GameObject* go) {
    if (!PlayerTag::Is(go)) return false;
    if (const CharAvatar* racer = go->GetComponent<CharAvatar>(); racer && racer->isBot) return false;
    // The bot's driving component, wherever it is registered.
    if (const engine::ClassInfo* bot = engine::ClassInfo::Find("CharBot"))
        for (const auto& c : go->components())
            if (c && c->GetClass().IsSubclassOf(*bot)) return false;
    return true;
}

void TutorArea::OnTriggerEnter2D(engine::Collider2D* other) {
    // Without a tutorial display the entry is dropped, not kept for later.
    if (!IsHintTaker(other->gameObject()) || !RaceScreen::IsTutorShowExist()) return;
    RaceScreen::ShowTutorial(type, tutorText, duration, showMask, moveUpType);
}
