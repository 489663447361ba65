/*
 * Takes the player's profile through its life: a first load with defaults, then stars, purchases
 * and worn parts, a save into PlayerPrefs and the next load. A test that needs older data writes
 * the stored keys before StartRun, since the load happens inside it and runs once per profile.
 * Restart loads a new profile from what was saved, so pointers to the profile and the catalogue
 * have to be fetched again after it. ProfileHooks lets a test play the challenge, room and lobby
 * systems and see when the profile calls them.
 */
#include "ProfileFixture.h"

#include "engine/services/Analytics.h"
#include "engine/services/LocalNotifications.h"
#include "game/foundation/AnaliticsProxy.h"
#include "game/foundation/LocalizationController.h"
#include "game/foundation/Utils.h"
#include "game/profile/ItemUnlocks.h"

#include <cmath>
#include <limits>
#include <utility>

namespace {

using PlayerInfoTest = ProfileTest;
using T = SkinPartType;

// Gives the worn parts as plain pairs in the map's own order, so comparing the result also checks
// the order in which the parts will be saved.
std::vector<std::pair<T, int>> WornOf(const PlayerInfo* p) {
    std::vector<std::pair<T, int>> out;
    p->skinParts.ForEach([&](T slot, const IntEnc& id) { out.emplace_back(slot, id.GetValue()); });
    return out;
}

// The count is passed apart from the entries so that a test can store one that doesn't match, such
// as 9 with four entries. It is a plain integer, while slots and ids are stored masked.
void StoreWorn(const std::vector<std::pair<int, int>>& entries, int count) {
    engine::PlayerPrefs::SetInt("skins", count);
    for (size_t i = 0; i < entries.size(); ++i) {
        IntEnc(entries[i].first).SerializeStr("skin_t" + std::to_string(i));
        IntEnc(entries[i].second).SerializeStr("skin" + std::to_string(i));
    }
}

TEST_F(PlayerInfoTest, FirstStartGivesTheDefaultProfile) {
    engine::PlayerPrefs::SetInt("Race", 2);
    PlayerInfo* p = StartRun();
    EXPECT_TRUE(p->isDeserialize);
    EXPECT_EQ(PlayerInfo::gemsToSoul, 350);
    EXPECT_EQ(p->level(), 1);
    EXPECT_EQ(p->stars, 0.0f);
    EXPECT_EQ(p->levelStarCost, 3);
    EXPECT_EQ(p->souls, 1000);
    EXPECT_EQ(p->gems, 5);
    EXPECT_EQ(p->trophy, 100);
    EXPECT_EQ(p->spendsouls, 0);
    EXPECT_TRUE(p->IsCharacterOpened(0));
    EXPECT_TRUE(AvatarController::Main()->charAvatars[0].isOpened);
    EXPECT_FALSE(AvatarController::Main()->charAvatars[1].isOpened);
    SkinController* c = SkinController::Instance();
    EXPECT_TRUE(c->GetSkin("Dress00")->shopInfo.isOpened);
    for (int id : {kBodyAnn, kLegsAnn, kHairAnn}) EXPECT_TRUE(c->GetSkinPart(id)->shopInfo.isOpened) << id;
    EXPECT_FALSE(c->GetSkinPart(kHairBob)->shopInfo.isOpened);
    // The order is that of putting on, the skin's parts first and the hair last, not that of the
    // slot numbers, which are 4, 8 and 1.
    EXPECT_EQ(WornOf(p),
              (std::vector<std::pair<T, int>>{{T::BODY, kBodyAnn}, {T::FOOT, kLegsAnn}, {T::HAIR, kHairAnn}}));
    EXPECT_EQ(p->GetSkinParts(), (std::vector<int>{kBodyAnn, kLegsAnn, kHairAnn}));
    EXPECT_EQ(p->currentCharacter, 0);
    EXPECT_EQ(p->currentSkin, 0);
    EXPECT_EQ(SPlayerPrefs::GetInt("lvlClear"), 1);
    EXPECT_EQ(SPlayerPrefs::GetInt("startBoost"), 1);
    EXPECT_EQ(engine::PlayerPrefs::GetInt("tutorial"), 1);
    EXPECT_EQ(p->customRoomSize(), 4);
    EXPECT_EQ(p->customRoomName(), "");
    EXPECT_FALSE(engine::Log::Contains(""));
}

TEST_F(PlayerInfoTest, StartGrantReplacesTheWalletOnce) {
    IntEnc(20000).SerializeStr("souls");
    IntEnc(40).SerializeStr("gems");
    PlayerInfo* p = StartRun();
    EXPECT_EQ(p->souls, 1000);
    EXPECT_EQ(p->gems, 5);
    p->souls = 3000;
    p->Serrialize(true);
    // The grant has to leave a mark in the store. Without it each start would put the wallet back
    // to 1000 and the 3000 saved here would be lost.
    p = Restart();
    EXPECT_EQ(p->souls, 3000);
    EXPECT_EQ(p->gems, 5);
}

TEST_F(PlayerInfoTest, LevelResetRunsOnceAndRewardsAreNotGrantedTwice) {
    IntEnc(7).SerializeStr("level");
    SPlayerPrefs::SetFloat("stars", 2.0f);
    SPlayerPrefs::SetInt("levelStarCost", 9);
    // The key carries the level that was left, not the one reached: reward1 to reward6 stand for
    // the grants of levels 2 to 7.
    for (int L = 1; L <= 6; ++L) SPlayerPrefs::SetInt("reward" + std::to_string(L), 1);
    PlayerInfo* p = StartRun();
    EXPECT_EQ(p->level(), 1);
    EXPECT_EQ(p->stars, 0.0f);
    EXPECT_EQ(p->levelStarCost, 3);

    std::vector<int> granted;
    ProfileHooks::grantLevelRewards = [&](int level) { granted.push_back(level); };
    p->AddStarAndSerrialize(3 * 7, false); // climbs back to level 8
    EXPECT_EQ(p->level(), 8);
    // Every level costs 3 here, so 21 stars pass seven of them. The steps to levels 2 to 7 are
    // already marked, which leaves the step from 7 to 8 as the only one to grant.
    EXPECT_EQ(granted, std::vector<int>{8});

    // No full save was asked for, so level 8 comes back only because adding stars stores the level
    // itself, and because the reset doesn't run a second time.
    p = Restart();
    EXPECT_EQ(p->level(), 8);
}

TEST_F(PlayerInfoTest, LevelRewardsAreMarkedOnlyWhenGranted) {
    // No challenge system yet: the levels pass, and their rewards stay to be had.
    PlayerInfo* p = StartRun();
    p->AddStarAndSerrialize(3 * 2, true); // level 3
    EXPECT_EQ(p->level(), 3);
    // A mark without a grant would lose the reward for good, so nothing may be written while no
    // grantLevelRewards hook is set.
    for (int L = 1; L <= 2; ++L) EXPECT_FALSE(SPlayerPrefs::HasKey("reward" + std::to_string(L))) << L;

    // The same levels climbed again, now with the challenge system: the level reset of an installation that
    // has not had it yet brings the player back to level 1.
    SPlayerPrefs::SetInt("lvlClear", 0);
    p = Restart();
    ASSERT_EQ(p->level(), 1);
    std::vector<int> granted;
    ProfileHooks::grantLevelRewards = [&](int level) { granted.push_back(level); };
    p->AddStarAndSerrialize(3 * 2, true);
    EXPECT_EQ(granted, (std::vector<int>{2, 3}));
    for (int L = 1; L <= 2; ++L) EXPECT_EQ(SPlayerPrefs::GetInt("reward" + std::to_string(L)), 1) << L;
}

TEST_F(PlayerInfoTest, StarsCarryOverSeveralLevels) {
    PlayerInfo* p = StartRun();
    // Flat keys: 10 everywhere but 4 at level 2.
    p->levelCostCurve = engine::AnimationCurve({{1.0f, 10.0f}, {2.0f, 4.0f}, {3.0f, 10.0f}, {100.0f, 10.0f}});
    std::vector<int> granted;
    ProfileHooks::grantLevelRewards = [&](int level) { granted.push_back(level); };
    // The cost in force is still the 3 worked out at the load, as changing the curve doesn't touch
    // levelStarCost. So 2 + 5 = 7 pays 3, then the 4 of level 2, and ends at level 3 with an empty
    // bar and a new cost of 10.
    p->stars = 2.0f;
    p->AddStarAndSerrialize(5.0f, false); // 7: level 2 with 4 left, which pays level 3's cost of 4
    EXPECT_EQ(p->level(), 3);
    EXPECT_EQ(p->stars, 0.0f);
    EXPECT_EQ(p->levelStarCost, 10);
    EXPECT_EQ(granted, (std::vector<int>{2, 3}));
    EXPECT_EQ(Masked("level"), 3);
    EXPECT_EQ(SPlayerPrefs::GetFloat("stars", -1.0f), 0.0f);
    EXPECT_EQ(SPlayerPrefs::GetInt("levelStarCost"), 10);
    EXPECT_FALSE(engine::PlayerPrefs::HasKey("wssd")); // no full save without serialize
    EXPECT_TRUE(engine::PlayerPrefs::HasUnsavedChanges());

    p->AddStarAndSerrialize(9.5f, true); // no level: only the bar is stored
    EXPECT_EQ(p->stars, 9.5f);
    EXPECT_FALSE(engine::PlayerPrefs::HasKey("wssd"));
    p->AddStarAndSerrialize(0.5f, true); // exactly the cost fills the bar, then a full save with a flush
    EXPECT_EQ(p->level(), 4);
    EXPECT_EQ(p->stars, 0.0f);
    EXPECT_EQ(engine::PlayerPrefs::GetInt("wssd"), 1);
    EXPECT_FALSE(engine::PlayerPrefs::HasUnsavedChanges());
}

TEST_F(PlayerInfoTest, StarLoopEndsOnFreeLevelsAndImpossibleAmounts) {
    PlayerInfo* p = StartRun();
    p->levelCostCurve = engine::AnimationCurve::Constant(0.0f, 100.0f, 0.2f); // a cost of 0, which counts as 1
    // The first level still costs the 3 from the load: 3.5 - 3 = 0.5 at level 2. There the curve's
    // 0.2 rounds to 0, and since that counts as 1, the remaining 0.5 pays for nothing more. Taken
    // as a real 0, it would let the loop run on without end.
    p->AddStarAndSerrialize(3.5f, false);
    EXPECT_EQ(p->level(), 2);
    EXPECT_EQ(p->levelStarCost, 0);
    EXPECT_EQ(p->stars, 0.5f);

    // One NaN added to the bar would make every later sum and comparison useless, so the amount is
    // refused and the bar keeps its 0.5.
    p->AddStarAndSerrialize(std::numeric_limits<float>::quiet_NaN(), false);
    EXPECT_TRUE(LoggedError("not a number"));
    EXPECT_EQ(p->stars, 0.5f);

    // Floats near 1e30 lie much further apart than 1, so the subtraction gives the same number
    // back and the bar would never fall below the cost. The loop stops after one level, 2 to 3,
    // and empties the bar.
    p->AddStarAndSerrialize(1e30f, false); // taking a cost no longer changes the float
    EXPECT_TRUE(LoggedError("too many stars"));
    EXPECT_EQ(p->stars, 0.0f);
    EXPECT_EQ(p->level(), 3);
}

TEST_F(PlayerInfoTest, StarCostRoundsTheCurveValue) {
    // Halves go to the even number, as 2.5 to 2 and 1002.5 to 1002. In the middle range the result
    // also drops to a multiple of 5, so 53.5 gives 50 although 55 is nearer, and 57 gives 55. 47
    // and 1002 show that smaller and larger costs keep single steps.
    const std::vector<std::pair<float, int>> cases = {{3.0f, 3},       {2.5f, 2},   {47.0f, 47}, {50.5f, 50},
                                                      {52.5f, 50},     {53.5f, 50}, {57.0f, 55}, {1000.4f, 1000},
                                                      {1002.5f, 1002}, {-0.4f, 0}};
    for (auto [c, cost] : cases) EXPECT_EQ(PlayerInfo::StarCostFromCurve(c), cost) << c;
    PlayerInfo* p = StartRun();
    EXPECT_EQ(p->GetlevelStarCost(40), 3);
    // The line rises by 1.5 a level, so level 40 gives 60, which is a multiple of 5 already.
    p->levelCostCurve = engine::AnimationCurve::Linear(0.0f, 0.0f, 100.0f, 150.0f);
    EXPECT_EQ(p->GetlevelStarCost(40), 60);
}

TEST_F(PlayerInfoTest, ASaveAndALoadGiveBackEveryValue) {
    PlayerInfo* p = StartRun();
    SkinController* c = SkinController::Instance();
    p->souls = 4321;
    p->gems = 77;
    p->trophy = 250;
    p->spendsouls = 900;
    p->SetLevel(4);
    p->stars = 1.5f;
    p->UnlockCharacter(2);
    p->currentCharacter = 2;
    p->currentSkin = 1;
    // The call puts the part on and takes off what can't be worn with it: the helm displaces the
    // hair, and the robe replaces the body and removes the legs. Two worn parts are left of the
    // three defaults.
    Utils::RemoveDissalowedSkinPart(*c->GetSkinPart(kHelm), p->skinParts);
    Utils::RemoveDissalowedSkinPart(*c->GetSkinPart(kRobe), p->skinParts);
    // An opened part is recorded in the catalogue, not in the profile, so it comes back only if
    // the profile's save writes the catalogue as well.
    c->GetSkinPart(kCap)->shopInfo.isOpened = true;
    ProfileHooks::customRoomSize = [] { return 6; };
    ProfileHooks::customRoomName = [] { return std::string("Den"); };
    p->Serrialize(true);
    // Copied before the restart, because the profile it is read from is replaced there.
    auto worn = WornOf(p);

    p = Restart();
    c = SkinController::Instance();
    EXPECT_EQ(p->souls, 4321);
    EXPECT_EQ(p->gems, 77);
    EXPECT_EQ(p->trophy, 250);
    EXPECT_EQ(p->spendsouls, 900);
    EXPECT_EQ(p->level(), 4);
    EXPECT_EQ(p->stars, 1.5f);
    EXPECT_EQ(p->levelStarCost, 3);
    EXPECT_EQ(p->openCharacters.Keys(), (std::vector<int>{0, 2}));
    EXPECT_TRUE(p->IsCharacterOpened(2));
    EXPECT_TRUE(AvatarController::Main()->charAvatars[2].isOpened);
    EXPECT_EQ(p->currentCharacter, 2);
    EXPECT_EQ(p->currentSkin, 1);
    EXPECT_EQ(WornOf(p), worn);
    EXPECT_EQ(worn, (std::vector<std::pair<T, int>>{{T::BODY, kRobe}, {T::HAT, kHelm}}));
    EXPECT_TRUE(p->IsSkinPartOnMe(T::HAT, kHelm));
    EXPECT_TRUE(c->GetSkinPart(kCap)->shopInfo.isOpened);
    EXPECT_EQ(p->customRoomSize(), 6);
    EXPECT_EQ(p->customRoomName(), "Den");
}

TEST_F(PlayerInfoTest, IndexedKeysFollowTheMapsOrderAndTheFlushComesLast) {
    PlayerInfo* p = StartRun();
    // Character 2 is opened before 1 on purpose: saved keys in the order 0, 2, 1 show that the
    // index follows the order of opening, not the id.
    p->UnlockCharacter(2);
    p->UnlockCharacter(1);
    Utils::RemoveDissalowedSkinPart(*SkinController::Instance()->GetSkinPart(kHelm),
                                    p->skinParts); // takes HAIR's place
    bool checked = false;
    ProfileHooks::saveChallenges = [&] {
        checked = true;
        EXPECT_TRUE(SPlayerPrefs::HasKey("spid_c"));           // the catalogue is written before the challenges
        EXPECT_TRUE(engine::PlayerPrefs::HasUnsavedChanges()); // and the flush comes after them
    };
    p->Serrialize(false);
    EXPECT_TRUE(checked);
    EXPECT_TRUE(engine::PlayerPrefs::HasUnsavedChanges());
    EXPECT_EQ(SPlayerPrefs::GetInt("openSkins"), 3);
    EXPECT_EQ(SPlayerPrefs::GetInt("OpenSkinKey0"), 0);
    EXPECT_EQ(SPlayerPrefs::GetInt("OpenSkinKey1"), 2);
    EXPECT_EQ(SPlayerPrefs::GetInt("OpenSkinKey2"), 1);
    EXPECT_EQ(Masked("OpenSkinValue2"), 1);
    EXPECT_EQ(engine::PlayerPrefs::GetInt("skins"), 3);
    // The helm stands at index 2, the place the hair left free, and its slot number 2 comes after
    // 4 and 8. Slot and id of a part share one index, so both have to be written in the same pass.
    const std::vector<std::pair<int, int>> expected = {{4, kBodyAnn}, {8, kLegsAnn}, {2, kHelm}};
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(Masked("skin_t" + std::to_string(i)), expected[i].first) << i;
        EXPECT_EQ(Masked("skin" + std::to_string(i)), expected[i].second) << i;
    }
    p->Serrialize(true);
    EXPECT_FALSE(engine::PlayerPrefs::HasUnsavedChanges());
}

