// The game's own catalogue: the invariants the code relies on, checked on the shipped data files.
#include "ProfileFixture.h"

#include "engine/core/SceneManager.h"
#include "game/profile/CharacterLook.h"

#include <set>

namespace {

// The first logged error about the profile's managers or data files; other areas' data is not ours to check.
std::string ProfileError() {
    for (const auto& e : engine::Log::Entries())
        for (const char* name : {"PlayerInfo", "SkinController", "AvatarController", "AvatarsHolder", "CharacterLook"})
            if (e.level != engine::Log::Level::Info && e.text.find(name) != std::string::npos) return e.text;
    return {};
}

class ContentTest : public ProfileTest {
protected:
    ContentTest() { shippedContent = true; }
    void SetUp() override {
        ProfileTest::SetUp();
        list = AvatarController::Main();
        catalogue = SkinController::Instance();
    }
    AvatarController* list = nullptr;
    SkinController* catalogue = nullptr;
};

TEST_F(ContentTest, LoadsWithoutErrors) {
    EXPECT_EQ(ProfileError(), "");
    EXPECT_GE(list->Count(), 10);
    EXPECT_GT(catalogue->skinPartInfos.size(), 40u);
}

TEST_F(ContentTest, CharactersAreInIdOrderWithTemplatesSkinsAndHairs) {
    std::set<int> levels;
    for (int i = 0; i < list->Count(); ++i) {
        const CharShopInfo& c = list->charAvatars[static_cast<size_t>(i)];
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.itemID, i);
        EXPECT_EQ(list->GenAvatarID(c.name), i); // names are unique
        engine::GameObject* t = engine::Resources::Load(AvatarController::kAvatarsHolder + c.name);
        ASSERT_NE(t, nullptr);
        EXPECT_NE(t->GetComponent<CharacterLook>(), nullptr);
        if (i > 0) {
            EXPECT_TRUE(c.souls > 0 || c.gemsBoost > 0);
        }
        levels.insert(c.level);

        const SkinInfo* skin = catalogue->GetSkin(c.skinAttached);
        ASSERT_NE(skin, nullptr);
        const SkinPartInfo* hair = catalogue->GetDefaultHair(i);
        ASSERT_NE(hair, nullptr);
        EXPECT_EQ(hair->skinPartType, SkinPartType::HAIR);
        // The attached skin and the default hair fill distinct slots: a bundle records each once.
        ShopInfo bundle(c.isOpened);
        bundle.Add(c, SkinPartType::CHARACTER);
        bundle.Add(skin->shopInfo, SkinPartType::NONE);
        for (const SkinPartInfo* p : skin->skinParts) {
            EXPECT_NE(p->skinPartType, SkinPartType::HAIR) << p->name;
            EXPECT_TRUE(p->isCanPutOn(c.name)) << p->name;
            EXPECT_NO_THROW(bundle.Add(p->shopInfo, p->skinPartType)) << p->name;
        }
        EXPECT_NO_THROW(bundle.Add(hair->shopInfo, hair->skinPartType));
    }
    EXPECT_NE(engine::Resources::Load(std::string(AvatarController::kAvatarsHolder) + AvatarController::kBotName),
              nullptr);
    const CharShopInfo& first = list->charAvatars[0];
    EXPECT_TRUE(first.isOpened);
    EXPECT_EQ(first.souls + first.gemsBoost, 0);
    EXPECT_EQ(first.skinAttached, "Dress00");
    EXPECT_GE(levels.size(), 8u); // unlock levels spread over the progression
}

TEST_F(ContentTest, SkinsAndPartsAreInIdOrderAndEveryNameResolves) {
    ASSERT_NE(catalogue->GetSkin("Dress00"), nullptr);
    for (int i = 0; i < catalogue->FullSkinCount(); ++i) {
        EXPECT_EQ(catalogue->GetSkin(i)->skinID, i);
        EXPECT_EQ(static_cast<int>(catalogue->skinsList.size()), catalogue->FullSkinCount()); // no shop name twice
    }
    for (size_t i = 0; i < catalogue->skinPartInfos.size(); ++i) {
        const SkinPartInfo& p = catalogue->skinPartInfos[i];
        SCOPED_TRACE(p.name);
        EXPECT_EQ(p.skinID, static_cast<int>(i));
        EXPECT_TRUE(IsWearableSlot(static_cast<int>(p.skinPartType)));
        if (!p.parentSkin.empty()) {
            EXPECT_NE(catalogue->GetSkin(p.parentSkin), nullptr) << p.parentSkin;
        }
        EXPECT_FALSE(p.partsByCharacter.empty());
        p.partsByCharacter.ForEach([&](const std::string& name, const SkinPartInfo::CharParts& pieces) {
            EXPECT_GE(list->GenAvatarID(name), 0) << name;
            EXPECT_EQ(pieces.avatar, name);
            EXPECT_EQ(pieces.parts.parts.size(), pieces.parts.links.size());
        });
        // The tier agrees with the price; the top tier is given by hand to tier-3 prices.
        int byPrice = SkinPartInfo::CostLvlForPrice(p.shopInfo.souls, p.shopInfo.gemsBoost);
        EXPECT_TRUE(p.costLvl == byPrice || (p.costLvl == SkinController::maxCostLvl && byPrice == 3)) << p.costLvl;
    }
    for (const SkinController::HairData& h : catalogue->hairDatas) {
        EXPECT_GE(list->GenAvatarID(h.avatarName), 0) << h.avatarName;
        bool found = false;
        for (const SkinPartInfo* hair : catalogue->hairs) found |= hair->name == h.hairName;
        EXPECT_TRUE(found) << h.hairName;
    }
}

