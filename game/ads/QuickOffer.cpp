/*
 * Drives one offer row. Set fixes its currency, kind and amount, Refresh then works out every
 * frame whether the row's button can be pressed, and the click handlers carry out the offer. A
 * payout changes PlayerInfo, calls Serrialize, and then reports the amount to the owning pop-up
 * through closeParrentPopUp. Likes and ratings pay once and are recorded in SPlayerPrefs, while
 * the video pays from an ad callback that can outlive the row.
 */
#include "game/ads/QuickOffer.h"

#include "engine/core/Numbers.h"
#include "engine/core/Reflect.h"
#include "engine/core/Settings.h"
#include "engine/services/UrlOpener.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/web/NetworkReachability.h"
#include "game/ads/AdsHooks.h"
#include "game/ads/AdvertisementsController.h"
#include "game/ads/PopUpMoreGems.h"
#include "game/foundation/PopUpHooks.h"
#include "game/foundation/SPlayerPrefs.h"
#include "game/foundation/SmartLogger.h"
#include "game/profile/PlayerInfo.h"

#include <algorithm>

ENGINE_REGISTER(QuickOffer);

void QuickOffer::Reflect(engine::ClassBuilder<engine::Component>& b) {
    b.Field("leftImage", &QuickOffer::leftImage)
        .Field("leftText", &QuickOffer::leftText)
        .Field("gemsForSoulsText", &QuickOffer::gemsForSoulsText)
        .Field("videoRewardText", &QuickOffer::videoRewardText)
        .Field("videoRewardImg", &QuickOffer::videoRewardImg)
        .Field("videoCaption", &QuickOffer::videoCaption)
        .Field("leftImageSprites", &QuickOffer::leftImageSprites)
        .Field("currencyColors", &QuickOffer::currencyColors)
        .Field("offerBtns", &QuickOffer::offerBtns)
        .Field("androidId", &QuickOffer::androidId)
        .Field("faceBookPage", &QuickOffer::faceBookPage);
    // likeReward and rateReward are registered under the same strings that Invoke and CancelInvoke
    // use below, so a rename has to change both places.
    b.Method("OnClickVideo", &QuickOffer::OnClickVideo)
        .Method("OnClickLike", &QuickOffer::OnClickLike)
        .Method("OnClickRate", &QuickOffer::OnClickRate)
        .Method("OnClickGems", &QuickOffer::OnClickGems)
        .Method("OnClickShare", &QuickOffer::OnClickShare)
        .Method("likeReward", &QuickOffer::likeReward)
        .Method("rateReward", &QuickOffer::rateReward);
}

void QuickOffer::Awake() {
    myResctTreansform = GetComponent<engine::RectTransform>();
    // A value already set on the component wins; the setting only fills a field left empty.
    if (androidId.empty()) androidId = engine::Settings::GetString("androidId");
    if (faceBookPage.empty()) faceBookPage = engine::Settings::GetString("faceBookPage");
}

void QuickOffer::Update() { Refresh(); }