TEST_F(PlayerInfoTest, NothingIsSavedBeforeTheLoad) {
    MakeCatalogue();
    engine::GameObject* go = engine::GameObject::Create("Profile");
    // On an inactive object the added component isn't set up, so its load hasn't run and its
    // fields hold no player data. A save at this point would write those over the stored progress.
    go->SetActive(false);
    PlayerInfo* p = go->AddComponent<PlayerInfo>(); // not set up yet
    p->Serrialize(true);
    p->GAStartSession();
    p->GAEndSession();
    EXPECT_FALSE(engine::PlayerPrefs::HasKey("wssd"));
    EXPECT_FALSE(SPlayerPrefs::HasKey("souls"));
}

TEST_F(PlayerInfoTest, SessionEndSavesOnlyAfterItsStart) {
    PlayerInfo* p = StartRun();
    // An end without a start must do nothing; the absence of wssd, which a full save writes,
    // proves it.
    p->GAEndSession();
    EXPECT_FALSE(engine::PlayerPrefs::HasKey("wssd"));
    p->GAStartSession();
    p->GAEndSession();
    EXPECT_EQ(engine::PlayerPrefs::GetInt("wssd"), 1);
    EXPECT_FALSE(engine::PlayerPrefs::HasUnsavedChanges());
}

