#include "game/foundation/DESEncryption.h"
#include "game/foundation/SPlayerPrefs.h"

#include "engine/core/Settings.h"
#include "engine/crypto/Base64.h"
#include "engine/crypto/Md5.h"
#include "tests/foundation/SecureStoreTest.h"

#include <clocale>
#include <cstdint>
#include <span>
#include <vector>

using engine::DeviceId;
using engine::PlayerPrefs;

namespace {

class SPlayerPrefsTest : public SecureStoreTest {
protected:
    static std::string Secret() { return engine::Settings::GetString("secure.secret"); }
    static std::string Name(const std::string& key, const std::string& device) {
        return engine::Md5::HexOf(key + Secret() + device);
    }
    // The value text behind a secure entry, as another build would decrypt it.
    static std::string PlainOf(const std::string& key) {
        std::string plain;
        DESEncryption().TryDecrypt(PlayerPrefs::GetString(Name(key, kDevice)), {}, plain);
        return plain;
    }
    static std::vector<uint8_t> Raw(const std::string& base64) {
        std::vector<uint8_t> raw;
        engine::Base64::Decode(base64, raw);
        return raw;
    }
    static void Plant(const std::string& key, const std::string& storedValue) {
        PlayerPrefs::SetString(Name(key, kDevice), storedValue);
    }
};

// Vectors made with standard tools (md5sum, and openssl's DES-CBC with the shipped key and IV), so the format
// cannot drift without this failing: a store written by one build must read in every other.
TEST_F(SPlayerPrefsTest, StoredFormatMatchesIndependentTools) {
    SPlayerPrefs::SetString("trophy", "100");
    EXPECT_EQ(PlayerPrefs::GetString("f72440b6958b8063850e8dafd7ca9aa8"), "jtnKTheYFtk=");
    SPlayerPrefs::SetString("eight", "12345678"); // a whole block of text gets a whole block of padding
    EXPECT_EQ(PlayerPrefs::GetString(Name("eight", kDevice)), "sYOkllbkslDOb9kOb7Ayfg==");

    PlayerPrefs::SetString("f72440b6958b8063850e8dafd7ca9aa8",
                           "aQ16mp64B2KtWBibs0tfRLYx6rnqV0OdMQnZJFwFWCcUeNjXL41Ac9iCtpxzFmMY");
    EXPECT_EQ(SPlayerPrefs::GetString("trophy"), "trophy;1073741718;-1073741719;5;1073741823");

    // Without a device identifier the fallback text stands in; an empty identifier is used as it is.
    DeviceId::Override(std::nullopt);
    SPlayerPrefs::SetInt("trophy", 1);
    EXPECT_TRUE(PlayerPrefs::HasKey("939c43a0b2d508fe13352121668f5559"));
    DeviceId::Override("");
    SPlayerPrefs::SetInt("trophy", 1);
    EXPECT_TRUE(PlayerPrefs::HasKey("d1375a6ea214faf61d4b7ff4db3e7578"));
}

TEST_F(SPlayerPrefsTest, StoredNamesAreDigestsOfNameSecretAndDevice) {
    for (std::string key : {std::string(), std::string("a"), std::string(1000, 'k'), std::string("ключ")}) {
        SPlayerPrefs::SetInt(key, 3);
        std::string name = Name(key, kDevice);
        EXPECT_EQ(name.size(), 32u);
        EXPECT_EQ(name.find_first_not_of("0123456789abcdef"), std::string::npos);
        EXPECT_TRUE(PlayerPrefs::HasKey(name));
        EXPECT_FALSE(PlayerPrefs::HasKey(key));
    }
}

TEST_F(SPlayerPrefsTest, EntriesOfAnotherDeviceAreNotFound) {
    SPlayerPrefs::SetString("gems", "12");
    SPlayerPrefs::SetInt("souls", 40);
    SPlayerPrefs::SetFloat("speed", 1.5f);
    DeviceId::Override("phone-b");
    EXPECT_FALSE(SPlayerPrefs::HasKey("gems"));
    EXPECT_EQ(SPlayerPrefs::GetString("gems", "none"), "none");
    EXPECT_EQ(SPlayerPrefs::GetInt("souls", -1), -1);
    EXPECT_EQ(SPlayerPrefs::GetFloat("speed", -1.0f), -1.0f);
    DeviceId::Override(std::nullopt);
    EXPECT_FALSE(SPlayerPrefs::HasKey("gems"));
    DeviceId::Override(kDevice);
    EXPECT_EQ(SPlayerPrefs::GetInt("souls", -1), 40);
}

TEST_F(SPlayerPrefsTest, TextsRoundTripExactlyAndSurviveReopening) {
    const std::string texts[] = {"", "12345678", "Привет, мир — 世界 🏃", std::string("nul\0inside", 10), "1234567"};
    for (size_t i = 0; i < std::size(texts); ++i) SPlayerPrefs::SetString("t" + std::to_string(i), texts[i]);
    SPlayerPrefs::Save();
    PlayerPrefs::Close();
    PlayerPrefs::Open(folder.Path());
    for (size_t i = 0; i < std::size(texts); ++i)
        EXPECT_EQ(SPlayerPrefs::GetString("t" + std::to_string(i), "d"), texts[i]);
    // A leading byte-order mark is not part of the text.
    SPlayerPrefs::SetString("bom", "\xEF\xBB\xBFtext");
    EXPECT_EQ(SPlayerPrefs::GetString("bom"), "text");
    // Missing entries: the default, or the empty text without one.
    EXPECT_EQ(SPlayerPrefs::GetString("missing"), "");
    EXPECT_EQ(SPlayerPrefs::GetString("missing", "dflt"), "dflt");
}

TEST_F(SPlayerPrefsTest, NumbersAreStoredAsTheirInvariantTexts) {
    // Run under a comma-decimal locale where the machine has one; the texts must not change.
    const char* was = std::setlocale(LC_ALL, nullptr);
    std::string saved = was ? was : "C";
    std::setlocale(LC_ALL, "de_DE.UTF-8");
    SPlayerPrefs::SetInt("neg", -5);
    EXPECT_EQ(PlainOf("neg"), "-5");
    EXPECT_EQ(SPlayerPrefs::GetInt("neg", 7), -5);
    const std::pair<float, const char*> floats[] = {{2.5f, "2.5"},    {1.0f / 3.0f, "0.3333333"}, {1e7f, "1E+07"},
                                                    {1e-5f, "1E-05"}, {0.0001f, "0.0001"},        {-0.0f, "0"}};
    for (auto [v, text] : floats) {
        SPlayerPrefs::SetFloat("f", v);
        EXPECT_EQ(PlainOf("f"), text);
        EXPECT_FLOAT_EQ(SPlayerPrefs::GetFloat("f", 99.0f), v);
    }
    std::setlocale(LC_ALL, saved.c_str());

    struct Case {
        const char* text;
        int asInt;
        float asFloat;
    };
    const Case cases[] = {
        {"12a", 7, 7.5f},
        {" 42 ", 42, 42.0f},
        {"+42", 42, 42.0f},
        {"2147483648", 7, 2147483648.0f},
        {"-2147483648", INT32_MIN, -2147483648.0f},
        {"1,5", 7, 7.5f},
        {"", 7, 7.5f},
        {"1.5", 7, 1.5f},
        {"-1.5E-03", 7, -0.0015f},
        {"4 2", 7, 7.5f},
    };
    for (const Case& c : cases) {
        SPlayerPrefs::SetString("n", c.text);
        EXPECT_EQ(SPlayerPrefs::GetInt("n", 7), c.asInt) << c.text;
        EXPECT_FLOAT_EQ(SPlayerPrefs::GetFloat("n", 7.5f), c.asFloat) << c.text;
    }
}

TEST_F(SPlayerPrefsTest, UnreadableEntriesGiveTheEmptyTextOrTheDefaultAndAShortGenericLine) {
    SPlayerPrefs::SetString("ok", "12345678");
    const std::string good = PlayerPrefs::GetString(Name("ok", kDevice)); // 16 bytes: text block, padding block
    std::vector<uint8_t> raw = Raw(good);
    raw[7] ^= 0x08; // the first block's last byte steers the padding byte, which becomes 0
    const std::string noPadding = engine::Base64::Encode(raw);
    const std::pair<const char*, std::string> cases[] = {
        {"not Base64", "%%% not base64 %%%"},
        {"five bytes", "AAAAAAA="},
        {"empty", ""},
        {"truncated text", good.substr(0, good.size() - 2)},
        {"cut to its first block", engine::Base64::Encode(std::span<const uint8_t>(Raw(good).data(), 8))},
        {"tampered padding", noPadding},
    };
    for (const auto& [what, stored] : cases) {
        SCOPED_TRACE(what);
        Plant("bad", stored);
        testing::internal::CaptureStdout();
        EXPECT_TRUE(SPlayerPrefs::HasKey("bad"));
        EXPECT_EQ(SPlayerPrefs::GetString("bad", "dflt"), "");
        EXPECT_EQ(SPlayerPrefs::GetInt("bad", 7), 7);
        EXPECT_EQ(SPlayerPrefs::GetFloat("bad", 7.5f), 7.5f);
        std::string out = testing::internal::GetCapturedStdout();
        EXPECT_NE(out.find("could not be decrypted"), std::string::npos) << out;
        for (const char* secret : {"secure.des_key", "secure.des_iv", "secure.secret", "secure.fallback_device_id"})
            EXPECT_EQ(out.find(engine::Settings::GetString(secret)), std::string::npos) << secret;
        EXPECT_EQ(out.find(kDevice), std::string::npos);
        EXPECT_EQ(out.find("12345678"), std::string::npos);
        EXPECT_FALSE(engine::Log::Contains("secure store"));
    }
    // A plain entry of another type under the stored name reads like an unreadable one.
    PlayerPrefs::SetInt(Name("typed", kDevice), 5);
    testing::internal::CaptureStdout();
    EXPECT_EQ(SPlayerPrefs::GetString("typed", "dflt"), "");
    EXPECT_EQ(SPlayerPrefs::GetInt("typed", 7), 7);
    testing::internal::GetCapturedStdout();
}

TEST_F(SPlayerPrefsTest, TamperedCipherThatStillDecryptsGivesValidTextAndNoNumber) {
    SPlayerPrefs::SetInt("souls", 12345678);
    std::vector<uint8_t> raw = Raw(PlayerPrefs::GetString(Name("souls", kDevice)));
    ASSERT_EQ(raw.size(), 16u);
    raw[7] ^= 0x08 ^ 0x01; // the padding now reads as one byte: the block decrypts to garbage
    Plant("souls", engine::Base64::Encode(raw));
    std::string text = SPlayerPrefs::GetString("souls");
    EXPECT_GE(text.size(), 15u);
    EXPECT_EQ(SPlayerPrefs::GetInt("souls", 7), 7);
    // Whatever bytes came out, the text is well-formed UTF-8 (a decoder round trip leaves it unchanged).
    std::string again;
    DESEncryption().TryDecrypt(DESEncryption().Encrypt(text), {}, again);
    EXPECT_EQ(again, text);
}

} // namespace
