// Log.cpp: log lines to standard error, or to the sink a test or front end installs.
#include "engine/core/Log.hpp"

#include <cstdio>
#include <utility>

namespace engine {
namespace {

// Escapes each message's invalid UTF-8 and hands the line to the installed sink, or to standard
// error while the sink is empty. The sink is a single function-local static, built on first use,
// so logging works even during static initialisation. A capture swaps itself in and puts the
// earlier sink back when destroyed, so nested captures must end in reverse order. Escaping and
// quoting both walk the text by characterLength, where 0 means a single byte to escape.
Log::Sink& currentSink() {
    static Log::Sink sink;
    return sink;
}

constexpr char hexDigits[] = "0123456789abcdef";
constexpr unsigned highNibbleShift = 4;
constexpr unsigned nibbleMask = 0xf;

void appendEscapedByte(std::string& out, unsigned char byte) {
    out += "\\x";
    out += hexDigits[byte >> highNibbleShift];
    out += hexDigits[byte & nibbleMask];
}

// False past the end of the text, so a character cut short there counts as malformed. The bounds
// are narrowed only for second bytes whose lead allows fewer values.
bool isContinuation(std::string_view text, std::size_t at, unsigned char low = 0x80, unsigned char high = 0xbf) {
    if (at >= text.size()) return false;
    const auto byte = static_cast<unsigned char>(text[at]);
    return byte >= low && byte <= high;
}

/// The length of the well-formed UTF-8 character at `at` (no overlong forms, no surrogates, nothing past
/// U+10FFFF), or 0 when the byte there starts none.
std::size_t characterLength(std::string_view text, std::size_t at) {
    const auto lead = static_cast<unsigned char>(text[at]);
    if (lead < 0x80) return 1;
    // Leads 0xc0 and 0xc1 are left out because they could only spell ASCII in two bytes; a stray
    // continuation byte falls through to 0 as well.
    if (lead >= 0xc2 && lead <= 0xdf) return isContinuation(text, at + 1) ? 2 : 0;
    if (lead >= 0xe0 && lead <= 0xef) {
        // After 0xe0 a second byte below 0xa0 would spell a character that fits in two bytes;
        // after 0xed one above 0x9f would be a surrogate.
        const unsigned char low = lead == 0xe0 ? 0xa0 : 0x80;
        const unsigned char high = lead == 0xed ? 0x9f : 0xbf;
        return isContinuation(text, at + 1, low, high) && isContinuation(text, at + 2) ? 3 : 0;
    }
    if (lead >= 0xf0 && lead <= 0xf4) {
        // The same for four bytes: after 0xf0 anything below 0x90 fits in three, and after 0xf4
        // anything above 0x8f lies past U+10FFFF.
        const unsigned char low = lead == 0xf0 ? 0x90 : 0x80;
        const unsigned char high = lead == 0xf4 ? 0x8f : 0xbf;
        return isContinuation(text, at + 1, low, high) && isContinuation(text, at + 2) && isContinuation(text, at + 3)
                   ? 4
                   : 0;
    }
    return 0;
}

void writeToStandardError(LogLevel level, std::string_view message) {
    // The precision carries the length, since a string_view need not end in a null character.
    std::fprintf(stderr, "[%s] %.*s\n", level == LogLevel::Info ? "info" : "error",
                 static_cast<int>(message.size()), message.data());
}

}  // namespace

std::string_view toString(LogLevel level) { return level == LogLevel::Info ? "info" : "error"; }

void Log::info(std::string_view message) { write(LogLevel::Info, message); }
void Log::error(std::string_view message) { write(LogLevel::Error, message); }

void Log::write(LogLevel level, std::string_view message) {
    // Messages quote file contents and stored values: bytes that are not UTF-8 never reach a terminal raw.
    const std::string escaped = withInvalidUtf8Escaped(message);
    if (const Sink& sink = currentSink()) {
        // The view points into a local string, so a sink that keeps the line must copy it.
        sink(level, escaped);
    } else {
        writeToStandardError(level, escaped);
    }
}

Log::Sink Log::setSink(Sink sink) { return std::exchange(currentSink(), std::move(sink)); }

LogCapture::LogCapture() {
    // The sink holds this object's address, which is why a capture can be neither copied nor left
    // installed after its destruction.
    previous_ = Log::setSink([this](LogLevel level, std::string_view message) {
        lines_.push_back({level, std::string(message)});
    });
}

LogCapture::~LogCapture() { Log::setSink(std::move(previous_)); }

bool LogCapture::contains(std::string_view fragment, LogLevel level) const {
    for (const Line& line : lines_) {
        if (line.level == level && line.text.find(fragment) != std::string::npos) return true;
    }
    return false;
}

bool LogCapture::contains(std::string_view fragment) const {
    return contains(fragment, LogLevel::Info) || contains(fragment, LogLevel::Error);
}

std::size_t LogCapture::count(LogLevel level) const {
    std::size_t n = 0;
    for (const Line& line : lines_) n += line.level == level ? 1 : 0;
    return n;
}

std::string withInvalidUtf8Escaped(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        const std::size_t length = characterLength(text, i);
        if (length == 0) {
            appendEscapedByte(out, static_cast<unsigned char>(text[i]));
            // Only one byte is skipped, so a valid character right after a broken lead survives:
            // 0xe2 followed by "A" gives \xe2A.
            ++i;
            continue;
        }
        out.append(text, i, length);
        i += length;
    }
    return out;
}

std::string quotedForLog(std::string_view text) {
    constexpr unsigned char firstPrintable = 0x20;
    constexpr unsigned char deleteCharacter = 0x7f;
    std::string out = "\"";
    std::size_t characters = 0;
    for (std::size_t i = 0; i < text.size();) {
        // Checked before a character is added: exactly 80 pass whole, and an 81st brings the
        // ellipsis instead. An escaped byte counts as one, though it prints as four.
        if (characters++ == maximumQuotedCharacters) return out + "\xE2\x80\xA6\"";  // an ellipsis
        const std::size_t length = characterLength(text, i);
        const auto byte = static_cast<unsigned char>(text[i]);
        if (length == 0 || byte < firstPrintable || byte == deleteCharacter) {
            appendEscapedByte(out, byte);
            ++i;
            continue;
        }
        // Escaping the backslash too keeps a literal \x0a in the text, shown as \\x0a, distinct
        // from an escaped newline.
        if (text[i] == '"' || text[i] == '\\') out += '\\';
        out.append(text, i, length);
        i += length;
    }
    return out + "\"";
}

}  // namespace engine
