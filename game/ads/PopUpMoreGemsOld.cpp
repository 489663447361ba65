/*
 * Pays gems for a watched rewarded video whether or not the pop-up still exists when the result
 * arrives. A press starts the ad with a callback that holds a Ref: a live pop-up handles the
 * result itself, and otherwise the callback credits the gems directly.
 */
#include "game/ads/PopUpMoreGemsOld.h"

#include "engine/core/Reflect.h"
#include "engine/ui/Button.h"
#include "engine/web/NetworkReachability.h"
#include "game/ads/AdvertisementsController.h"
#include "game/profile/PlayerInfo.h"

ENGINE_REGISTER(PopUpMoreGemsOld);

void PopUpMoreGemsOld::Reflect(engine::ClassBuilder<engine::Component>& b) {
    b.Field("okBtns", &PopUpMoreGemsOld::okBtns);
}

void PopUpMoreGemsOld::Update() {
    const bool online = engine::NetworkReachability::IsReachable();
    for (auto& b : okBtns)
        if (b) b->SetInteractable(online);
}

void PopUpMoreGemsOld::OkBtnPress() {
    PopUp::OkBtnPress();
    engine::Ref<PopUpMoreGemsOld> self(this);
    AdvertisementsController::Instance()->ShowRewardedAd([self](bool isOk) {
        if (PopUpMoreGemsOld* p = self.get())
            p->OnRewardCallback(isOk);
        else if (isOk)
            if (PlayerInfo* player = PlayerInfo::Instance()) player->gems = player->gems + player->gemsVideoReward;
    });
}

void PopUpMoreGemsOld::OnRewardCallback(bool isOk) {
    if (!isOk) return;
    if (PlayerInfo* player = PlayerInfo::Instance()) player->gems = player->gems + player->gemsVideoReward;
    // Reached even when there is no PlayerInfo; only an ad that failed leaves the pop-up open.
    if (okBtnCallback) okBtnCallback();
    Close();
}
