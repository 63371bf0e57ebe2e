// InputScript.cpp: reads, writes and plays the line-based input scripts of headless runs and recordings.
#include "engine/input/InputScript.hpp"

#include <algorithm>
#include <array>
#include <cctype>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <limits>
#include <fstream>
#include <iterator>
#include <system_error>
#include <type_traits>

namespace engine {
namespace {

// Starts with the comment mark and ends the line itself, so the parser skips it when a written
// script is read back.
constexpr std::string_view kHeader = "# Six Realms input script\n";
constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
constexpr std::string_view kScreenWord = "screen";
constexpr std::string_view kSwipeWord = "swipe";
constexpr std::string_view kKeyWord = "key";
constexpr char kCommentMark = '#';
constexpr int kMinPointerId = kMiddleMouseButton;
constexpr int kMaxPointerId = 9;  // ten fingers
constexpr int kMinScreenSide = 1;
constexpr int kMaxScreenSide = 16384;
// A swipe at 1.0 gives events at 1.0, about 1.0333 and about 1.0667.
constexpr double kSwipeFrameSeconds = 1.0 / 30.0;
constexpr std::size_t kMaxQuotedBytes = 40;  // keeps a runaway token from flooding the error line
// Ample for the shortest exact form of a double, which needs at most 24 characters; appendNumber
// relies on this and does not look at the error code.
constexpr std::size_t kNumberBufferSize = 64;

// The order must match the values of PointerAction: actionNamed casts an index here to the enum,
// and writeInputScript indexes with the enum cast back.
constexpr std::array<std::string_view, 3> kActionWords = {"down", "move", "up"};

struct SwipeDirection {
    std::string_view word;
    Vector2 step;
};
constexpr std::array<SwipeDirection, 4> kSwipeDirections = {{
    {"up", Vector2::up()},
    {"down", Vector2::down()},
    {"left", Vector2::left()},
    {"right", Vector2::right()},
}};

/// What is wrong with a line, without the "file:line: " prefix; empty when the line is fine.
using Problem = std::string;
using Fields = std::vector<std::string_view>;

// ---- text helpers -------------------------------------------------------------------------------

std::size_t utf8SequenceLength(std::string_view text, std::size_t at) {
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte(at);
    if (lead < 0x80) return 1;
    // Bounds for the second byte only; some leads narrow them below, while later bytes take the
    // full 0x80 to 0xBF. For example, E0 80 80 fails because its second byte is under 0xA0.
    unsigned char low = 0x80;
    unsigned char high = 0xBF;
    std::size_t length = 0;
    // C0 and C1 are left out because they could only start overlong forms; like a stray
    // continuation byte, they fall through to the 0 result.
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        if (lead == 0xE0) low = 0xA0;   // overlong
        if (lead == 0xED) high = 0x9F;  // surrogates
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        if (lead == 0xF0) low = 0x90;   // overlong
        if (lead == 0xF4) high = 0x8F;  // beyond U+10FFFF
    } else {
        return 0;
    }
    // Must come before the continuation bytes are read, or a sequence cut off at the end of the
    // line would be read past its end.
    if (at + length > text.size()) return 0;
    if (byte(at + 1) < low || byte(at + 1) > high) return 0;
    for (std::size_t i = 2; i < length; ++i) {
        if (byte(at + i) < 0x80 || byte(at + i) > 0xBF) return 0;
    }
    return length;
}

// Steps from one sequence to the next, so a continuation byte is never taken for a lead in good
// text. The column counts bytes from 1, not characters: for an "a" followed by byte FF it reports
// 0xff at column 2.
Problem checkUtf8(std::string_view line) {
    for (std::size_t at = 0; at < line.size();) {
        const std::size_t length = utf8SequenceLength(line, at);
        if (length == 0) {
            constexpr std::string_view kHexDigits = "0123456789abcdef";
            const auto bad = static_cast<unsigned char>(line[at]);
            return "not UTF-8 text (byte 0x" + std::string{kHexDigits[bad >> 4]} + kHexDigits[bad & 0xF] +
                   " at column " + std::to_string(at + 1) + ")";
        }
        at += length;
    }
    return {};
}

/// A token as it appears in an error: in quotes, with control characters escaped and long ones cut short.
std::string quoted(std::string_view token) {
    constexpr std::string_view kHexDigits = "0123456789abcdef";
    constexpr unsigned char kDelete = 0x7F;
    // The loop below moves the cut back while the first dropped byte is a continuation byte, so no
    // character is split. With a two-byte character at offsets 39 and 40, the cut goes from 40 to
    // 39.
    std::size_t shown = std::min(token.size(), kMaxQuotedBytes);
    while (shown < token.size() && shown > 0 && (static_cast<unsigned char>(token[shown]) & 0xC0) == 0x80) --shown;
    std::string out = "\"";
    for (const char c : token.substr(0, shown)) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte == kDelete) {
            out += "\\x";
            out += kHexDigits[byte >> 4];
            out += kHexDigits[byte & 0xF];
        } else {
            // The backslash is escaped too, so a token that really contains the text \x09 does not
            // look like an escaped tab.
            if (c == '"' || c == '\\') out += '\\';
            out += c;
        }
    }
    if (shown < token.size()) out += "...";
    return out + "\"";
}

