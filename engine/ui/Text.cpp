// Text.cpp: the part of a label's text that is drawn.
#include "engine/ui/Text.hpp"

#include "engine/core/Log.hpp"
#include "engine/scene/GameObject.hpp"

namespace engine {
namespace {

bool continuesCharacter(char byte) { return (static_cast<unsigned char>(byte) & 0xc0U) == 0x80U; }

/// The byte where the character after the first `count` starts, or the text's size when it has no more.
std::size_t endOfCharacters(std::string_view text, std::size_t count) {
    std::size_t characters = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (continuesCharacter(text[i])) continue;
        if (characters++ == count) return i;
    }
    return text.size();
}

}  // namespace

std::string_view Text::shownText() const {
    const std::string_view all = text;
    if (all.size() <= maximumCharacters) return all;  // no more bytes than allowed characters: nothing to count
    const std::size_t end = endOfCharacters(all, maximumCharacters);
    if (end == all.size()) return all;
    if (reportedLength_ != all.size()) {
        reportedLength_ = all.size();
        Log::error("Text on \"" + gameObject().path() + "\": " + std::to_string(all.size()) +
                   " bytes of text, more than the " + std::to_string(maximumCharacters) +
                   " characters a label shows; the rest is not drawn");
    }
    return all.substr(0, end);
}

}  // namespace engine
