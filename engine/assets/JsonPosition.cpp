// JsonPosition.cpp: counting lines and characters up to a byte.
#include "engine/assets/JsonPosition.hpp"

#include <algorithm>

#include <nlohmann/json.hpp>

namespace engine {
namespace {

constexpr unsigned char continuationMask = 0xC0;
constexpr unsigned char continuationBits = 0x80;

bool startsCharacter(char byte) {
    return (static_cast<unsigned char>(byte) & continuationMask) != continuationBits;
}

/// Reads through the text and notes where the parser stops; the parser names the place of every mistake here,
/// the number overflow included, while its exceptions do not.
class StopFinder : public nlohmann::json::json_sax_t {
public:
    bool null() override { return true; }
    bool boolean(bool /*value*/) override { return true; }
    bool number_integer(number_integer_t /*value*/) override { return true; }
    bool number_unsigned(number_unsigned_t /*value*/) override { return true; }
    bool number_float(number_float_t /*value*/, const string_t& /*text*/) override { return true; }
    bool string(string_t& /*value*/) override { return true; }
    bool binary(binary_t& /*value*/) override { return true; }
    bool start_object(std::size_t /*count*/) override { return true; }
    bool key(string_t& /*value*/) override { return true; }
    bool end_object() override { return true; }
    bool start_array(std::size_t /*count*/) override { return true; }
    bool end_array() override { return true; }
    bool parse_error(std::size_t position, const std::string& lastToken,
                     const nlohmann::detail::exception& failure) override {
        // The position is just past the number: its first byte is the token's length before it.
        if (dynamic_cast<const nlohmann::json::out_of_range*>(&failure)) {
            overflowAt = position - std::min(position, lastToken.size());
        }
        return false;
    }

    std::optional<std::size_t> overflowAt;
};

}  // namespace

std::optional<JsonPosition> JsonPosition::ofNumberOverflow(std::string_view text) {
    StopFinder finder;
    nlohmann::json::sax_parse(text.begin(), text.end(), &finder);
    if (!finder.overflowAt) return std::nullopt;
    return atOffset(text, *finder.overflowAt);
}

JsonPosition JsonPosition::atOffset(std::string_view text, std::size_t offset) {
    if (offset > text.size()) offset = text.size();
    std::size_t line = 1;
    std::size_t column = 1;
    for (std::size_t i = 0; i < offset; ++i) {
        if (text[i] == '\n') {
            ++line;
            column = 1;
        } else if (startsCharacter(text[i])) {
            ++column;
        }
    }
    return {line, column};
}

std::string withoutJsonExceptionTag(std::string_view message) {
    const std::size_t tagEnd = message.find("] ");
    if (message.starts_with('[') && tagEnd != std::string_view::npos) message.remove_prefix(tagEnd + 2);
    return std::string(message);
}

std::string JsonPosition::label() const { return std::to_string(line_) + ":" + std::to_string(column_); }

}  // namespace engine
