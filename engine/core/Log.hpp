// Log.hpp: the engine's log, with info and error levels, written to standard error or captured.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class LogLevel { Info, Error };

std::string_view toString(LogLevel level);

class Log {
public:
    using Sink = std::function<void(LogLevel, std::string_view)>;

    static void info(std::string_view message);
    static void error(std::string_view message);
    static void write(LogLevel level, std::string_view message);

    /// Replaces where lines go; an empty sink restores standard error. Returns the previous sink.
    static Sink setSink(Sink sink);
};

/// A quoted value shows this many characters at most, then "…".
inline constexpr std::size_t maximumQuotedCharacters = 80;

/// Text from files or stored preferences may hold anything: this quotes it, with '"' and '\\' escaped, control
/// bytes and bytes that are not UTF-8 written as \xNN, and anything past `maximumQuotedCharacters` characters cut
/// off with "…", so a log line always stays one short readable line. UTF-8 text is kept as it is.
std::string quotedForLog(std::string_view text);
/// The text with every byte that is not part of a well-formed UTF-8 character written as \xNN. Every log line
/// goes through it.
std::string withInvalidUtf8Escaped(std::string_view text);

/// Collects every log line while it lives, in place of the sink that was set before; for tests.
class LogCapture {
public:
    struct Line {
        LogLevel level;
        std::string text;
    };

    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    const std::vector<Line>& lines() const { return lines_; }
    /// True when some line of the given level contains the fragment.
    bool contains(std::string_view fragment, LogLevel level) const;
    bool contains(std::string_view fragment) const;
    std::size_t count(LogLevel level) const;
    void clear() { lines_.clear(); }

private:
    std::vector<Line> lines_;
    Log::Sink previous_;
};

}  // namespace engine
