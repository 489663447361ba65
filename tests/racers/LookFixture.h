/*
 * Builds menu previews of the game's characters, dresses them and poses their bones, so that tests
 * can examine how they look. Names are first turned into ids through the character list and the
 * skin catalogue, and those ids then drive the loading of skins and parts onto a preview mesh.
 * Both controllers are fetched in SetUp after the world is reset, and the helpers that look up or
 * dress depend on them. Posing needs only the mesh, whose transforms are searched by name.
 */
#pragma once

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Quaternion.h"
#include "engine/core/World.h"
#include "engine/render/Screen.h"
#include "game/profile/AvatarController.h"
#include "game/profile/SkinController.h"
#include "game/racers/CharMesh.h"
#include "game/racers/ShaderController.h"
#include "tests/support/GameReset.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

// The shipped cast and wardrobe on a clean world.
class LookTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The reset comes first; controllers fetched before it would belong to the world being
        // cleared.
        testsupport::ResetGameWorldQuietly();
        catalogue = SkinController::Instance();
        list = AvatarController::Main();
        ASSERT_NE(catalogue, nullptr);
        ASSERT_NE(list, nullptr);
    }
    void TearDown() override {
        testsupport::ResetGameWorld();
        // A test may have silenced the log, and the setting would otherwise last into the next
        // one.
        engine::Log::SetEcho(true);
    }

    static void Frames(int n = 1) {
        for (int i = 0; i < n; ++i) engine::World::Get().Frame(1.0 / 60.0);
    }

    int Id(const std::string& name) const { return list->GenAvatarID(name); }
    int PartId(const std::string& name) const {
        for (const SkinPartInfo& p : catalogue->skinPartInfos)
            if (p.name == name) return p.skinID;
        // This records the failure without stopping the test, so the caller goes on with −1.
        ADD_FAILURE() << "no part " << name;
        return -1;
    }
    int SkinId(const std::string& shopName) const {
        SkinInfo* s = catalogue->GetSkin(shopName);
        if (!s) ADD_FAILURE() << "no skin " << shopName;
        return s ? s->skinID : -1;
    }

    // A menu preview of the character, as the game controller makes it.
    CharMesh* Preview(const std::string& name) {
        // The bot is asked for as −1 directly, without a search in the character list.
        CharMesh* m = list->GenAvatarMeshByID(name == "Bot" ? -1 : Id(name));
        EXPECT_NE(m, nullptr) << name;
        return m;
    }
    void Wear(CharMesh* m, const std::vector<std::string>& parts) {
        for (const std::string& p : parts)
            catalogue->LoadSkinPartOnCharacter(m->skinCharacterID(), m, PartId(p), nullptr, engine::SkinQuality::Bone4,
                                               true);
    }
    // What the character shop shows for a character card: its attached skin, then its default hair.
    void DefaultOutfit(CharMesh* m) {
        const int id = m->skinCharacterID();
        // Everything is taken off first, so nothing from an earlier outfit remains under the new
        // one.
        catalogue->UndressAllFromCharacter(m);
        if (const CharShopInfo* c = list->GetCharacter(id)) {
            if (!c->skinAttached.empty())
                catalogue->LoadSkinOnCharacter(id, m, SkinId(c->skinAttached), nullptr, engine::SkinQuality::Bone4);
        }
        if (SkinPartInfo* hair = catalogue->GetDefaultHair(id))
            catalogue->LoadSkinPartOnCharacter(id, m, hair->skinID, nullptr, engine::SkinQuality::Bone4, true);
    }
    static engine::Transform* Bone(CharMesh* m, const std::string& name);
    // Mid-stride: the near leg forward, the far one back, arms swinging against them.
    static void Stride(CharMesh* m, float amount = 1.0f) {
        // Angles are degrees about z and scale with the amount: at 0.5 the right upper leg turns
        // 19 instead of 38.
        const std::pair<const char*, float> pose[] = {{"UpperLeg.R", 38},  {"LowerLeg.R", -28}, {"UpperLeg.L", -30},
                                                      {"LowerLeg.L", -50}, {"Foot.L", 20},      {"UpperArm.R", -40},
                                                      {"LowerArm.R", 70},  {"UpperArm.L", 35},  {"LowerArm.L", 55},
                                                      {"Spine", -6},       {"Head", 4}};
        // A bone the mesh lacks is passed over, so one pose serves differing skeletons.
        for (auto [bone, angle] : pose)
            if (engine::Transform* t = Bone(m, bone))
                t->SetLocalRotation(engine::Quaternion::Euler(0, 0, angle * amount));
    }

    SkinController* catalogue = nullptr;
    AvatarController* list = nullptr;
};

// Searches depth first with its own stack, the root included. If a name occurs twice, the first
// one reached wins, and later children are visited before earlier ones.
inline engine::Transform* LookTest::Bone(CharMesh* m, const std::string& name) {
    std::vector<engine::Transform*> stack{m->transform()};
    while (!stack.empty()) {
        engine::Transform* t = stack.back();
        stack.pop_back();
        if (t->name() == name) return t;
        for (engine::Transform* c : t->children()) stack.push_back(c);
    }
    return nullptr;
}
