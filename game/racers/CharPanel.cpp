/*
 * Drives the small panel over a racer through three phases. SetInfo fills in name and colour and
 * hands over to SetStartData, which shows the trophy badge and polls for the racer leaving the
 * start. SetRunData then hides the badge and disableAnim switches it off. SetFinishData brings the
 * badge back with the result and hangs a result row under the panel. Every widget is optional, and
 * a missing one is skipped.
 */
#include "game/racers/CharPanel.h"

#include "engine/anim/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/core/Numbers.h"
#include "engine/core/Reflect.h"
#include "engine/core/Transform.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/multiplayer/PhotonController.h"
#include "game/multiplayer/PhotonLobbyData.h"
#include "game/race/RaceScreen.h"

#include <algorithm>

ENGINE_REGISTER(CharPanel);

void CharPanel::Reflect(engine::ClassBuilder<engine::Component>& b) {
    b.Field("avatarNameText", &CharPanel::avatarNameText)
        .Field("trophyText", &CharPanel::trophyText)
        .Field("greenArrow", &CharPanel::greenArrow)
        .Field("arrowHolder", &CharPanel::arrowHolder)
        .Field("trophyAdditional", &CharPanel::trophyAdditional)
        .Field("tropyholder", &CharPanel::tropyholder)
        .Field("finColor", &CharPanel::finColor)
        .Field("finTrophyBack", &CharPanel::finTrophyBack)
        .Field("posByPlace", &CharPanel::posByPlace)
        .Method("SetRunData", &CharPanel::SetRunData)
        .Method("disableAnim", &CharPanel::disableAnim);
}

void CharPanel::Awake() {
    // A group already set is kept; the search only fills an empty reference.
    if (!canvasGroup) canvasGroup = GetComponent<engine::CanvasGroup>();
}

engine::RectTransform* CharPanel::Rect() const { return GetComponent<engine::RectTransform>(); }

void CharPanel::FixPosByParentScale(float scale) {
    // A scale of 1.5 gives a shift of about 0.3 and a scale of 1 gives none. The value is stored
    // because SetFinishData has to take it off the row's height again.
    shiftByScale = (scale - 1.0f) * 0.59999996f;
    if (engine::RectTransform* rect = Rect()) {
        const engine::Vector2 p = rect->anchoredPosition();
        rect->SetAnchoredPosition({p.x, p.y + shiftByScale});
    }
}

void CharPanel::SetInfo(const PhotonLobbyData& lobbyData, bool isLocalPlayer) {
    if (engine::GameObject* arrow = greenArrow.get()) arrow->SetActive(isLocalPlayer);
    if (engine::Text* name = avatarNameText.get()) {
        name->SetText(lobbyData.userNameText);
        // The alpha is fixed at 1, so a lobby colour with a lower alpha cannot make the name fade;
        // fading belongs to SetAlpha.
        name->color = engine::Color(lobbyData.color.r, lobbyData.color.g, lobbyData.color.b, 1.0f);
    }
    SetStartData(lobbyData.trophy);
}

void CharPanel::ShowBadge(bool shown, const char* trigger) {
    engine::Animator* badge = tropyholder.get();
    if (!badge) return;
    // The object is switched on before the trigger is set, so the trigger reaches an active
    // animator.
    badge->gameObject()->SetActive(shown);
    if (shown && trigger) badge->SetTrigger(trigger);
}

void CharPanel::SetStartData(int trophy) {
    if (engine::RectTransform* arrow = arrowHolder.get()) arrow->SetAnchoredPosition({0.0f, 0.518f});
    ShowBadge(true, "Show");
    if (engine::Text* text = trophyText.get()) text->SetText(engine::FormatInt(trophy));
    // The label for won trophies sits in a parent that is hidden as a whole until SetFinishData
    // shows it.
    if (engine::Text* won = trophyAdditional.get())
        if (engine::Transform* parent = won->transform()->parent()) parent->gameObject()->SetActive(false);
    // Without this a second call would leave two repeating timers running.
    CancelInvoke("SetRunData");
    InvokeRepeating("SetRunData", 0.1f, 0.1f);
}

