#include "tests/net/fuzz/DecodeFuzzTarget.h"

#include "engine/net/wire/WireMessage.h"
#include "engine/net/wire/WireValue.h"

#include <string_view>

using namespace engine::wire;

// Whatever the bytes, decoding must end cleanly; what decodes must encode to a form that decodes to
// the same encoding again (nothing is half read or changed on the way).
int NetDecodeFuzzOne(const uint8_t* data, size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    for (size_t limit : {WireLimits::kMaxClientMessageBytes, WireLimits::kMaxServerMessageBytes}) {
        Message message;
        if (WireMessage::Decode(bytes, limit, message) != DecodeResult::Ok) continue;
        const std::string once = WireMessage::Encode(message);
        Message again;
        if (WireMessage::Decode(once, WireLimits::kMaxServerMessageBytes, again) != DecodeResult::Ok ||
            WireMessage::Encode(again) != once)
            __builtin_trap();
    }
    engine::Value value;
    if (WireValue::Decode(bytes, value)) {
        const std::string once = WireValue::Encode(value);
        engine::Value again;
        if (!WireValue::Decode(once, again) || WireValue::Encode(again) != once) __builtin_trap();
    }
    return 0;
}
