#pragma once

#include <cstddef>
#include <cstdint>

// One fuzz input through the room service's decoders; traps on a broken round trip.
int NetDecodeFuzzOne(const uint8_t* data, size_t size);
