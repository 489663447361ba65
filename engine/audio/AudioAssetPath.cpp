/*
 * Trims an asset path to the form that clips and mixers use as cache key and file path, or refuses
 * it.
 */
#include "engine/audio/AudioAssetPath.h"

namespace engine {

std::optional<std::string> NormalizeAudioAssetPath(std::string_view path) {
    while (!path.empty() && path.front() == '/') path.remove_prefix(1);
    while (!path.empty() && path.back() == '/') path.remove_suffix(1);
    if (path.empty()) return std::nullopt;
    // The search is for plain text, so "a..b" is refused too.
    if (path.find("..") != std::string_view::npos || path.find('\\') != std::string_view::npos ||
        path.find('\0') != std::string_view::npos)
        return std::nullopt;
    return std::string(path);
}

} // namespace engine
