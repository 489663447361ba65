#pragma once

#include "engine/core/Value.h"

#include <string>
#include <string_view>

namespace engine::wire {

// The msgpack form of an engine::Value, used for every payload the room service carries (call
// arguments, event content, properties, stream values, instantiation data).
//
// none, bool, text, lists and tables map to their msgpack kinds; int32 is a plain integer, float and
// double are float32 and float64. Kinds msgpack has no exact word for travel as extension records, so a
// value comes back with exactly the type it was sent with: int64, Vector2, Vector3, Quaternion, int32
// arrays and float arrays. Decoding is strict: texts must be UTF-8 within WireLimits, numbers finite,
// integers within their type, tables keyed by short texts, nesting bounded.
class WireValue {
public:
    enum Ext : int8_t { kVector2 = 1, kVector3 = 2, kQuaternion = 3, kIntArray = 4, kFloatArray = 5, kInt64 = 6 };

    static std::string Encode(const Value& value);
    // False (with the reason in error) for anything but exactly one well-formed value.
    static bool Decode(std::string_view bytes, Value& out, std::string* error = nullptr);
};

} // namespace engine::wire
