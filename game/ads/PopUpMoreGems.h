#pragma once

#include "game/ads/MRewardType.h"
#include "game/ads/QuickOffer.h"
#include "game/foundation/PopUp.h"

#include <vector>

namespace engine {
class RectTransform;
class Text;
} // namespace engine

// "MoreGems": the player lacks gems or souls; it names the missing amount in the currency's colour and offers
// up to three rows of ways to earn it on the spot. Each gain in its currency lowers the amount; at zero it
// closes by itself.
class PopUpMoreGems : public PopUp {
    ENGINE_CLASS(PopUpMoreGems, PopUp)

public:
    static constexpr int kRows = 3;
    static constexpr const char* kGemsColor = "<color=#FF3BBDFF>";
    static constexpr const char* kSoulsColor = "<color=#34C8DCFF>";

    engine::Ref<QuickOffer> quickOffer; // the row template
    engine::Ref<engine::RectTransform> qofferHolder;
    engine::Ref<engine::Text> notEnafText;
    engine::Ref<engine::Text> header;
    float yStep = 110.0f;
    std::vector<engine::Ref<QuickOffer>> quickOffers;
    int notEnaf = 0;
    MRewardType type = MRewardType::GEMS;

    int offerCount() const { return static_cast<int>(quickOffers.size()); }
    static bool IsLikeExist();
    static bool IsRateExist();
    static bool IsShareExist() { return false; }

    bool Open() override;
    void OkBtnPress() override;
    void OnRewardCallback(bool isOk);

    void SetNotEnaf(MRewardType type, int value);
    void CloseIfEnaf(MRewardType buyType, int addValue);
    void SetOffers(int index, MRewardType buyType, QuickOffer::OfferType offerTipe, int gemsForSouls);
    void SetAny(int diff, int index, MRewardType buyType, bool covveredAll);

    static void Reflect(engine::ClassBuilder<engine::Component>& b);

private:
    QuickOffer* Row(int index) const;
    void WriteNotEnaf();
};
