#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace engine {

// Asset paths come from data files: "Sounds/coin_1", relative to the content folder. Leading and
// trailing slashes are dropped; a path that could leave the folder ("..", backslashes, NUL) gives none.
std::optional<std::string> NormalizeAudioAssetPath(std::string_view path);

} // namespace engine
