// The shop's cards, buy button, badges and the screens' presses on the small catalogue.
#include "ShopFixture.h"

#include "engine/prefs/PlayerPrefs.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/ads/PopUpMoreGems.h"
#include "game/foundation/IntEnc.h"
#include "game/foundation/PopUpController.h"
#include "game/menus/CardLocker.h"
#include "game/menus/CardPanel.h"
#include "game/menus/HatPanel.h"
#include "game/menus/HintController.h"
#include "game/menus/PaidButton.h"
#include "game/menus/ShopBuilder.h"
#include "game/menus/ShopCard.h"
#include "game/menus/ShopLeftMenu.h"
#include "game/menus/ShopRightMenu.h"
#include "game/menus/SkinPanel.h"

namespace {

using T = SkinPartType;
using S = PaidStatusBar::Status;
using U = MainMenu::Unavailability;

// Adds single cards and one buy button to the small catalogue, without a whole shop screen around
// them. Helpers turn widgets into plain values, so that a hidden widget can be compared like a
// shown one.
class ShopViewTest : public ShopTest {
protected:
    ShopCard* Card(ShopCard::CardType type, int id) {
        // The template is made once for each test and copied for every card, so changes to one
        // card do not reach the next.
        if (!cardTemplate) cardTemplate = shopbuilder::MakeCardTemplate();
        engine::GameObject* go = engine::Instantiate(cardTemplate->gameObject());
        go->SetActive(true);
        auto* card = go->GetComponent<ShopCard>();
        // Type and id must be set before SetButtonView, which draws the card from them.
        card->cardType = type;
        card->skinID = id;
        card->SetButtonView(true);
        return card;
    }
    // A missing widget counts as off, and so does an active one under a hidden parent, since the
    // whole hierarchy is asked.
    static bool On(engine::Component* c) { return c && c->gameObject()->activeInHierarchy(); }
    // An empty string means that no lock is shown, whatever text the hidden label may still hold.
    static std::string Lock(ShopCard* c) { return On(c->cardLocker.get()) ? c->cardLocker->lockText->text() : ""; }
    PaidButton* Button() {
        if (!button)
            button =
                shopbuilder::BuyButton(engine::GameObject::Create("Screen")->transform(), true, engine::Color::green);
        return button;
    }
    // Reads the button member directly, so Button() must have been called before. The order is
    // character, head, body, legs, and a hidden icon becomes kHidden.
    std::vector<S> Statuses() {
        std::vector<S> out;
        for (auto& s : button->statuses) out.push_back(On(s.get()) ? s->status() : static_cast<S>(-1));
        return out;
    }
    // A value of its own outside the shown statuses, so "not shown" can't be confused with LOCKED,
    // which is a visible icon.
    static constexpr S kHidden = static_cast<S>(-1);
    ShopCard* cardTemplate = nullptr;
    PaidButton* button = nullptr;
};

TEST_F(ShopViewTest, CardsShowEquippedOwnedFreeLevelLockAndSwitch) {
    // Raised before the card is made: being worn must win over the level lock.
    AvatarController::Main()->GetCharacter(kAnn)->level = 9;
    ShopCard* ann = Card(ShopCard::CardType::TYPE_CHARACTER, kAnn);
    EXPECT_EQ(ann->_price->text(), "Equipped") << "worn, even above the player's level";
    EXPECT_TRUE(On(ann->downPlane.get()));
    EXPECT_FALSE(On(ann->_priceHint.get()));
    EXPECT_EQ(Lock(ann), "");
    EXPECT_EQ(ann->_text->text(), "Ann");

    ShopCard* cid = Card(ShopCard::CardType::TYPE_CHARACTER, kCid);
    EXPECT_EQ(cid->_price->text(), "Free");
    EXPECT_TRUE(On(cid->_priceHint.get()));
    player->UnlockCharacter(kCid);
    // The card does not follow the profile by itself; after an unlock it has to be refreshed to
    // lose its "Free".
    cid->SetButtonView(true);
    EXPECT_EQ(cid->_price->text(), "") << "owned, not worn";
    EXPECT_FALSE(On(cid->downPlane.get()));

    ShopCard* dan = Card(ShopCard::CardType::TYPE_CHARACTER, kDan);
    EXPECT_EQ(Lock(dan), "Lvl 4");
    // The lock does not replace the price: Dan's 2 gems stay readable next to "Lvl 4".
    EXPECT_EQ(dan->_price->text(), "2");

    // Ann wears her own look; Bob's set fits only Bob.
    ShopCard* bobSet = Card(ShopCard::CardType::TYPE_SKIN, kBobSet);
    EXPECT_EQ(bobSet->unavailable(), U::UNAVAILABLE_CHARACTER);
    // Holds an id when a single character can wear the item, which gives the switch a target. The
    // cap below fits two, so there it is -1.
    EXPECT_EQ(bobSet->unavailableData(), kBob) << "fits exactly one character";
    EXPECT_EQ(Lock(bobSet), "Switch");
    ShopCard* party = Card(ShopCard::CardType::TYPE_SKIN, kParty);
    EXPECT_EQ(party->unavailable(), U::AVAILABLE);
    // The price is that of the bundle with the missing cap and shirt, not the skin's own.
    EXPECT_EQ(party->_price->text(), "350");

    // Changes the character without dressing him, so the parts worn are still Ann's. The bare head
    // check at the end depends on that.
    player->currentCharacter = kCid;
    ShopCard* hair = Card(ShopCard::CardType::TYPE_PART, kHairBob);
    EXPECT_EQ(hair->unavailable(), U::AVAILABLE) << "hair fits everyone";
    ShopCard* helm = Card(ShopCard::CardType::TYPE_PART, kHelmBob);
    EXPECT_EQ(helm->unavailable(), U::UNAVAILABLE_CHARACTER);
    EXPECT_EQ(helm->unavailableData(), kBob);
    ShopCard* cap = Card(ShopCard::CardType::TYPE_PART, kCap);
    EXPECT_EQ(cap->unavailableData(), -1) << "fits two characters";

    // The bare legs entry is tied to the FOOT slot; with the slot empty, that entry is what the
    // player wears.
    player->skinParts.Remove(T::FOOT);
    ShopCard* bareLegs = Card(ShopCard::CardType::TYPE_PART, SkinController::kUndressLegs);
    EXPECT_EQ(bareLegs->_price->text(), "Equipped") << "the undress entry is worn while its slot is empty";
    ShopCard* bareHead = Card(ShopCard::CardType::TYPE_PART, SkinController::kUndressHair);
    EXPECT_EQ(bareHead->_price->text(), "") << "Ann wears her hair";
}

TEST_F(ShopViewTest, BuyButtonShowsDiscountLocksSwitchAndStatuses) {
    PaidButton* b = Button();
    const CharShopInfo& bob = *AvatarController::Main()->GetCharacter(kBob);
    CharShopInfo bundle = CardPanel::CharacterBundle(bob, true);
    // The first argument tells whether the item is worn, and the last is the character to switch
    // to, which has no bearing while the item is available.
    b->Set(false, PaidButton::StatusType::STATUS_CHARACTER, &bundle, U::AVAILABLE, 0);
    EXPECT_TRUE(On(b->paidBtn.get()));
    EXPECT_EQ(b->paidBtnText->text(), "840");
    EXPECT_TRUE(On(b->salePrice.get())) << "four components: the full price struck out";
    EXPECT_EQ(b->salePrice->text(), "1050");
    EXPECT_EQ(b->paidName->text(), "Bob");
    EXPECT_EQ(Statuses(), (std::vector<S>{S::TO_BUY, S::TO_BUY, S::TO_BUY, S::LOCKED})) << "Bob's bundle has no legs";

    // The skin owned, the hair not: the head still to buy, the body owned.
    PartInfo(kHelmBob).isOpened = true;
    PartInfo(kBodyBob).isOpened = true;
    // A bundle is a snapshot of what was owned when it was made, so it is built again after the
    // helm and body are opened. Bob and his hair remain, two components, so there is no full price
    // to strike out.
    bundle = CardPanel::CharacterBundle(bob, true);
    b->Set(false, PaidButton::StatusType::STATUS_CHARACTER, &bundle, U::AVAILABLE, 0);
    EXPECT_FALSE(On(b->salePrice.get())) << "two components: no discount";
    EXPECT_EQ(Statuses()[0], S::TO_BUY);
    // The helm is owned and the hair is not; one missing piece is enough for the shared head icon
    // to say TO_BUY.
    EXPECT_EQ(Statuses()[1], S::TO_BUY);
    EXPECT_EQ(Statuses()[2], S::OWNED);

    // The head stands for hair and hat: owned when every one present is, locked when neither is there.
    ShopInfo hairOnly(false);
    // linkedParts is optional and has to exist before a slot can be set.
    hairOnly.linkedParts.emplace();
    // The stored flag means "still to buy": false for the hair makes the head OWNED, and adding
    // the hat with true turns it to TO_BUY. A slot without an entry shows as LOCKED.
    hairOnly.linkedParts->Set(T::HAIR, false);
    hairOnly.souls = 10;
    b->Set(false, PaidButton::StatusType::STATUS_CHARACTER, &hairOnly, U::AVAILABLE, 0);
    EXPECT_EQ(Statuses()[1], S::OWNED);
    EXPECT_EQ(Statuses()[0], S::LOCKED);
    hairOnly.linkedParts->Set(T::HAT, true);
    b->Set(false, PaidButton::StatusType::STATUS_CHARACTER, &hairOnly, U::AVAILABLE, 0);
    EXPECT_EQ(Statuses()[1], S::TO_BUY);

    // A skin's bundle never shows the character's icon.
    const ShopInfo party = SkinPanel::SkinBundle(*catalogue->GetSkin(kParty), true);
    b->Set(false, PaidButton::StatusType::STATUS_SKIN, &party, U::AVAILABLE, 0);
    EXPECT_EQ(Statuses()[0], kHidden);
    EXPECT_EQ(Statuses()[1], S::TO_BUY);

    // Level locked: the lock colour, the warning with the level, no statuses.
    const ShopInfo dan = CardPanel::CharacterBundle(*AvatarController::Main()->GetCharacter(kDan), true);
    b->Set(false, PaidButton::StatusType::STATUS_CHARACTER, &dan, U::AVAILABLE, 0);
    EXPECT_EQ(b->paidBtnText->color, b->lockColor);
    EXPECT_TRUE(b->warningPanel->activeSelf());
    EXPECT_EQ(b->warningText->text(), "Reach level 4");
    // All four icons disappear at a level lock, even those shown by the earlier calls, so Set must
    // clear what an earlier item left behind.
    EXPECT_EQ(Statuses(), (std::vector<S>(4, kHidden)));

    // Owned: EQUIP; worn: the button hides.
    const ShopInfo ann = CardPanel::CharacterBundle(*AvatarController::Main()->GetCharacter(kAnn), true);
    b->Set(false, PaidButton::StatusType::STATUS_NONE, &ann, U::AVAILABLE, 0);
    EXPECT_EQ(b->paidBtnText->text(), "EQUIP");
    EXPECT_FALSE(b->warningPanel->activeSelf());
    EXPECT_FALSE(On(b->paidType.get()));
    // The same record as above with just the worn flag changed, so that flag alone hides the
    // button.
    b->Set(true, PaidButton::StatusType::STATUS_NONE, &ann, U::AVAILABLE, 0);
    EXPECT_FALSE(On(b->paidBtn.get()));

    // Another character's item.
    b->Set(false, PaidButton::StatusType::STATUS_NONE, &party, U::UNAVAILABLE_CHARACTER, -1);
    // The button was hidden by the call before, so Set has to show it again and not merely change
    // its text.
    EXPECT_TRUE(On(b->paidBtn.get()));
    EXPECT_EQ(b->paidBtnText->text(), "Switch");
    // With -1 there is no one character to name, so the warning names the current one, Ann. With
    // an id it names the character who can wear the item.
    EXPECT_EQ(b->warningText->text(), "Not available for\nAnn");
    b->Set(false, PaidButton::StatusType::STATUS_NONE, &party, U::UNAVAILABLE_CHARACTER, kBob);
    EXPECT_EQ(b->warningText->text(), "Available only for\nBob");
    EXPECT_EQ(b->unavailableData(), kBob);
}

TEST_F(ShopViewTest, BadgesMarkWhatCanBeBoughtAndComeBackAtTheNextRecount) {
    PartInfo(kHelmBob).isOpened = true;
    PartInfo(kBodyBob).isOpened = true;
    PartInfo(kHairBob).isOpened = true; // Bob now costs his own 400
    // With his three pieces owned Bob is down to 400, which 500 souls cover; a single component
    // gets no discount.
    Wallet(500, 0);
    HintController* hints = HintController::Instance();
    hints->Calculate();
    EXPECT_EQ(hints->charCount, 1) << "Bob; Cid is free, Dan locked by level";
    EXPECT_TRUE(hints->GetCharactersHint(kBob));
    EXPECT_FALSE(hints->GetCharactersHint(kDan));
    // The recount marks the tab dirty and Clear takes the mark off, so the view that redraws the
    // tab is the one to clear it.
    EXPECT_TRUE(hints->IsDirty(HintController::UpdateMask::CHARACTER_TAB));
    hints->Clear(HintController::UpdateMask::CHARACTER_TAB);
    EXPECT_FALSE(hints->IsDirty(HintController::UpdateMask::CHARACTER_TAB));

    ShopCard* bob = Card(ShopCard::CardType::TYPE_CHARACTER, kBob);
    EXPECT_TRUE(bob->hintEnable);
    EXPECT_TRUE(bob->hintText->transform()->parent()->gameObject()->activeSelf());
    int pressed = 0;
    bob->onPressCallback = [&](engine::Vector2) { ++pressed; };
    // One press does two things: it calls the callback and marks Bob's badge as seen, which lowers
    // the count and makes the tab dirty again.
    bob->OnPress();
    EXPECT_EQ(pressed, 1);
    EXPECT_EQ(hints->charCount, 0);
    EXPECT_TRUE(hints->IsDirty(HintController::UpdateMask::CHARACTER_TAB));
    bob->SetButtonView(true);
    EXPECT_FALSE(bob->hintEnable) << "gone at the card's next refresh";
    // Bob is already seen and Dan never had a badge, so neither call may take the count below 0.
    hints->DeleteCharactersHint(kBob);
    hints->DeleteCharactersHint(kDan);
    EXPECT_EQ(hints->charCount, 0) << "a count falls only when an entry turns seen";
    // A recount looks at what is affordable now and forgets what was seen, so Bob counts again.
    hints->Calculate();
    EXPECT_EQ(hints->charCount, 1) << "back at the next showing of the main menu";

    // Hair and hats share a tab; the level-locked crown and the owned hair do not count.
    Wallet(1000, 5);
    // Level 3 stays below the crown's 5, so the 1000 souls can't earn it a badge.
    player->SetLevel(3);
    PartInfo(kHairBob).isOpened = false;
    hints->Calculate();
    EXPECT_EQ(hints->hatCount, 2) << "HairBob and Cap";
    EXPECT_TRUE(hints->GetPartsHatHint(kHairBob));
    EXPECT_TRUE(hints->GetPartsHatHint(kCap));
    EXPECT_FALSE(hints->GetPartsHatHint(kCrown));
    EXPECT_EQ(hints->bodyCount, 1) << "Shirt";
    EXPECT_EQ(hints->legsCount, 1) << "Jeans";
    EXPECT_EQ(hints->skinsCount, 1) << "Party; the hidden Gold never";
    EXPECT_FALSE(hints->GetPartsSkinHint(kGold));
    // The sum of the right shop's tabs: 2 hats and hair, 1 body, 1 legs and 1 skin. Characters are
    // counted apart, and a badge seen in a tab lowers the sum with it.
    EXPECT_EQ(hints->partsCount, 5);
    hints->DeleteSkinHint(kParty);
    EXPECT_EQ(hints->skinsCount, 0);
    EXPECT_EQ(hints->partsCount, 4);
}

TEST_F(ShopViewTest, BadgesAreSavedOnceAfterARecountAndLoadHeldToTheCatalogue) {
    HintController* hints = HintController::Instance();
    hints->Calculate();
    // Losing focus is one of the moments that save. Each list is written as a count under "_c" and
    // then numbered pairs, the item id under "_k" and its state under "_v".
    hints->OnApplicationFocus(false);
    ASSERT_EQ(engine::PlayerPrefs::GetInt("hc_ac_c", -1), 4);
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(engine::PlayerPrefs::GetInt("hc_ac_k" + std::to_string(i), -1), i);
        EXPECT_EQ(engine::PlayerPrefs::GetInt("hc_ac_v" + std::to_string(i), -1), 1) << "nothing affordable";
    }
    // The deleted key serves as a probe: a second save would bring it back, so its absence proves
    // that nothing was written.
    engine::PlayerPrefs::DeleteKey("hc_ac_c");
    hints->OnApplicationFocus(false);
    hints->OnApplicationPause(true);
    EXPECT_FALSE(engine::PlayerPrefs::HasKey("hc_ac_c")) << "no recount, nothing written";