TEST_F(ContentTest, EveryShopTabHasAPageAndEveryPriceTierIsUsed) {
    EXPECT_GE(catalogue->FullHatsCount(), 12);
    EXPECT_GE(catalogue->FullBodyCount(), 12);
    EXPECT_GE(catalogue->FullLegsCount(), 12);
    int shownSkins = 0;
    for (const SkinInfo* s : catalogue->skinsByID) shownSkins += s->showInShop ? 1 : 0;
    EXPECT_GE(shownSkins, 4);
    for (SkinPartType slot : {SkinPartType::HAIR, SkinPartType::HAT, SkinPartType::BODY, SkinPartType::FOOT}) {
        std::set<int> tiers;
        for (const SkinPartInfo& p : catalogue->skinPartInfos)
            if (p.skinPartType == slot && p.showInShop) tiers.insert(p.costLvl);
        EXPECT_EQ(tiers, (std::set<int>{0, 1, 2, 3, 4})) << static_cast<int>(slot);
    }
    for (int c = 0; c <= SkinController::maxCostLvl; ++c) {
        EXPECT_GT(catalogue->FullHairCount(c), 0);
        EXPECT_GT(catalogue->FullHatsCount(c), 0);
        EXPECT_GT(catalogue->FullBodyCount(c), 0);
        EXPECT_GT(catalogue->FullLegsCount(c), 0);
    }
}

class StartSceneTest : public ProfileTest {
protected:
    StartSceneTest() { shippedContent = true; }
};

// The start scene wakes the profile before the catalogue: the profile's load sets the catalogue up on the
// way, and the catalogue's own wake-up afterwards changes nothing.
TEST_F(StartSceneTest, TheProfileLoadsWhicheverManagerWakesFirst) {
    ASSERT_TRUE(engine::SceneManager::LoadScene("Start"));
    PlayerInfo* p = PlayerInfo::Instance();
    SkinController* c = SkinController::Instance();
    ASSERT_NE(p, nullptr);
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(engine::World::Get().FindObjectsOfType<PlayerInfo>().size(), 1u);
    EXPECT_EQ(engine::World::Get().FindObjectsOfType<SkinController>().size(), 1u);
    EXPECT_EQ(engine::World::Get().FindObjectsOfType<AvatarController>().size(), 1u);
    EXPECT_TRUE(p->isDeserialize);
    int undressEntries = 0;
    for (const SkinPartInfo* h : c->hats) undressEntries += h->skinID == SkinController::kUndressHair ? 1 : 0;
    EXPECT_EQ(undressEntries, 1); // built once
    EXPECT_EQ(p->souls, 1000);
    EXPECT_TRUE(c->GetSkin("Dress00")->IsOnMe(0));
    EXPECT_EQ(ProfileError(), "");
}

// The shipped star cost curve, as the profile's README gives it: a cost of at least 1 on every level (else the
// level loop would not end), never falling as the levels rise.
TEST_F(StartSceneTest, TheShippedStarCostsRiseFromThreeToForty) {
    ASSERT_TRUE(engine::SceneManager::LoadScene("Start"));
    PlayerInfo* p = PlayerInfo::Instance();
    ASSERT_NE(p, nullptr);
    std::vector<int> first;
    for (int level = 1; level <= 10; ++level) first.push_back(p->GetlevelStarCost(level));
    EXPECT_EQ(first, (std::vector<int>{3, 4, 4, 5, 5, 6, 6, 7, 7, 8}));
    EXPECT_EQ(p->GetlevelStarCost(30), 20);
    int before = p->GetlevelStarCost(0);
    for (int level = 0; level <= 200; ++level) {
        int cost = p->GetlevelStarCost(level);
        EXPECT_GE(cost, 1) << level;
        EXPECT_GE(cost, before) << level;
        if (level >= 60) {
            EXPECT_EQ(cost, 40) << level;
        }
        before = cost;
    }
}

} // namespace
