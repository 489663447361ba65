/*
 * Checks MD5, Base64 and DES in CBC mode against known answers, then against damaged input. Small
 * helpers turn hex or plain text into the byte vectors and blocks that the calls take. Encoding
 * and encryption are also run back through their inverse, so both directions must agree with each
 * other as well as with the vectors. Failed decoding is expected to report false and leave an
 * empty output rather than partial data.
 */
#include "engine/crypto/Base64.h"
#include "engine/crypto/DesCbc.h"
#include "engine/crypto/Md5.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using engine::Base64;
using engine::DesCbc;
using engine::Md5;

namespace {

// Reads two digits at a time. Testing i + 1 against the size drops an odd last digit and avoids
// the unsigned wrap that size() - 1 would give for empty text.
std::vector<uint8_t> Hex(std::string_view hex) {
    std::vector<uint8_t> out;
    for (size_t i = 0; i + 1 < hex.size(); i += 2)
        out.push_back(static_cast<uint8_t>(std::stoi(std::string(hex.substr(i, 2)), nullptr, 16)));
    return out;
}

// The block starts zeroed, so short input leaves zeros at the end. The copy has no bound of its
// own: the text must not hold more bytes than a block.
DesCbc::Block Block(std::string_view hex) {
    DesCbc::Block b{};
    auto v = Hex(hex);
    std::copy(v.begin(), v.end(), b.begin());
    return b;
}

std::vector<uint8_t> Bytes(std::string_view s) { return {s.begin(), s.end()}; }

} // namespace