TEST_F(PlayerInfoTest, SavedWornPartsReplaceTheDefaults) {
    // A stored count of 0 is a choice of the player, to wear nothing. The default parts are put on
    // only when no count was ever stored.
    StoreWorn({}, 0);
    PlayerInfo* p = StartRun();
    EXPECT_TRUE(p->skinParts.empty());
    EXPECT_FALSE(p->IsSkinPartOnMe(T::HAIR, kHairAnn));

    // Bad entries are skipped one by one; the rest of the load runs.
    StoreWorn({{2, kCap}, {1, -1}, {4, 4444}, {8, kBodyBob}}, 9);
    // One opened part is stored too, to show that the bad worn parts don't keep the catalogue's
    // purchases from loading.
    SPlayerPrefs::SetInt("spid_c", 1);
    SPlayerPrefs::SetInt("spid0", kLegsJeans);
    p = Restart();
    EXPECT_EQ(WornOf(p), (std::vector<std::pair<T, int>>{{T::HAT, kCap}}));
    EXPECT_TRUE(LoggedError("9 worn parts"));
    EXPECT_TRUE(LoggedError("no skin part 4444"));
    EXPECT_TRUE(LoggedError("is not worn in slot 8"));
    EXPECT_TRUE(SkinController::Instance()->GetSkinPart(kLegsJeans)->shopInfo.isOpened);

    // The slots in use are 1, 2, 4 and 8, so 3 names none of them. Of two parts stored for slot 2
    // the first wins: the cap stays and the helm is dropped.
    StoreWorn({{3, kHairWild}, {2, kCap}, {2, kHelm}}, 3);
    p = Restart();
    EXPECT_EQ(WornOf(p), (std::vector<std::pair<T, int>>{{T::HAT, kCap}}));
    EXPECT_TRUE(LoggedError("is in no slot (3)"));
    EXPECT_TRUE(LoggedError("repeats a worn slot"));
}

