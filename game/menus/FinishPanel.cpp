/*
 * Switches the panel's object on or off by the state of the racers PhotonController lists, afresh
 * on each call.
 */
#include "game/menus/FinishPanel.h"

#include "engine/core/GameObject.h"
#include "engine/core/Reflect.h"
#include "engine/ui/RectTransform.h"
#include "game/multiplayer/PhotonController.h"
#include "game/racers/CharAvatar.h"

ENGINE_REGISTER(FinishPanel);

void FinishPanel::Reflect(engine::ClassBuilder<engine::Component>& b) {
    b.Field("panel", &FinishPanel::panel);
    b.Method("OnShowCheck", &FinishPanel::OnShowCheck);
}

void FinishPanel::OnShowCheck() {
    if (!panel) return;
    // Starts true, so without a controller or with an empty roster the panel shows; one null entry
    // or one unfinished racer hides it.
    bool allFinished = true;
    if (PhotonController::IsExist())
        for (CharAvatar* racer : PhotonController::Instance()->Racers())
            if (!racer || racer->characterState != CharAvatar::CharacterState::FINISH) allFinished = false;
    panel->gameObject()->SetActive(allFinished);
}