// std::to_chars writes the shortest text that reads back to the same value and ignores the locale,
// so a written script keeps its times and positions exactly.
template <class Number>
void appendNumber(std::string& out, Number value) {
    std::array<char, kNumberBufferSize> buffer{};
    const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value);
    out.append(buffer.data(), result.ptr);
}

template <class Number>
std::string formatNumber(Number value) {
    std::string out;
    appendNumber(out, value);
    return out;
}

bool isFieldSeparator(char c) { return c == ' ' || c == '\t'; }

// With no mark, find gives npos and substr keeps the whole line. The mark counts even inside a
// token: "undo#x" leaves "undo".
std::string_view withoutComment(std::string_view line) { return line.substr(0, line.find(kCommentMark)); }

// The fields are views into the line, so the text behind it must outlive them. Runs of blanks
// count as one separator.
Fields splitFields(std::string_view line) {
    Fields fields;
    std::size_t at = 0;
    while (at < line.size()) {
        while (at < line.size() && isFieldSeparator(line[at])) ++at;
        const std::size_t start = at;
        while (at < line.size() && !isFieldSeparator(line[at])) ++at;
        // Trailing blanks end the loop with an empty stretch; skipping it means no field is ever
        // empty, which readTime needs when it looks at the first character.
        if (at > start) fields.push_back(line.substr(start, at - start));
    }
    return fields;
}

// ---- numbers ------------------------------------------------------------------------------------

/// Reads a whole token as a number: no leading '+', no trailing junk, and for reals nothing non-finite.
template <class Number>
Problem readNumber(std::string_view token, std::string_view what, Number& out) {
    const char* const end = token.data() + token.size();
    const auto [stop, error] = std::from_chars(token.data(), end, out);
    const std::string label = std::string{what} + " " + quoted(token);
    if (error == std::errc::invalid_argument) return label + " is not a number";
    if (error == std::errc::result_out_of_range) return label + " is out of range";
    // An integer read stops at the first character that is not a digit, so a screen width of "1.5"
    // ends up here instead of being cut to 1.
    if (stop != end) return label + " has junk after the number";
    // std::from_chars accepts "inf" and "nan" for reals, so they have to be turned away
    // separately.
    if constexpr (std::is_floating_point_v<Number>) {
        if (!std::isfinite(out)) return label + " is not a finite number";
    }
    return {};
}

