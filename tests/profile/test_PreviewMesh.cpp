// The character list's preview meshes: a copy of a character template's mesh alone, its id set.
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "game/profile/AvatarController.h"
#include "game/profile/CharacterLook.h"
#include "game/racers/CharMesh.h"
#include "tests/support/GameReset.h"

#include <gtest/gtest.h>

using namespace engine;

class PreviewMeshTest : public ::testing::Test {
protected:
    void SetUp() override {
        testsupport::ResetGameWorldQuietly();
        list = AvatarController::Main();
        // A fatal failure here makes googletest skip the test body, so the tests use list without
        // checking it again; TearDown still runs.
        ASSERT_NE(list, nullptr);
        ASSERT_GT(list->Count(), 0);
    }
    void TearDown() override {
        testsupport::ResetGameWorld();
        Log::SetEcho(true);
    }
    AvatarController* list = nullptr;
};

TEST_F(PreviewMeshTest, EveryCharacterGivesItsMeshWithItsIdAndUnchangedBody) {
    for (int id = 0; id < list->Count(); ++id) {
        CharMesh* m = list->GenAvatarMeshByID(id);
        ASSERT_NE(m, nullptr) << id;
        EXPECT_FALSE(m->gameObject()->isTemplate()) << "a live copy";
        EXPECT_EQ(m->transform()->parent(), nullptr) << "the mesh alone, without its racer";
        EXPECT_EQ(m->gameObject()->GetComponentInChildren<CharacterLook>(true), nullptr);
        EXPECT_EQ(m->skinCharacterID(), id);
        const CharShopInfo* c = list->GetCharacter(id);
        ASSERT_NE(c->bodySkin.get(), nullptr) << c->name;
        // The default body must be the very renderer the list entry holds, compared by address;
        // for skinedMeshRenderer only the mesh it draws has to be the same.
        EXPECT_EQ(m->defaultSkinedMeshRenderer.get(), c->bodySkin.get()) << c->name;
        ASSERT_NE(m->skinedMeshRenderer.get(), nullptr) << c->name;
        EXPECT_EQ(m->skinedMeshRenderer->sharedMesh, c->bodySkin->sharedMesh) << c->name;
        EXPECT_EQ(m->skinedMeshRenderer->quality, SkinQuality::Bone4) << "previews skin with four bones";
        ASSERT_NE(m->head.get(), nullptr);
        EXPECT_TRUE(m->head->IsChildOf(m->transform())) << "its head is its own, not the template's";
    }
    EXPECT_FALSE(Log::Contains(""));
}

TEST_F(PreviewMeshTest, MinusOneGivesTheBotAndOtherIdsOutsideTheListGiveNone) {
    CharMesh* bot = list->GenAvatarMeshByID(-1);
    ASSERT_NE(bot, nullptr);
    EXPECT_EQ(bot->skinCharacterID(), -1);
    EXPECT_EQ(bot->defaultSkinedMeshRenderer.get(), nullptr) << "the bot is no character of the list";
    EXPECT_FALSE(Log::Contains(""));
    // The ids lie just outside the accepted range of -1 to Count() - 1 on both sides: the first
    // past the end, the first below the bot, and 1073741824 as a very large one.
    for (int id : {list->Count(), -2, 1 << 30}) {
        // Emptied on each pass, so the message found below was logged for this id and not for the
        // one before.
        Log::Clear();
        EXPECT_EQ(list->GenAvatarMeshByID(id), nullptr) << id;
        EXPECT_TRUE(Log::Contains("no character " + std::to_string(id))) << id;
    }
}

TEST_F(PreviewMeshTest, ATemplateWithoutAMeshGivesNone) {
    GameObject* bare = GameObject::CreateTemplate("Runner");
    // The bare template goes under the name built for character 0, so the request below finds a
    // template and fails at the missing mesh.
    Resources::Add(std::string(AvatarController::kAvatarsHolder) + list->GenAvatarName(0), bare);
    EXPECT_EQ(list->GenAvatarMeshByID(0), nullptr);
    EXPECT_TRUE(Log::Contains("has no mesh"));
    // Setting an id outside the list on a mesh keeps its default body as it was.
    CharMesh* m = list->GenAvatarMeshByID(1);
    ASSERT_NE(m, nullptr);
    SkinnedMeshRenderer* before = m->defaultSkinedMeshRenderer.get();
    // The id is stored even though its lookup fails, so skinCharacterID() can return a number with
    // no list entry behind it.
    m->SetSkinCharacterID(99);
    EXPECT_EQ(m->skinCharacterID(), 99);
    EXPECT_EQ(m->defaultSkinedMeshRenderer.get(), before);
    EXPECT_TRUE(Log::Contains("no character 99 in the list"));
}