// Can be called again to reuse the row for another offer, so everything that depends on the kind
// is reset here. For example, with a video reward of 5 gems and a gemsToSoul of 100, a SOUL row
// shows 500 and a GEMS row shows 5.
void QuickOffer::Set(PopUpMoreGems* owner, MRewardType type, OfferType kind, int gems) {
    popup = owner;
    buyType = type;
    offerTipe = kind;
    offerValue = 0;
    gemsForSoul = gems;
    gameObject()->SetActive(true);

    // Index into leftImageSprites and currencyColors; -1, for any other currency, leaves the
    // picture and colour as they were.
    const int currency = type == MRewardType::SOUL ? 0 : type == MRewardType::GEMS ? 1 : -1;
    if (currency >= 0) {
        if (leftImage && currency < static_cast<int>(leftImageSprites.size()))
            leftImage->SetSprite(leftImageSprites[currency]);
        if (leftText && currency < static_cast<int>(currencyColors.size())) leftText->color = currencyColors[currency];
    }
    // The slot number is the OfferType value, so the order of offerBtns must follow the enum: slot
    // 3 is the button shown for RATE.
    for (size_t i = 0; i < offerBtns.size(); ++i)
        if (offerBtns[i]) offerBtns[i]->gameObject()->SetActive(static_cast<int>(i) == static_cast<int>(kind));

    PlayerInfo* player = PlayerInfo::Instance();
    const IntEnc perGem = type == MRewardType::SOUL ? PlayerInfo::gemsToSoul : IntEnc(1);
    switch (kind) {
    case OfferType::VIDEO:
        offerValue = IntEnc(player ? player->gemsVideoReward : 0) * perGem;
        break;
    case OfferType::LIKE:
        offerValue = IntEnc(player ? player->gemsLikeReward : 0) * perGem;
        break;
    case OfferType::SHARE:
        offerValue = IntEnc(player ? player->gemsShareReward : 0) * perGem;
        break;
    case OfferType::RATE:
        offerValue = IntEnc(player ? player->gemsRateReward : 0) * perGem;
        break;
    case OfferType::GEMS:
        // Here gems is the price, not a reward: gemsForSoulsText shows the price and leftText the
        // souls it buys.
        offerValue = IntEnc(gems) * PlayerInfo::gemsToSoul;
        if (gemsForSoulsText) gemsForSoulsText->SetText(engine::FormatInt(gems));
        break;
    }
    // A zero amount, such as a reward with no PlayerInfo to read it from, blanks the label instead
    // of showing 0.
    if (leftText) leftText->SetText(offerValue > 0 ? offerValue.ToString() : std::string());
    Refresh();
}

// Repeated from Update because the video wait, the connection, the one-time flags and the gem
// balance can all change while the row is on screen.
void QuickOffer::Refresh() {
    const auto index = static_cast<size_t>(offerTipe);
    // A kind without a slot gives null; the video countdown is still updated then.
    engine::Button* button = index < offerBtns.size() ? offerBtns[index].get() : nullptr;
    bool interactable = false;
    switch (offerTipe) {
    case OfferType::VIDEO: {
        // The value of TimeLeft is treated as time already passed: the wait lasts while it is
        // below RewardTreshold. At 40 passed of 100 required, the countdown is given 60 and the
        // picture fades to an alpha of 0.3.
        const auto elapsed = AdsHooks::TimeLeft();
        const auto required = AdsHooks::RewardTreshold();
        const bool waiting = elapsed < required;
        if (videoRewardText) {
            videoRewardText->gameObject()->SetActive(waiting);
            if (waiting) videoRewardText->SetText(engine::FormatTimeSpan((required - elapsed).count()));
        }
        if (videoCaption) videoCaption->SetActive(!waiting);
        if (videoRewardImg) videoRewardImg->color = engine::Color(1, 1, 1, waiting ? 0.3f : 1.0f);
        interactable = !waiting && engine::NetworkReachability::IsReachable();
        break;
    }
    case OfferType::LIKE:
        interactable = SPlayerPrefs::GetInt(LIKE_KEY) == 0;
        break;
    case OfferType::RATE:
        interactable = SPlayerPrefs::GetInt(RATE_KEY) == 0;
        break;
    case OfferType::SHARE:
        // OnClickShare does nothing, so a share button is kept disabled.
        interactable = false;
        break;
    case OfferType::GEMS: {
        PlayerInfo* player = PlayerInfo::Instance();
        // A price equal to the balance can still be paid.
        interactable = player && gemsForSoul <= player->gems;
        break;
    }
    }
    if (button) button->SetInteractable(interactable);
}