TEST_F(PlayerInfoTest, ARaceBeginsInTheAnalyticsWithTheWornPartsAndCharacter) {
    StoreWorn({{2, kCap}, {1, kHairWild}, {8, kLegsJeans}}, 3);
    PlayerInfo* p = StartRun();
    p->currentCharacter = 2;
    // Drops what the start of the run recorded, so that the race's event is the only one left to
    // count.
    engine::Analytics::ClearRecorded();
    AnaliticsProxy::StartRace(4);
    auto events = engine::Analytics::Recorded();
    ASSERT_EQ(events.size(), 1u);
    const engine::Analytics::Parameters want{{"count", "c_4"},       {"head", "Cap"},       {"hair", "HairWild"},
                                             {"body", std::nullopt}, {"legs", "LegsJeans"}, {"character", "c_2"}};
    EXPECT_EQ(events[0].parameters, want) << "no body worn: \"body\" has no value";
    // With the profile destroyed, the race event must still be sent, only without worn parts.
    Clean();
    engine::Analytics::ClearRecorded();
    AnaliticsProxy::StartRace(5);
    events = engine::Analytics::Recorded();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].parameters.at("hair"), std::nullopt) << "the profile gone, nothing is worn";
}

TEST_F(PlayerInfoTest, SavedOpenedCharactersAreCheckedAgainstTheList) {
    // Five entries are announced but three are stored, and the first names a character that the
    // list of three doesn't have.
    SPlayerPrefs::SetInt("openSkins", 5);
    SPlayerPrefs::SetInt("OpenSkinKey0", 9);
    IntEnc(1).SerializeStr("OpenSkinValue0");
    SPlayerPrefs::SetInt("OpenSkinKey1", 2);
    IntEnc(0).SerializeStr("OpenSkinValue1");
    SPlayerPrefs::SetInt("OpenSkinKey2", 1);
    IntEnc(1).SerializeStr("OpenSkinValue2");
    PlayerInfo* p = StartRun();
    EXPECT_TRUE(LoggedError("stored openSkins 5, but OpenSkinKey3 is missing; reading 3"));
    EXPECT_TRUE(LoggedError("opened character 9 is not in the list"));
    EXPECT_FALSE(p->IsCharacterOpened(9));
    EXPECT_FALSE(p->IsCharacterOpened(2)); // its entry is 0, but the list marks it opened all the same
    EXPECT_TRUE(AvatarController::Main()->charAvatars[2].isOpened);
    EXPECT_TRUE(p->IsCharacterOpened(1));
    // Entry 9 is dropped and the saved order of the others is kept. Character 0 wasn't stored, so
    // the load adds it, at the end.
    EXPECT_EQ(p->openCharacters.Keys(), (std::vector<int>{2, 1, 0}));
}

