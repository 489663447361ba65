#pragma once

#include "engine/core/Value.h"

#include <cstddef>

namespace server {

// What a decoded value really holds in memory (its own size, heap buffers, table nodes), so bounds on
// stored values count memory and not just the encoded bytes, which can be many times smaller.
size_t MemoryOf(const engine::Value& value);
size_t MemoryOf(const engine::ValueTable& table);
size_t MemoryOf(const engine::ValueList& list);

// How many values a payload holds, nested ones included: the work of decoding and copying it.
size_t CountValues(const engine::Value& value);
size_t CountValues(const engine::ValueList& list);
size_t CountValues(const engine::ValueTable& table);

} // namespace server
