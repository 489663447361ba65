/*
 * Builds the offer rows, writes the missing amount and pays the reward for a watched video. Open
 * makes the rows, hides them and sets the standard offers; SetNotEnaf must come after it, because
 * Open blanks the amount. SetOffers and SetAny also need Open first, since setting a row that does
 * not exist does nothing. CloseIfEnaf then counts the gains against the amount.
 */
#include "game/ads/PopUpMoreGems.h"

#include "engine/core/Instantiate.h"
#include "engine/core/Numbers.h"
#include "engine/core/Reflect.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/ads/AdvertisementsController.h"
#include "game/foundation/LocalizationController.h"
#include "game/foundation/SPlayerPrefs.h"
#include "game/profile/PlayerInfo.h"

ENGINE_REGISTER(PopUpMoreGems);

void PopUpMoreGems::Reflect(engine::ClassBuilder<engine::Component>& b) {
    b.Field("quickOffer", &PopUpMoreGems::quickOffer)
        .Field("qofferHolder", &PopUpMoreGems::qofferHolder)
        .Field("notEnafText", &PopUpMoreGems::notEnafText)
        .Field("header", &PopUpMoreGems::header)
        .Field("yStep", &PopUpMoreGems::yStep);
}

namespace {
// Without a localization table the key itself becomes the text.
std::string Translate(std::string_view key) {
    LocalizationController* table = LocalizationController::Instance();
    return table ? table->GetStr(key) : std::string(key);
}

// Replaces the first mark only, and a format without one comes back unchanged: "Need {0}!" with
// "5" gives "Need 5!".
std::string Fill(std::string format, const std::string& value) {
    const size_t at = format.find("{0}");
    if (at != std::string::npos) format.replace(at, 3, value);
    return format;
}
} // namespace

// The offer stands while the stored value is 0; any other value withdraws it.
bool PopUpMoreGems::IsLikeExist() { return SPlayerPrefs::GetInt(QuickOffer::LIKE_KEY) == 0; }
bool PopUpMoreGems::IsRateExist() { return SPlayerPrefs::GetInt(QuickOffer::RATE_KEY) == 0; }

QuickOffer* PopUpMoreGems::Row(int index) const {
    if (index < 0 || index >= offerCount()) return nullptr;
    return quickOffers[static_cast<size_t>(index)].get();
}

bool PopUpMoreGems::Open() {
    // Rows from an earlier opening are counted and reused, so the loop only fills up to kRows.
    while (offerCount() < kRows && quickOffer && qofferHolder) {
        QuickOffer* row = engine::Instantiate(quickOffer.get(), qofferHolder->transform(), false);
        // Without this exit a failed copy would leave the count unchanged and the loop would never
        // end.
        if (!row) break;
        auto* rt = row->GetComponent<engine::RectTransform>();
        if (rt) {
            rt->SetLocalPosition({0, 0, 0});
            rt->SetLocalScale({1, 1, 1});
            rt->SetLocalRotation(engine::Quaternion::identity);
            rt->SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
        }
        quickOffers.emplace_back(row);
    }
    for (int i = 0; i < offerCount(); ++i)
        if (QuickOffer* row = Row(i)) {
            // Rows run downwards: with a yStep of 110 they sit at y 110, 0 and -110.
            if (auto* rt = row->GetComponent<engine::RectTransform>())
                rt->SetAnchoredPosition({-29.0f, 110.0f - static_cast<float>(i) * yStep});
            row->gameObject()->SetActive(false);
        }
    SetOffers(0, MRewardType::GEMS, QuickOffer::OfferType::VIDEO, 0);
    if (IsRateExist()) SetOffers(1, MRewardType::GEMS, QuickOffer::OfferType::RATE, 0);
    if (notEnafText) notEnafText->SetText(Fill(Translate("NOT_ENAF"), ""));
    return PopUp::Open();
}

void PopUpMoreGems::SetNotEnaf(MRewardType currency, int value) {
    notEnaf = value;
    type = currency;
    if (header) {
        if (currency == MRewardType::GEMS) header->SetText(Translate("MORE_GEMS"));
        if (currency == MRewardType::SOUL) header->SetText(Translate("MORE_SOULS"));
    }
    WriteNotEnaf();
}

