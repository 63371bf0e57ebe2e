// JsonPosition.hpp: the line and column of a byte in a text file, as editors count them, for error messages.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

/// Lines and columns count from 1; a column counts characters, not bytes, so "é" is one column.
class JsonPosition {
public:
    JsonPosition(std::size_t line, std::size_t column) : line_(line), column_(column) {}

    /// The position of the byte at `offset` (counted from 0); offsets past the end give the end of the text.
    static JsonPosition atOffset(std::string_view text, std::size_t offset);
    /// Where the first number too big for a double starts, which the JSON parser refuses without saying where;
    /// nothing when the text has no such number before its first other mistake.
    static std::optional<JsonPosition> ofNumberOverflow(std::string_view text);

    std::size_t line() const { return line_; }
    std::size_t column() const { return column_; }
    /// "12:5"
    std::string label() const;

private:
    std::size_t line_;
    std::size_t column_;
};

/// The JSON library's message without its "[json.exception.parse_error.101] " tag.
std::string withoutJsonExceptionTag(std::string_view message);

}  // namespace engine
