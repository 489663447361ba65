#pragma once

#include "engine/core/Color.h"
#include "engine/core/Component.h"
#include "engine/core/Enum.h"
#include "game/ads/MRewardType.h"
#include "game/foundation/IntEnc.h"

#include <string>
#include <vector>

namespace engine {
class Button;
class Image;
class RectTransform;
class Text;
} // namespace engine

class PopUpMoreGems;

// One row of the currency offers: a rewarded video, a like of the social page, a rating in the store, or
// gems turned into souls. Each kind has its own button on the row; only the row's kind shows.
class QuickOffer : public engine::Component {
    ENGINE_CLASS(QuickOffer, engine::Component)

public:
    enum class OfferType : int32_t { VIDEO = 0, LIKE = 1, SHARE = 2, RATE = 3, GEMS = 4 };
    static constexpr const char* LIKE_KEY = "LikeMe";
    static constexpr const char* RATE_KEY = "RateMe";

    engine::Ref<engine::RectTransform> myResctTreansform;
    engine::Ref<PopUpMoreGems> popup;
    engine::Ref<engine::Image> leftImage;
    engine::Ref<engine::Text> leftText;
    engine::Ref<engine::Text> gemsForSoulsText;
    engine::Ref<engine::Text> videoRewardText;
    engine::Ref<engine::Image> videoRewardImg;
    engine::Ref<engine::GameObject> videoCaption;       // the video button's caption, hidden while the countdown shows
    std::vector<std::string> leftImageSprites;          // souls, gems
    std::vector<engine::Color> currencyColors;          // souls, gems
    std::vector<engine::Ref<engine::Button>> offerBtns; // by offer type
    MRewardType buyType = MRewardType::GEMS;
    OfferType offerTipe = OfferType::VIDEO;
    IntEnc offerValue;
    IntEnc gemsForSoul;
    std::string androidId;    // the store package (setting "androidId")
    std::string faceBookPage; // the social page (setting "faceBookPage")

    void Awake() override;
    void Update() override;

    void Set(PopUpMoreGems* owner, MRewardType buyType, OfferType offerTipe, int gemsForSoul);
    OfferType OfferTipe() const { return offerTipe; }
    // The row's state for its kind: interactable buttons, the video countdown.
    void Refresh();

    void OnClickVideo();
    void OnClickLike();
    void OnClickRate();
    void OnClickGems();
    void OnClickShare();
    void likeReward();
    void rateReward();

    // The store page of the package: the setting "store_page" followed by the package id.
    std::string StorePage() const;

    static void Reflect(engine::ClassBuilder<engine::Component>& b);

private:
    void closeParrentPopUp(int addMore);
};

ENGINE_ENUM_NAMES(QuickOffer::OfferType, {QuickOffer::OfferType::VIDEO, "VIDEO"}, {QuickOffer::OfferType::LIKE, "LIKE"},
                  {QuickOffer::OfferType::SHARE, "SHARE"}, {QuickOffer::OfferType::RATE, "RATE"},
                  {QuickOffer::OfferType::GEMS, "GEMS"});