// A value that is out of range still counts as a number here, so that readTime passes "1e999" on
// to readNumber and the error speaks of range.
bool readsAsNumber(std::string_view token) {
    double ignored = 0.0;
    const char* const end = token.data() + token.size();
    const auto [stop, error] = std::from_chars(token.data(), end, ignored);
    return error != std::errc::invalid_argument && stop == end;
}

Problem checkRange(int value, int low, int high, std::string_view what) {
    if (value >= low && value <= high) return {};
    return std::string{what} + " " + std::to_string(value) + " is out of range (" + std::to_string(low) + ".." +
           std::to_string(high) + ")";
}

// ---- one line at a time -------------------------------------------------------------------------

/// Hands out the fields of one line in order, so every missing or extra field is reported the same way.
struct FieldCursor {
    // Held by reference: the field list must outlive the cursor.
    const Fields& fields;
    // Index of the next unread field; the caller starts it after the fields it has already
    // handled, 1 for a screen line and 2 for an event.
    std::size_t next;
    std::string_view usage;

    bool atEnd() const { return next >= fields.size(); }
    Problem missing(std::string_view what) const {
        return "missing " + std::string{what} + " (expected " + std::string{usage} + ")";
    }
    // Call only when atEnd() is false, as it quotes the field at next.
    Problem extra() const {
        return "unexpected extra field " + quoted(fields[next]) + " (expected " + std::string{usage} + ")";
    }

    template <class Number>
    Problem read(std::string_view what, Number& out) {
        // The cursor moves on even when the number is bad, which does no harm because callers give
        // up on the line at the first problem.
        if (atEnd()) return missing(what);
        return readNumber(fields[next++], what, out);
    }
    // An empty view means the line has run out, so a caller that wants a proper error checks
    // atEnd() first.
    std::string_view word() { return atEnd() ? std::string_view{} : fields[next++]; }
};

struct ParseState {
    InputScript script;
    // Lines are counted from 1, so 0 stands for "none yet", here and in lastEventLine.
    int screenLine = 0;
    int lastEventLine = 0;
    /// The time of the last event or key line.
    double lastTime = 0.0;
};

Problem readPosition(FieldCursor& cursor, Vector2& position) {
    if (Problem p = cursor.read("x", position.x); !p.empty()) return p;
    return cursor.read("y", position.y);
}

// Has to be the last read of a line: it takes the optional id and then refuses whatever follows.
// Without an id the left mouse button is used.
Problem readOptionalPointerId(FieldCursor& cursor, int& pointerId) {
    pointerId = kLeftMouseButton;
    if (cursor.atEnd()) return {};
    if (Problem p = cursor.read("pointer id", pointerId); !p.empty()) return p;
    if (Problem p = checkRange(pointerId, kMinPointerId, kMaxPointerId, "pointer id"); !p.empty()) return p;
    return cursor.atEnd() ? Problem{} : cursor.extra();
}

// The state changes only after all checks have passed. The screen has to precede events and keys
// alike, since both set lastEventLine.
Problem readScreen(const Fields& fields, int lineNumber, ParseState& state) {
    if (state.screenLine != 0) return "\"screen\" given twice (first on line " + std::to_string(state.screenLine) + ")";
    if (state.lastEventLine != 0) {
        return "\"screen\" must come before the first event (line " + std::to_string(state.lastEventLine) + ")";
    }
    FieldCursor cursor{fields, 1, "screen WIDTH HEIGHT"};
    int width = 0;
    int height = 0;
    if (Problem p = cursor.read("screen width", width); !p.empty()) return p;
    if (Problem p = cursor.read("screen height", height); !p.empty()) return p;
    if (!cursor.atEnd()) return cursor.extra();
    if (Problem p = checkRange(width, kMinScreenSide, kMaxScreenSide, "screen width"); !p.empty()) return p;
    if (Problem p = checkRange(height, kMinScreenSide, kMaxScreenSide, "screen height"); !p.empty()) return p;
    state.script.screen = std::pair{width, height};
    state.screenLine = lineNumber;
    return {};
}

