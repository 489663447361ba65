/*
 * Keeps the bar in step with PlayerInfo by rewriting its texts and star bar every frame. The two
 * counters show prevSoul and prevGems instead of the wallet itself; Roll moves these toward the
 * wallet, so a gain or a purchase is seen as a running number. Start sets them to the wallet's
 * amounts, so nothing rolls when the menu opens. The buttons are gathered once, in OnAwake, and
 * the calls that take a screen id reach them through that map.
 */
#include "game/menus/BaseDownMenu.h"

#include "engine/anim/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/core/Numbers.h"
#include "engine/core/Reflect.h"
#include "engine/core/Time.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/foundation/SmartLogger.h"
#include "game/foundation/SoundController.h"
#include "game/menus/BaseButton.h"
#include "game/menus/MainMenu.h"
#include "game/profile/PlayerInfo.h"

#include <algorithm>
#include <cmath>

ENGINE_REGISTER(BaseDownMenu);

void BaseDownMenu::Reflect(engine::ClassBuilder<engine::Component>& b) {
    b.Field("coinText", &BaseDownMenu::coinText)
        .Field("gemsText", &BaseDownMenu::gemsText)
        .Field("levelHintText", &BaseDownMenu::levelHintText)
        .Field("levelText", &BaseDownMenu::levelText)
        .Field("levelProgressText", &BaseDownMenu::levelProgressText)
        .Field("levelProgressBar", &BaseDownMenu::levelProgressBar)
        .Field("topPlate", &BaseDownMenu::topPlate)
        .Field("soundSoulTicks", &BaseDownMenu::soundSoulTicks)
        .Field("soundGemsTicks", &BaseDownMenu::soundGemsTicks)
        .Field("freezeCoinTime", &BaseDownMenu::freezeCoinTime);
    b.Method("OnLevelPress", &BaseDownMenu::OnLevelPress)
        .Method("OnSoulPress", &BaseDownMenu::OnSoulPress)
        .Method("OnGemsPress", &BaseDownMenu::OnGemsPress)
        .Method("HideBottomButtons", &BaseDownMenu::HideBottomButtons);
}

void BaseDownMenu::OnAwake() {
    const std::vector<BaseButton*> found = gameObject()->GetComponentsInChildren<BaseButton>(false);
    for (BaseButton* button : found) {
        // The count test comes first so that the lookup does not insert an empty entry; an entry
        // that is null may still be filled by a later button.
        if (buttons.count(button->menuID) && buttons[button->menuID]) {
            // A configuration fault; the first button keeps the id.
            SmartLogger::LogError("BaseDownMenu: two buttons for screen " + std::to_string(button->menuID));
            continue;
        }
        buttons[button->menuID] = button;
        button->baseDownMenu = this;
    }
    myAnimator = GetComponent<engine::Animator>();
}

void BaseDownMenu::Start() {
    if (mainMenu) mainMenu->MoveToScreen();
    // Until this is set OnEnable does nothing, so the first move to the screen is made here and
    // later ones on each enable.
    isStarted = true;
    // Clamped before the copies below are taken, so the counters start from amounts within the
    // caps.
    ClampWallet();
    if (PlayerInfo::IsExist()) {
        prevSoul = PlayerInfo::Instance()->souls;
        prevGems = PlayerInfo::Instance()->gems;
    }
}

void BaseDownMenu::OnEnable() {
    if (isStarted && mainMenu) mainMenu->MoveToScreen();
}

void BaseDownMenu::Show() {
    if (myAnimator) myAnimator->SetTrigger(SHOW_UP);
}

void BaseDownMenu::Hide() {
    if (myAnimator) myAnimator->SetTrigger(HIDE_UP);
}

void BaseDownMenu::ShowButtonBy(int32_t menuID) {
    auto it = buttons.find(menuID);
    if (it != buttons.end() && it->second) it->second->ShowUp();
}

void BaseDownMenu::IdleButtonBy(int32_t menuID) {
    auto it = buttons.find(menuID);
    if (it != buttons.end() && it->second) it->second->Idle();
}

void BaseDownMenu::HideBottomButtons() {
    for (auto& [id, button] : buttons)
        if (button) button->HideUp();
}

