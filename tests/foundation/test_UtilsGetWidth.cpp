/*
 * Checks the helper that measures a label's text and reports, through a reference argument,
 * whether the font had every character. Each test label is a new object in the shared world, which
 * the fixture empties around each test.
 */
#include "game/foundation/Utils.h"

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

#include <gtest/gtest.h>

namespace {

class UtilsGetWidth : public ::testing::Test {
protected:
    void SetUp() override { engine::World::Get().Clear(); }
    void TearDown() override { engine::World::Get().Clear(); }

    static engine::Text* Label(const std::string& s, int size, engine::FontStyle style = engine::FontStyle::Normal) {
        auto* go = engine::GameObject::Create("Label");
        go->AddComponent<engine::RectTransform>();
        auto* t = go->AddComponent<engine::Text>();
        t->SetText(s);
        t->fontSize = size;
        t->fontStyle = style;
        return t;
    }
};

// The width is the sum of the glyph advances, which is the width the text widget measures; a character
// the font lacks clears the flag and adds nothing.
TEST_F(UtilsGetWidth, SumsAdvancesAndFlagsMissingGlyphs) {
    for (engine::FontStyle style : {engine::FontStyle::Normal, engine::FontStyle::Bold}) {
        engine::Text* t = Label("1,250 souls", 28, style);
        t->horizontalOverflow = engine::HorizontalWrapMode::Overflow;
        // Starts at the opposite of the expected answer, so the call itself must write the flag.
        bool full = false;
        const float w = Utils::GetWidth(t, full);
        EXPECT_TRUE(full);
        EXPECT_GT(w, 100.0f);
        // The comparison is exact, so both measures must add the same advances without a rounding
        // difference.
        EXPECT_EQ(w, t->preferredWidth());
        // The object's scale does not count.
        t->transform()->SetLocalScale({3, 3, 1});
        EXPECT_EQ(Utils::GetWidth(t, full), w);
    }
    engine::Text* mixed = Label("ab\u4E2Dcd", 28);
    // Starts true here, so that only the missing glyph can clear it.
    bool full = true;
    const float w = Utils::GetWidth(mixed, full);
    EXPECT_FALSE(full);
    bool plainFull = false;
    // Equal to the width of "abcd": the missing character leaves no gap or replacement box in the
    // sum.
    EXPECT_EQ(w, Utils::GetWidth(Label("abcd", 28), plainFull));
    EXPECT_TRUE(plainFull);

    full = false;
    // A null label is allowed and counts as having nothing missing: width 0 and the flag set.
    EXPECT_EQ(Utils::GetWidth(nullptr, full), 0.0f);
    EXPECT_TRUE(full);
    EXPECT_EQ(Utils::GetWidth(Label("", 28), full), 0.0f);
    EXPECT_TRUE(full);
}

} // namespace
