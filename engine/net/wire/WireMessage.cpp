/*
 * Turns a Message into one msgpack array and back. Encoding and decoding both run the struct's own
 * Visit, with Writer or Reader as the visitor, so the order of calls in Visit is the wire format
 * and both directions follow it. Counter is a third visitor that supplies the array sizes Writer
 * puts in front and Reader's callers check. Decode bounds the size, parses the bytes, picks the
 * alternative by type number and only then reads fields; the first error ends the work and leaves
 * its text for the caller.
 */
#include "engine/net/wire/WireMessage.h"

#include "engine/net/wire/MsgpackValue.h"

#include <cmath>
#include <limits>
#include <utility>

namespace engine::wire {
namespace {

// Counts a struct's fields, so arrays can be written with their size first and checked on reading.
struct Counter {
    uint32_t n = 0;
    // A nested record or a whole list counts as one, because it fills one element of the enclosing
    // array: CreateRoom has 2 fields, although its options hold 4 more.
    template <class T> void Int(T&) { ++n; }
    template <class T> void Byte(T&) { ++n; }
    template <class T> void Bool(T&) { ++n; }
    template <class T> void Double(T&) { ++n; }
    template <class T> void Name(T&) { ++n; }
    template <class T> void Path(T&) { ++n; }
    template <class T> void Text(T&) { ++n; }
    template <class T> void Vec3(T&) { ++n; }
    template <class T> void Quat(T&) { ++n; }
    template <class T> void Table(T&) { ++n; }
    template <class T> void List(T&) { ++n; }
    template <class T> void Any(T&) { ++n; }
    template <class T> void Sub(T&) { ++n; }
    template <class T> void Players(T&) { ++n; }
    template <class T> void Entries(T&) { ++n; }
};

// Runs Visit once per type on a default-constructed probe and keeps the result. This works because
// Visit names the same fields whatever their values; a Visit that skipped a field conditionally
// would break the size checks.
template <class T> uint32_t FieldCount() {
    static const uint32_t count = [] {
        T probe{};
        Counter c;
        probe.Visit(c);
        return c.n;
    }();
    return count;
}

// The parameters are non-const only because Visit is shared with Reader, which assigns through
// them. Text and list limits are checked on reading, not here.
struct Writer {
    Packer& p;
    void Int(int32_t& v) { p.pack_int32(v); }
    void Byte(uint8_t& v) { p.pack_uint8(v); }
    void Bool(bool& v) { v ? p.pack_true() : p.pack_false(); }
    // Reader::Double accepts nothing but float64, so this must go through PackFloat64 and not the
    // base packer, which could emit an integer.
    void Double(double& v) { p.PackFloat64(v); }
    void Name(std::string& v) { p.pack(v); }
    void Path(std::string& v) { p.pack(v); }
    void Text(std::string& v) { p.pack(v); }
    void Vec3(Vector3& v) { PackVector3(p, v); }
    void Quat(Quaternion& v) { PackQuaternion(p, v); }
    void Table(ValueTable& v) { PackTable(p, v); }
    void List(ValueList& v) {
        p.pack_array(static_cast<uint32_t>(v.size()));
        for (const Value& item : v) PackValue(p, item);
    }
    void Any(Value& v) { PackValue(p, v); }
    template <class T> void Sub(T& v) {
        p.pack_array(FieldCount<T>());
        v.Visit(*this);
    }
    // Writes an array of arrays: the item count, then each item with its own field count in front,
    // as Reader::Many expects.
    template <class T> void Many(std::vector<T>& items) {
        p.pack_array(static_cast<uint32_t>(items.size()));
        for (T& item : items) Sub(item);
    }
    void Players(std::vector<PlayerEntry>& v) { Many(v); }
    void Entries(std::vector<StreamEntry>& v) { Many(v); }
};

// Reads the fields of one array in order; the first failure stops the rest and keeps its reason.
class Reader {
public:
    // Both references are kept, so the array object and the error string must outlive the reader.
    Reader(const msgpack::object& array, std::string& error) : array_(array), error_(error) {}

    bool ok() const { return ok_; }
    // To be called after Visit: it catches elements that no field consumed and reports any earlier
    // failure.
    bool Finished() {
        if (ok_ && index_ != array_.via.array.size) Fail("wrong number of fields");
        return ok_;
    }

