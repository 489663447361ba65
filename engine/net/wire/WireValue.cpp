/*
 * Converts a Value to msgpack and back, and holds the packing and reading helpers that the message
 * codec uses too. Kinds that msgpack lacks or would blur, such as vectors, typed arrays and 64-bit
 * integers, travel as extensions with big-endian bodies, so a value comes back with the type it
 * had. PackValue and PackTable call each other to write nested values; ReadValue, ReadList and
 * ReadTable do the same on reading, passing a depth that bounds the nesting. ParseOne comes before
 * any reading and applies msgpack's own limits to the raw bytes.
 */
#include "engine/net/wire/WireValue.h"

#include "engine/net/wire/MsgpackValue.h"
#include "engine/net/wire/WireLimits.h"

#include <cmath>
#include <cstring>
#include <limits>

namespace engine::wire {
namespace {

// Extension bodies are big-endian, like msgpack's own numbers.
void PutU32(char* out, uint32_t v) {
    // Shifting makes the result independent of the host's byte order: 0x01020304 is written as 01
    // 02 03 04.
    out[0] = static_cast<char>(v >> 24);
    out[1] = static_cast<char>(v >> 16);
    out[2] = static_cast<char>(v >> 8);
    out[3] = static_cast<char>(v);
}

uint32_t GetU32(const char* in) {
    // The step through unsigned char matters where char is signed: byte 0xFF would otherwise widen
    // to 0xFFFFFFFF and overwrite the higher bytes in the OR.
    auto b = [&](int i) { return static_cast<uint32_t>(static_cast<unsigned char>(in[i])); };
    return (b(0) << 24) | (b(1) << 16) | (b(2) << 8) | b(3);
}

// Copies the bit pattern, not the number: 1.0f is 0x3F800000 and is written as 3F 80 00 00.
void PutFloat(char* out, float f) {
    uint32_t bits;
    std::memcpy(&bits, &f, sizeof bits);
    PutU32(out, bits);
}

// Any bit pattern is accepted, NaN and infinity included, so callers test the result with
// isfinite.
float GetFloat(const char* in) {
    uint32_t bits = GetU32(in);
    float f;
    std::memcpy(&f, &bits, sizeof f);
    return f;
}

void PackFloats(Packer& p, int8_t type, std::initializer_list<float> values) {
    // Room for four floats, the size of a quaternion; a longer list would overrun it.
    char body[16];
    size_t n = 0;
    // n is both the write position and the count, so three floats land at offsets 0, 4 and 8 and
    // leave n at 3, a body of 12 bytes.
    for (float f : values) PutFloat(body + 4 * n++, f);
    p.pack_ext(4 * n, type);
    p.pack_ext_body(body, 4 * n);
}

// Returns false so that a reader can record the reason and leave in one statement.
bool Fail(std::string& error, const char* what) {
    error = what;
    return false;
}

// Reads count finite floats from an extension body of exactly 4 * count bytes.
bool ReadFloats(const msgpack::object& o, int8_t type, float* out, size_t count, std::string& error) {
    // The kind is tested first because via is a union whose ext member means something only for
    // EXT objects.
    if (o.type != msgpack::type::EXT || o.via.ext.type() != type) return Fail(error, "wrong kind of vector");
    if (o.via.ext.size != 4 * count) return Fail(error, "vector of the wrong size");
    for (size_t i = 0; i < count; ++i) {
        out[i] = GetFloat(o.via.ext.data() + 4 * i);
        if (!std::isfinite(out[i])) return Fail(error, "non-finite number");
    }
    return true;
}

// Expects an EXT object, which ReadValue has established. Each case builds its result in a local,
// so out changes only on success.
bool ReadExt(const msgpack::object& o, Value& out, std::string& error) {
    const char* data = o.via.ext.data();
    const uint32_t size = o.via.ext.size;
    switch (o.via.ext.type()) {
    case WireValue::kVector2: {
        float f[2];
        if (!ReadFloats(o, WireValue::kVector2, f, 2, error)) return false;
        out = Value(Vector2(f[0], f[1]));
        return true;
    }
    case WireValue::kVector3: {
        Vector3 v;
        if (!ReadVector3(o, v, error)) return false;
        out = Value(v);
        return true;
    }
    case WireValue::kQuaternion: {
        Quaternion q;
        if (!ReadQuaternion(o, q, error)) return false;
        out = Value(q);
        return true;
    }
    case WireValue::kIntArray: {
        // Both tests come before the allocation. A body of 12 bytes gives 3 elements, an empty
        // body gives an empty array, and 10 bytes are refused.
        if (size % 4 != 0 || size / 4 > WireLimits::kMaxArray) return Fail(error, "bad int array");
        std::vector<int32_t> v(size / 4);
        // The cast restores the sign: FFFFFFFF becomes -1.
        for (size_t i = 0; i < v.size(); ++i) v[i] = static_cast<int32_t>(GetU32(data + 4 * i));
        out = Value(std::move(v));
        return true;
    }
    case WireValue::kFloatArray: {
        if (size % 4 != 0 || size / 4 > WireLimits::kMaxArray) return Fail(error, "bad float array");
        std::vector<float> v(size / 4);
        for (size_t i = 0; i < v.size(); ++i) {
            v[i] = GetFloat(data + 4 * i);
            if (!std::isfinite(v[i])) return Fail(error, "non-finite number");
        }
        out = Value(std::move(v));
        return true;
    }
    case WireValue::kInt64: {
        if (size != 8) return Fail(error, "bad long");
        // The high half comes first and is widened before the shift, since shifting a 32-bit value
        // by 32 is undefined.
        uint64_t u = (static_cast<uint64_t>(GetU32(data)) << 32) | GetU32(data + 4);
        out = Value(static_cast<int64_t>(u));
        return true;
    }
    default:
        return Fail(error, "unknown extension type");
    }
}

} // namespace

// Decodes each sequence to its code point, because the byte pattern alone does not show every
// invalid form. Empty text and zero bytes are accepted.
bool IsUtf8(std::string_view s) {
    size_t i = 0;
    while (i < s.size()) {
        const auto c = static_cast<unsigned char>(s[i]);
        size_t extra;
        uint32_t cp;
        if (c < 0x80) {
            ++i;
            continue;
        } else if ((c & 0xE0) == 0xC0) {
            extra = 1, cp = c & 0x1F;
        } else if ((c & 0xF0) == 0xE0) {
            extra = 2, cp = c & 0x0F;
        } else if ((c & 0xF8) == 0xF0) {
            extra = 3, cp = c & 0x07;
        } else {
            return false;
        }
        // i + extra is the index of the sequence's last byte. For C3 A9 that is 1 in a text of
        // size 2, which passes; a lone C3 has size 1 and is refused before reading past the end.
        if (i + extra >= s.size()) return false;
        for (size_t k = 1; k <= extra; ++k) {
            const auto cc = static_cast<unsigned char>(s[i + k]);
            if ((cc & 0xC0) != 0x80) return false;
            // Each continuation byte adds six bits: C3 A9 starts with 3 and becomes 3 * 64 + 0x29
            // = 0xE9.
            cp = (cp << 6) | (cc & 0x3F);
        }
        // Overlong forms, surrogates and code points beyond the Unicode range are not UTF-8.
        static constexpr uint32_t kMinForLength[] = {0, 0x80, 0x800, 0x10000};
        // C0 80, for example, decodes to 0, which is below the 0x80 minimum for two bytes.
        if (cp < kMinForLength[extra] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return false;
        i += extra + 1;
    }
    return true;
}

void Packer::PackFloat32(float value) {
    // 0xca is msgpack's float32 marker. The bytes go directly into the buffer the base packer
    // writes to, so they fall in sequence with its output.
    char bytes[5] = {static_cast<char>(0xca)};
    PutFloat(bytes + 1, value);
    buffer_.write(bytes, sizeof bytes);
}

void Packer::PackFloat64(double value) {
    uint64_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    // 0xcb marks a float64; the high half follows first, so 2.0 is written as CB 40 and seven zero
    // bytes.
    char bytes[9] = {static_cast<char>(0xcb)};
    PutU32(bytes + 1, static_cast<uint32_t>(bits >> 32));
    PutU32(bytes + 5, static_cast<uint32_t>(bits));
    buffer_.write(bytes, sizeof bytes);
}

void PackVector3(Packer& p, const Vector3& v) { PackFloats(p, WireValue::kVector3, {v.x, v.y, v.z}); }

// The order x, y, z, w must stay the one in which ReadQuaternion hands the floats to the
// constructor.
void PackQuaternion(Packer& p, const Quaternion& q) { PackFloats(p, WireValue::kQuaternion, {q.x, q.y, q.z, q.w}); }

void PackTable(Packer& p, const ValueTable& table) {
    // The entry count goes first, so exactly that many key and value pairs must follow.
    p.pack_map(static_cast<uint32_t>(table.size()));
    for (const auto& [key, value] : table) {
        p.pack(key);
        PackValue(p, value);
    }
}

void PackValue(Packer& p, const Value& value) {
    struct Visitor {
        Packer& p;
        void operator()(std::monostate) { p.pack_nil(); }
        void operator()(bool v) { v ? p.pack_true() : p.pack_false(); }
        void operator()(int32_t v) { p.pack_int32(v); }
        // Sent as an extension to keep the width: a plain msgpack integer 5 would be read back as
        // an int32_t.
        void operator()(int64_t v) {
            char body[8];
            const auto u = static_cast<uint64_t>(v);
            PutU32(body, static_cast<uint32_t>(u >> 32));
            PutU32(body + 4, static_cast<uint32_t>(u));
            p.pack_ext(8, WireValue::kInt64);
            p.pack_ext_body(body, 8);
        }
        void operator()(float v) { p.PackFloat32(v); }
        void operator()(double v) { p.PackFloat64(v); }
        void operator()(const std::string& v) { p.pack(v); }
        void operator()(const Vector2& v) { PackFloats(p, WireValue::kVector2, {v.x, v.y}); }
        void operator()(const Vector3& v) { PackVector3(p, v); }
        void operator()(const Quaternion& v) { PackQuaternion(p, v); }
        // One extension body holds all elements. This also keeps the type of an empty array, which
        // as a plain msgpack array would come back as a ValueList.
        void operator()(const std::vector<int32_t>& v) {
            std::string body(4 * v.size(), '\0');
            for (size_t i = 0; i < v.size(); ++i) PutU32(body.data() + 4 * i, static_cast<uint32_t>(v[i]));
            p.pack_ext(static_cast<uint32_t>(body.size()), WireValue::kIntArray);
            p.pack_ext_body(body.data(), static_cast<uint32_t>(body.size()));
        }
        void operator()(const std::vector<float>& v) {
            std::string body(4 * v.size(), '\0');
            for (size_t i = 0; i < v.size(); ++i) PutFloat(body.data() + 4 * i, v[i]);
            p.pack_ext(static_cast<uint32_t>(body.size()), WireValue::kFloatArray);
            p.pack_ext_body(body.data(), static_cast<uint32_t>(body.size()));
        }
        void operator()(const ValueList& v) {
            p.pack_array(static_cast<uint32_t>(v.size()));
            for (const Value& item : v) PackValue(p, item);
        }
        void operator()(const ValueTable& v) { PackTable(p, v); }
    };
    std::visit(Visitor{p}, value.data);
}

// maxBytes counts bytes, not characters. The text is copied out of the parsed message, and out is
// left alone on failure.
bool ReadText(const msgpack::object& o, std::string& out, size_t maxBytes, std::string& error) {
    if (o.type != msgpack::type::STR) return Fail(error, "text expected");
    if (o.via.str.size > maxBytes) return Fail(error, "text too long");
    std::string_view s(o.via.str.ptr, o.via.str.size);
    if (!IsUtf8(s)) return Fail(error, "text is not UTF-8");
    out.assign(s);
    return true;
}

bool ReadVector3(const msgpack::object& o, Vector3& out, std::string& error) {
    float f[3];
    if (!ReadFloats(o, WireValue::kVector3, f, 3, error)) return false;
    out = Vector3(f[0], f[1], f[2]);
    return true;
}

bool ReadQuaternion(const msgpack::object& o, Quaternion& out, std::string& error) {
    float f[4];
    if (!ReadFloats(o, WireValue::kQuaternion, f, 4, error)) return false;
    out = Quaternion(f[0], f[1], f[2], f[3]);
    return true;
}

// depth is the number of lists and tables around this one. The outermost has 0, so with kMaxDepth
// at 8 eight levels are accepted and a ninth is refused. On failure out may hold part of the list.
bool ReadList(const msgpack::object& o, ValueList& out, std::string& error, size_t depth) {
    if (o.type != msgpack::type::ARRAY) return Fail(error, "list expected");
    if (depth >= WireLimits::kMaxDepth) return Fail(error, "values nested too deeply");
    if (o.via.array.size > WireLimits::kMaxArray) return Fail(error, "list too long");
    // Clearing first makes resize create fresh default elements instead of keeping old ones.
    out.clear();
    out.resize(o.via.array.size);
    for (uint32_t i = 0; i < o.via.array.size; ++i)
        if (!ReadValue(o.via.array.ptr[i], out[i], error, depth + 1)) return false;
    return true;
}

// Shares the depth count with ReadList, so lists inside tables and tables inside lists add up to
// one nesting level.
bool ReadTable(const msgpack::object& o, ValueTable& out, std::string& error, size_t depth) {
    if (o.type != msgpack::type::MAP) return Fail(error, "table expected");
    if (depth >= WireLimits::kMaxDepth) return Fail(error, "values nested too deeply");
    if (o.via.map.size > WireLimits::kMaxArray) return Fail(error, "table too long");
    out.clear();
    for (uint32_t i = 0; i < o.via.map.size; ++i) {
        std::string key;
        if (!ReadText(o.via.map.ptr[i].key, key, WireLimits::kMaxName, error)) return false;
        Value value;
        if (!ReadValue(o.via.map.ptr[i].val, value, error, depth + 1)) return false;
        // emplace reports false when the key is already present; without this test a repeated key
        // would be dropped silently.
        if (!out.emplace(std::move(key), std::move(value)).second) return Fail(error, "duplicate table key");
    }
    return true;
}

// Passes depth on unchanged, since ReadList and ReadTable add the level when they go down to their
// elements. out is assigned only once the whole value has been read.
bool ReadValue(const msgpack::object& o, Value& out, std::string& error, size_t depth) {
    switch (o.type) {
    case msgpack::type::NIL:
        out = Value();
        return true;
    case msgpack::type::BOOLEAN:
        out = Value(o.via.boolean);
        return true;
    // The width follows from the number: 2147483647 becomes an int32_t, 2147483648 an int64_t, and
    // anything beyond int64_t is refused.
    case msgpack::type::POSITIVE_INTEGER:
        if (o.via.u64 <= static_cast<uint64_t>(std::numeric_limits<int32_t>::max()))
            out = Value(static_cast<int32_t>(o.via.u64));
        else if (o.via.u64 <= static_cast<uint64_t>(std::numeric_limits<int64_t>::max()))
            out = Value(static_cast<int64_t>(o.via.u64));
        else
            return Fail(error, "integer out of range");
        return true;
    case msgpack::type::NEGATIVE_INTEGER:
        if (o.via.i64 >= std::numeric_limits<int32_t>::min())
            out = Value(static_cast<int32_t>(o.via.i64));
        else
            out = Value(static_cast<int64_t>(o.via.i64));
        return true;
    case msgpack::type::FLOAT32: {
        // msgpack holds a float32 widened in f64, so narrowing it gives back the original value.
        const auto f = static_cast<float>(o.via.f64);
        if (!std::isfinite(f)) return Fail(error, "non-finite number");
        out = Value(f);
        return true;
    }
    case msgpack::type::FLOAT64:
        if (!std::isfinite(o.via.f64)) return Fail(error, "non-finite number");
        out = Value(o.via.f64);
        return true;
    case msgpack::type::STR: {
        std::string s;
        if (!ReadText(o, s, WireLimits::kMaxText, error)) return false;
        out = Value(std::move(s));
        return true;
    }
    case msgpack::type::ARRAY: {
        ValueList list;
        if (!ReadList(o, list, error, depth)) return false;
        out = Value(std::move(list));
        return true;
    }
    case msgpack::type::MAP: {
        ValueTable table;
        if (!ReadTable(o, table, error, depth)) return false;
        out = Value(std::move(table));
        return true;
    }
    case msgpack::type::EXT:
        return ReadExt(o, out, error);
    // Binary data, for one, ends here, as Value has no reading for it.
    default:
        return Fail(error, "unsupported msgpack kind");
    }
}

// The depth limit leaves four levels above kMaxDepth because values sit inside message arrays: in
// StreamBatch the message, the entry list and the entry itself enclose each value list.
bool ParseOne(const char* data, size_t size, msgpack::object_handle& out, std::string& error) {
    // The limits keep a short hostile packet from claiming large arrays before their elements arrive.
    const msgpack::unpack_limit limit(WireLimits::kMaxArray, WireLimits::kMaxArray, WireLimits::kMaxText, 0,
                                      4 * WireLimits::kMaxArray, WireLimits::kMaxDepth + 4);
    // unpack reports truncated or invalid input by throwing; the handlers turn that into false and
    // a reason.
    try {
        size_t offset = 0;
        out = msgpack::unpack(data, size, offset, nullptr, nullptr, limit);
        // unpack stops after one object and leaves offset behind it, so a two-byte message
        // followed by one more byte gives 2 against 3 and is refused.
        if (offset != size) return Fail(error, "trailing bytes after the message");
        return true;
    } catch (const std::bad_alloc&) {
        // bad_alloc derives from std::exception, so its handler has to stand before the general
        // one.
        return Fail(error, "message too large to hold");
    } catch (const std::exception& e) {
        error = std::string("not msgpack: ") + e.what();
        return false;
    }
}

// Writes the bare value, without the type number and array that WireMessage puts around its
// fields.
std::string WireValue::Encode(const Value& value) {
    msgpack::sbuffer buffer;
    Packer packer(buffer);
    PackValue(packer, value);
    return std::string(buffer.data(), buffer.size());
}

bool WireValue::Decode(std::string_view bytes, Value& out, std::string* error) {
    std::string local;
    std::string& err = error ? *error : local;
    msgpack::object_handle handle;
    if (!ParseOne(bytes.data(), bytes.size(), handle, err)) return false;
    // The values read are copies, so out stays valid after handle releases the parsed tree.
    return ReadValue(handle.get(), out, err, 0);
}

} // namespace engine::wire