// An update removes character 2 (the last of the list) and the part HairWild (from the middle of the
// catalogue): every other purchase comes back, and stays through the next save.
TEST_F(PlayerInfoTest, PurchasesSurviveACatalogueThatLostItems) {
    PlayerInfo* p = StartRun();
    SkinController* c = SkinController::Instance();
    p->UnlockCharacter(2);
    p->UnlockCharacter(1); // saved after character 2: [0, 2, 1]
    for (SkinPartInfo& part : c->skinPartInfos) part.shopInfo.isOpened = true;
    c->GetSkin("Dress01")->shopInfo.isOpened = true;
    p->Serrialize(true);
    ASSERT_EQ(SPlayerPrefs::GetInt("OpenSkinKey1"), 2);
    ASSERT_EQ(SPlayerPrefs::GetInt("spid_c"), 10);

    std::vector<int> remainingParts;
    // The store is closed and opened again on the same folder, so the load sees only what was
    // flushed to disk. That is why each call has to follow a Serrialize(true).
    auto restartSmaller = [&] {
        Clean();
        engine::PlayerPrefs::Close();
        engine::PlayerPrefs::Open(folder.Path());
        MakeCharacters({Character("Ann", 0, 0, "Dress00"), Character("Bob", 500, 0, "Dress01")});
        MakeCatalogue([&](SkinController& catalogue) {
            for (SkinPartInfo& part : Parts())
                if (part.skinID != kHairWild) catalogue.skinPartInfos.push_back(part);
            catalogue.skinsList = {Skin(0, "Dress00"), Skin(1, "Dress01")};
            catalogue.shopPartDefaults = {{"Ann", kHairAnn}, {"Bob", kHairBob}};
        });
        // The lambda runs twice and fills a vector that outlives it; without the clear the second
        // run would list the nine ids double.
        remainingParts.clear();
        for (const SkinPartInfo& part : SkinController::Instance()->skinPartInfos)
            remainingParts.push_back(part.skinID);
        return MakeProfile();
    };
    auto expectEveryPurchase = [&](PlayerInfo* profile, const char* when) {
        SkinController* catalogue = SkinController::Instance();
        EXPECT_TRUE(profile->IsCharacterOpened(1)) << when;
        EXPECT_TRUE(AvatarController::Main()->charAvatars[1].isOpened) << when;
        EXPECT_EQ(profile->openCharacters.Keys(), (std::vector<int>{0, 1})) << when;
        for (int id : remainingParts) EXPECT_TRUE(catalogue->GetSkinPart(id)->shopInfo.isOpened) << when << " " << id;
        EXPECT_TRUE(catalogue->GetSkin("Dress00")->shopInfo.isOpened) << when;
        EXPECT_TRUE(catalogue->GetSkin("Dress01")->shopInfo.isOpened) << when;
    };

    p = restartSmaller();
    ASSERT_EQ(remainingParts.size(), 9u);
    expectEveryPurchase(p, "first load");
    EXPECT_TRUE(LoggedError("opened character 2 is not in the list"));
    EXPECT_TRUE(LoggedError("opened part 2 is not in the catalogue"));
    p->Serrialize(true);
    // The lists are shorter than those stored before, two characters instead of three and nine
    // parts instead of ten. Both counts have to come down with them, and the second restart shows
    // that the shortened save has lost no purchase.
    EXPECT_EQ(SPlayerPrefs::GetInt("openSkins"), 2);
    EXPECT_EQ(SPlayerPrefs::GetInt("spid_c"), 9);

    p = restartSmaller();
    expectEveryPurchase(p, "after the next save");
}