Problem readTime(std::string_view token, double& time) {
    // Only a word that starts with a letter and is no number is called an unknown command. "1x"
    // goes on to be reported as junk after a number, and "inf" as not finite. The cast is needed
    // because std::isalpha is undefined for negative char values.
    if (!readsAsNumber(token) && std::isalpha(static_cast<unsigned char>(token.front()))) {
        return "unknown command " + quoted(token) + " (expected a time or \"screen\")";
    }
    if (Problem p = readNumber(token, "time", time); !p.empty()) return p;
    // The sign bit also catches "-0", which a comparison with zero would let through.
    if (std::signbit(time)) return "time " + quoted(token) + " is negative";
    return {};
}

// Equal times are allowed. After a swipe, the time to beat is its release: with a swipe at 1.0, an
// event at 1.05 is refused because the finger lifts at about 1.0667.
Problem checkOrder(double time, const ParseState& state) {
    if (state.lastEventLine == 0) return {};
    const double previous = state.lastTime;
    if (time >= previous) return {};
    return "time " + formatNumber(time) + " is earlier than the event before it (" + formatNumber(previous) +
           ", line " + std::to_string(state.lastEventLine) + ")";
}

Problem readPointerEvent(FieldCursor& cursor, PointerAction action, std::vector<TimedPointerEvent>& out, double time) {
    PointerEvent event{action, {}, kLeftMouseButton};
    if (Problem p = readPosition(cursor, event.position); !p.empty()) return p;
    if (Problem p = readOptionalPointerId(cursor, event.pointerId); !p.empty()) return p;
    out.push_back({time, event});
    return {};
}

Problem readSwipeDirection(FieldCursor& cursor, Vector2& step) {
    if (cursor.atEnd()) return cursor.missing("direction");
    const std::string_view word = cursor.word();
    for (const SwipeDirection& direction : kSwipeDirections) {
        if (direction.word == word) {
            step = direction.step;
            return {};
        }
    }
    return "unknown swipe direction " + quoted(word) + " (expected up, down, left or right)";
}

Problem readSwipeDistance(FieldCursor& cursor, float& distance) {
    if (cursor.atEnd()) return cursor.missing("distance");
    // Kept before the read moves the cursor on, so the error below can quote it.
    const std::string_view token = cursor.fields[cursor.next];
    if (Problem p = cursor.read("swipe distance", distance); !p.empty()) return p;
    if (!(distance > 0.0f)) return "swipe distance " + quoted(token) + " must be greater than zero";
    return {};
}

/// A swipe is shorthand for a press, a drag one frame later and a release one frame after that.
Problem readSwipe(FieldCursor& cursor, std::vector<TimedPointerEvent>& out, double time) {
    Vector2 start;
    Vector2 step;
    float distance = 0.0f;
    int pointerId = kLeftMouseButton;
    if (Problem p = readPosition(cursor, start); !p.empty()) return p;
    if (Problem p = readSwipeDirection(cursor, step); !p.empty()) return p;
    if (Problem p = readSwipeDistance(cursor, distance); !p.empty()) return p;
    if (Problem p = readOptionalPointerId(cursor, pointerId); !p.empty()) return p;
    // Start and distance are finite by now, but very large values can still overflow when
    // combined, hence the check on the end point.
    const Vector2 end = start + step * distance;
    if (!std::isfinite(end.x) || !std::isfinite(end.y)) return "swipe ends out of range";
    // All three events carry the same pointer id, and the release repeats the end of the drag.
    out.push_back({time, {PointerAction::Down, start, pointerId}});
    out.push_back({time + kSwipeFrameSeconds, {PointerAction::Move, end, pointerId}});
    out.push_back({time + 2.0 * kSwipeFrameSeconds, {PointerAction::Up, end, pointerId}});
    return {};
}

