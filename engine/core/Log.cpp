// Log.cpp: log lines to standard error, or to the sink a test or front end installs.
#include "engine/core/Log.hpp"

#include <cstdio>
#include <utility>

namespace engine {
namespace {

Log::Sink& currentSink() {
    static Log::Sink sink;
    return sink;
}

void writeToStandardError(LogLevel level, std::string_view message) {
    std::fprintf(stderr, "[%s] %.*s\n", level == LogLevel::Info ? "info" : "error",
                 static_cast<int>(message.size()), message.data());
}

}  // namespace

std::string_view toString(LogLevel level) { return level == LogLevel::Info ? "info" : "error"; }

void Log::info(std::string_view message) { write(LogLevel::Info, message); }
void Log::error(std::string_view message) { write(LogLevel::Error, message); }

void Log::write(LogLevel level, std::string_view message) {
    if (const Sink& sink = currentSink()) {
        sink(level, message);
    } else {
        writeToStandardError(level, message);
    }
}

Log::Sink Log::setSink(Sink sink) { return std::exchange(currentSink(), std::move(sink)); }

LogCapture::LogCapture() {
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

std::string quotedForLog(std::string_view text) {
    static constexpr char hexDigits[] = "0123456789abcdef";
    constexpr unsigned char firstPrintable = 0x20;
    constexpr unsigned char deleteCharacter = 0x7f;
    constexpr unsigned highNibbleShift = 4;
    constexpr unsigned nibbleMask = 0xf;
    std::string out = "\"";
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < firstPrintable || byte == deleteCharacter) {
            out += "\\x";
            out += hexDigits[byte >> highNibbleShift];
            out += hexDigits[byte & nibbleMask];
        } else if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else {
            out += c;
        }
    }
    return out + "\"";
}

}  // namespace engine
