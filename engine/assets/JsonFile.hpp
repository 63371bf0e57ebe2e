// JsonFile.hpp: parses the text of a scene or prefab file, refusing what would be silently lost or absurd.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "engine/scene/FieldCodec.hpp"

namespace engine {

/// Strict JSON, plus two checks the plain parser does not make: a key given twice in one object (the first
/// would be lost without a word) and nesting deeper than `maximumDepth`.
class JsonFile {
public:
    static constexpr int maximumDepth = 64;

    /// On failure returns "path:line:column: what" for syntax errors, "path: what" otherwise; never throws.
    static std::optional<std::string> parse(std::string_view path, std::string_view text, Json& out);
};

}  // namespace engine