void QuickOffer::OnClickVideo() {
    PopUpHooks::PlayClickSound();
    // The reward is settled from what the row showed when pressed; the row may be gone when the video ends.
    const MRewardType currency = buyType;
    const int shown = offerValue.GetValue();
    // The callback must not capture this, since the row can be destroyed while the ad plays; the
    // Ref is asked again when the ad ends.
    engine::Ref<QuickOffer> row(this);
    AdvertisementsController::Instance()->ShowRewardedAd([row, currency, shown](bool earned) {
        if (!earned) {
            SmartLogger::LogError("SOME_WRONG");
            return;
        }
        PlayerInfo* player = PlayerInfo::Instance();
        if (!player) return;
        // Reached only after an earned video with a player to pay, so a failed ad does not add a
        // wait level.
        AdsHooks::AddWaitLevel();
        // A souls row pays the souls it showed; a gems row its gems.
        if (currency == MRewardType::SOUL)
            player->souls = player->souls + shown;
        else
            player->gems = player->gems + player->gemsVideoReward;
        player->Serrialize(true);
        const int paid = currency == MRewardType::SOUL ? shown : player->gemsVideoReward;
        // The payment above does not depend on the row; only this notice to the pop-up does.
        if (QuickOffer* alive = row.get()) alive->closeParrentPopUp(paid);
    });
}

void QuickOffer::OnClickLike() {
    if (SPlayerPrefs::GetInt(LIKE_KEY) == 1) return;
    PopUpHooks::PlayClickSound();
    engine::UrlOpener::Open(faceBookPage);
    // LIKE_KEY is set only when the reward runs, so a second press within the 0.1 s delay gets
    // this far. Cancelling the pending call first makes the two presses end in one reward.
    CancelInvoke("likeReward");
    Invoke("likeReward", 0.1f);
}

void QuickOffer::OnClickRate() {
    if (SPlayerPrefs::GetInt(RATE_KEY) == 1) return;
    PopUpHooks::PlayClickSound();
    engine::UrlOpener::Open(StorePage());
    // As with the like, this replaces a reward still pending from an earlier press.
    CancelInvoke("rateReward");
    Invoke("rateReward", 0.1f);
}

std::string QuickOffer::StorePage() const {
    // The two parts are joined with nothing between them, so store_page must end exactly where the
    // package id belongs.
    return engine::Settings::GetString("store_page", "https://store.example.com/apps/details?id=") + androidId;
}

void QuickOffer::likeReward() {
    SPlayerPrefs::SetInt(LIKE_KEY, 1);
    PlayerInfo* player = PlayerInfo::Instance();
    if (!player) return;
    player->gems = player->gems + player->gemsLikeReward;
    player->Serrialize(true);
    closeParrentPopUp(player->gemsLikeReward);
}

void QuickOffer::rateReward() {
    SPlayerPrefs::SetInt(RATE_KEY, 1);
    PlayerInfo* player = PlayerInfo::Instance();
    if (!player) return;
    player->gems = player->gems + player->gemsRateReward;
    player->Serrialize(true);
    closeParrentPopUp(player->gemsRateReward);
}

void QuickOffer::OnClickGems() {
    PopUpHooks::PlayClickSound();
    PlayerInfo* player = PlayerInfo::Instance();
    if (!player) return;
    if (buyType == MRewardType::SOUL) {
        // The wallet may have changed since the row was set: never spend gems the player does not have.
        if (gemsForSoul > player->gems) {
            SmartLogger::LogError("QuickOffer: " + gemsForSoul.ToString() + " gems asked, " + player->gems.ToString() +
                                  " held; nothing bought");
            return;
        }
        // With a price of 20 gems and an offerValue of 2000, souls rise by 2000 and gems fall by
        // 20. Both change before the single Serrialize call, so it never sees half a trade.
        player->souls = player->souls + offerValue;
        player->gems = player->gems - gemsForSoul;
    }
    player->Serrialize(true);
    closeParrentPopUp(offerValue.GetValue());
}

void QuickOffer::OnClickShare() {}

void QuickOffer::closeParrentPopUp(int addMore) {
    // With no owner left, the payout stands and there is nothing to close.
    if (PopUpMoreGems* owner = popup.get()) owner->CloseIfEnaf(buyType, addMore);
}
