// JsonPosition.cpp: counting lines and characters up to a byte.
#include "engine/assets/JsonPosition.hpp"

namespace engine {
namespace {

constexpr unsigned char continuationMask = 0xC0;
constexpr unsigned char continuationBits = 0x80;

bool startsCharacter(char byte) {
    return (static_cast<unsigned char>(byte) & continuationMask) != continuationBits;
}

}  // namespace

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

std::string JsonPosition::label() const { return std::to_string(line_) + ":" + std::to_string(column_); }

}  // namespace engine
