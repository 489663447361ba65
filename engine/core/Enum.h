#pragma once

#include <optional>
#include <string_view>
#include <type_traits>
#include <utility>

namespace engine {

// Names of an enumeration's members, for data files and texts. Declare them next to the enum:
//   ENGINE_ENUM_NAMES(GameState, {GameState::NONE, "NONE"}, {GameState::GAME_PLAY, "GAME_PLAY"});
template <class E> struct EnumNames { static constexpr bool kDefined = false; };

template <class E> std::string_view EnumToString(E value) {
    if constexpr (EnumNames<E>::kDefined) {
        for (const auto& [v, name] : EnumNames<E>::kNames)
            if (v == value) return name;
    }
    return {};
}

// Exact-case look-up of a member by name.
template <class E> std::optional<E> EnumFromString(std::string_view text) {
    if constexpr (EnumNames<E>::kDefined) {
        for (const auto& [v, name] : EnumNames<E>::kNames)
            if (name == text) return v;
    }
    return std::nullopt;
}

} // namespace engine

#define ENGINE_ENUM_NAMES(E, ...)                                                                                      \
    template <> struct engine::EnumNames<E> {                                                                          \
        static constexpr bool kDefined = true;                                                                         \
        static constexpr std::pair<E, std::string_view> kNames[] = {__VA_ARGS__};                                      \
    }
