/*
 * Exercises the catalogue of skin parts and skins: how it is built into shop lists, saved and
 * loaded, searched, and used to decide which parts can be worn together. A test gets its catalogue
 * from MakeCatalogue, either the fixture's own or one whose lists a callback fills in, and then
 * asks the controller for parts by id. The worn set is a dictionary from slot to part id, which
 * Utils changes in place and IsOnMe compares with a skin. Stored preferences outlive Clean(),
 * which lets a test save from one catalogue and load into a fresh one.
 */
#include "ProfileFixture.h"

#include "game/foundation/Utils.h"

#include <cctype>
#include <utility>

namespace {

using SkinControllerTest = ProfileTest;
using Worn = engine::Dictionary<SkinPartType, IntEnc>;
using T = SkinPartType;

// Keeps order and duplicates, so comparing the result also checks where a part stands in a list
// and how often.
std::vector<int> Ids(const std::vector<SkinPartInfo*>& list) {
    std::vector<int> ids;
    for (const SkinPartInfo* p : list) ids.push_back(p->skinID);
    return ids;
}

TEST_F(SkinControllerTest, BuildsShopListsAndCumulativeTiers) {
    MakeCharacters();
    SkinController* c = MakeCatalogue([](SkinController& s) {
        s.skinPartInfos = {Part(0, "Hair", T::HAIR, "", 0, 1), Part(1, "Hat", T::HAT, "", 0, 0),
                           Part(2, "Body", T::BODY, "", 0, -1), Part(3, "Legs", T::FOOT, "", 0, 0)};
        s.skinPartInfos[3].showInShop = false;
    });
    // The hats list also offers the hairs, with the undress entry 10001 in front; the hairs list
    // holds neither hats nor that entry.
    EXPECT_EQ(Ids(c->hats), (std::vector<int>{10001, 0, 1}));
    EXPECT_EQ(Ids(c->hairs), (std::vector<int>{0}));
    EXPECT_EQ(Ids(c->hatsCosts[0]), (std::vector<int>{1}));
    EXPECT_EQ(Ids(c->hatsCosts[1]), (std::vector<int>{0, 0, 1})); // a hair twice in its own hat tier
    // Tiers add up: a part is listed in its own tier and in each one above it, up to 4. The hat of
    // tier 0 is therefore in all five lists and the hair of tier 1 is missing from the first.
    for (int i = 2; i <= 4; ++i) EXPECT_EQ(Ids(c->hatsCosts[i]), (std::vector<int>{0, 1})) << i;
    EXPECT_TRUE(c->hairsCosts[0].empty());
    for (int i = 1; i <= 4; ++i) EXPECT_EQ(Ids(c->hairsCosts[i]), (std::vector<int>{0})) << i;
    // No tier: in the shop list only. Not shown: in no list, still found.
    EXPECT_EQ(Ids(c->bodies), (std::vector<int>{10002, 2}));
    for (int i = 0; i <= 4; ++i) EXPECT_TRUE(c->bodiesCosts[i].empty());
    EXPECT_EQ(Ids(c->legs), (std::vector<int>{10003}));
    ASSERT_NE(c->GetSkinPart(3), nullptr);
    EXPECT_EQ(c->GetSkinPart(3)->shopInfo.name, "Legs");
    EXPECT_EQ(c->GetSkinPart(3)->shopInfo.itemID, 3);
    // The undress entries come before the configured parts, and Legs counts although no shop list
    // shows it: 3 + 4 = 7.
    EXPECT_EQ(c->GetAllPartsKey(), (std::vector<int>{10001, 10002, 10003, 0, 1, 2, 3}));
    EXPECT_EQ(c->FullSkinPartCount(-5), 7);

    const SkinPartInfo* undress = c->GetSkinPart(10001);
    EXPECT_EQ(undress->skinPartType, T::HAIR);
    EXPECT_EQ(undress->disallowedMask, 2);
    EXPECT_TRUE(undress->shopInfo.isOpened);
    // The price of -1 marks an entry that is not for sale, and FixPrice leaves it alone.
    EXPECT_EQ(undress->shopInfo.souls, -1);
    EXPECT_EQ(c->GetSkinPart(10002)->disallowedMask, 4);
    EXPECT_EQ(c->GetSkinPart(10003)->disallowedMask, 8);
}

TEST_F(SkinControllerTest, BadConfigurationIsLoggedAndLeftOut) {
    MakeCharacters();
    SkinController* c = MakeCatalogue([](SkinController& s) {
        // Tier 7 lies above the highest tier, 4, so this hair stays in the plain shop list but
        // enters no tier list. The second part's id belongs to an undress entry and is refused.
        s.skinPartInfos = {Part(0, "Hair", T::HAIR, "", 0, 7), Part(10001, "Clash", T::HAT)};
        // A bad default does not stop the ones after it: the first names an unknown character and
        // the second an unknown part, yet Bob, character 1, still gets hair 0.
        s.shopPartDefaults = {{"Nobody", 0}, {"Ann", 55}, {"Bob", 0}};
    });
    EXPECT_TRUE(LoggedError("above the top tier"));
    EXPECT_EQ(Ids(c->hairs), (std::vector<int>{0}));
    for (int i = 0; i <= 4; ++i) EXPECT_TRUE(c->hairsCosts[i].empty());
    EXPECT_TRUE(LoggedError("outside 0..10000"));
    EXPECT_EQ(c->GetSkinPart(10001)->skinPartType, T::HAIR); // the undress entry stays
    EXPECT_TRUE(LoggedError("names no character"));
    EXPECT_TRUE(LoggedError("names no part"));
    EXPECT_EQ(c->GetDefaultHair(-1), nullptr);
    EXPECT_EQ(c->GetDefaultHair(0), nullptr);
    ASSERT_NE(c->GetDefaultHair(1), nullptr);
    EXPECT_EQ(c->GetDefaultHair(1)->skinID, 0);
}

TEST_F(SkinControllerTest, SkinsCollectTheirPartsAndAreOwnedOnlyWhenAllAre) {
    MakeCharacters();
    SkinController* c = MakeCatalogue([](SkinController& s) {
        s.skinPartInfos = {Part(0, "Top", T::BODY, "Set"), Part(1, "Bottom", T::FOOT, "Set"),
                           Part(2, "Hat", T::HAT, "Solo")};
        // The parts' own flags matter as well as the skin's: Bottom is left closed, so "Set" must
        // come out closed although both of its entries are marked opened.
        s.skinPartInfos[0].shopInfo.isOpened = true;
        s.skinsList = {Skin(0, "Set"), Skin(1, "Solo"), Skin(7, "Set")};
        s.skinsList[0].shopInfo.isOpened = true;
        s.skinsList[2].shopInfo.isOpened = true;
        s.skinsList[1].shopInfo.isOpened = true;
        s.skinPartInfos[2].shopInfo.isOpened = true;
        s.hairDatas = {{"Ann", "HairA", {0, 1, 0}}, {"Ann", "HairA", {0, 2, 0}}, {"Bob", "HairA"}};
    });
    // The later "Set" takes the first one's place; its closed part closes it.
    ASSERT_EQ(c->FullSkinCount(), 2);
    SkinInfo* set = c->GetSkin("Set");
    // A number given to GetSkin is a position in the list and not a skinID: the skin at position 0
    // has the id 7. Positions 0 and 1 exist here, so 2 finds nothing.
    EXPECT_EQ(c->GetSkin(0), set);
    EXPECT_EQ(set->skinID, 7);
    EXPECT_EQ(set->shopInfo.itemID, 7);
    EXPECT_FALSE(set->shopInfo.isOpened);
    EXPECT_EQ(Ids(set->skinParts), (std::vector<int>{0, 1}));
    EXPECT_TRUE(c->GetSkin("Solo")->shopInfo.isOpened);
    EXPECT_EQ(c->GetSkin("Other"), nullptr);
    EXPECT_EQ(c->GetSkin(2), nullptr);
    // For the same character and hair the later entry replaces the earlier one, so y is 2 and not
    // 1.
    EXPECT_EQ(c->hairDataMap.At("Ann").At("HairA").pos.y, 2.0f);
    EXPECT_EQ(c->hairDataMap.At("Bob").size(), 1u);
}

TEST_F(SkinControllerTest, OpenedPartsAndSkinsSaveAndLoad) {
    SkinController* c = MakeCatalogue();
    for (int id : {kHairWild, kBodyAnn, kLegsAnn, kCap, kRobe}) c->GetSkinPart(id)->shopInfo.isOpened = true;
    c->GetSkin("Dress00")->shopInfo.isOpened = true;
    c->Serialize();
    EXPECT_EQ(SPlayerPrefs::GetInt("spid_c"), 5);
    EXPECT_EQ(SPlayerPrefs::GetInt("sfid_c"), 1);

    // Clean() drops the catalogue but not the stored preferences, so the second save writes over
    // the first: five parts, then three.
    Clean();
    c = MakeCatalogue();
    for (int id : {kBodyBob, kLegsJeans, kHelm}) c->GetSkinPart(id)->shopInfo.isOpened = true;
    c->GetSkin("Dress01")->shopInfo.isOpened = true;
    c->Serialize();
    // Catalogue order, not the order they were opened; the two stale entries stay unread.
    EXPECT_EQ(SPlayerPrefs::GetInt("spid_c"), 3);
    EXPECT_EQ(SPlayerPrefs::GetInt("spid0"), kHelm);
    EXPECT_EQ(SPlayerPrefs::GetInt("spid1"), kBodyBob);
    EXPECT_EQ(SPlayerPrefs::GetInt("spid2"), kLegsJeans);
    // Left over from the first save. The count of 3 is what keeps a load from opening it, so the
    // count has to be written with the entries.
    EXPECT_EQ(SPlayerPrefs::GetInt("spid3"), kCap);
    EXPECT_EQ(SPlayerPrefs::GetInt("sfid0"), 1);

    Clean();
    // A fresh catalogue, so that the parts found opened below owe it to Deserialize and not to
    // flags set earlier in the test.
    c = MakeCatalogue();
    c->Deserialize();
    std::vector<int> opened;
    for (const SkinPartInfo& p : c->skinPartInfos)
        if (p.shopInfo.isOpened) opened.push_back(p.skinID);
    EXPECT_EQ(opened, (std::vector<int>{kHelm, kBodyBob, kLegsJeans}));
    EXPECT_FALSE(c->GetSkin("Dress00")->shopInfo.isOpened);
    EXPECT_TRUE(c->GetSkin("Dress01")->shopInfo.isOpened);
}

TEST_F(SkinControllerTest, StoredIdsOutsideTheCatalogueAreSkipped) {
    SkinController* c = MakeCatalogue();
    // A damaged count must not drive the loop: with only spid0 and spid1 stored, reading ends at
    // the first missing entry, spid2, after 2 entries.
    SPlayerPrefs::SetInt("spid_c", 2'000'000'000);
    SPlayerPrefs::SetInt("spid0", 4444);
    SPlayerPrefs::SetInt("spid1", kCap);
    SPlayerPrefs::SetInt("sfid_c", 2);
    SPlayerPrefs::SetInt("sfid0", -3);
    SPlayerPrefs::SetInt("sfid1", 1);
    // An unknown id is logged and passed over, and the entry after it is still read: kCap follows
    // 4444, and skin 1 follows -3.
    c->Deserialize();
    EXPECT_TRUE(LoggedError("stored spid_c 2000000000 is more than any save writes"));
    EXPECT_TRUE(LoggedError("spid2 is missing; reading 2"));
    EXPECT_TRUE(LoggedError("part 4444 is not in the catalogue"));
    EXPECT_TRUE(LoggedError("skin -3 is not in the catalogue"));
    EXPECT_TRUE(c->GetSkinPart(kCap)->shopInfo.isOpened);
    EXPECT_TRUE(c->GetSkin(1)->shopInfo.isOpened);
}

TEST_F(SkinControllerTest, LookUpsOutsideTheListsGiveNone) {
    SkinController* c = MakeCatalogue();
    EXPECT_EQ(c->GetSkinPart(4444), nullptr);
    EXPECT_EQ(c->GetHat(-1), nullptr);
    // The count itself is the first index past the end.
    EXPECT_EQ(c->GetBody(c->FullBodyCount()), nullptr);
    // Tiers run from 0 to 4. Outside them a lookup gives null and a count gives 0, as if the list
    // were empty.
    EXPECT_EQ(c->GetHair(0, 5), nullptr);
    EXPECT_EQ(c->GetLegs(99, 0), nullptr);
    EXPECT_EQ(c->FullHairCount(-1), 0);
    EXPECT_EQ(c->FullHatsCount(5), 0);
    ASSERT_NE(c->GetHat(0), nullptr);
    EXPECT_EQ(c->GetHat(0)->skinID, 10001);
}

TEST_F(SkinControllerTest, SkipPaidStepsOnModuloThePartCount) {
    MakeCharacters();
    SkinController* c = MakeCatalogue([](SkinController& s) {
        for (int id = 0; id < 10; ++id) s.skinPartInfos.push_back(Part(id, "P" + std::to_string(id), T::BODY));
    });
    // Ten parts and the three undress entries; this count is the modulus for the steps below.
    ASSERT_EQ(c->FullSkinPartCount(0), 13);
    EXPECT_EQ(c->GetSkinPartSkipPaid(5)->skinID, 5);
    EXPECT_EQ(c->GetSkinPartSkipPaid(12)->skinID, 0); // (12 + 1) mod 13 = 0
    // Ids 10, 11 and 12 do not exist, so the search steps through them and wraps to 0.
    EXPECT_EQ(c->GetSkinPartSkipPaid(10)->skinID, 0);
    // An id that exists is returned at once, even when it is far larger than the count.
    EXPECT_EQ(c->GetSkinPartSkipPaid(10002)->skinID, 10002);
    // From -2 the steps lead to -1 and then 0, since the remainder of a negative number stays
    // negative in C++.
    EXPECT_EQ(c->GetSkinPartSkipPaid(-2)->skinID, 0);
    // One cannot be added to this value within an int, yet the search must still end at part 0.
    EXPECT_EQ(c->GetSkinPartSkipPaid(2'147'483'647)->skinID, 0);

    Clean();
    MakeCharacters();
    c = MakeCatalogue([](SkinController&) {}); // the undress entries only: no id below 3
    // Modulo 3 the search can reach only 0, 1 and 2, none of which exists, so it has to give up
    // with null instead of going round forever.
    EXPECT_EQ(c->GetSkinPartSkipPaid(0), nullptr);
}

// A readable test name from a case's description.
std::string NameOf(const char* what) {
    std::string name;
    // The cast is needed because isalnum is undefined for negative char values. "legs under robe"
    // becomes legs_under_robe.
    for (const char* c = what; *c; ++c) name += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
    return name;
}

// Both lists are ordered: worn gives the order of insertion, and after must match the dictionary's
// order as well as its contents.
struct PutOnCase {
    const char* what;
    std::vector<std::pair<T, int>> worn;
    int putOn;
    std::vector<std::pair<T, int>> after;
};

void PrintTo(const PutOnCase& c, std::ostream* os) { *os << c.what; }

// WithParamInterface adds only the parameter; TestWithParam would bring in a second
// ::testing::Test base beside the fixture's.
class ExclusionTest : public ProfileTest, public ::testing::WithParamInterface<PutOnCase> {};

TEST_P(ExclusionTest, PutsThePartOnInTheRuleOrder) {
    SkinController* c = MakeCatalogue();
    const PutOnCase& k = GetParam();
    Worn worn;
    for (auto [slot, id] : k.worn) worn.Add(slot, id);
    // Does both halves of the change in place: it takes off what cannot be worn with the part and
    // then puts the part itself on.
    Utils::RemoveDissalowedSkinPart(*c->GetSkinPart(k.putOn), worn);
    std::vector<std::pair<T, int>> after;
    worn.ForEach([&](T slot, const IntEnc& id) { after.emplace_back(slot, id.GetValue()); });
    EXPECT_EQ(after, k.after) << k.what;
}

// The expected order follows from the dictionary reusing a freed place. The helmet removes the
// hair and lands first, ahead of the body, while the cap in the last case frees nothing and goes
// to the end.
INSTANTIATE_TEST_SUITE_P(
    Rule, ExclusionTest,
    ::testing::Values(
        // The helmet's mask takes the hair off; the helmet takes the freed place.
        PutOnCase{"helm",
                  {{T::HAIR, ProfileTest::kHairAnn}, {T::BODY, ProfileTest::kBodyAnn}},
                  ProfileTest::kHelm,
                  {{T::HAT, ProfileTest::kHelm}, {T::BODY, ProfileTest::kBodyAnn}}},
        // A hair while the helmet is worn takes the helmet off.
        PutOnCase{"hair",
                  {{T::HAT, ProfileTest::kHelm}, {T::BODY, ProfileTest::kBodyAnn}},
                  ProfileTest::kHairWild,
                  {{T::HAIR, ProfileTest::kHairWild}, {T::BODY, ProfileTest::kBodyAnn}}},
        // The robe covers the legs; it replaces the body in its place.
        PutOnCase{
            "robe",
            {{T::HAIR, ProfileTest::kHairAnn}, {T::BODY, ProfileTest::kBodyAnn}, {T::FOOT, ProfileTest::kLegsJeans}},
            ProfileTest::kRobe,
            {{T::HAIR, ProfileTest::kHairAnn}, {T::BODY, ProfileTest::kRobe}}},
        PutOnCase{"legs under robe",
                  {{T::BODY, ProfileTest::kRobe}},
                  ProfileTest::kLegsJeans,
                  {{T::FOOT, ProfileTest::kLegsJeans}}},
        // Bare head: the hat goes, the hair slot holds the undress entry.
        PutOnCase{
            "undress hair", {{T::HAT, ProfileTest::kCap}, {T::HAIR, ProfileTest::kHairAnn}}, 10001, {{T::HAIR, 10001}}},
        // A worn id the catalogue does not hold excludes nothing.
        PutOnCase{"unknown worn",
                  {{T::HAIR, 999}, {T::BODY, ProfileTest::kBodyAnn}},
                  ProfileTest::kCap,
                  {{T::HAIR, 999}, {T::BODY, ProfileTest::kBodyAnn}, {T::HAT, ProfileTest::kCap}}}),
    [](const ::testing::TestParamInfo<PutOnCase>& info) { return NameOf(info.param.what); });

TEST_F(SkinControllerTest, OnlyWornPartsExclude) {
    SkinController* c = MakeCatalogue();
    Worn helm, hair;
    helm.Add(T::HAT, kHelm);
    hair.Add(T::HAIR, kHairAnn);
    // The question runs one way, from the worn parts to the candidate. The worn helmet excludes
    // the hair, but the worn hair does not exclude the helmet, even though putting the helmet on
    // would remove that hair.
    EXPECT_TRUE(Utils::IsDissalowedSkinPart(*c->GetSkinPart(kHairWild), helm));
    EXPECT_FALSE(Utils::IsDissalowedSkinPart(*c->GetSkinPart(kHelm), hair)); // what the helm excludes does not count
    EXPECT_FALSE(Utils::IsDissalowedSkinPart(*c->GetSkinPart(kHelm), Worn{}));
}

// The default hair selects the rule IsOnMe applies, so the same worn parts can give different
// answers with and without one.
struct OnMeCase {
    const char* what;
    const char* skin;
    int defaultHair; // -1: the character has none
    std::vector<std::pair<T, int>> worn;
    bool onMe;
};

void PrintTo(const OnMeCase& c, std::ostream* os) { *os << c.what; }

class IsOnMeTest : public ProfileTest, public ::testing::WithParamInterface<OnMeCase> {};

TEST_P(IsOnMeTest, WornPartsMakeUpTheSkin) {
    SkinController* c = MakeCatalogue();
    const OnMeCase& k = GetParam();
    Worn worn;
    for (auto [slot, id] : k.worn) worn.Add(slot, id);
    // A negative id stands for a character without a default hair, which IsOnMe receives as null.
    const SkinPartInfo* hair = k.defaultHair < 0 ? nullptr : c->GetSkinPart(k.defaultHair);
    EXPECT_EQ(c->GetSkin(k.skin)->IsOnMe(worn, hair), k.onMe) << k.what;
}

constexpr int kAnnHair = ProfileTest::kHairAnn, kBobHair = ProfileTest::kHairBob;
// With a default hair, that hair must be worn or hidden and a foreign part such as the cap spoils
// the match, but a missing part does not: Dress00 passes without its legs. Without a default hair
// it is the reverse: all of the skin's parts must be worn, and the extra cap does no harm.
INSTANTIATE_TEST_SUITE_P(
    Skins, IsOnMeTest,
    ::testing::Values(
        OnMeCase{
            "own hair, body only", "Dress00", kAnnHair, {{T::HAIR, kAnnHair}, {T::BODY, ProfileTest::kBodyAnn}}, true},
        OnMeCase{"helm hides the hair",
                 "Dress01",
                 kBobHair,
                 {{T::HAT, ProfileTest::kHelm}, {T::BODY, ProfileTest::kBodyBob}},
                 true},
        OnMeCase{"other hair",
                 "Dress01",
                 kBobHair,
                 {{T::HAIR, ProfileTest::kHairWild}, {T::BODY, ProfileTest::kBodyBob}},
                 false},
        OnMeCase{"no hair, nothing hides it", "Dress00", kAnnHair, {{T::BODY, ProfileTest::kBodyAnn}}, false},
        OnMeCase{"a part of no skin",
                 "Dress00",
                 kAnnHair,
                 {{T::HAIR, kAnnHair}, {T::BODY, ProfileTest::kBodyAnn}, {T::HAT, ProfileTest::kCap}},
                 false},
        OnMeCase{"no default: all parts worn",
                 "Dress00",
                 -1,
                 {{T::BODY, ProfileTest::kBodyAnn}, {T::FOOT, ProfileTest::kLegsAnn}, {T::HAT, ProfileTest::kCap}},
                 true},
        OnMeCase{"no default: one missing", "Dress00", -1, {{T::BODY, ProfileTest::kBodyAnn}}, false},
        OnMeCase{"no default: nothing worn", "Dress00", -1, {}, false}),
    [](const ::testing::TestParamInfo<OnMeCase>& info) { return NameOf(info.param.what); });

TEST_F(SkinControllerTest, ASkinWithoutPartsIsOnAnEmptyWornSet) {
    MakeCharacters();
    SkinController* c = MakeCatalogue([](SkinController& s) { s.skinsList = {Skin(0, "Empty")}; });
    // With no parts to look for, none can be missing, so the answer is true; Dress00 has parts and
    // gives false for the same empty set.
    EXPECT_TRUE(c->GetSkin(0)->IsOnMe(Worn{}, nullptr));
}

} // namespace
