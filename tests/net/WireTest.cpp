/*
 * Sends values and messages through their encoders and back, and feeds the decoders input that
 * they must refuse. The tests form two pairs, one for WireValue and one for WireMessage, each
 * walking a table of cases. After a round trip a value is compared directly, a message by encoding
 * it a second time. The refusals cover limits as well as broken syntax, because whatever a decoder
 * lets through reaches the rest of the program as ordinary data.
 */
#include "engine/net/wire/WireMessage.h"
#include "engine/net/wire/WireValue.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace engine;
using namespace engine::wire;

namespace {

// Takes ints so that values above 0x7f can be listed without narrowing errors. The bytes are
// appended one by one, so zeros are kept where a C string would end.
std::string Bytes(std::initializer_list<int> bytes) {
    std::string s;
    for (int b : bytes) s.push_back(static_cast<char>(b));
    return s;
}

} // namespace

TEST(WireValue, EveryKindComesBackWithItsOwnType) {
    const std::vector<Value> cases = {
        Value(),
        Value(true),
        Value(int32_t{-7}),
        Value(std::numeric_limits<int32_t>::min()),
        Value(int64_t{5}), // small, but still a long on arrival
        Value(std::numeric_limits<int64_t>::min()),
        Value(2.5f),
        Value(2.0f), // whole-valued floats stay floats
        Value(-0.0f),
        Value(2.5),
        Value(3.0),
        Value(std::string("Löwe 名前")),
        Value(Vector2(1, -2)),
        Value(Vector3(1, 2, 3)),
        Value(Quaternion(0, 0.6f, 0, 0.8f)),
        Value(std::vector<int32_t>{1, -2, 3}),
        Value(std::vector<int32_t>{}),
        Value(std::vector<float>{0.5f, -1}),
        Value(ValueList{Value(int32_t{1}), Value(1.5f), Value("x"), Value(ValueList{})}),
        Value(ValueTable{{"C0", Value(int32_t{2})}, {"fp", Value(std::vector<int32_t>{3, 1})}}),
    };
    for (const Value& v : cases) {
        Value back;
        std::string error;
        // Asserted, since comparing a value that was not decoded would only add noise; the type
        // name and error text say which case stopped the loop.
        ASSERT_TRUE(WireValue::Decode(WireValue::Encode(v), back, &error)) << v.TypeName() << ": " << error;
        // The alternative held is compared apart from the value, so that an int64 of 5 can't
        // return as an int32, or 2.0f as a whole number, without being noticed.
        EXPECT_EQ(back.data.index(), v.data.index()) << v.TypeName();
        EXPECT_EQ(back, v) << v.TypeName();
    }
}

TEST(WireValue, RefusesWhatBreaksTheLimits) {
    // Wraps the number 1 in depth lists: nested(0) is the bare 1 and nested(2) is [[1]].
    auto nested = [](size_t depth) {
        Value v(int32_t{1});
        for (size_t i = 0; i < depth; ++i) v = Value(ValueList{v});
        return v;
    };
    struct Case {
        const char* what;
        std::string bytes;
    };
    // Hand-written bytes stand for input that no proper sender would produce. The last two cases
    // start from values one step past a limit: kMaxDepth + 1 lists and kMaxText + 1 characters.
    const std::vector<Case> cases = {
        {"empty", ""},
        {"truncated array", Bytes({0x93, 0x01})},
        {"trailing bytes", Bytes({0x01, 0x02})},
        {"invalid UTF-8", Bytes({0xa2, 0xc3, 0x28})},
        {"overlong UTF-8", Bytes({0xa2, 0xc0, 0xaf})},
        {"float NaN", Bytes({0xca, 0x7f, 0xc0, 0x00, 0x00})},
        {"double infinity", Bytes({0xcb, 0x7f, 0xf0, 0, 0, 0, 0, 0, 0})},
        {"integer beyond int64", Bytes({0xcf, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff})},
        {"binary", Bytes({0xc4, 0x01, 0x00})},
        {"unknown extension", Bytes({0xd4, 0x63, 0x00})},
        {"Vector3 of 8 bytes", Bytes({0xd7, WireValue::kVector3, 0, 0, 0, 0, 0, 0, 0, 0})},
        {"int array of 3 bytes", Bytes({0xc7, 0x03, WireValue::kIntArray, 0, 0, 0})},
        // An array header claiming four billion elements, with none behind it.
        {"array claiming 2^32-1", Bytes({0xdd, 0xff, 0xff, 0xff, 0xff})},
        {"map with a number key", Bytes({0x81, 0x01, 0x02})},
        {"map with a duplicate key", Bytes({0x82, 0xa1, 'a', 0x01, 0xa1, 'a', 0x02})},
        {"nesting too deep", WireValue::Encode(nested(WireLimits::kMaxDepth + 1))},
        {"text too long", WireValue::Encode(Value(std::string(WireLimits::kMaxText + 1, 'x')))},
    };
    for (const Case& c : cases) {
        Value out;
        // EXPECT lets the loop go on, so one run names every case that was wrongly accepted.
        EXPECT_FALSE(WireValue::Decode(c.bytes, out)) << c.what;
    }
    Value out;
    // The counterpart of the refusal above: one list below kMaxDepth must pass, so a decoder that
    // turned down all nesting would fail here.
    EXPECT_TRUE(WireValue::Decode(WireValue::Encode(nested(WireLimits::kMaxDepth - 1)), out));
}