    engine::PlayerPrefs::SetInt("hc_le_c", 2);
    engine::PlayerPrefs::SetInt("hc_le_k0", 7);
    // A stored 0 is a badge still to be seen and 1 means none, so item 7 gets its hint and item 9
    // does not.
    engine::PlayerPrefs::SetInt("hc_le_v0", 0);
    engine::PlayerPrefs::SetInt("hc_le_k1", 9);
    engine::PlayerPrefs::SetInt("hc_le_v1", 1);
    // A damaged count must not drive the loading loop: a million is cut to the 4 characters, with
    // the key named in the log, and -5 loads as an empty list.
    engine::PlayerPrefs::SetInt("hc_ac_c", 1000000);
    engine::PlayerPrefs::SetInt("hc_sk_c", -5);
    hints->DeSerialize();
    EXPECT_TRUE(hints->GetPartsLegsHint(7));
    EXPECT_FALSE(hints->GetPartsLegsHint(9));
    EXPECT_EQ(hints->allertLegs.size(), 2u);
    EXPECT_EQ(hints->allertCharacters.size(), 4u) << "held to the 4 characters";
    EXPECT_TRUE(engine::Log::Contains("hc_ac"));
    EXPECT_EQ(hints->allertSkins.size(), 0u);
}

TEST_F(ShopViewTest, ShortWalletOffersTheMissingAmountAndSavesByTheScreensRules) {
    // 351 souls short: 2 gems for them in the last row.
    ShopInfo record;
    record.souls = 1000;
    record.salePrice = 1000;
    Wallet(649, 0);
    PopUpMoreGems* popUp = ShopLeftMenu::OfferMissing(record);
    ASSERT_NE(popUp, nullptr);
    ASSERT_GE(popUp->offerCount(), 3);
    QuickOffer* last = popUp->quickOffers.back().get();
    EXPECT_EQ(last->OfferTipe(), QuickOffer::OfferType::GEMS);
    // 1000 - 649 leaves 351 missing. At 350 souls a gem, one gem falls a single soul short, so the
    // offer rounds up to 2.
    EXPECT_EQ(last->gemsForSoul.GetValue(), 2);
    EXPECT_EQ(popUp->notEnaf, 351);
    EXPECT_EQ(popUp->type, MRewardType::SOUL);
    // The offer has to be gone before the later checks, which ask whether a pop-up of the same
    // kind is open.
    PopUpController::Instance()->CloseAll();

    // A level refusal: the character shop does not save, the skins-and-parts shop does.
    engine::GameObject* leftGo = engine::GameObject::Create("Left");
    // The object stays inactive while its component is wired, so that the menu comes alive with
    // charPanel already in place.
    leftGo->SetActive(false);
    auto* left = leftGo->AddComponent<ShopLeftMenu>();
    left->charPanel = engine::GameObject::Create("Characters")->AddComponent<CardPanel>();
    leftGo->SetActive(true);
    left->charPanel->SellectCard({kDan});
    Wallet(777, 50);
    left->OnSellectPress();
    // 777 is an amount chosen to be recognised in the store. Finding something else there means
    // that the refusal did not write the wallet.
    EXPECT_NE(IntEnc::DeSerializeFromStr("souls", -1).GetValue(), 777);
    EXPECT_FALSE(PopUpController::Instance()->IsPopUpActive("MoreGems"));

    engine::GameObject* rightGo = engine::GameObject::Create("Right");
    rightGo->SetActive(false);
    auto* right = rightGo->AddComponent<ShopRightMenu>();
    for (int i = 0; i < 4; ++i)
        right->charPanels.push_back(engine::GameObject::Create("Tab")->AddComponent<HatPanel>());
    // The panels above are plain HatPanels standing in for the four tabs, and the buy button is
    // set before the object is activated.
    right->paidButton = Button();
    rightGo->SetActive(true);
    right->SellectMenu(1);
    right->ActivePanel()->SellectCard({kCrown});
    right->OnSellectPress();
    // The wallet still holds the 777 from the left shop's step; here the refusal does save, so the
    // number now appears in the store.
    EXPECT_EQ(IntEnc::DeSerializeFromStr("souls", -1).GetValue(), 777);
    EXPECT_FALSE(PartInfo(kCrown).isOpened);

    // Short of souls for a part: the offer opens and the profile is saved.
    Wallet(50, 0);
    right->ActivePanel()->SellectCard({kJeans});
    right->OnSellectPress();
    EXPECT_TRUE(PopUpController::Instance()->IsPopUpActive("MoreGems"));
    // Opening the offer does not replace the save: the short wallet of 50 is stored by the same
    // press.
    EXPECT_EQ(IntEnc::DeSerializeFromStr("souls", -1).GetValue(), 50);
}

} // namespace
