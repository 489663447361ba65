/*
 * Lays out one kill line and runs its animation. Set fills in the texts and icon, packs them
 * leftwards from the right edge and resets the fade, position and timer; Update then eases the
 * line towards `anchoredY`, which the panel changes as newer lines push in. `wasRemove` switches
 * Update from showing to fading, and is set here by age or by the panel when too many lines are
 * up. At the end of its life the line hands itself back through the panel's Remove.
 */
#include "game/menus/KillingStatusText.h"

#include "engine/core/GameObject.h"
#include "engine/core/Reflect.h"
#include "engine/core/Time.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/foundation/SmartLogger.h"
#include "game/foundation/Utils.h"
#include "game/menus/KillingStatusPanel.h"

#include <algorithm>

ENGINE_REGISTER(KillingStatusText);

void KillingStatusText::Reflect(engine::ClassBuilder<engine::Component>& b) {
    b.Field("shooter", &KillingStatusText::shooter)
        .Field("who", &KillingStatusText::who)
        .Field("killIco", &KillingStatusText::killIco)
        .Field("arrowIco", &KillingStatusText::arrowIco)
        .Field("plane", &KillingStatusText::plane)
        .Field("statusColors", &KillingStatusText::statusColors);
}

namespace {

engine::RectTransform* Rt(engine::Component* c) {
    return c ? c->gameObject()->GetComponent<engine::RectTransform>() : nullptr;
}

void SetX(engine::RectTransform* rt, float x) {
    if (rt) rt->SetAnchoredPosition({x, rt->anchoredPosition().y});
}
float X(engine::RectTransform* rt) { return rt ? rt->anchoredPosition().x : 0.0f; }

} // namespace

void KillingStatusText::Awake() {
    myRectTransform = GetComponent<engine::RectTransform>();
    canvasGroup = GetComponent<engine::CanvasGroup>();
}

void KillingStatusText::Set(const std::shared_ptr<engine::Sprite>& ico, const std::string& shooterStr,
                            const std::string& whoStr, int killStatus, float startAt) {
    if (killIco) {
        killIco->sprite = ico;
        killIco->gameObject()->SetActive(ico != nullptr);
    }
    if (shooter) shooter->SetText(shooterStr);
    if (who) who->SetText(whoStr);
    // A status outside -1..1 is a caller's fault: shown as another player's kill.
    int status = killStatus;
    if (status < -1 || status > 1) {
        SmartLogger::LogError("KillingStatusText: kill status " + std::to_string(killStatus) + " is not -1, 0 or 1");
        status = 0;
    }
    // Shifts -1, 0 and 1 to the indexes 0, 1 and 2; if the list is too short, the band keeps its
    // colour.
    const size_t colour = static_cast<size_t>(status + 1);
    if (plane && colour < statusColors.size()) plane->color = statusColors[colour];

    // Right to left, by the texts' real widths.
    bool full = true;
    engine::RectTransform* whoRt = Rt(who.get());
    engine::RectTransform* arrowRt = Rt(arrowIco.get());
    engine::RectTransform* icoRt = Rt(killIco.get());
    engine::RectTransform* shooterRt = Rt(shooter.get());
    SetX(whoRt, -15.0f);
    // A victim's name 100 wide puts the arrow at -15 - 100 - 5 = -120, and an arrow 20 wide then
    // puts the icon at -145. A hidden icon still takes up its width.
    SetX(arrowRt, X(whoRt) - Utils::GetWidth(who.get(), full) - 5.0f);
    SetX(icoRt, X(arrowRt) - (arrowRt ? arrowRt->width() : 0.0f) - 5.0f);
    SetX(shooterRt, X(icoRt) - (icoRt ? icoRt->width() * icoRt->localScale().x : 0.0f) - 5.0f);
    // The band reaches from past the killer's name to the right edge.
    if (engine::RectTransform* planeRt = Rt(plane.get())) {
        const float left = X(shooterRt) - Utils::GetWidth(shooter.get(), full) - 16.0f;
        planeRt->SetSizeDelta({std::max(0.0f, -left), planeRt->sizeDelta().y});
    }

    if (canvasGroup) canvasGroup->alpha = 0.0f;
    if (myRectTransform) myRectTransform->SetAnchoredPosition({myRectTransform->anchoredPosition().x, startAt});
    // A reused line arrives with its old timer and `wasRemove` set, and would leave on its first
    // Update without these resets.
    t = 0.0f;
    wasRemove = false;
}

void KillingStatusText::Update() {
    t += engine::Time::deltaTime();
    if (!myRectTransform) return;
    const engine::Vector2 p = myRectTransform->anchoredPosition();
    if (!wasRemove) {
        if (t > kShowTime) wasRemove = true;
        // Each frame closes 15% of the remaining gap: alpha goes 0, 0.15, 0.2775 and so on,
        // nearing 1 without passing it.
        if (canvasGroup) canvasGroup->alpha += (1.0f - canvasGroup->alpha) * 0.15f;
        myRectTransform->SetAnchoredPosition({p.x + (0.0f - p.x) * 0.1f, p.y + (anchoredY - p.y) * 0.1f});
        return;
    }
    if (canvasGroup) canvasGroup->alpha += (0.0f - canvasGroup->alpha) * 0.225f;
    myRectTransform->SetAnchoredPosition({p.x + (0.0f - p.x) * 0.1f, p.y + (anchoredY - 12.0f - p.y) * 0.1f});
    // A line the panel marked early also waits here until 5.55 s, so it can stay in the list after
    // it has faded.
    if (t > kLifeTime && kPanel) kPanel->Remove(this);
}