std::optional<PointerAction> actionNamed(std::string_view word) {
    for (std::size_t i = 0; i < kActionWords.size(); ++i) {
        if (kActionWords[i] == word) return static_cast<PointerAction>(i);
    }
    return std::nullopt;
}

// On success at least one event has been added to the list; readEventLine counts on that when it
// takes the last one's time.
Problem readEventsAt(const Fields& fields, double time, std::vector<TimedPointerEvent>& out) {
    if (fields.size() < 2) return "missing action after the time (expected down, move, up or swipe)";
    const std::string_view word = fields[1];
    if (word == kSwipeWord) {
        FieldCursor cursor{fields, 2, "TIME swipe X Y up|down|left|right DISTANCE [POINTER]"};
        return readSwipe(cursor, out, time);
    }
    const std::optional<PointerAction> action = actionNamed(word);
    if (!action) return "unknown action " + quoted(word) + " (expected down, move, up or swipe)";
    FieldCursor cursor{fields, 2, "TIME down|move|up X Y [POINTER]"};
    return readPointerEvent(cursor, *action, out, time);
}

Problem readKey(const Fields& fields, double time, ParseState& state) {
    if (fields.size() < 3) return "missing key (expected TIME key undo|hint)";
    if (fields.size() > 3) return "extra field " + quoted(fields[3]) + " (expected TIME key undo|hint)";
    if (fields[2] != undoKey && fields[2] != hintKey) {
        return "unknown key " + quoted(fields[2]) + " (expected undo or hint)";
    }
    // The name is copied into a string because the field only views the text being parsed. Keys
    // live in a list apart from the pointer events, so only their times relate the two.
    state.script.keys.push_back({time, std::string(fields[2])});
    return {};
}

// Key lines and pointer lines share one clock, so each must be no earlier than the last line of
// either kind. The clock moves only once a line has been read without a problem.
Problem readEventLine(const Fields& fields, int lineNumber, ParseState& state) {
    double time = 0.0;
    if (Problem p = readTime(fields[0], time); !p.empty()) return p;
    if (Problem p = checkOrder(time, state); !p.empty()) return p;
    if (fields.size() >= 2 && fields[1] == kKeyWord) {
        if (Problem p = readKey(fields, time, state); !p.empty()) return p;
        state.lastEventLine = lineNumber;
        state.lastTime = time;
        return {};
    }
    // Gathered apart from the script, so a line that fails adds nothing to it, and so that the
    // last event's time is at hand below.
    std::vector<TimedPointerEvent> lineEvents;
    if (Problem p = readEventsAt(fields, time, lineEvents); !p.empty()) return p;
    state.script.events.insert(state.script.events.end(), lineEvents.begin(), lineEvents.end());
    state.lastEventLine = lineNumber;
    state.lastTime = lineEvents.back().time;
    return {};
}

Problem readLine(std::string_view line, int lineNumber, ParseState& state) {
    // Runs before the comment is removed, so bad bytes inside a comment are errors too.
    if (Problem p = checkUtf8(line); !p.empty()) return p;
    const Fields fields = splitFields(withoutComment(line));
    if (fields.empty()) return {};
    if (fields[0] == kScreenWord) return readScreen(fields, lineNumber, state);
    return readEventLine(fields, lineNumber, state);
}

std::string_view withoutLineEnd(std::string_view line) {
    // Takes off one carriage return, so files with Windows line ends parse like the rest; without
    // it the last field of a line would keep the character.
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    return line;
}

InputScriptError errorAt(std::string_view fileName, int lineNumber, const Problem& problem) {
    return {std::string{fileName} + ":" + std::to_string(lineNumber) + ": " + problem};
}

/// The system's reason for the last failure, in brackets, or nothing when it gave none.
std::string describeErrno(int cause) {
    return cause == 0 ? std::string{} : " (" + std::generic_category().message(cause) + ")";
}

InputScriptError fileError(const std::filesystem::path& file, std::string_view what) {
    return {file.string() + ": " + std::string{what}};
}

}  // namespace