void CharPanel::SetRunData() {
    // Polled every 0.1 s; nothing happens until the panel's world x passes 1, and then the polling
    // stops itself.
    if (transform()->position().x <= 1.0f) return;
    CancelInvoke("SetRunData");
    if (engine::Animator* badge = tropyholder.get()) badge->SetTrigger("Hide");
    // The wait gives the hiding animation 0.8 s to play before the badge object is switched off.
    Invoke("disableAnim", 0.8f);
}

void CharPanel::disableAnim() {
    // With the badge gone the arrow drops from 0.518 to 0.1, into the space it left.
    if (engine::RectTransform* arrow = arrowHolder.get()) arrow->SetAnchoredPosition({0.0f, 0.1f});
    ShowBadge(false, nullptr);
}

void CharPanel::SetAlpha(float alpha) {
    if (engine::CanvasGroup* group = canvasGroup.get()) group->alpha = alpha;
}

float CharPanel::RowY(int place) const {
    // This test must come first: an empty list would make last -1, and std::clamp is undefined
    // when its upper bound is below its lower one. Otherwise, with three heights, place 5 uses the
    // third and place -1 the first.
    if (posByPlace.empty()) return 0.0f;
    const int last = static_cast<int>(posByPlace.size()) - 1;
    return posByPlace[static_cast<size_t>(std::clamp(place, 0, last))];
}

void CharPanel::SetFinishData(int trophy, int add, int souls, int gems, int death, int kills, float timeMilis,
                              bool isLocal, int place) {
    const PhotonController* photon = PhotonController::IsExist() ? PhotonController::Instance() : nullptr;
    // Custom rooms and races against bots show a gain of 0 whatever the caller passed; without a
    // controller the passed gain is shown.
    const int shown = (photon && (photon->createCustomRoom || photon->OtherIsBots())) ? 0 : add;
    // The row of an earlier call is removed first, so repeated calls leave one row and not a pile.
    if (engine::GameObject* old = fp.get()) engine::Object::Destroy(old);
    fp = nullptr;
    ShowBadge(true, "Show");
    if (engine::Text* text = trophyText.get()) text->SetText(engine::FormatInt(trophy));
    if (engine::Text* won = trophyAdditional.get()) {
        // Only a gain gets a sign added: 5 reads "+5", 0 reads "0", and a loss already carries its
        // minus.
        won->SetText(shown > 0 ? "+" + engine::FormatInt(shown) : engine::FormatInt(shown));
        if (engine::Transform* parent = won->transform()->parent()) parent->gameObject()->SetActive(true);
    }
    if (engine::RectTransform* arrow = arrowHolder.get()) arrow->SetAnchoredPosition({0.0f, 0.518f});
    if (engine::GameObject* row =
            RaceScreen::MakeFinishRow(gameObject(), souls, gems, death, kills, timeMilis, isLocal, place + 1)) {
        row->SetActive(true);
        // The row is laid out in screen pixels; over the racer it takes the panel's own pixel size, as its
        // name and badge do, instead of one world unit per pixel that filled the view with the row.
        row->transform()->SetLocalScale(row->transform()->localScale() * kPixelScale);
        // Subtracting the shift undoes the panel's own lift. With a row height of 1.0 and a shift
        // of 0.3 the row is set at 0.7, so it ends up level with the row of an unscaled racer.
        if (auto* rect = row->GetComponent<engine::RectTransform>())
            rect->SetAnchoredPosition({0.0f, RowY(place) - shiftByScale});
        fp = row;
    }
    if (engine::Text* text = trophyText.get()) {
        // The trophy text takes its finish colour and moves to x = 80 at its old height;
        // SetStartData does not set either back.
        text->color = finColor;
        if (auto* rect = text->GetComponent<engine::RectTransform>())
            rect->SetAnchoredPosition({80.0f, rect->anchoredPosition().y});
    }
    if (engine::GameObject* back = finTrophyBack.get()) back->SetActive(true);
}