    void Int(int32_t& v) {
        if (const msgpack::object* o = Next()) {
            int64_t i;
            // The range is tested in 64 bits before narrowing, so 2147483648 is refused instead of
            // wrapping to a negative number.
            if (!AsInt(*o, i) || i < std::numeric_limits<int32_t>::min() || i > std::numeric_limits<int32_t>::max())
                return Fail("32-bit integer expected");
            v = static_cast<int32_t>(i);
        }
    }
    void Byte(uint8_t& v) {
        if (const msgpack::object* o = Next()) {
            int64_t i;
            if (!AsInt(*o, i) || i < 0 || i > 255) return Fail("byte expected");
            v = static_cast<uint8_t>(i);
        }
    }
    void Bool(bool& v) {
        if (const msgpack::object* o = Next()) {
            if (o->type != msgpack::type::BOOLEAN) return Fail("bool expected");
            v = o->via.boolean;
        }
    }
    void Double(double& v) {
        if (const msgpack::object* o = Next()) {
            if (o->type != msgpack::type::FLOAT64 || !std::isfinite(o->via.f64)) return Fail("finite double expected");
            v = o->via.f64;
        }
    }
    void Name(std::string& v) { ReadString(v, WireLimits::kMaxName); }
    void Path(std::string& v) { ReadString(v, WireLimits::kMaxPath); }
    void Text(std::string& v) { ReadString(v, WireLimits::kMaxText); }
    void Vec3(Vector3& v) {
        // The Read functions set error_ themselves, so their result goes straight into ok_. Next
        // gives an object only while ok_ is true, so this assignment cannot hide an earlier
        // failure.
        if (const msgpack::object* o = Next()) ok_ = ReadVector3(*o, v, error_);
    }
    void Quat(Quaternion& v) {
        if (const msgpack::object* o = Next()) ok_ = ReadQuaternion(*o, v, error_);
    }
    void Table(ValueTable& v) {
        if (const msgpack::object* o = Next()) ok_ = ReadTable(*o, v, error_);
    }
    void List(ValueList& v) {
        if (const msgpack::object* o = Next()) ok_ = ReadList(*o, v, error_);
    }
    void Any(Value& v) {
        // The nesting depth starts from 0 for each field; the records around it do not count
        // towards kMaxDepth.
        if (const msgpack::object* o = Next()) ok_ = ReadValue(*o, v, error_);
    }
    template <class T> void Sub(T& v) {
        if (const msgpack::object* o = Next()) ok_ = ReadStruct(*o, v, error_);
    }
    void Players(std::vector<PlayerEntry>& v) { Many(v, WireLimits::kMaxPlayersInMessage); }
    void Entries(std::vector<StreamEntry>& v) { Many(v, WireLimits::kMaxStreamEntries); }

    // Reads a nested record with a reader of its own that shares the error string; the false it
    // returns becomes the outer reader's ok_ and stops that one too.
    template <class T> static bool ReadStruct(const msgpack::object& o, T& v, std::string& error) {
        if (o.type != msgpack::type::ARRAY || o.via.array.size != FieldCount<T>()) {
            error = "record with the wrong shape";
            return false;
        }
        Reader r(o, error);
        v.Visit(r);
        return r.Finished();
    }

private:
    const msgpack::object* Next() {
        // Visit cannot be interrupted, so after a failure the remaining calls get null here and
        // leave their fields untouched.
        if (!ok_) return nullptr;
        if (index_ >= array_.via.array.size) {
            Fail("missing field");
            return nullptr;
        }
        return &array_.via.array.ptr[index_++];
    }
    void Fail(const char* what) {
        ok_ = false;
        error_ = what;
    }
    // msgpack keeps non-negative integers in u64 and negative ones in i64, so both kinds are
    // brought to int64_t. On false, out is not set and must not be read.
    static bool AsInt(const msgpack::object& o, int64_t& out) {
        if (o.type == msgpack::type::POSITIVE_INTEGER) {
            if (o.via.u64 > static_cast<uint64_t>(std::numeric_limits<int64_t>::max())) return false;
            out = static_cast<int64_t>(o.via.u64);
            return true;
        }
        if (o.type == msgpack::type::NEGATIVE_INTEGER) {
            out = o.via.i64;
            return true;
        }
        return false;
    }
    void ReadString(std::string& v, size_t limit) {
        if (const msgpack::object* o = Next()) ok_ = ReadText(*o, v, limit, error_);
    }
    template <class T> void Many(std::vector<T>& items, size_t limit) {
        const msgpack::object* o = Next();
        if (!o) return;
        // The limit is tested before resize, so a large count is refused before memory is taken
        // for it.
        if (o->type != msgpack::type::ARRAY || o->via.array.size > limit) return Fail("bad record list");
        items.resize(o->via.array.size);
        for (uint32_t i = 0; i < o->via.array.size && ok_; ++i) ok_ = ReadStruct(o->via.array.ptr[i], items[i], error_);
    }