TEST_F(PlayerInfoTest, TheLoadRunsOnceEvenWhenReachedAgainWhileItRuns) {
    int checks = 0;
    // The hook is called in the middle of the load and asks for the load again. That inner call
    // has to return at once, or the two would call each other without end; the count of 1 shows
    // that it did.
    ProfileHooks::checkServerTime = [&] {
        ++checks;
        PlayerInfo::Instance()->DeSerialize();
    };
    PlayerInfo* p = StartRun();
    EXPECT_EQ(checks, 1);
    // The stored value is changed behind the profile's back: if the later call read the store
    // again, souls would be 1 and not 1000.
    IntEnc(1).SerializeStr("souls");
    p->DeSerialize();
    EXPECT_EQ(p->souls, 1000);
    EXPECT_EQ(checks, 1);
}

TEST_F(PlayerInfoTest, UnlocksOpenCharactersWithTheirSkinAndHairAndSkinsWithTheirLastPart) {
    PlayerInfo* p = StartRun();
    SkinController* c = SkinController::Instance();
    AvatarController* list = AvatarController::Main();
    ItemUnlocks::UnlockCharacter(list->charAvatars[1]);
    EXPECT_TRUE(p->IsCharacterOpened(1));
    EXPECT_TRUE(list->charAvatars[1].isOpened);
    EXPECT_TRUE(c->GetSkin("Dress01")->shopInfo.isOpened);
    // Opening Bob opens his skin Dress01 with its two parts, the helm and the body, and also his
    // default hair, which belongs to the character and not to the skin.
    for (int id : {kHelm, kBodyBob, kHairBob}) EXPECT_TRUE(c->GetSkinPart(id)->shopInfo.isOpened) << id;
    ItemUnlocks::UnlockCharacter(list->charAvatars[2]); // no skin, no default hair
    EXPECT_TRUE(p->IsCharacterOpened(2));

    // A new run is needed because Dress01 is open by now, and the next steps have to begin with
    // all its parts closed.
    Clean();
    p = StartRun();
    c = SkinController::Instance();
    ItemUnlocks::UnlockSkinPart(*c->GetSkinPart(kHelm));
    EXPECT_FALSE(c->GetSkin("Dress01")->shopInfo.isOpened);
    ItemUnlocks::UnlockSkinPart(*c->GetSkinPart(kBodyBob)); // the last closed part opens the skin
    EXPECT_TRUE(c->GetSkin("Dress01")->shopInfo.isOpened);
    ItemUnlocks::UnlockSkinPart(*c->GetSkinPart(kCap)); // no parent skin: only the part
    EXPECT_TRUE(c->GetSkinPart(kCap)->shopInfo.isOpened);

    EXPECT_FALSE(p->IsCharacterOpened(7));
    p->UnlockCharacter(7);
    EXPECT_TRUE(LoggedError("no character 7 to unlock"));
    // An unknown id must not enter the map, as it would be written out with the next save.
    EXPECT_FALSE(p->openCharacters.ContainsKey(7));
    EXPECT_FALSE(p->IsSkinPartOnMe(T::HAT, kCap));
}

