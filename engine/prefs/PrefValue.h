#pragma once

#include <cstdint>
#include <string>
#include <variant>

namespace engine {

// A stored preference keeps the type it was set with; a read asking for another type gets its default.
using PrefValue = std::variant<int32_t, float, std::string>;

} // namespace engine
