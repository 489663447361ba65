/*
 * Pins down the integer wrapper twice over: as a number, with wrapping arithmetic and conversions
 * that have a result for every input, and as a saved text of five fields separated by semicolons.
 * The text tests first use fixed inputs, then go through the secure store with randomly drawn
 * fields. Reading takes a default, which is returned whenever the entry is missing or its text
 * does not hold together.
 */
#include "game/foundation/IntEnc.h"
#include "game/foundation/SPlayerPrefs.h"

#include "engine/core/Random.h"
#include "engine/core/Settings.h"
#include "engine/crypto/Md5.h"
#include "tests/foundation/SecureStoreTest.h"

#include <climits>
#include <cmath>
#include <cstdio>
#include <set>

namespace {

TEST(IntEnc, ArithmeticWrapsAndDivisionNeverFails) {
    EXPECT_EQ(IntEnc(INT_MAX) + 1, INT_MIN);
    EXPECT_EQ(IntEnc(INT_MIN) - 1, INT_MAX);
    // 65536 times 65536 is 2 to the 32nd, whose low 32 bits are all zero.
    EXPECT_EQ(IntEnc(65536) * IntEnc(65536), 0);
    EXPECT_EQ(IntEnc(INT_MAX) * 2, -2);
    EXPECT_EQ(IntEnc(7) / IntEnc(0), 0);
    EXPECT_EQ(IntEnc(7) / 0, 0);
    EXPECT_EQ(IntEnc(-7) / 2, -3);
    // The true quotient, 2147483648, is one above INT_MAX and wraps back to INT_MIN. On plain ints
    // this division is undefined and may trap.
    EXPECT_EQ(IntEnc(INT_MIN) / -1, INT_MIN);
    EXPECT_EQ(IntEnc(INT_MIN) % -1, 0);
    EXPECT_EQ(-IntEnc(INT_MIN), INT_MIN);
    EXPECT_EQ(10 - IntEnc(3), 7);
    // A float operand is truncated before it is added or subtracted.
    EXPECT_EQ(IntEnc(5) + (-2.7f), 3);
    // 2.7 becomes 2 first, giving 3. Subtracting first would give 2.3 and then 2.
    EXPECT_EQ(IntEnc(5) - 2.7f, 3);
    IntEnc c = INT_MAX;
    EXPECT_EQ(++c, INT_MIN);
    EXPECT_EQ(--c, INT_MAX);
    EXPECT_EQ(c++, INT_MAX);
    EXPECT_EQ(c, INT_MIN);
    c += 2.9f;
    EXPECT_EQ(c, INT_MIN + 2);
}

TEST(IntEnc, ConversionsAndComparisons) {
    // Truncation goes toward zero, values beyond the int range stop at its nearest end, and a NaN
    // gives 0.
    const std::pair<float, int> truncations[] = {{2.9f, 2},        {-2.9f, -2},       {3.99f, 3},        {-0.5f, 0},
                                                 {1e10f, INT_MAX}, {-1e10f, INT_MIN}, {std::nanf(""), 0}};
    for (auto [f, i] : truncations) EXPECT_EQ(IntEnc(f).GetValue(), i) << f;
    // 16777217 is 2 to the 24th plus 1, the first whole number a float cannot hold, so it rounds
    // to its even neighbour.
    EXPECT_EQ(static_cast<float>(IntEnc(16777217)), 16777216.0f);
    int i = IntEnc(-4);
    EXPECT_EQ(i, -4);
    EXPECT_EQ(IntEnc(-123).ToString(), "-123");
    EXPECT_EQ(IntEnc::IntEncZero, 0);
    EXPECT_TRUE(IntEnc(3).Equals(3));
    EXPECT_EQ(IntEnc(-9).GetHashCode(), -9);
    EXPECT_TRUE(IntEnc(2) < IntEnc(3) && IntEnc(3) <= 3 && IntEnc(4) > 3 && IntEnc(3) >= IntEnc(3));
    EXPECT_TRUE(IntEnc(INT_MIN) < INT_MAX && 5 > IntEnc(4) && IntEnc(1) != IntEnc(2));
}

TEST(IntEnc, SavedTextTable) {
    const char* example = "trophy;1073741718;-1073741719;5;1073741823";
    // The numbers fit together like this: 100 plus the shifter 5 is 105, 105 under the mask
    // 1073741823 gives 1073741718, and the third field is the bitwise complement of the second.
    EXPECT_EQ(IntEnc(100).SavedText("trophy", 5, 1073741823), example);
    struct Case {
        const char* text;
        int value;
    };
    const Case cases[] = {
        {example, 100},
        {"other;1073741718;-1073741719;5;1073741823", 100},     // the name field is not checked
        {";1073741718;-1073741719;5;1073741823;extra;;", 100},  // fields past the fifth are ignored
        {"trophy; 1073741718 ;-1073741719;+5;1073741823", 100}, // blanks around and a plus sign are fine
        {"trophy;1073741718;-1073741718;5;1073741823", -1},     // complement does not match
        {"trophy;1073741718;0;5;1073741823", -1},
        {"5;1;2", -1}, // too few fields
        {"", -1},
        {"trophy;1073741718;-1073741719;abc;1073741823", -1},
        {"trophy;1073741718;-1073741719;99999999999;1073741823", -1},
        {"trophy;1073741718;-1073741719;;1073741823", -1},
        {"trophy;1073741718;-1073741719;5", -1},
        {"trophy;1073741718;-1073741719;5;", -1},
        {"trophy;0x10;-17;5;1073741823", -1},
        {"trophy;1073741718;-1073741719;5;1073741823\n", 100},
    };
    // The default is -1, which no accepted row yields, so a refused text cannot pass for a read
    // one.
    for (const Case& c : cases) EXPECT_EQ(IntEnc::FromSavedText(c.text, -1), c.value) << c.text;
}

class IntEncStoreTest : public SecureStoreTest {};

TEST_F(IntEncStoreTest, EveryValueReadsBackWhateverMaskAndShifterWereDrawn) {
    // A fixed seed makes the masks and shifters the same in each run, so a failure can be
    // repeated.
    engine::RandomStream stream(4242);
    engine::Random::Use(&stream);
    const int values[] = {INT_MIN, INT_MIN + 1, -100001, -1, 0, 1, 99999, 100000, INT_MAX - 1, INT_MAX};
    for (int v : values) {
        for (int round = 0; round < 20; ++round) {
            IntEnc(v).SerializeStr("counter");
            // The default 7 is not among the values, so a failed read cannot look like a success.
            ASSERT_EQ(IntEnc::DeSerializeFromStr("counter", 7), v) << SPlayerPrefs::GetString("counter");
        }
    }
    // Each save draws afresh, within the documented ranges.
    std::set<std::string> texts;
    for (int round = 0; round < 200; ++round) {
        IntEnc(5).SerializeStr("x");
        std::string t = SPlayerPrefs::GetString("x");
        texts.insert(t);
        int fields[4];
        ASSERT_EQ(std::sscanf(t.c_str(), "x;%d;%d;%d;%d", &fields[0], &fields[1], &fields[2], &fields[3]), 4) << t;
        EXPECT_GE(fields[2], -100000);
        EXPECT_LE(fields[2], 99999);
        EXPECT_GE(fields[3], 0x3FFFFFFF);
        EXPECT_LE(fields[3], 0x7FFFFFFE);
    }
    // Random draws may repeat now and then, so a few equal texts among the 200 are allowed.
    EXPECT_GT(texts.size(), 190u);
    // The stream is a local object, so the generator has to let go of it before the test returns.
    engine::Random::Use(nullptr);
}

TEST_F(IntEncStoreTest, StoredTextsFromAnyNameAndBadEntriesGiveTheDefault) {
    SPlayerPrefs::SetString("gems", "trophy;1073741718;-1073741719;5;1073741823");
    EXPECT_EQ(IntEnc::DeSerializeFromStr("gems", 0), 100);
    EXPECT_EQ(IntEnc::DeSerializeFromStr("missing", 42), 42);
    SPlayerPrefs::SetString("plain", "100");
    EXPECT_EQ(IntEnc::DeSerializeFromStr("plain", 42), 42);
    // Undecryptable entry: the store's own failure line, then the counter's default.
    engine::PlayerPrefs::SetString(
        engine::Md5::HexOf("broken" + engine::Settings::GetString("secure.secret") + kDevice), "garbage!");
    // The entry above was written straight into the plain store, under the MD5 of name, secret and
    // device identifier. The capture keeps the resulting failure line out of the test output.
    testing::internal::CaptureStdout();
    EXPECT_EQ(IntEnc::DeSerializeFromStr("broken", 42), 42);
    testing::internal::GetCapturedStdout();
    // Saved under another device identifier: not found there.
    IntEnc(77).SerializeStr("level");
    engine::DeviceId::Override("phone-b");
    // The identifier is part of the hashed key, so the same name now leads to a key with no entry.
    EXPECT_EQ(IntEnc::DeSerializeFromStr("level", 1), 1);
}

} // namespace