TEST(WireMessage, RoundTripsEveryFieldKind) {
    // Between them the messages carry numbers, flags, text, vectors, nested options, lists of
    // structs and free-form values. Fields not named keep their defaults and travel too.
    const std::vector<Message> cases = {
        Hello{.version = "1.0", .nickName = "p1234"},
        CreateRoom{
            .name = "friends",
            .options = {.maxPlayers = 4, .isOpen = true, .isVisible = false, .props = {{"C0", Value(int32_t{1})}}}},
        Instantiate{.viewId = 100001,
                    .roomOwned = false,
                    .path = "Avatar/AvatarsHolder/Bot",
                    .pos = {1, 2, 0},
                    .rot = {0, 0, 0, 1},
                    .group = 0,
                    .data = {Value(true)}},
        Rpc{.viewId = 7,
            .audience = 2,
            .buffered = true,
            .method = "SendLobbyData",
            .args = {Value(int32_t{1}), Value("name"), Value(std::vector<int32_t>{4, 5})}},
        StreamBatch{.sendTime = 12.25, .entries = {{.viewId = 3, .values = {Value(Vector3(1, 2, 3)), Value(0.5f)}}}},
        Joined{
            .room = "r",
            .actor = 2,
            .master = 1,
            .created = false,
            .lastRoomViewId = 9,
            .players = {{.actor = 1, .nickName = "a"}, {.actor = 2, .nickName = "b", .props = {{"x", Value(1.5f)}}}}},
        EventRelay{.sender = 3, .code = 2, .content = Value(ValueList{Value(int32_t{1}), Value(2.5f)})},
    };
    for (const Message& m : cases) {
        const std::string bytes = WireMessage::Encode(m);
        Message back;
        std::string error;
        // Uses the server limit because the table mixes client messages with ones the server
        // sends, such as Joined.
        ASSERT_EQ(WireMessage::Decode(bytes, WireLimits::kMaxServerMessageBytes, back, &error), DecodeResult::Ok)
            << static_cast<int>(TypeOf(m)) << ": " << error;
        EXPECT_EQ(back.index(), m.index());
        // Equal bytes mean that no encoded field was lost or changed; the index check before it
        // names a wrong message type more plainly.
        EXPECT_EQ(WireMessage::Encode(back), bytes);
    }
}

TEST(WireMessage, RefusesMalformedMessages) {
    // A valid message that some cases below damage in one place, so the damage alone explains the
    // refusal.
    const std::string rpc = WireMessage::Encode(Rpc{.viewId = 1, .method = "M"});
    struct Case {
        const char* what;
        std::string bytes;
    };
    std::string extraField = rpc;
    // The first byte carries the element count. An Rpc is its type and five fields, six elements
    // in all, so 0x97 announces a seventh.
    extraField[0] = static_cast<char>(0x97); // one more element than the fields (followed by nothing)
    // "byte out of range" swaps the third byte, which follows the array header and the type, for a
    // longer number, 256. "int out of int32" carries 0x80000000, or 2147483648, one more than an
    // int32 can hold.
    const std::vector<Case> cases = {
        {"not an array", Bytes({0x05})},
        {"empty array", Bytes({0x90})},
        {"unknown type", Bytes({0x91, 0x3f})},
        {"type as text", Bytes({0x91, 0xa1, '1'})},
        {"missing fields", Bytes({0x92, static_cast<int>(MsgType::Rpc), 0x01})},
        {"claimed extra field", extraField},
        {"truncated", rpc.substr(0, rpc.size() - 1)},
        {"byte out of range", WireMessage::Encode(RaiseEvent{}).replace(2, 1, Bytes({0xcd, 0x01, 0x00}))},
        {"name too long", WireMessage::Encode(SetNickName{.nickName = std::string(WireLimits::kMaxName + 1, 'n')})},
        {"int out of int32", Bytes({0x92, static_cast<int>(MsgType::Destroy), 0xce, 0x80, 0, 0, 0})},
        {"double as float", Bytes({0x92, static_cast<int>(MsgType::TimeRequest), 0xca, 0, 0, 0, 0})},
    };
    for (const Case& c : cases) {
        Message out;
        // Asks for Malformed by name, as Oversized would also be a refusal but for the wrong
        // reason.
        EXPECT_EQ(WireMessage::Decode(c.bytes, WireLimits::kMaxClientMessageBytes, out), DecodeResult::Malformed)
            << c.what;
    }
    Message out;
    // Zeros are no valid message either, so getting Oversized shows that the length is checked
    // before the content.
    EXPECT_EQ(WireMessage::Decode(std::string(WireLimits::kMaxClientMessageBytes + 1, '\0'),
                                  WireLimits::kMaxClientMessageBytes, out),
              DecodeResult::Oversized);
}