TEST_F(PlayerInfoTest, ASkinIsWornWhenTheProfilesPartsMakeItUp) {
    PlayerInfo* p = StartRun();
    SkinController* c = SkinController::Instance();
    EXPECT_TRUE(c->GetSkin("Dress00")->IsOnMe(0));
    EXPECT_FALSE(c->GetSkin("Dress00")->IsOnMe(1)); // Bob's own hair is not worn
    Utils::RemoveDissalowedSkinPart(*c->GetSkinPart(kHelm), p->skinParts);
    Utils::RemoveDissalowedSkinPart(*c->GetSkinPart(kBodyBob), p->skinParts);
    // Dress01 has no legs part, so the default legs are taken off to leave just its helm and body.
    p->skinParts.Remove(T::FOOT);
    // Bob's hair isn't worn here either, yet the skin counts as worn: the helm takes the place of
    // the hair, so the hair is not asked for.
    EXPECT_TRUE(c->GetSkin("Dress01")->IsOnMe(1));
}

TEST_F(PlayerInfoTest, RemindersAreASeriesOfSixOverSixtyDays) {
    PlayerInfo* p = StartRun();
    p->SetLevel(4);
    ProfileHooks::lobbyUserName = [] { return std::string("Zed"); };
    LocalizationController* texts = LocalizationController::Instance();
    texts->localStrs["NOTITY_HEADER"] = "Run!";
    texts->localStrs["NOTIFY_2"] = "{0}, level {1} waits, {0}!";
    engine::LocalNotifications::Schedule("old", "replaced", 1000);
    // Level, user name and texts are set after StartRun and still appear in the reminders, because
    // the scheduling waits for the first frame. It also clears the older entry, which leaves
    // exactly six pending.
    engine::World::Get().Frame(1.0 / 60.0); // the first frame schedules them

    auto pending = engine::LocalNotifications::Pending();
    ASSERT_EQ(pending.size(), 6u);
    const int64_t day = 86'400'000;
    const int64_t days[6] = {1, 3, 5, 10, 15, 60};
    for (size_t k = 0; k < 6; ++k) {
        EXPECT_EQ(pending[k].title, "Run!");
        EXPECT_EQ(pending[k].dueMs - pending[k].scheduledMs, days[k] * day) << k;
    }
    // NOTIFY_1 was given no text above, so the key itself is shown.
    EXPECT_EQ(pending[0].text, "NOTIFY_1");
    // The reminder names the level to come, 4 + 1 = 5, and both places marked {0} are filled, not
    // just the first.
    EXPECT_EQ(pending[1].text, "Zed, level 5 waits, Zed!");
    EXPECT_EQ(pending[5].dueMs - pending[5].scheduledMs, 5'184'000'000); // beyond 32 bits
}

} // namespace