    const msgpack::object& array_;
    std::string& error_;
    uint32_t index_ = 0;
    bool ok_ = true;
};

// Builds the message alternative whose type number matches and reads its fields into it.
template <size_t I = 0>
bool ReadAlternative(uint64_t type, const msgpack::object& array, Message& out, std::string& error) {
    // All alternatives have been tried without a match.
    if constexpr (I == std::variant_size_v<Message>) {
        error = "unknown message type";
        return false;
    } else {
        using T = std::variant_alternative_t<I, Message>;
        // Compared in 64 bits: narrowing first would let type 257 pass for 1, which is Hello.
        if (static_cast<uint64_t>(T::kType) != type) return ReadAlternative<I + 1>(type, array, out, error);
        // Replaces whatever out held before the fields are checked, which is why a failed decode
        // can leave a partly filled message.
        T& msg = out.emplace<I>();
        // Field 0 is the type number already read; the struct's fields follow.
        if (array.via.array.size != FieldCount<T>() + 1) {
            error = "wrong number of fields";
            return false;
        }
        // A view of the same elements without the first, so that Reader's index 0 is the struct's
        // first field. Nothing is copied: a JoinRoom array of 2 elements becomes one of size 1
        // holding just the name.
        msgpack::object rest;
        rest.type = msgpack::type::ARRAY;
        rest.via.array.size = array.via.array.size - 1;
        rest.via.array.ptr = array.via.array.ptr + 1;
        Reader r(rest, error);
        msg.Visit(r);
        return r.Finished();
    }
}

} // namespace

MsgType TypeOf(const Message& message) {
    return std::visit([](const auto& m) { return std::decay_t<decltype(m)>::kType; }, message);
}

std::string WireMessage::Encode(const Message& message) {
    msgpack::sbuffer buffer;
    Packer packer(buffer);
    std::visit(
        [&](const auto& m) {
            using T = std::decay_t<decltype(m)>;
            // One more than the fields, for the type number: LeaveRoom has no fields and encodes
            // as the two bytes 0x91 0x08.
            packer.pack_array(FieldCount<T>() + 1);
            packer.pack_uint8(static_cast<uint8_t>(T::kType));
            Writer w{packer};
            const_cast<T&>(m).Visit(w); // the writer only reads
        },
        message);
    // The length is passed because the encoding may contain zero bytes.
    return std::string(buffer.data(), buffer.size());
}

DecodeResult WireMessage::Decode(std::string_view bytes, size_t maxBytes, Message& out, std::string* error) {
    std::string local;
    std::string& err = error ? *error : local;
    if (bytes.size() > maxBytes) {
        err = "message too large";
        return DecodeResult::Oversized;
    }
    // Owns the parsed tree that root points into, so it has to live until ReadAlternative has
    // filled out.
    msgpack::object_handle handle;
    if (!ParseOne(bytes.data(), bytes.size(), handle, err)) return DecodeResult::Malformed;
    const msgpack::object& root = handle.get();
    // The size test must precede the look at element 0. A negative type number arrives as another
    // msgpack kind and is refused here.
    if (root.type != msgpack::type::ARRAY || root.via.array.size == 0 ||
        root.via.array.ptr[0].type != msgpack::type::POSITIVE_INTEGER) {
        err = "not a message";
        return DecodeResult::Malformed;
    }
    return ReadAlternative(root.via.array.ptr[0].via.u64, root, out, err) ? DecodeResult::Ok : DecodeResult::Malformed;
}

} // namespace engine::wire
