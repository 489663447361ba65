/*
 * Checks how a ShopInfo gathers the prices of its components and turns the sum into a base and a
 * sale price. Add and AddChainPart come first and set the souls, gems, part count and slots;
 * FixPrice then rounds, discounts by the part count and converts souls to gems. The conversion
 * rate is the static PlayerInfo::gemsToSoul, shared by all the tests here, so a test that sets a
 * rate puts it back to 0.
 */
#include "game/profile/PlayerInfo.h"
#include "game/profile/ShopInfo.h"

#include <gtest/gtest.h>
#include <stdexcept>

namespace {

// The first three fields go into the record; the others are what FixPrice must leave in it. A
// price in gems ends with soulsAfter 0, its souls having moved into gemsAfter.
struct PriceCase {
    int souls, gems, parts;
    float basePrice, salePrice;
    int soulsAfter, gemsAfter;
};

// googletest finds this by argument type and uses it in failure messages instead of dumping the
// struct's bytes.
void PrintTo(const PriceCase& c, std::ostream* os) {
    *os << c.souls << " souls, " << c.gems << " gems, " << c.parts << " components";
}

class FixPriceTest : public ::testing::TestWithParam<PriceCase> {
protected:
    void SetUp() override { PlayerInfo::gemsToSoul = 350; }
    void TearDown() override { PlayerInfo::gemsToSoul = 0; }
};

TEST_P(FixPriceTest, RoundsByBandWithTiesToEven) {
    const PriceCase& c = GetParam();
    ShopInfo s;
    s.souls = c.souls;
    s.gemsBoost = c.gems;
    s.parts = c.parts;
    // The record serves as its own basic record, so its identity fields stay and only the prices
    // change.
    s.FixPrice(s);
    // Exact float comparison works because every expected price is a whole number small enough for
    // a float to hold exactly.
    EXPECT_EQ(s.basePrice, c.basePrice);
    EXPECT_EQ(s.salePrice, c.salePrice);
    EXPECT_EQ(s.souls, c.soulsAfter);
    EXPECT_EQ(s.gemsBoost, c.gemsAfter);
}

// The discount comes before the rounding, which can move the sale price into a lower band: 12345
// with 4 parts is 9876 after 20 % off, and in fifties that gives 9900, while the base price goes
// down to 12000. Ties go to the even multiple: 1025 / 50 = 20.5 gives 1000, 1075 / 50 = 21.5 gives
// 1100. For gems, 1000 souls / 350 = 2 whole gems, and 3 + 2 = 5.
INSTANTIATE_TEST_SUITE_P(
    Bands, FixPriceTest,
    ::testing::Values(
        // up to 50: as it is; 51..1000: fives; 1001..9999: fifties; then thousands (down for the shown price)
        PriceCase{50, 0, 0, 50, 50, 50, 0}, PriceCase{51, 0, 0, 50, 50, 51, 0}, PriceCase{52, 0, 0, 50, 50, 52, 0},
        PriceCase{53, 0, 0, 55, 55, 53, 0}, PriceCase{1000, 0, 0, 1000, 1000, 1000, 0},
        PriceCase{1025, 0, 0, 1000, 1000, 1025, 0}, PriceCase{1075, 0, 0, 1100, 1100, 1075, 0},
        PriceCase{9990, 0, 0, 10000, 10000, 9990, 0}, PriceCase{10000, 0, 0, 10000, 10000, 10000, 0},
        PriceCase{10500, 0, 0, 10000, 10000, 10500, 0}, PriceCase{11500, 0, 0, 11000, 12000, 11500, 0},
        PriceCase{15600, 0, 2, 15000, 16000, 15600, 0},
        // discounts: 3 components 10 % off, 4 or more 20 % off, exact integer parts
        PriceCase{12345, 0, 4, 12000, 9900, 12345, 0}, PriceCase{1000, 0, 3, 1000, 900, 1000, 0},
        PriceCase{0, 10, 3, 10, 9, 0, 10}, PriceCase{0, 10, 7, 10, 8, 0, 10},
        // a gems price takes the souls along at 350 a gem, truncated
        PriceCase{1000, 3, 0, 5, 5, 0, 5}, PriceCase{349, 1, 0, 1, 1, 0, 1},
        // the undress entries' -1 stays
        PriceCase{-1, 0, 0, -1, -1, -1, 0}),
    [](const ::testing::TestParamInfo<PriceCase>& info) {
        const PriceCase& c = info.param;
        // Test names may hold only letters, digits and underscores, so the sign is spelled out: -1
        // becomes minus1. The three inputs together keep the names unique, as googletest requires.
        auto n = [](int v) { return v < 0 ? "minus" + std::to_string(-v) : std::to_string(v); };
        return "souls" + n(c.souls) + "_gems" + n(c.gems) + "_parts" + n(c.parts);
    });

TEST(ShopInfoTest, FixPriceTakesIdentityFromTheBasicRecordAndConvertsAtTheCurrentRate) {
    ShopInfo basic;
    basic.name = "Dress03";
    basic.dispayedName = "Pirate Outfit";
    basic.defaultViewCharacter = "Pirate";
    basic.itemID = 3;
    ShopInfo bundle;
    bundle.souls = 1000;
    bundle.gemsBoost = 3;
    PlayerInfo::gemsToSoul = 0; // before the profile's set-up no souls convert
    // With a rate of 0 there must be no division: the 3 gems stay as they are and the 1000 souls
    // are still cleared.
    bundle.FixPrice(basic);
    EXPECT_EQ(bundle.name, "Dress03");
    EXPECT_EQ(bundle.dispayedName, "Pirate Outfit");
    EXPECT_EQ(bundle.defaultViewCharacter, "Pirate");
    EXPECT_EQ(bundle.itemID, 3);
    EXPECT_EQ(bundle.gemsBoost, 3);
    EXPECT_EQ(bundle.souls, 0);
}

ShopInfo Priced(int souls, int gems, bool opened, int level = 0, Premiality prem = Premiality::PREM_NONE) {
    ShopInfo s(opened);
    s.souls = souls;
    s.gemsBoost = gems;
    s.level = level;
    s.premiality = prem;
    return s;
}

TEST(ShopInfoTest, BundleMergesPricesAndCountsOnlyClosedPricedComponents) {
    ShopInfo bundle(true);
    bundle.Add(Priced(2000, 0, false, 4, Premiality::PREM_MAGIC), SkinPartType::CHARACTER);
    bundle.Add(Priced(0, 0, false), SkinPartType::NONE);     // the skin's own record: no slot
    bundle.Add(Priced(300, 0, true, 9), SkinPartType::BODY); // opened: merged, not counted
    bundle.Add(Priced(0, 0, false), SkinPartType::FOOT);     // free: not counted
    bundle.Add(Priced(0, 2, false, 1, Premiality::PREM_RARE), SkinPartType::HAT);
    bundle.Add(Priced(-1, 0, false), SkinPartType::HAIR);                // an undress entry has no price
    bundle.AddChainPart(Priced(5000, 0, false, 30), SkinPartType::SKIN); // slot only

    // The bundle starts opened; a single closed component is enough to close it.
    EXPECT_FALSE(bundle.isOpened);
    // The highest level among the added components, 9 from the opened BODY; the chain part's 30
    // does not take part.
    EXPECT_EQ(bundle.level, 9);
    EXPECT_EQ(bundle.premiality, Premiality::PREM_RARE);
    // 2000 + 300 - 1: the undress entry's -1 goes into the sum although that entry is not counted
    // as a part. The chain part's 5000 stays out.
    EXPECT_EQ(bundle.souls, 2299);
    EXPECT_EQ(bundle.gemsBoost, 2);
    // CHARACTER, HAT and the chain part SKIN, the same three whose slots are marked true below.
    EXPECT_EQ(bundle.parts, 3);
    ASSERT_TRUE(bundle.linkedParts.has_value());
    EXPECT_EQ(bundle.linkedParts->Keys(),
              (std::vector<SkinPartType>{SkinPartType::CHARACTER, SkinPartType::BODY, SkinPartType::FOOT,
                                         SkinPartType::HAT, SkinPartType::HAIR, SkinPartType::SKIN}));
    EXPECT_TRUE(bundle.linkedParts->At(SkinPartType::CHARACTER));
    EXPECT_FALSE(bundle.linkedParts->At(SkinPartType::BODY));
    EXPECT_FALSE(bundle.linkedParts->At(SkinPartType::FOOT));
    EXPECT_TRUE(bundle.linkedParts->At(SkinPartType::HAT));
    EXPECT_FALSE(bundle.linkedParts->At(SkinPartType::HAIR));
    EXPECT_TRUE(bundle.linkedParts->At(SkinPartType::SKIN));
}

TEST(ShopInfoTest, ASlotRecordedTwiceFailsAfterTheComponentIsCounted) {
    ShopInfo bundle;
    bundle.Add(Priced(100, 0, false), SkinPartType::BODY);
    // The price is merged and the component counted before the slot is refused.
    EXPECT_THROW(bundle.Add(Priced(100, 0, false), SkinPartType::BODY), std::invalid_argument);
    EXPECT_EQ(bundle.souls, 200);
    EXPECT_EQ(bundle.parts, 2);
    // AddChainPart also counts before it records the slot, so parts rises to 3 although the call
    // throws.
    EXPECT_THROW(bundle.AddChainPart(Priced(100, 0, false), SkinPartType::BODY), std::invalid_argument);
    EXPECT_EQ(bundle.parts, 3);
    EXPECT_THROW(bundle.AddChainPart(Priced(100, 0, true), SkinPartType::BODY), std::invalid_argument);
    EXPECT_EQ(bundle.parts, 3) << "an opened component does not count";
    EXPECT_TRUE(bundle.linkedParts->At(SkinPartType::BODY)) << "the first record stays";
    // SetSkinPart replaces the whole slot record, so BODY is gone afterwards and HAT is the one
    // slot left.
    bundle.SetSkinPart(SkinPartType::HAT);
    EXPECT_EQ(bundle.linkedParts->Keys(), std::vector<SkinPartType>{SkinPartType::HAT});
    EXPECT_TRUE(bundle.linkedParts->At(SkinPartType::HAT));
}

TEST(ShopInfoTest, AllOpenedBundleSellsAtTheBasePrice) {
    PlayerInfo::gemsToSoul = 350;
    ShopInfo bundle(true);
    for (SkinPartType t : {SkinPartType::CHARACTER, SkinPartType::HAT, SkinPartType::BODY, SkinPartType::FOOT})
        bundle.Add(Priced(1234, 0, true), t);
    bundle.FixPrice(bundle);
    EXPECT_EQ(bundle.parts, 0);
    bundle.linkedParts->ForEach([](SkinPartType, bool toBuy) { EXPECT_FALSE(toBuy); });
    // 4 * 1234 = 4936, which rounds to 4950 in fifties. The discount follows parts, which is 0
    // here, and not the four slots; at 20 % off the sale price would be 3950.
    EXPECT_EQ(bundle.basePrice, 4950.0f);
    EXPECT_EQ(bundle.salePrice, bundle.basePrice);
    PlayerInfo::gemsToSoul = 0;
}

} // namespace