void BaseDownMenu::OnLevelPress() {
    if (mainMenu) mainMenu->SellectScreen(-2);
}

std::string BaseDownMenu::StarText(float stars, int cost) {
    // With 2.79 stars, 27.9 is cut to 27 and shown as 2.7, so the text does not round up to a star
    // not yet earned.
    const float tenths = static_cast<float>(engine::TruncToInt(stars * 10.0f)) / 10.0f;
    return engine::FormatFloat(tenths) + " / " + std::to_string(cost);
}

void BaseDownMenu::ClampWallet() {
    if (!PlayerInfo::IsExist()) return;
    PlayerInfo* player = PlayerInfo::Instance();
    player->souls = std::clamp(player->souls.GetValue(), 0, MAX_SOULS);
    player->gems = std::clamp(player->gems.GetValue(), 0, MAX_GEM);
}

// Moves the shown number by a fraction of the remaining distance plus one, stopping at the target.
// With factor 0.1, going from 0 to 105 gives 10.5, rounded up to 11, then 12; going from 105 to 0
// gives 94.5, cut to 94, then 93. The extra one matters for large amounts, where a float has no
// room for fractions and a small step could round away.
void BaseDownMenu::Roll(IntEnc& shown, int target, float factor, int32_t& ticker, int32_t ticks, bool gems) {
    if (shown.GetValue() == target) return;
    const float from = static_cast<float>(shown.GetValue());
    const float e = from + (static_cast<float>(target) - from) * factor;
    if (target > shown.GetValue())
        shown = std::min(engine::TruncToInt(std::ceil(e)) + 1, target);
    else
        shown = std::max(engine::TruncToInt(std::floor(e)) - 1, target);
    ++ticker;
    // The ticker counts rolling frames, so a sound plays on every ticks-th one; zero or less mutes
    // it and keeps the modulo from dividing by zero.
    if (ticks > 0 && ticker % ticks == 0 && SoundController::IsExist()) {
        if (gems)
            SoundController::Instance()->PlayBonusSound(SoundController::GEMS);
        else
            SoundController::Instance()->PlayCoinSound();
    }
}

void BaseDownMenu::Update() {
    const int32_t screen = mainMenu ? mainMenu->screenID() : 0;
    if (topPlate) {
        engine::Vector2 p = topPlate->anchoredPosition();
        // Covers a tenth of the remaining way each frame: toward 200 on screen -2 the plate goes
        // from 0 to 20, then 38.
        p.y += ((screen == -2 ? 200.0f : 0.0f) - p.y) * 0.1f;
        p.x = 0.0f;
        topPlate->SetAnchoredPosition(p);
    }
    if (levelHintText && levelHintText->transform()->parent())
        levelHintText->transform()->parent()->gameObject()->SetActive(false);
    if (!PlayerInfo::IsExist()) return;
    PlayerInfo* player = PlayerInfo::Instance();
    if (levelText) levelText->SetText(std::to_string(player->level()));
    if (levelProgressText) levelProgressText->SetText(StarText(player->stars, player->levelStarCost));
    if (levelProgressBar) {
        const float fill =
            player->levelStarCost != 0 ? player->stars / static_cast<float>(player->levelStarCost) : 0.0f;
        // NaN would pass through the clamp unchanged, so it is caught first; a zero star cost
        // gives an empty bar.
        levelProgressBar->fillAmount = std::isfinite(fill) ? std::clamp(fill, 0.0f, 1.0f) : 0.0f;
    }
    // While this is above zero the counters stand still though the wallet may change. It keeps
    // falling below zero, so a new delay must be assigned, not added.
    freezeCoinTime -= engine::Time::deltaTime();
    // Must precede Roll, which would otherwise chase a target beyond the caps.
    ClampWallet();
    if (freezeCoinTime <= 0.0f) {
        Roll(prevSoul, player->souls.GetValue(), 0.1f, soulTicker, soundSoulTicks, false);
        Roll(prevGems, player->gems.GetValue(), 0.027f, gemsTicker, soundGemsTicks, true);
    }
    if (coinText) coinText->SetText(prevSoul.ToString());
    if (gemsText) gemsText->SetText(prevGems.ToString());
}