// Stops at the first problem and returns only the error, never a partly read script. Blank and
// comment lines still count, so the line number matches what an editor shows.
std::variant<InputScript, InputScriptError> parseInputScript(std::string_view text, std::string_view fileName) {
    if (text.substr(0, kByteOrderMark.size()) == kByteOrderMark) text.remove_prefix(kByteOrderMark.size());
    ParseState state;
    int lineNumber = 0;
    while (!text.empty()) {
        ++lineNumber;
        const std::size_t newline = text.find('\n');
        const std::string_view line = withoutLineEnd(text.substr(0, newline));
        // A last line without a newline takes all the remaining text, which ends the loop.
        text.remove_prefix(newline == std::string_view::npos ? text.size() : newline + 1);
        if (Problem p = readLine(line, lineNumber, state); !p.empty()) return errorAt(fileName, lineNumber, p);
    }
    // The move is spelled out because a member of a local is not moved from implicitly on return.
    return std::move(state.script);
}

std::variant<InputScript, InputScriptError> loadInputScript(const std::filesystem::path& file) {
    std::error_code ignored;
    // Asked first because some systems let a folder be opened as a stream and fail only on
    // reading. With the error code passed in, a missing file does not throw here but goes on to
    // the open error.
    if (std::filesystem::is_directory(file, ignored)) return fileError(file, "is a folder, not an input script");
    // Cleared so that a leftover value from an earlier call is not given as the reason;
    // describeErrno adds nothing for 0.
    errno = 0;
    // Binary mode leaves the bytes untranslated; the parser deals with line ends and the byte
    // order mark itself.
    std::ifstream in(file, std::ios::binary);
    if (!in) return fileError(file, "cannot open" + describeErrno(errno));
    std::string text{std::istreambuf_iterator<char>{in}, std::istreambuf_iterator<char>{}};
    if (in.bad()) return fileError(file, "cannot read");
    return parseInputScript(text, file.string());
}

// Merges the two lists into one file in time order, which works only if each is already sorted by
// time, as a parsed script's are. Swipes come out as their separate down, move and up lines.
std::string writeInputScript(const InputScript& script) {
    std::string out{kHeader};
    // Goes ahead of the events because readScreen refuses a screen line after them.
    if (script.screen) {
        out += kScreenWord;
        out += ' ' + std::to_string(script.screen->first) + ' ' + std::to_string(script.screen->second) + '\n';
    }
    std::size_t key = 0;
    // The index is shared between calls, so each key is written once. With keys at 1.0 and 2.0 and
    // an event at 2.0, the limit is the double just below 2.0: the first key is written, then the
    // event, and the second key follows later.
    auto writeKeysUntil = [&](double time) {
        for (; key < script.keys.size() && script.keys[key].time <= time; ++key) {
            appendNumber(out, script.keys[key].time);
            out += " key " + script.keys[key].key + '\n';
        }
    };
    for (const TimedPointerEvent& timed : script.events) {
        // A key comes before the pointer events of a later time, after those of its own.
        if (key < script.keys.size() && script.keys[key].time < timed.time) writeKeysUntil(std::nextafter(timed.time, -1.0));
        const PointerEvent& event = timed.event;
        appendNumber(out, timed.time);
        out += ' ';
        out += kActionWords[static_cast<std::size_t>(event.action)];
        out += ' ';
        appendNumber(out, event.position.x);
        out += ' ';
        appendNumber(out, event.position.y);
        // Left out for the left mouse button, which the reader assumes when no id is given.
        if (event.pointerId != kLeftMouseButton) out += ' ' + std::to_string(event.pointerId);
        out += '\n';
    }
    // Writes the keys that remain after the last pointer event, or all of them when there are no
    // events.
    writeKeysUntil(std::numeric_limits<double>::infinity());
    return out;
}

}  // namespace engine
