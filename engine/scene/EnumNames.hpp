// EnumNames.hpp: one name table per enumeration, shared by scene loading, dumps and log lines.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace engine {

/// Specialise with `static constexpr std::array<std::pair<std::string_view, E>, N> values{...}` holding the
/// authored names, spelling and case included.
template <class E>
struct EnumNames;

template <class E>
concept NamedEnum = std::is_enum_v<E> && requires { EnumNames<E>::values; };

/// The authored name of a value, or its number when the table has none.
template <NamedEnum E>
std::string enumName(E value) {
    for (const auto& [name, v] : EnumNames<E>::values) {
        if (v == value) return std::string(name);
    }
    return std::to_string(static_cast<long long>(value));
}

/// Exact, case-sensitive lookup of an authored name.
template <NamedEnum E>
std::optional<E> enumFromName(std::string_view name) {
    for (const auto& [n, v] : EnumNames<E>::values) {
        if (n == name) return v;
    }
    return std::nullopt;
}

template <NamedEnum E>
std::optional<E> enumFromNumber(long long number) {
    for (const auto& [n, v] : EnumNames<E>::values) {
        if (static_cast<long long>(v) == number) return v;
    }
    return std::nullopt;
}

}  // namespace engine
