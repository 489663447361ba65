// Shop pricing and buying on the small catalogue: bundles and their discounts, the wallet check, the grid's
// columns, putting characters, parts and skins on, and the exclusion rule both ways.
#include "ShopFixture.h"

#include "engine/ui/RectTransform.h"
#include "game/foundation/PopUpController.h"
#include "game/menus/CardPanel.h"
#include "game/menus/HatPanel.h"
#include "game/menus/ShopBuilder.h"
#include "game/menus/ShopCard.h"
#include "game/menus/SkinPanel.h"

namespace {

using T = SkinPartType;

// Puts the component on a new object of its own and returns a borrowed pointer. The shopCard
// template and shopBack stay unset, so a test that builds a grid assigns both first, while tests
// that just press items need neither.
template <class P> P* Panel() { return engine::GameObject::Create("Panel")->AddComponent<P>(); }

TEST_F(ShopTest, CheckPriceChargesByCurrencyAndRefusesALockedLevelFirst) {
    struct Case {
        const char* name;
        int souls, gems, level, sale; // the price record
        int walletSouls, walletGems;
        // The results expected here: 2 is paid in gems, 1 paid in souls, 4 free, 0 too little
        // money, -1 locked by level. A refusal leaves the wallet and spendsouls as they were.
        int result, soulsAfter, gemsAfter, spent;
    };
    // spent is counted in souls for either currency: the gems row pays 2 gems and expects 700,
    // which is 350 souls for a gem. The locked row holds 1000 souls against a price of 100, so its
    // -1 can come from the level alone.
    const Case cases[] = {
        {"gems, exactly the wallet", 0, 2, 0, 2, 0, 2, 2, 0, 0, 700},
        {"souls", 300, 0, 0, 300, 1000, 0, 1, 700, 0, 300},
        {"souls, one short", 300, 0, 0, 300, 299, 0, 0, 299, 0, 0},
        {"free", 0, 0, 0, 0, 5, 5, 4, 5, 5, 0},
        {"level locked, money enough", 100, 0, 5, 100, 1000, 50, -1, 1000, 50, 0},
    };
    for (const Case& c : cases) {
        ShopInfo info;
        info.souls = c.souls;
        info.gemsBoost = c.gems;
        info.level = c.level;
        info.salePrice = static_cast<float>(c.sale);
        Wallet(c.walletSouls, c.walletGems);
        // The player is shared by the rows. Without this reset the "one short" row, which expects
        // 0, would start from the 300 spent in the row before it.
        player->spendsouls = 0;
        EXPECT_EQ(CardPanel::CheckPrice(info), c.result) << c.name;
        EXPECT_EQ(player->souls.GetValue(), c.soulsAfter) << c.name;
        EXPECT_EQ(player->gems.GetValue(), c.gemsAfter) << c.name;
        EXPECT_EQ(player->spendsouls.GetValue(), c.spent) << c.name;
    }
    // Costs 1 with 100 in the wallet, so the 0 comes from being owned and not from a lack of
    // money.
    ShopInfo owned;
    owned.isOpened = true;
    owned.souls = 1;
    owned.salePrice = 1;
    Wallet(100, 0);
    EXPECT_EQ(CardPanel::CheckPriceNoBuy(owned), 0) << "owned";
    // A free item gives 0 here although CheckPrice gives 4 for it: this variant answers whether
    // there is something to pay for.
    ShopInfo free;
    EXPECT_EQ(CardPanel::CheckPriceNoBuy(free), 0) << "free";
}

TEST_F(ShopTest, CharacterBundleDiscountsByTheComponentsStillToBuy) {
    struct Case {
        std::vector<int> opened;
        // Counts what is still to buy, the character himself included. Four give 20% off (1050 to
        // 840), three give 10% (900 to 810), and two give nothing (600 stays 600).
        int parts;
        float base, sale;
    };
    // HelmBob 300 + BodyBob 200 + HairBob 150 + Bob 400.
    const Case cases[] = {{{}, 4, 1050, 840}, {{kHairBob}, 3, 900, 810}, {{kHairBob, kHelmBob}, 2, 600, 600}};
    const CharShopInfo& bob = *AvatarController::Main()->GetCharacter(kBob);
    for (const Case& c : cases) {
        // Parts opened for one row stay opened for the next, so the rows must run from nothing
        // owned to most owned. Naming kHairBob again in the last row just sets the same flag.
        for (int id : c.opened) PartInfo(id).isOpened = true;
        const CharShopInfo bundle = CardPanel::CharacterBundle(bob, true);
        EXPECT_EQ(bundle.parts, c.parts);
        EXPECT_FLOAT_EQ(bundle.basePrice, c.base) << c.parts;
        EXPECT_FLOAT_EQ(bundle.salePrice, c.sale) << c.parts;
        EXPECT_EQ(bundle.itemID, kBob);
        EXPECT_EQ(bundle.skinAttached, "BobSet");
        ASSERT_TRUE(bundle.linkedParts.has_value());
        EXPECT_EQ(bundle.linkedParts->size(), 4u) << "owned components keep their slot";
    }
    // Asked after HairBob and HelmBob were opened, so 1050 shows that false makes the bundle
    // ignore ownership. A sort key built this way does not move when parts are bought.
    const CharShopInfo full = CardPanel::CharacterBundle(bob, false);
    EXPECT_EQ(full.souls, 1050) << "the sort key prices everything";
}

TEST_F(ShopTest, GridColumnsCountAFractionAboveSixTenthsAndNeverNone) {
    // 260 / 100 leaves a fraction of 0.6, which is not above the limit, so it stays at 2; 270 /
    // 100 leaves 0.7 and rounds up to 3.
    EXPECT_EQ(CardPanel::ColumnsFor(260, 100), 2);
    EXPECT_EQ(CardPanel::ColumnsFor(270, 100), 3);
    EXPECT_EQ(CardPanel::ColumnsFor(300, 100), 3);
    EXPECT_EQ(CardPanel::ColumnsFor(50, 100), 1) << "too narrow still gives one column";
    EXPECT_EQ(CardPanel::ColumnsFor(0, 100), 1);

    auto* panel = Panel<CardPanel>();
    panel->shopCard = shopbuilder::MakeCardTemplate();
    auto* back = engine::GameObject::Create("Back", panel->transform())->AddComponent<engine::RectTransform>();
    back->SetSizeDelta({40, 100});
    panel->shopBack = back;
    // An empty build must not set the built flag, otherwise the call with 4 items below would be
    // ignored.
    panel->BuildMenu(40, 0);
    EXPECT_FALSE(panel->isBuilded()) << "no items, no grid";
    panel->BuildMenu(40, 4);
    ASSERT_TRUE(panel->isBuilded());
    // The outer list holds columns and the inner one rows: a width of 40 leaves room for one
    // column, so the four cards stack in it.
    EXPECT_EQ(panel->shopCards.size(), 1u);
    EXPECT_EQ(panel->shopCards[0].size(), 4u);
    // At 300 the same template gives two columns, as the next test shows, so a rebuild at 400
    // would change the outer size.
    panel->BuildMenu(400, 4);
    EXPECT_EQ(panel->shopCards.size(), 1u) << "built once";
}

TEST_F(ShopTest, PriceTiesKeepCreationOrderAndTheCheapestComesFirst) {
    auto* panel = Panel<CardPanel>();
    panel->shopCard = shopbuilder::MakeCardTemplate();
    auto* back = engine::GameObject::Create("Back", panel->transform())->AddComponent<engine::RectTransform>();
    // Anchors and pivot sit at the top left corner, so x grows to the right and y falls with each
    // row down. The comparisons below rely on these directions.
    back->SetAnchors({0, 1}, {0, 1});
    back->SetPivot({0, 1});
    back->SetSizeDelta({300, 100});
    panel->shopBack = back;
    panel->BuildMenu(300, AvatarController::Main()->Count());
    // Two columns. Ann and Cid are free (a tie kept in creation order), Dan's 2 gems count 700 souls, Bob's
    // whole bundle 1050.
    auto pos = [&](int id) { return panel->GetCard(id)->GetComponent<engine::RectTransform>()->anchoredPosition(); };
    EXPECT_EQ(pos(kAnn).y, pos(kCid).y);
    EXPECT_LT(pos(kAnn).x, pos(kCid).x);
    // The sorted grid reads Ann, Cid in the top row and Dan, Bob below. Dan stands before Bob
    // because 2 gems at 350 souls each make 700, less than 1050.
    EXPECT_EQ(pos(kDan).x, pos(kAnn).x);
    EXPECT_LT(pos(kDan).y, pos(kAnn).y);
    EXPECT_EQ(pos(kBob).y, pos(kDan).y);
    EXPECT_EQ(pos(kBob).x, pos(kCid).x);
    // Sorting moves the card on screen but leaves index alone: Cid is shown in the second column
    // of the top row, yet keeps column 0, row 1.
    EXPECT_EQ(panel->GetCard(kCid)->index, (engine::Vector2{0, 1})) << "a card keeps its creation cell";
}

// One player goes through the steps in order and each step starts from the look and purchases the
// one before it left, so they can't be reordered freely.
TEST_F(ShopTest, PuttingOnCharactersOwnedFreeLockedAndBought) {
    auto* panel = Panel<CardPanel>();
    std::vector<int> reported;
    panel->onCardSellected = [&](int id, bool) { reported.push_back(id); };

    // Owned: put on again for nothing, dressed in its skin's parts for it and its default hair.
    player->skinParts.Clear();
    // A cap alone, with no body or hair, proves that the press rebuilds the whole look: the
    // missing parts come back and the stray hat goes.
    player->skinParts.Set(T::HAT, kCap);
    Wallet(10, 0);
    EXPECT_TRUE(panel->OnSellectPress(kAnn));
    EXPECT_EQ(Worn(T::BODY), kTee);
    EXPECT_EQ(Worn(T::HAIR), kHairAnn);
    EXPECT_EQ(Worn(T::HAT), -1);
    EXPECT_EQ(player->currentSkin.GetValue(), kDress);
    EXPECT_EQ(player->souls.GetValue(), 10);
    EXPECT_EQ(reported, (std::vector<int>{kAnn}));

    // Free and not owned: result 4, nothing charged; no skin, no hair.
    EXPECT_TRUE(panel->OnSellectPress(kCid));
    EXPECT_TRUE(player->IsCharacterOpened(kCid));
    EXPECT_EQ(player->currentCharacter.GetValue(), kCid);
    EXPECT_EQ(player->currentSkin.GetValue(), -1);
    EXPECT_TRUE(player->skinParts.empty());

    // Level locked with money enough: refused, nothing charged, "Warning4" whose OK leads to the challenges.
    Wallet(1000, 50);
    // Dan costs 2 gems and the wallet holds 50, so the refusal comes from his level.
    EXPECT_FALSE(panel->OnSellectPress(kDan));
    EXPECT_EQ(player->gems.GetValue(), 50);
    EXPECT_FALSE(player->IsCharacterOpened(kDan));
    EXPECT_TRUE(PopUpController::Instance()->IsPopUpActive("Warning4"));
    EXPECT_EQ(player->currentCharacter.GetValue(), kCid);

    // Short, then bought: the skin's parts for Bob and his hair, no exclusion applied.
    Wallet(100, 0);
    EXPECT_FALSE(panel->OnSellectPress(kBob));
    EXPECT_EQ(player->souls.GetValue(), 100);
    Wallet(1000, 0);
    EXPECT_TRUE(panel->OnSellectPress(kBob));
    // 1000 - 840: nothing of Bob's was owned, so all four components count and the 20% discount
    // applies.
    EXPECT_EQ(player->souls.GetValue(), 160);
    EXPECT_EQ(player->spendsouls.GetValue(), 840);
    // Hat and hair are worn together here, although putting on the same helm as a single part
    // takes the hair off, as the next test shows.
    EXPECT_EQ(Worn(T::HAT), kHelmBob);
    EXPECT_EQ(Worn(T::BODY), kBodyBob);
    EXPECT_EQ(Worn(T::HAIR), kHairBob);
    // Paying for the bundle opens its pieces too, so the set and the hair are not charged again
    // later.
    EXPECT_TRUE(catalogue->GetSkin(kBobSet)->shopInfo.isOpened);
    EXPECT_TRUE(PartInfo(kHairBob).isOpened);
}

TEST_F(ShopTest, PartsExcludeEachOtherBothWaysAndTheLastPartOpensItsSkin) {
    auto* hats = Panel<HatPanel>();
    // HelmBob fits Bob alone, so he must be the current character before it is put on.
    player->currentCharacter = kBob;
    player->skinParts.Clear();
    player->skinParts.Set(T::HAIR, kHairAnn);
    Wallet(1000, 0);
    EXPECT_TRUE(hats->OnSellectPress(kHelmBob));
    EXPECT_EQ(Worn(T::HAT), kHelmBob);
    EXPECT_EQ(Worn(T::HAIR), -1) << "the helm hides hair";
    EXPECT_EQ(player->souls.GetValue(), 700);
    EXPECT_TRUE(hats->OnSellectPress(kHairAnn)) << "owned: put on for nothing";
    EXPECT_EQ(Worn(T::HAIR), kHairAnn);
    // One exclusion works from both sides: whichever of the two parts is put on last stays, and
    // the other leaves its slot.
    EXPECT_EQ(Worn(T::HAT), -1) << "the hair takes off the helm that excludes it";
    EXPECT_EQ(player->souls.GetValue(), 700);

    EXPECT_TRUE(hats->OnSellectPress(kCap));
    // Party consists of the cap and the shirt, so owning one of them must not open it yet.
    EXPECT_FALSE(catalogue->GetSkin(kParty)->shopInfo.isOpened);
    EXPECT_TRUE(hats->OnSellectPress(kShirt));
    EXPECT_TRUE(catalogue->GetSkin(kParty)->shopInfo.isOpened) << "its last part opens the skin";
    EXPECT_EQ(player->currentSkin.GetValue(), kDress) << "a part leaves the current skin";

    EXPECT_FALSE(hats->OnSellectPress(kCrown)) << "level 5";
    EXPECT_FALSE(PartInfo(kCrown).isOpened);
}

TEST_F(ShopTest, SkinsListSkipsTheUnsoldAndPutOnOverTheDefaultHair) {
    auto* skins = Panel<SkinPanel>();
    skins->shopCard = shopbuilder::MakeCardTemplate();
    auto* back = engine::GameObject::Create("Back", skins->transform())->AddComponent<engine::RectTransform>();
    back->SetSizeDelta({600, 100});
    skins->shopBack = back;
    // Must be set before BuildPanel, which gives these ids no card; GetCard then returns null for
    // them.
    skins->skipedSkins = {0, 2};
    skins->BuildPanel(600, {});
    EXPECT_EQ(skins->GetCard(0), nullptr);
    EXPECT_NE(skins->GetCard(1), nullptr);
    EXPECT_EQ(skins->GetCard(2), nullptr) << "skipped";
    EXPECT_NE(skins->GetCard(3), nullptr);
    EXPECT_EQ(skins->cardsBySkinID.size(), 2u);

    // The skin's bundle: its own price plus the parts still missing; 2 parts, no discount.
    const ShopInfo party = SkinPanel::SkinBundle(*catalogue->GetSkin(kParty), true);
    EXPECT_FLOAT_EQ(party.salePrice, 350);
    Wallet(400, 0);
    EXPECT_TRUE(skins->OnSellectPress(kParty));
    EXPECT_EQ(player->souls.GetValue(), 50);
    // The skin brings a hat and a body but no hair, so the default hair laid down first stays
    // visible in its slot.
    EXPECT_EQ(Worn(T::HAIR), kHairAnn) << "Ann's default hair first";
    EXPECT_EQ(Worn(T::HAT), kCap);
    EXPECT_EQ(Worn(T::BODY), kShirt);
    EXPECT_EQ(player->currentSkin.GetValue(), kParty);
    // Emptying the slots makes the second press prove that the parts are put on again, with the 50
    // souls left untouched.
    player->skinParts.Clear();
    EXPECT_TRUE(skins->OnSellectPress(kParty)) << "owned: put on again for nothing";
    EXPECT_EQ(player->souls.GetValue(), 50);
    EXPECT_EQ(Worn(T::HAT), kCap);
}

} // namespace
