// The currency offers pop-up: rows by the player's state, the offer choice, gains closing it, and the mends.
#include "AdsFixture.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/web/NetworkReachability.h"
#include "game/ads/AdvertisementsController.h"
#include "game/ads/PopUpMoreGems.h"
#include "game/foundation/PopUpController.h"
#include "game/foundation/SPlayerPrefs.h"
#include "game/profile/PlayerInfo.h"

using engine::LocalAdNetwork;
using engine::Ref;
using Offer = QuickOffer::OfferType;

namespace {

// Gives the tests one player with an empty wallet and two ways to open the same pop-up, for
// missing gems or for missing souls. OpenForGems and OpenForSouls fill the rows, and Rows and
// Interactable read them back.
class Offers : public AdsFixture {
protected:
    void SetUp() override {
        AdsFixture::SetUp();
        player = engine::GameObject::Create("Player")->AddComponent<PlayerInfo>();
        // The rate is static: 350 souls for one gem, so a row that costs 3 gems shows 1050 souls.
        PlayerInfo::gemsToSoul = 350;
        Frames(1); // the profile has loaded with its start grant; the tests start from an empty wallet
        player->gems = 0;
        player->souls = 0;
    }
    void TearDown() override {
        // A static outlives the objects of this test, so the rate goes back to zero by hand before
        // the next test starts.
        PlayerInfo::gemsToSoul = 0;
        AdsFixture::TearDown();
    }
    // Opens the pop-up for diff missing gems. SetAny gets the index of the last row, so no row is
    // set by hand here. Returns null when there is no pop-up or it has another type.
    PopUpMoreGems* OpenForGems(int diff) {
        auto* p = dynamic_cast<PopUpMoreGems*>(PopUpController::Instance()->ShowPopUp("MoreGems", true));
        if (!p) return nullptr;
        p->SetAny(diff, p->offerCount() - 1, MRewardType::GEMS, false);
        p->SetNotEnaf(MRewardType::GEMS, diff);
        return p;
    }
    // Opens the pop-up for diff missing souls. The last row becomes the trade of gems for souls,
    // SetAny starts one row above it, and row 0 is set afterwards so that it ends as a video
    // paying souls, not gems.
    PopUpMoreGems* OpenForSouls(int diff) {
        auto* p = dynamic_cast<PopUpMoreGems*>(PopUpController::Instance()->ShowPopUp("MoreGems", true));
        if (!p) return nullptr;
        // Rounds up to whole gems, with 349 being one less than the rate: 1000 gives 1349 / 350 =
        // 3 gems, 700 gives exactly 2, and 2000 gives 6. The literal has to follow gemsToSoul if
        // that changes.
        const int g = (diff + 349) / 350;
        p->SetOffers(p->offerCount() - 1, MRewardType::SOUL, Offer::GEMS, g);
        p->SetAny(diff, p->offerCount() - 2, MRewardType::GEMS, true);
        p->SetOffers(0, MRewardType::SOUL, Offer::VIDEO, 0);
        p->SetNotEnaf(MRewardType::SOUL, diff);
        return p;
    }
    // The rows as "kind:currency:value", hidden ones as "-".
    static std::vector<std::string> Rows(PopUpMoreGems* p) {
        std::vector<std::string> out;
        for (auto& r : p->quickOffers) {
            if (!r->gameObject()->activeSelf()) {
                out.push_back("-");
                continue;
            }
            out.push_back(std::string(engine::EnumToString(r->offerTipe)) + ":" +
                          std::string(engine::EnumToString(r->buyType)) + ":" + r->offerValue.ToString());
        }
        return out;
    }
    static bool Interactable(QuickOffer* row) {
        // A row holds one button for each kind of offer, indexed by the enum value, so the button
        // asked is the one for the offer the row currently has.
        return row->offerBtns[static_cast<size_t>(row->offerTipe)]->IsInteractable();
    }
    PlayerInfo* player = nullptr;
};

TEST_F(Offers, RowsFollowThePlayersStateAndTheOfferChoice) {
    struct Row {
        const char* name;
        bool rated, liked;
        int gems;
        bool souls; // souls missing, else gems
        int diff;
        std::vector<std::string> rows;
    };
    // Souls values are whole gems times 350: the video's 2 gems make 700, and the trades make
    // 1050, 700 and 2100. For a rated player the second row depends on the amount as well: it
    // offers the like at 1000 missing souls and is hidden at 2000.
    const Row table[] = {
        {"gems: nothing paid yet", false, false, 0, false, 4, {"VIDEO:GEMS:2", "RATE:GEMS:5", "RATE:GEMS:5"}},
        {"gems: rated", true, false, 0, false, 4, {"VIDEO:GEMS:2", "-", "LIKE:GEMS:3"}},
        {"gems: rated and liked", true, true, 0, false, 4, {"VIDEO:GEMS:2", "-", "-"}},
        {"souls 1000", false, false, 10, true, 1000, {"VIDEO:SOUL:700", "RATE:GEMS:5", "GEMS:SOUL:1050"}},
        {"souls 700", false, false, 10, true, 700, {"VIDEO:SOUL:700", "RATE:GEMS:5", "GEMS:SOUL:700"}},
        {"souls 2000, not rated", false, false, 10, true, 2000, {"VIDEO:SOUL:700", "RATE:GEMS:5", "GEMS:SOUL:2100"}},
        {"souls 1000, rated", true, false, 10, true, 1000, {"VIDEO:SOUL:700", "LIKE:GEMS:3", "GEMS:SOUL:1050"}},
        {"souls 2000, rated", true, false, 10, true, 2000, {"VIDEO:SOUL:700", "-", "GEMS:SOUL:2100"}},
    };
    for (const Row& r : table) {
        SCOPED_TRACE(r.name);
        PopUpController::Instance()->CloseAll();
        // Gives the pop-up of the previous case time to go before the next one opens.
        Frames(30);
        // Both flags and the wallet are written before the pop-up opens, because its rows are
        // chosen while it is being filled.
        SPlayerPrefs::SetInt("RateMe", r.rated ? 1 : 0);
        SPlayerPrefs::SetInt("LikeMe", r.liked ? 1 : 0);
        player->gems = r.gems;
        PopUpMoreGems* p = r.souls ? OpenForSouls(r.diff) : OpenForGems(r.diff);
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(Rows(p), r.rows);
    }
}

TEST_F(Offers, TheNotEnoughLineNamesTheAmountInItsColourAndGainsCloseThePopUp) {
    // With the rating already given, row 1 is hidden and row 2 holds the like offer, which is the
    // row used below.
    SPlayerPrefs::SetInt("RateMe", 1);
    // A Ref tests false once its object is destroyed, which is how the end of the test sees that
    // the pop-up has closed.
    Ref<PopUpMoreGems> p = OpenForGems(4);
    ASSERT_TRUE(p);
    EXPECT_EQ(p->notEnafText->text(), "Not enough! <color=#FF3BBDFF>4 Gems</color>");
    EXPECT_EQ(p->header->text(), "More gems");
    QuickOffer* like = p->quickOffers[2].get();
    ASSERT_EQ(like->offerTipe, Offer::LIKE);
    like->OnClickLike();
    like->OnClickLike(); // a second tap within 0.1 s restarts the timer; the reward is paid once
    // Ten frames are about 0.17 s, enough for the restarted 0.1 s timer to run out. Both taps open
    // the address, but only one reward of 3 gems arrives.
    Frames(10);
    EXPECT_EQ(opened, (std::vector<std::string>{"https://social.example.com/hillrunners",
                                                "https://social.example.com/hillrunners"}));
    EXPECT_EQ(openedBy, "/usr/bin/xdg-open");
    EXPECT_EQ(player->gems.GetValue(), 3);
    EXPECT_EQ(SPlayerPrefs::GetInt("LikeMe"), 1);
    // The line follows the wallet: 4 missing less the 3 just gained leaves 1, so the pop-up stays
    // open.
    EXPECT_EQ(p->notEnafText->text(), "Not enough! <color=#FF3BBDFF>1 Gems</color>");
    EXPECT_FALSE(Interactable(like));

    // The video pays 2 gems, advances the wait and closes the pop-up.
    int waits = 0;
    AdsHooks::addWaitLevel = [&] { ++waits; };
    // The scripted viewer leaves after 6 seconds, late enough to earn the reward; a later test
    // leaves after 1 second and earns nothing.
    Script("admob").viewerCloseAfter = 6.0;
    AdvertisementsController::Instance();
    // Leaves time for an ad to be ready before the video row asks for one.
    Seconds(1.5);
    p->quickOffers[0]->OnClickVideo();
    Seconds(8.0);
    // The 3 gems from the like plus 2 from the video make 5, which covers the 4 that were missing.
    EXPECT_EQ(player->gems.GetValue(), 5);
    EXPECT_EQ(waits, 1);
    EXPECT_FALSE(p) << "the gain covered the missing gems";
}

TEST_F(Offers, SoulsRowsPayWhatTheyShowAndNeverSpendGemsThePlayerLacks) {
    // Three gems are exactly the price of the trade row for 1000 souls, so its button starts
    // enabled.
    player->gems = 3;
    player->souls = 0;
    Ref<PopUpMoreGems> p = OpenForSouls(1000);
    ASSERT_TRUE(p);
    EXPECT_EQ(p->notEnafText->text(), "Not enough! <color=#34C8DCFF>1000 Souls</color>");
    QuickOffer* trade = p->quickOffers[2].get();
    EXPECT_TRUE(Interactable(trade));
    player->gems = 2; // spent elsewhere while the pop-up is up
    // No frame has run since the gems dropped, so the button has not caught up yet. The click
    // itself has to compare price and wallet, and must leave both currencies untouched.
    trade->OnClickGems();
    EXPECT_EQ(player->souls.GetValue(), 0);
    EXPECT_EQ(player->gems.GetValue(), 2);
    EXPECT_TRUE(engine::Log::Contains("nothing bought"));
    // One frame later the row has read the wallet again and disabled its button.
    Frames(1);
    EXPECT_FALSE(Interactable(trade)) << "shown, but disabled";

    // The video row in souls pays 700 souls, which the pop-up counts.
    Script("admob").viewerCloseAfter = 6.0;
    AdvertisementsController::Instance();
    Seconds(1.5);
    p->quickOffers[0]->OnClickVideo();
    Seconds(8.0);
    EXPECT_EQ(player->souls.GetValue(), 700);
    EXPECT_EQ(player->gems.GetValue(), 2);
    // 1000 missing less the 700 from the video leaves 300.
    EXPECT_EQ(p->notEnafText->text(), "Not enough! <color=#34C8DCFF>300 Souls</color>");

    player->gems = 3;
    // The trade pays its full 1050 souls although just 300 are still missing: 700 + 1050 = 1750.
    // The handler is called directly, so it works without waiting for the button to be enabled
    // again.
    trade->OnClickGems();
    EXPECT_EQ(player->souls.GetValue(), 1750);
    EXPECT_EQ(player->gems.GetValue(), 0);
    Frames(30);
    EXPECT_FALSE(p);
}

TEST_F(Offers, TheVideoRowWaitsForTheRewardPaceAndANetwork) {
    // timeLeft acts as the time already waited: 1 of 600 seconds leaves 599, shown as 00:09:59.
    // The hooks are set before opening, so the first reading needs no extra frame.
    AdsHooks::timeLeft = [] { return std::chrono::seconds(1); };
    AdsHooks::rewardTreshold = [] { return std::chrono::seconds(600); };
    PopUpMoreGems* p = OpenForGems(4);
    ASSERT_NE(p, nullptr);
    QuickOffer* video = p->quickOffers[0].get();
    EXPECT_EQ(video->videoRewardText->text(), "00:09:59");
    EXPECT_FLOAT_EQ(video->videoRewardImg->color.a, 0.3f);
    EXPECT_FALSE(Interactable(video));
    // The time waited now equals the threshold, which already counts as enough: the countdown
    // disappears and the button works.
    AdsHooks::timeLeft = [] { return std::chrono::seconds(600); };
    Frames(1);
    EXPECT_FALSE(video->videoRewardText->gameObject()->activeSelf());
    EXPECT_TRUE(Interactable(video));
    engine::NetworkReachability::Override(false);
    Frames(1);
    EXPECT_FALSE(Interactable(video));
    // Lifts the override, which is global and would otherwise leave later code without a network.
    engine::NetworkReachability::Override(std::nullopt);
}

TEST_F(Offers, AVideoRewardAfterThePopUpClosedIsStillPaidAndAFailedOneOnlyLogged) {
    Script("admob").viewerCloseAfter = 6.0;
    AdvertisementsController::Instance();
    Seconds(1.5);
    Ref<PopUpMoreGems> p = OpenForGems(10);
    p->quickOffers[0]->OnClickVideo();
    // Lets the video start before the pop-up is taken away beneath it.
    Frames(2);
    PopUpController::Instance()->CloseAll();
    Seconds(8.0);
    EXPECT_FALSE(p);
    // The 2 gems arrive although the row that asked for them is gone, so paying must not depend on
    // the pop-up.
    EXPECT_EQ(player->gems.GetValue(), 2);

    Script("admob").viewerCloseAfter = 1.0; // closed early: no reward
    p = OpenForGems(10);
    p->quickOffers[0]->OnClickVideo();
    Seconds(4.0);
    EXPECT_EQ(player->gems.GetValue(), 2);
    EXPECT_TRUE(engine::Log::Contains("SOME_WRONG"));
}

TEST_F(Offers, AddressesOpenOnlyAsPlainWebAddresses) {
    EXPECT_TRUE(engine::UrlOpener::Open("https://social.example.com/hillrunners"));
    // Refused here are other schemes, a space, shell characters and a quote, an empty host, a user
    // name before the host, and a line break. An accepted address is handed to an outside program,
    // so nothing but a plain https address may get that far.
    for (const char* bad : {"market://details?id=com.tinyhill.hillrunners", "file:///etc/passwd", "javascript:alert(1)",
                            "https://a b.com", "https://x.com/$(reboot)\"", "https://", "https://user@host/",
                            "ftp://host/x", "https://host/\n"})
        EXPECT_FALSE(engine::UrlOpener::Open(bad)) << bad;
    EXPECT_EQ(opened, (std::vector<std::string>{"https://social.example.com/hillrunners"}));
    // One log entry for each of the nine refused addresses.
    EXPECT_EQ(engine::Log::Count("open-url: refused"), 9);

    // The store page is an https setting followed by the package.
    PopUpMoreGems* p = OpenForGems(4);
    // Nothing has been paid yet in this test, so row 1 is the rating offer, worth 5 gems.
    p->quickOffers[1]->OnClickRate();
    Frames(10);
    EXPECT_EQ(opened.back(), "https://store.example.com/apps/details?id=com.tinyhill.hillrunners");
    EXPECT_EQ(player->gems.GetValue(), 5);
    EXPECT_EQ(SPlayerPrefs::GetInt("RateMe"), 1);
}

} // namespace
