#pragma once

// Internal to the wire library: the msgpack side of WireValue, shared by the message codec.

#include "engine/core/Value.h"

#define MSGPACK_NO_BOOST 1
#include <msgpack.hpp>

#include <string>

namespace engine::wire {

// msgpack's own packer writes whole-valued floats as integers, which would turn 2.0f into the int 2 on
// arrival; floats and doubles are therefore written here, always as float32 and float64.
class Packer : public msgpack::packer<msgpack::sbuffer> {
public:
    explicit Packer(msgpack::sbuffer& buffer) : msgpack::packer<msgpack::sbuffer>(buffer), buffer_(buffer) {}
    void PackFloat32(float value);
    void PackFloat64(double value);

private:
    msgpack::sbuffer& buffer_;
};

void PackValue(Packer& packer, const Value& value);
void PackTable(Packer& packer, const ValueTable& table);
void PackVector3(Packer& packer, const Vector3& v);
void PackQuaternion(Packer& packer, const Quaternion& q);

// Each returns false and sets error when the object is not a valid value of that kind.
bool ReadValue(const msgpack::object& object, Value& out, std::string& error, size_t depth = 0);
bool ReadTable(const msgpack::object& object, ValueTable& out, std::string& error, size_t depth = 0);
bool ReadList(const msgpack::object& object, ValueList& out, std::string& error, size_t depth = 0);
bool ReadVector3(const msgpack::object& object, Vector3& out, std::string& error);
bool ReadQuaternion(const msgpack::object& object, Quaternion& out, std::string& error);
bool ReadText(const msgpack::object& object, std::string& out, size_t maxBytes, std::string& error);

// Parses exactly one msgpack object from bytes, within the wire limits; false on anything else.
bool ParseOne(const char* data, size_t size, msgpack::object_handle& out, std::string& error);

bool IsUtf8(std::string_view text);

} // namespace engine::wire
