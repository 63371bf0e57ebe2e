// StringTableFile.hpp: reads one string-table file, a flat JSON object of key -> UTF-8 text.
#pragma once

#include <cstddef>
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

/// What a table file holds and, when it is malformed, the one line that says where. A file that is not JSON or
/// not an object reads as empty; an entry whose value is not a text is left out and the others kept.
class StringTableFile {
public:
    using Entries = std::map<std::string, std::string, std::less<>>;

    struct Result {
        Entries entries;
        /// "path:line:column: what" for syntax errors, "path: key \"K\": what" for a bad entry.
        std::optional<std::string> error;
    };

    static Result parse(std::string_view path, std::string_view text);
};

}  // namespace engine
