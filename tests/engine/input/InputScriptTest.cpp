// InputScriptTest.cpp: input scripts read back the exact events they describe, reject bad lines by line number, and
// survive a write and re-read unchanged.
#include "engine/input/InputScript.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include <unistd.h>

namespace engine {
namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;
using ::testing::StartsWith;

// Feeds script text to the parser and compares the events or the error message with exact
// expectations, then writes scripts out and reads them back to show that nothing changed. Parsing
// tests go through parsedOrFail or errorOf, which turn the parser's script-or-error result into a
// plain value and record a failure when the wrong one comes back. Round trips of awkward numbers
// compare bits instead of values. The file tests load real files from a temporary folder that each
// test makes and removes.
constexpr double kFrame = 1.0 / 30.0;

// Returns the script, or records a failure and returns an empty one. ADD_FAILURE does not stop the
// test, so a caller that indexes into the result must first assert its size, as the tests below
// do.
InputScript parsedOrFail(std::string_view text, std::string_view fileName = "test.txt") {
    auto result = parseInputScript(text, fileName);
    if (const auto* error = std::get_if<InputScriptError>(&result)) {
        ADD_FAILURE() << "unexpected parse error: " << error->message;
        return {};
    }
    return std::get<InputScript>(std::move(result));
}

// The reverse of parsedOrFail: an accepted script is the failure here. The empty string returned
// then also fails the caller's match on the message text.
std::string errorOf(std::string_view text, std::string_view fileName = "inputs/walk.txt") {
    auto result = parseInputScript(text, fileName);
    if (const auto* error = std::get_if<InputScriptError>(&result)) return error->message;
    ADD_FAILURE() << "script was accepted:\n" << text;
    return {};
}

// The default pointer is the one a script line without a pointer id gets, so expected events can
// leave it out just as the script does.
TimedPointerEvent at(double time, PointerAction action, float x, float y, int pointerId = kLeftMouseButton) {
    return {time, {action, {x, y}, pointerId}};
}

/// Equality that also tells 0 from -0, so a round trip cannot quietly flip a sign.
bool bitIdentical(const InputScript& a, const InputScript& b) {
    // Only the screen and the pointer events are compared; a script with key lines needs ==, as in
    // KeyLinesRoundTripInTimeOrder. The size check comes first because the loop uses a's indexes
    // on b.
    if (a.screen != b.screen || a.events.size() != b.events.size()) return false;
    for (std::size_t i = 0; i < a.events.size(); ++i) {
        const TimedPointerEvent& x = a.events[i];
        const TimedPointerEvent& y = b.events[i];
        if (std::bit_cast<std::uint64_t>(x.time) != std::bit_cast<std::uint64_t>(y.time)) return false;
        const auto floatBits = [](float value) { return std::bit_cast<std::uint32_t>(value); };
        if (floatBits(x.event.position.x) != floatBits(y.event.position.x)) return false;
        if (floatBits(x.event.position.y) != floatBits(y.event.position.y)) return false;
        if (x.event.action != y.event.action || x.event.pointerId != y.event.pointerId) return false;
    }
    return true;
}

// ---- reading --------------------------------------------------------------------------------------------------------

TEST(InputScriptParse, HandWrittenScriptGivesExactEvents) {
    // The lines mix what a hand-written file may hold: indented and trailing comments, blank
    // lines, tabs, runs of spaces, a CR LF ending, an exponent (3e2 is 300) and a last line
    // without a newline.
    const std::string text =
        "# Six Realms input script\n"
        "\n"
        "screen 1920 1080          # the phone layout\n"
        "   # an indented comment\n"
        "0.500 down 960 540\n"
        "0.533\tmove\t960   700.25\r\n"
        "0.600 up   960 700.25 -1  # left button\n"
        "0.600 down -12.5 3e2 2\n"
        "0.7 up -12.5 3e2 2\n"
        "\n"
        "1.000 swipe 960 540 up 150\n"
        "2 swipe 100 200 left 40.5 -2";
    const InputScript script = parsedOrFail(text);

    ASSERT_TRUE(script.screen.has_value());
    EXPECT_EQ(*script.screen, (std::pair{1920, 1080}));
    // A swipe line becomes three events a thirtieth of a second apart: down at the start, move to
    // the end point, up at that same point. The swipe from (960, 540) up 150 ends at y = 540 + 150
    // = 690, and the one from x = 100 left 40.5 ends at x = 59.5. Its last field, -2, puts all
    // three events on the right button.
    const std::vector<TimedPointerEvent> expected = {
        at(0.5, PointerAction::Down, 960.0f, 540.0f),
        at(0.533, PointerAction::Move, 960.0f, 700.25f),
        at(0.6, PointerAction::Up, 960.0f, 700.25f),
        at(0.6, PointerAction::Down, -12.5f, 300.0f, 2),
        at(0.7, PointerAction::Up, -12.5f, 300.0f, 2),
        at(1.0, PointerAction::Down, 960.0f, 540.0f),
        at(1.0 + kFrame, PointerAction::Move, 960.0f, 690.0f),
        at(1.0 + 2.0 * kFrame, PointerAction::Up, 960.0f, 690.0f),
        at(2.0, PointerAction::Down, 100.0f, 200.0f, kRightMouseButton),
        at(2.0 + kFrame, PointerAction::Move, 59.5f, 200.0f, kRightMouseButton),
        at(2.0 + 2.0 * kFrame, PointerAction::Up, 59.5f, 200.0f, kRightMouseButton),
    };
    EXPECT_EQ(script.events, expected);
}

TEST(InputScriptParse, SwipeMovesAlongScreenAxesWithYUp) {
    struct Case {
        const char* direction;
        Vector2 end;
    };
    // Each swipe starts at (100, 200) and travels 50. Up adds to y and gives 250, down gives 150;
    // the other coordinate stays as it was.
    const Case cases[] = {
        {"up", {100.0f, 250.0f}},
        {"down", {100.0f, 150.0f}},
        {"left", {50.0f, 200.0f}},
        {"right", {150.0f, 200.0f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.direction);
        const InputScript script = parsedOrFail(std::string{"0 swipe 100 200 "} + c.direction + " 50 3");
        // Stops this test before the indexing below if the swipe did not give its three events.
        ASSERT_EQ(script.events.size(), 3u);
        EXPECT_EQ(script.events[0], at(0.0, PointerAction::Down, 100.0f, 200.0f, 3));
        EXPECT_EQ(script.events[1], at(kFrame, PointerAction::Move, c.end.x, c.end.y, 3));
        EXPECT_EQ(script.events[2], at(2.0 * kFrame, PointerAction::Up, c.end.x, c.end.y, 3));
    }
}

TEST(InputScriptParse, EmptyAndCommentOnlyScriptsHaveNoEvents) {
    // The last text begins with the UTF-8 byte order mark, which must be skipped or the # after it
    // would not be the first character of the line.
    const char* const texts[] = {"", "\n\n", "# nothing to do\n   \t\n# still nothing",
                                 "\xEF\xBB\xBF# saved by a Windows editor\r\n"};
    for (const char* text : texts) {
        SCOPED_TRACE(testing::PrintToString(std::string{text}));
        const InputScript script = parsedOrFail(text);
        EXPECT_FALSE(script.screen.has_value());
        EXPECT_TRUE(script.events.empty());
    }
}

TEST(InputScriptParse, AcceptsEveryPointerIdInRangeAndEqualTimes) {
    std::string text;
    // All the presses share the time 1.25. Only a time earlier than the one before is refused, so
    // equal times must pass.
    for (int id = -3; id <= 9; ++id) text += "1.25 down 1 2 " + std::to_string(id) + "\n";
    const InputScript script = parsedOrFail(text);
    ASSERT_EQ(script.events.size(), 13u);
    // Ids start at -3, so id + 3 is the index: -3 sits at 0 and 9 at 12.
    for (int id = -3; id <= 9; ++id) EXPECT_EQ(script.events[static_cast<std::size_t>(id + 3)].event.pointerId, id);
}

TEST(InputScriptParse, MalformedLinesNameTheFileLineAndProblem) {
    // line is the line number the message must give, counted from 1, and says is a piece of text
    // it must contain.
    struct Case {
        const char* text;
        int line;
        const char* says;
    };
    const Case cases[] = {
        // words
        {"# walk\n\n0 down 1 1\n0.1 up 1 1\n\n# then\n0.5 jump 3 4\n", 7, "unknown action \"jump\""},
        {"tap 1 2\n", 1, "unknown command \"tap\""},
        {"0.5 DOWN 1 2\n", 1, "unknown action \"DOWN\""},
        {"0.5\n", 1, "missing action"},
        {"0.5 # down 1 2\n", 1, "missing action"},
        // missing and extra fields
        {"0.5 down\n", 1, "missing x"},
        {"\n0.5 down 10\n", 2, "missing y"},
        {"0.5 up 1 2 -1 7\n", 1, "unexpected extra field \"7\""},
        {"0.5 move 1 2 3 4 5\n", 1, "unexpected extra field \"4\""},
        {"0 swipe 1 2 up\n", 1, "missing distance"},
        // key lines
        {"1 key\n", 1, "missing key"},
        {"1 key jump\n", 1, "unknown key \"jump\" (expected undo or hint)"},
        {"1 key undo now\n", 1, "extra field \"now\""},
        {"2 key undo\n1 down 1 2\n", 2, "time 1 is earlier than the event before it (2, line 1)"},
        {"1 key hint\nscreen 10 10\n", 2, "\"screen\" must come before the first event"},
        {"0 swipe 1 2\n", 1, "missing direction"},
        {"0 swipe 1 2 up 5 -1 x\n", 1, "unexpected extra field \"x\""},
        // numbers
        {"0.5s down 1 2\n", 1, "time \"0.5s\" has junk after the number"},
        {"0.5 down 10px 2\n", 1, "x \"10px\" has junk after the number"},
        {"0.5 down 1 2,5\n", 1, "y \"2,5\" has junk after the number"},
        {"0,5 down 1 2\n", 1, "time \"0,5\" has junk after the number"},
        {"0x10 down 1 2\n", 1, "time \"0x10\" has junk after the number"},
        {"+1 down 1 2\n", 1, "time \"+1\" is not a number"},
        {"0.5 down abc 2\n", 1, "x \"abc\" is not a number"},
        {"-1 down 1 2\n", 1, "time \"-1\" is negative"},
        {"-0 down 1 2\n", 1, "time \"-0\" is negative"},
        {"nan down 1 2\n", 1, "time \"nan\" is not a finite number"},
        {"inf down 1 2\n", 1, "time \"inf\" is not a finite number"},
        {"1e400 down 1 2\n", 1, "time \"1e400\" is out of range"},
        {"0.5 down 1 infinity\n", 1, "y \"infinity\" is not a finite number"},
        {"0.5 down -nan 1\n", 1, "x \"-nan\" is not a finite number"},
        {"0.5 down 1e39 1\n", 1, "x \"1e39\" is out of range"},
        {"0.5 down 1 2 10\n", 1, "pointer id 10 is out of range (-3..9)"},
        {"0.5 down 1 2 -4\n", 1, "pointer id -4 is out of range (-3..9)"},
        {"0.5 down 1 2 1.0\n", 1, "pointer id \"1.0\" has junk after the number"},
        {"0.5 down 1 2 left\n", 1, "pointer id \"left\" is not a number"},
        {"0.5 down 1 2 99999999999\n", 1, "pointer id \"99999999999\" is out of range"},
        // swipes
        {"0 swipe 1 2 north 5\n", 1, "unknown swipe direction \"north\""},
        {"0 swipe 1 2 up 0\n", 1, "swipe distance \"0\" must be greater than zero"},
        {"0 swipe 1 2 up -5\n", 1, "swipe distance \"-5\" must be greater than zero"},
        {"0 swipe 1 3e38 up 3e38\n", 1, "swipe ends out of range"},
        // order
        {"1 down 1 2\n\n0.5 up 1 2\n", 3, "time 0.5 is earlier than the event before it (1, line 1)"},
        {"1 swipe 1 2 up 5\n1.05 down 1 2\n", 2, "time 1.05 is earlier than the event before it (1.0666666666666667"},
        // screen
        {"0 down 1 2\nscreen 800 600\n", 2, "\"screen\" must come before the first event (line 1)"},
        {"screen 800 600\n# again\nscreen 800 600\n", 3, "\"screen\" given twice (first on line 1)"},
        {"screen 0 600\n", 1, "screen width 0 is out of range (1..16384)"},
        {"screen 800 -600\n", 1, "screen height -600 is out of range (1..16384)"},
        {"screen 100000 600\n", 1, "screen width 100000 is out of range"},
        {"screen 800\n", 1, "missing screen height (expected screen WIDTH HEIGHT)"},
        {"screen 800 600 60\n", 1, "unexpected extra field \"60\""},
        {"screen 800.5 600\n", 1, "screen width \"800.5\" has junk after the number"},
        // text
        {"0 down 1 2\n0.1 up 1 2 # caf\xC3\xA9 ok\n0.2 down 1 \xFF\n", 3, "not UTF-8 text (byte 0xff at column 12)"},
        {"# bad \xC0\xAF overlong slash\n", 1, "not UTF-8 text (byte 0xc0 at column 7)"},
        {"0.5 d\x01wn 1 2\n", 1, "unknown action \"d\\x01wn\""},
        {"0.5 down 1 2\r\r\n", 1, "y \"2\\x0d\" has junk after the number"},
    };
    for (const Case& c : cases) {
        // PrintToString escapes newlines and control bytes, so the trace shows exactly which text
        // failed.
        SCOPED_TRACE(testing::PrintToString(std::string{c.text}));
        const std::string message = errorOf(c.text);
        EXPECT_THAT(message, StartsWith("inputs/walk.txt:" + std::to_string(c.line) + ": "));
        EXPECT_THAT(message, HasSubstr(c.says));
        EXPECT_EQ(message.find('\n'), std::string::npos) << "an error is one line for the shell";
    }
}

TEST(InputScriptParse, LineNumbersCountCrLfAndTrailingLines) {
    EXPECT_THAT(errorOf("# a\r\n\r\n0 down 1 2\r\n0 bad 1 2\r\n"),
                StartsWith("inputs/walk.txt:4: unknown action \"bad\""));
    // The mark is a separate string because a hex escape takes in every hex digit after it: in one
    // literal, \xBF would swallow the 0 of the first line. The mark adds no line of its own, and
    // the last line is checked although no newline ends it.
    const std::string withMark = std::string{"\xEF\xBB\xBF"} + "0 down 1 2\nzap";
    EXPECT_THAT(errorOf(withMark), StartsWith("inputs/walk.txt:2: unknown command \"zap\""));
}

TEST(InputScriptParse, LongOrHostileTokensAreQuotedShortAndSafe) {
    // A word of 5000 characters must be cut in the message, with dots inside the quotes to show
    // that something is missing.
    const std::string huge(5000, 'z');
    const std::string message = errorOf("0 " + huge + " 1 2\n");
    EXPECT_LT(message.size(), 200u);
    EXPECT_THAT(message, HasSubstr("unknown action \"zzzz"));
    EXPECT_THAT(message, HasSubstr("...\""));
    // A cut never splits a multi-byte character, so the message stays valid UTF-8.
    const std::string accents = "0 " + std::string(39, 'a') + "\xC3\xA9\xC3\xA9 1 2\n";
    // The word is 39 letters and then two characters of two bytes each. The quote ends after the
    // letters, because one byte more would take half of the first accented character.
    EXPECT_THAT(errorOf(accents), HasSubstr(std::string(39, 'a') + "...\""));
    // A quote or backslash inside the word gets a backslash before it, so the end of the quoted
    // word stays clear: say"\hi is shown as say\"\\hi.
    EXPECT_THAT(errorOf("0 say\"\\hi 1 2\n"), HasSubstr("unknown action \"say\\\"\\\\hi\""));
}

// ---- writing --------------------------------------------------------------------------------------------------------

TEST(InputScriptWrite, CanonicalTextIsPlainAndOmitsTheDefaultPointer) {
    InputScript script;
    script.screen = std::pair{1920, 1080};
    script.events = {at(0.5, PointerAction::Down, 960.0f, 540.0f), at(0.533, PointerAction::Move, 960.5f, 700.0f),
                     at(0.6, PointerAction::Up, 960.5f, 700.0f, 2)};
    // Numbers are written without padding, so 960.0f becomes 960. The first two events use the
    // default pointer and get no fourth field, while the third must carry its 2.
    EXPECT_EQ(writeInputScript(script),
              "# Six Realms input script\n"
              "screen 1920 1080\n"
              "0.5 down 960 540\n"
              "0.533 move 960.5 700\n"
              "0.6 up 960.5 700 2\n");
    // With neither screen nor events only the heading is left, and as a comment line it reads back
    // as an empty script.
    EXPECT_EQ(writeInputScript(InputScript{}), "# Six Realms input script\n");
}

TEST(InputScriptWrite, AwkwardValuesRoundTripBitForBit) {
    InputScript script;
    // 1 and 16384 are the two ends of the range the parser allows for a screen side.
    script.screen = std::pair{1, 16384};
    // The list must rise, because reading back refuses a time earlier than the one before. It runs
    // from zero and the smallest denormal up to DBL_MAX. 0.1 + 0.2 is 0.30000000000000004 and
    // needs all seventeen digits; nextafter gives the double right beside 1/3, which too few
    // digits would merge with it.
    const double times[] = {0.0,
                            std::numeric_limits<double>::denorm_min(),
                            DBL_MIN,
                            0.1 + 0.2,
                            1.0 / 3.0,
                            std::nextafter(1.0 / 3.0, 1.0),
                            0.5 + kFrame,
                            1e21,
                            1e300,
                            DBL_MAX};
    // Both zeros, a denormal (1e-45f rounds to the smallest one), the ends of the float range, and
    // 16777216, which is 2 to the 24th, above which floats no longer hold every whole number.
    const float coordinates[] = {0.0f,    -0.0f,   0.1f,     -1.0f / 3.0f, 1e-45f,
                                 FLT_MIN, FLT_MAX, -FLT_MAX, 16777216.0f,  1e7f};
    int pointerId = -3;
    for (double time : times) {
        for (float coordinate : coordinates) {
            // y takes the opposite sign of x, so each size is tried both positive and negative.
            script.events.push_back(at(time, PointerAction::Move, coordinate, -coordinate, pointerId));
            // Ids run in a circle, with -3 after 9. Ten coordinates against thirteen ids means
            // that a coordinate meets a different id at each new time.
            pointerId = pointerId == 9 ? -3 : pointerId + 1;
        }
    }
    const std::string text = writeInputScript(script);
    const InputScript back = parsedOrFail(text);
    EXPECT_TRUE(bitIdentical(back, script)) << text;
    // Writing the script that was read back must give the same text, so repeated saving never
    // changes a file.
    EXPECT_EQ(writeInputScript(back), text);
}

TEST(InputScriptWrite, RandomRecordingsRoundTripExactly) {
    // A fixed seed makes a failing run repeatable, and the trace prints it. The standard fixes the
    // numbers of mt19937 but not how distributions use them, so another standard library may
    // produce other recordings.
    constexpr unsigned seed = 0x5EED1234u;
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937 random(seed);
    std::uniform_int_distribution<std::uint32_t> bits;
    std::uniform_int_distribution<int> ids(-3, 9);
    // The draw is cast to PointerAction below, so this range has to match that enum's values.
    std::uniform_int_distribution<int> actions(0, 2);
    // Any bit pattern may come up, including denormals and both zeros. Infinities and NaNs, about
    // one pattern in 256, are drawn again because the parser refuses them.
    const auto finiteFloat = [&] {
        for (;;) {
            const float value = std::bit_cast<float>(bits(random));
            if (std::isfinite(value)) return value;
        }
    };
    // Gaps are never negative, so the summed times never step back and the recording can be read
    // again.
    std::uniform_real_distribution<double> gaps(0.0, 0.2);
    constexpr int kRecordings = 50;
    constexpr int kEventsPerRecording = 40;
    for (int recording = 0; recording < kRecordings; ++recording) {
        InputScript script;
        double time = 0.0;
        for (int i = 0; i < kEventsPerRecording; ++i) {
            time += gaps(random);
            const auto action = static_cast<PointerAction>(actions(random));
            // The order in which the arguments are evaluated is left to the compiler, so which
            // draw becomes x or y may differ between builds. The round trip does not depend on it.
            script.events.push_back(at(time, action, finiteFloat(), finiteFloat(), ids(random)));
        }
        const std::string text = writeInputScript(script);
        // An assert, so the first recording that differs ends the test and only its text is
        // printed.
        ASSERT_TRUE(bitIdentical(parsedOrFail(text), script)) << text;
    }
}

/// Undo and hint key lines keep their place among the pointer events through a write and a read.
TEST(InputScriptWrite, KeyLinesRoundTripInTimeOrder) {
    // Times 1 and 2 are each used twice: once by a press and a key, once by two keys. That tests
    // the order of equal times as well as of rising ones.
    const InputScript script = parsedOrFail(
        "0.5 key hint\n1 down 10 20\n1 key undo\n1.5 up 10 20\n2 key undo\n2 key hint\n");
    // Key lines go to a list of their own: the six lines give four keys and two pointer events.
    ASSERT_EQ(script.keys.size(), 4u);
    EXPECT_EQ(script.keys[1], (TimedKey{1.0, "undo"}));
    EXPECT_EQ(script.events.size(), 2u);
    const std::string text = writeInputScript(script);
    // The two lists must be merged again by time. At time 1 the press comes before the key, and at
    // time 2 undo stays ahead of hint, as in the text that was read.
    EXPECT_THAT(text, HasSubstr("0.5 key hint\n1 down 10 20\n1 key undo\n1.5 up 10 20\n2 key undo\n2 key hint\n"));
    EXPECT_EQ(parsedOrFail(text), script);
}

TEST(InputScriptWrite, SwipeComesBackAsItsThreeEvents) {
    // The later times are 0.25 + 1/30 and 0.25 + 2/30, which have no short decimal form, so the
    // written lines need enough digits to give the same doubles.
    const InputScript swiped = parsedOrFail("screen 640 480\n0.25 swipe 10 20 right 30 1\n");
    const std::string text = writeInputScript(swiped);
    // The script keeps only the down, move and up events, so the writer cannot tell that they came
    // from a swipe line.
    EXPECT_EQ(text.find("swipe"), std::string::npos);
    EXPECT_TRUE(bitIdentical(parsedOrFail(text), swiped)) << text;
}

// ---- files ----------------------------------------------------------------------------------------------------------

class InputScriptFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp writes the folder's real name over the six X characters in place, so the pattern
        // must be a string that can be changed. The new name is unique, which keeps runs at the
        // same time apart. A failed assert in SetUp keeps the test body from running.
        std::string pattern = (fs::temp_directory_path() / "sixrealms-input-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        folder_ = pattern;
    }
    void TearDown() override {
        std::error_code ignored;
        // The overload with an error code does not throw, so trouble with cleaning up does not
        // turn a passing test into a failing one.
        fs::remove_all(folder_, ignored);
    }
    fs::path write(const std::string& name, const std::string& text) const {
        const fs::path file = folder_ / name;
        // Binary mode keeps line endings as given. The stream is a temporary and closes at the end
        // of this statement, so the text is in the file before the path is returned.
        std::ofstream(file, std::ios::binary) << text;
        return file;
    }
    // Set by SetUp once the folder exists; every file a test writes goes in here and is removed
    // with it.
    fs::path folder_;
};

TEST_F(InputScriptFileTest, LoadsAFileAndNamesItInErrors) {
    const fs::path good = write("walk.txt", "0 down 1 2\n0.1 up 1 2\n");
    auto loaded = loadInputScript(good);
    ASSERT_TRUE(std::holds_alternative<InputScript>(loaded));
    EXPECT_EQ(std::get<InputScript>(loaded).events.size(), 2u);

    const fs::path bad = write("jump.txt", "0 down 1 2\n0.1 jump 1 2\n");
    auto failed = loadInputScript(bad);
    ASSERT_TRUE(std::holds_alternative<InputScriptError>(failed));
    // The whole message is compared: the path as it was passed in, the line number, the bad word
    // and the list of accepted ones.
    EXPECT_EQ(std::get<InputScriptError>(failed).message,
              bad.string() + ":2: unknown action \"jump\" (expected down, move, up or swipe)");
}

TEST_F(InputScriptFileTest, UnreadableFilesAreErrorsNamingThem) {
    const fs::path missing = folder_ / "missing.txt";
    auto result = loadInputScript(missing);
    ASSERT_TRUE(std::holds_alternative<InputScriptError>(result));
    EXPECT_THAT(std::get<InputScriptError>(result).message, StartsWith(missing.string() + ": cannot open"));
    // The message also has to carry the system's reason, not just the fact that opening failed.
    EXPECT_THAT(std::get<InputScriptError>(result).message, HasSubstr("No such file"));

    // On Linux a folder can be opened for reading and fails only when it is read, so this case has
    // a message of its own.
    auto folder = loadInputScript(folder_);
    ASSERT_TRUE(std::holds_alternative<InputScriptError>(folder));
    EXPECT_THAT(std::get<InputScriptError>(folder).message, StartsWith(folder_.string() + ": is a folder"));
}

TEST_F(InputScriptFileTest, WrittenRecordingLoadsBackUnchanged) {
    InputScript script;
    script.screen = std::pair{1280, 720};
    // Sevenths have no finite decimal or binary form, and 0.3f and 719.9f are rounded too, so a
    // writer that gave too few digits would show up here. Pointer 0 is not the default and must be
    // written out.
    script.events = {at(1.0 / 7.0, PointerAction::Down, 0.3f, 719.9f, 0),
                     at(2.0 / 7.0, PointerAction::Up, 0.3f, 719.9f, 0)};
    const fs::path file = write("recording.txt", writeInputScript(script));
    auto loaded = loadInputScript(file);
    ASSERT_TRUE(std::holds_alternative<InputScript>(loaded));
    EXPECT_TRUE(bitIdentical(std::get<InputScript>(loaded), script));
}

}  // namespace
}  // namespace engine
