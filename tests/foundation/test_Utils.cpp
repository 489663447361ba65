/*
 * Checks the game's colour, rounding, bit flag and scene tree helpers, then the dictionary that
 * saves itself through two parallel lists. The helper tests mostly compare results with worked
 * values, while the tree test builds objects in the shared world and clears it before and after.
 * The dictionary tests call the two serialization hooks by hand, playing the part of the
 * serializer.
 */
#include "game/foundation/SerializableDictionary.h"
#include "game/foundation/Utils.h"

#include "engine/core/Log.h"
#include "engine/core/World.h"

#include <gtest/gtest.h>

namespace {

TEST(Utils, PackedColours) {
    // Channels are cut down, not rounded: 0.5 * 255 = 127.5 becomes 127, which is 0x7F.
    EXPECT_EQ(Utils::createRGB(1.0f, 0.5f, 0.0f), 0xFF7F00);
    engine::Color c = Utils::ToColor(0xFF7F00);
    EXPECT_EQ(c.r, 1.0f);
    EXPECT_EQ(c.g, 127.0f / 255.0f);
    EXPECT_EQ(c.b, 0.0f);
    EXPECT_EQ(c.a, 1.0f);
    // Unpacking divides by 255 and packing truncates, so a quotient slightly too small would lose
    // one step; these values must come back exactly.
    for (int v : {0, 0x010203, 0x7F7F7F, 0xFFFFFF, 0x123456, 0xABCDEF}) {
        engine::Color k = Utils::ToColor(v);
        EXPECT_EQ(Utils::createRGB(k.r, k.g, k.b), v);
    }
}

TEST(Utils, RoundToHalf) {
    struct Case {
        // Ties go to the even number of halves: 1.25 is 2.5 halves and becomes 2, giving 1.0,
        // while 1.75 is 3.5 halves and becomes 4, giving 2.0.
        float in, out;
    } cases[] = {{0.25f, 0.0f},  {0.75f, 1.0f}, {1.25f, 1.0f},  {1.3f, 1.5f}, {-0.75f, -1.0f},
                 {-0.25f, 0.0f}, {2.0f, 2.0f},  {-1.3f, -1.5f}, {1.75f, 2.0f}};
    for (const Case& c : cases) EXPECT_EQ(Utils::RoundToHalf(c.in), c.out) << c.in;
}

TEST(Utils, Flags) {
    EXPECT_TRUE(Utils::HasFlag(6, 2));
    // Every bit asked for must be set: 6 & 3 is 2, not 3. A flag of 0 asks for nothing and so
    // always passes.
    EXPECT_FALSE(Utils::HasFlag(6, 3));
    EXPECT_TRUE(Utils::HasFlag(12345, 0));
    int f = 1;
    Utils::AddFlag(&f, 4);
    EXPECT_EQ(f, 5);
    EXPECT_EQ(Utils::AddFlag(1, 2), 3);
    EXPECT_EQ(Utils::RemoveFlags(7, 2), 5);
    EXPECT_EQ(Utils::RemoveFlags(-1, 1), -2);
}

TEST(Utils, TreeSearches) {
    engine::World::Get().Clear();
    auto* root = engine::GameObject::Create("root");
    auto* a = engine::GameObject::Create("a", root->transform());
    auto* deep = engine::GameObject::Create("target", a->transform());
    auto* b = engine::GameObject::Create("b", root->transform());
    auto* shallow = engine::GameObject::Create("target", b->transform());
    // Direct children win, then each child's subtree in order.
    EXPECT_EQ(Utils::FindDeepChild(root->transform(), "target"), deep->transform());
    // Started at b, the search cannot see the match under a.
    EXPECT_EQ(Utils::FindDeepChild(b->transform(), "target"), shallow->transform());
    EXPECT_EQ(Utils::FindDeepChild(root->transform(), "none"), nullptr);

    Utils::MoveToLayer(root->transform(), 5);
    EXPECT_EQ(deep->layer(), 5);
    EXPECT_EQ(shallow->layer(), 5);

    // FindParent skips the object itself.
    EXPECT_EQ(Utils::FindParent<engine::Transform>(root->transform()), nullptr);
    EXPECT_EQ(Utils::FindParent<engine::Transform>(deep->transform()), a->transform());
    engine::World::Get().Clear();
}

TEST(SerializableDictionary, StoredListsRoundTripInEnumerationOrder) {
    SerializableDictionary<std::string, std::string> d;
    d.Add("b", "1");
    d.Add("a", "2");
    d.Add("c", "3");
    // Frees the middle slot, which is why "z" is later listed between "b" and "c".
    d.Remove("a");
    d.Add("z", "4"); // takes the freed slot
    d.OnBeforeSerialize();
    EXPECT_EQ(d.keys, (std::vector<std::string>{"b", "z", "c"}));
    SerializableDictionary<std::string, std::string> e;
    e.keys = d.keys;
    e.values = d.values;
    e.OnAfterDeserialize();
    EXPECT_EQ(e.Keys(), d.Keys());
    EXPECT_EQ(e.At("z"), "4");
}

TEST(SerializableDictionary, InconsistentDataFailsAsTheTextSays) {
    SerializableDictionary<std::string, int> d;
    d.keys = {"a", "b"};
    d.values = {1};
    try {
        d.OnAfterDeserialize();
        FAIL();
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "there are 2 keys and 1 values after deserialization. Make sure that both key and value "
                               "types are serializable.");
    }
    // The count mismatch is found before a pair is added.
    EXPECT_TRUE(d.empty());
    d.keys = {"a", "b", "a", "c"};
    d.values = {1, 2, 3, 4};
    EXPECT_THROW(d.OnAfterDeserialize(), std::invalid_argument);
    EXPECT_EQ(d.Keys(), (std::vector<std::string>{"a", "b"})); // the pairs before the duplicate stay
}

} // namespace