// MD5 works on 64-byte blocks and needs at least 9 bytes for padding and length. The 62-character
// input therefore spills its padding into a second block, and the 80-character one already has
// data in two.
TEST(Md5, KnownDigests) {
    // The test suite of the MD5 standard.
    const std::pair<const char*, const char*> cases[] = {
        {"", "d41d8cd98f00b204e9800998ecf8427e"},
        {"a", "0cc175b9c0f1b6a831c399e269772661"},
        {"abc", "900150983cd24fb0d6963f7d28e17f72"},
        {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
        {"abcdefghijklmnopqrstuvwxyz", "c3fcd3d76192e4007dfb496cca67e13b"},
        {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789", "d174ab98d277d9f5a5611c2c9f419d9f"},
        {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
         "57edf4a22be3c955ac49da2e2107b67a"},
    };
    for (auto [in, hex] : cases) EXPECT_EQ(Md5::HexOf(in), hex) << in;
}

TEST(Md5, IncrementalEqualsOneShotAndRestarts) {
    Md5 h;
    h.Update("message ");
    h.Update("digest");
    EXPECT_EQ(Md5::ToHex(h.Final()), "f96b697d7cb7938d525a2f31aaf161d0");
    // Final resets the state, so a second call without an Update gives the digest of the empty
    // message.
    EXPECT_EQ(Md5::ToHex(h.Final()), "d41d8cd98f00b204e9800998ecf8427e");
}

// The inputs cover each remainder modulo three: one byte left over ends in "==", two end in "=",
// and none needs no padding.
TEST(Base64, StandardVectorsBothWays) {
    const std::pair<const char*, const char*> cases[] = {
        {"", ""},
        {"f", "Zg=="},
        {"fo", "Zm8="},
        {"foo", "Zm9v"},
        {"foob", "Zm9vYg=="},
        {"fooba", "Zm9vYmE="},
        {"foobar", "Zm9vYmFy"},
    };
    for (auto [plain, text] : cases) {
        EXPECT_EQ(Base64::Encode(std::string_view(plain)), text);
        std::vector<uint8_t> out;
        ASSERT_TRUE(Base64::Decode(text, out)) << text;
        EXPECT_EQ(out, Bytes(plain));
    }
    // Both characters beyond the letters and digits, and every byte value.
    std::vector<uint8_t> all;
    for (int i = 0; i < 256; ++i) all.push_back(static_cast<uint8_t>(i));
    std::string text = Base64::Encode(all);
    // These two characters stand for the values 62 and 63. Finding both shows that the round trip
    // below exercises the whole alphabet.
    EXPECT_NE(text.find('+'), std::string::npos);
    EXPECT_NE(text.find('/'), std::string::npos);
    std::vector<uint8_t> back;
    ASSERT_TRUE(Base64::Decode(text, back));
    EXPECT_EQ(back, all);
}

// Decoding is strict: the length must be a multiple of four, whitespace and the URL-style '-' and
// '_' are refused, and '=' may stand only at the very end, at most twice. Two padded texts joined
// together fail for that last reason.
TEST(Base64, RefusesMalformedText) {
    for (const char* bad :
         {"Zg", "Zg=", "Zm9", "Zm9v\n", "Zm 9v", "Zm9v====", "Z===", "Zg==Zg==", "Zm-_", "Zm9*", "=Zm9", "Zm=v"}) {
        // The output starts filled so that the check for emptiness shows a failed decode clears
        // it.
        std::vector<uint8_t> out{1, 2};
        std::string why;
        EXPECT_FALSE(Base64::Decode(bad, out, &why)) << bad;
        EXPECT_TRUE(out.empty());
        EXPECT_FALSE(why.empty());
    }
}

TEST(DesCbc, MatchesPublishedVectors) {
    // Single block: with a zero chaining value the first block is plain DES.
    DesCbc one(Block("133457799bbcdff1"), Block("0000000000000000"));
    ASSERT_TRUE(one.Valid());
    auto c = one.Encrypt(Hex("0123456789abcdef"));
    // Eight bytes already fill a block, so padding adds another whole one. Only the first eight
    // bytes are compared with the plain DES answer, as the rest is encrypted padding.
    ASSERT_EQ(c.size(), 16u);
    EXPECT_EQ(std::vector<uint8_t>(c.begin(), c.begin() + 8), Hex("85e813540f0ab405"));

    // The CBC example of the DES modes standard; padding adds a fourth block after it.
    DesCbc des(Block("0123456789abcdef"), Block("1234567890abcdef"));
    auto plain = Bytes("Now is the time for all ");
    auto cipher = des.Encrypt(plain);
    ASSERT_EQ(cipher.size(), 32u);
    EXPECT_EQ(std::vector<uint8_t>(cipher.begin(), cipher.begin() + 24),
              Hex("e5c7cdde872bf27c43e934008c389c0f683788499a7c05f6"));
    std::vector<uint8_t> back;
    // The same object has just encrypted, so this works only if each call starts again from the
    // initial chaining value rather than from the last cipher block.
    ASSERT_TRUE(des.Decrypt(cipher, back));
    EXPECT_EQ(back, plain);
}

// Padding is always added, even to a full block, so that its length can be read back: 7 bytes give
// 8, 8 give 16 and 17 give 24.
TEST(DesCbc, PadsEveryLengthAndRoundTrips) {
    DesCbc des(Block("0123456789abcdef"), Block("1234567890abcdef"));
    for (size_t n = 0; n <= 17; ++n) {
        std::vector<uint8_t> plain(n, static_cast<uint8_t>('a' + n));
        auto cipher = des.Encrypt(plain);
        EXPECT_EQ(cipher.size(), (n / 8 + 1) * 8) << n;
        std::vector<uint8_t> back;
        ASSERT_TRUE(des.Decrypt(cipher, back)) << n;
        EXPECT_EQ(back, plain);
    }
}

TEST(DesCbc, ChecksLengthAndPaddingStrictly) {
    DesCbc des(Block("0123456789abcdef"), Block("1234567890abcdef"));
    // Eight bytes encrypt to two blocks, the second all padding (eight 0x08). Changing the first cipher block
    // changes the second plain block by the same bits, which sets the padding to what each case needs.
    const auto cipher = des.Encrypt(Bytes("12345678"));
    struct Case {
        size_t index;
        uint8_t flip;
        bool ok;
        size_t length;
    };
    const Case cases[] = {
        {7, 0x08 ^ 0x00, false, 0}, // padding byte 0
        {7, 0x08 ^ 0x09, false, 0}, // padding longer than a block
        {6, 0x01, false, 0},        // one padding byte differs from the rest
        {0, 0x08, false, 0},        // first padding byte differs
        {7, 0x08 ^ 0x01, true, 15}, // a valid one-byte padding is accepted
    };
    for (const Case& k : cases) {
        auto t = cipher;
        // The XOR turns the known padding byte 0x08 into the wanted one: a flip of 0x08 ^ 0x09 =
        // 0x01 yields 0x09, and 0x08 ^ 0x01 = 0x09 yields 0x01, which strips one byte and leaves
        // 15.
        t[k.index] ^= k.flip;
        std::vector<uint8_t> out;
        std::string why;
        EXPECT_EQ(des.Decrypt(t, out, &why), k.ok) << k.index << " " << int(k.flip);
        // Only the length is checked, because changing the first cipher block also scrambles the
        // first plain block.
        EXPECT_EQ(out.size(), k.length);
        EXPECT_EQ(why.empty(), k.ok);
    }
    // Cipher text must be a whole number of blocks and not empty, as even an empty message
    // encrypts to one block.
    for (size_t n : {0u, 1u, 7u, 9u, 15u}) {
        std::vector<uint8_t> out, bad(cipher.begin(), cipher.begin() + std::min(n, cipher.size()));
        if (n > cipher.size()) bad.resize(n);
        EXPECT_FALSE(des.Decrypt(bad, out)) << n;
    }
}

// With a DES weak key every round key is the same, so encrypting twice gives the plain text back.
// The constructor accepts the key and Valid() reports it; Encrypt then returns nothing, which
// cannot be mistaken for a result since real output has at least eight bytes.
TEST(DesCbc, RefusesWeakKeys) {
    DesCbc weak(Block("0101010101010101"), Block("0000000000000000"));
    EXPECT_FALSE(weak.Valid());
    EXPECT_TRUE(weak.Encrypt(Bytes("x")).empty());
    std::vector<uint8_t> out;
    // The input is one whole block, so its length is not the reason for the refusal.
    EXPECT_FALSE(weak.Decrypt(Hex("0000000000000000"), out));
}