void PopUpMoreGems::WriteNotEnaf() {
    std::string word, tag;
    if (type == MRewardType::GEMS) {
        word = Translate("Gems");
        tag = kGemsColor;
    } else if (type == MRewardType::SOUL) {
        word = Translate("Souls");
        tag = kSoulsColor;
    }
    if (notEnafText)
        notEnafText->SetText(Fill(Translate("NOT_ENAF"), tag + engine::FormatInt(notEnaf) + " " + word + "</color>"));
}

void PopUpMoreGems::CloseIfEnaf(MRewardType buyType, int addValue) {
    if (buyType != type) return;
    // With 50 missing, a gain of 30 leaves 20 and rewrites the text; a further 20 reaches 0 and
    // closes the pop-up.
    notEnaf = engine::WrapSub(notEnaf, addValue);
    if (notEnaf <= 0)
        Close();
    else
        WriteNotEnaf();
}

void PopUpMoreGems::SetOffers(int index, MRewardType buyType, QuickOffer::OfferType offerTipe, int gemsForSouls) {
    if (QuickOffer* row = Row(index)) row->Set(this, buyType, offerTipe, gemsForSouls);
}

// Puts at most one offer in the row, trying rating, then like, then paying with gems; when none
// fits, the row stays as it was.
void PopUpMoreGems::SetAny(int diff, int index, MRewardType buyType, bool covveredAll) {
    PlayerInfo* player = PlayerInfo::Instance();
    if (!player) return;
    // Gems worth the missing souls, at the fixed rate the offers were made with.
    const int g = diff <= 0 ? 0 : (diff - 1) / 350 + 1;
    // The division rounds up: 350 missing souls cost 1 gem, 351 cost 2, and 0 or fewer cost 0.
    // Paying with gems is possible only for souls and only when the player holds that many.
    const bool gemsForSouls = buyType == MRewardType::SOUL && g <= player->gems;
    if (covveredAll) {
        // The reward is turned into souls and must cover diff alone; one that is too small passes
        // the choice to the next kind.
        if (IsRateExist() && IntEnc(player->gemsRateReward) * PlayerInfo::gemsToSoul >= diff)
            SetOffers(index, buyType, QuickOffer::OfferType::RATE, 0);
        else if (IsLikeExist() && IntEnc(player->gemsLikeReward) * PlayerInfo::gemsToSoul >= diff)
            SetOffers(index, buyType, QuickOffer::OfferType::LIKE, 0);
        else if (gemsForSouls)
            SetOffers(index, MRewardType::SOUL, QuickOffer::OfferType::GEMS, g);
        // Leaves the row alone when nothing covers the amount; going on would let the looser
        // choice below fill it with an offer that falls short.
        return;
    }
    if (IsRateExist())
        SetOffers(index, buyType, QuickOffer::OfferType::RATE, 0);
    else if (IsLikeExist())
        SetOffers(index, buyType, QuickOffer::OfferType::LIKE, 0);
    else if (gemsForSouls)
        SetOffers(index, MRewardType::SOUL, QuickOffer::OfferType::GEMS, g);
}

void PopUpMoreGems::OkBtnPress() {
    PopUp::OkBtnPress();
    // The ad may end after the pop-up is gone, so the callback holds a Ref and checks it. Either
    // OnRewardCallback pays or, without a pop-up, the lambda does, so one watched video is paid
    // once.
    engine::Ref<PopUpMoreGems> self(this);
    AdvertisementsController::Instance()->ShowRewardedAd([self](bool isOk) {
        if (PopUpMoreGems* p = self.get())
            p->OnRewardCallback(isOk);
        else if (isOk)
            if (PlayerInfo* player = PlayerInfo::Instance()) player->gems = player->gems + player->gemsVideoReward;
    });
}

void PopUpMoreGems::OnRewardCallback(bool isOk) {
    // An unearned video pays nothing and leaves the pop-up open for another offer.
    if (!isOk) return;
    if (PlayerInfo* player = PlayerInfo::Instance()) player->gems = player->gems + player->gemsVideoReward;
    // Runs after the gems are added, so the callback already sees the new balance.
    if (okBtnCallback) okBtnCallback();
    Close();
}
