// ReadOnlyField.hpp: a value a component shows in dumps and tests but that no scene file may set.
#pragma once

#include <optional>
#include <string>

#include "engine/scene/FieldCodec.hpp"

namespace engine {

/// Wraps state the game computes while it runs (an animation's current state, a camera's last fit) so that it
/// can be listed in `describe` for dumps without becoming something a level designer could author.
template <class T>
struct ReadOnly {
    T value{};
};

/// The message a scene file gets when it tries to set such a field.
inline constexpr const char* readOnlyFieldMessage = "is worked out while the game runs; scene files cannot set it";

template <class T>
struct FieldCodec<ReadOnly<T>> {
    static std::optional<std::string> read(const Json& /*v*/, ReadOnly<T>& /*out*/, LoadContext& /*context*/) {
        return std::string(readOnlyFieldMessage);
    }
    static Json write(const ReadOnly<T>& v) { return FieldCodec<T>::write(v.value); }
};

}  // namespace engine
