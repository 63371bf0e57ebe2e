// MessageTextTest.cpp: what error messages show of the files they are about: every syntax error with its line and
// column, long values cut short, and no byte that is not UTF-8 written raw to the log.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/assets/JsonFile.hpp"
#include "engine/core/Log.hpp"
#include "engine/prefs/PreferenceFormat.hpp"
#include "tests/support/SceneFixture.hpp"

namespace enginetest {
namespace {

// The tests send oversized numbers, overlong values and malformed bytes through the JSON and
// preference parsers, the scene loader and the log, and check the text that comes out. Where the
// whole message matters it is compared exactly; where a value sits inside a longer message, the
// tests search for the part and bound the total length. Scene mistakes go through a fixture, so
// the message checked is the one a failed load returns.
TEST(MessageTextTest, ANumberTooBigForADoubleIsASyntaxErrorWithItsLineAndColumn) {
    struct Case {
        const char* text;
        const char* message;
    };
    // Positions count from 1 and point at the number's first character. In the first row two
    // spaces, "speed" with its quotes, the colon and a space fill columns 1 to 11, so 1e999 starts
    // at 12. The last row also has a stray comma, but the number comes first and is what gets
    // reported.
    const std::vector<Case> cases{
        {"{\n  \"speed\": 1e999\n}", "scenes/Level.json:2:12: number overflow parsing '1e999'"},
        {"{\"path\": [0, 1,\n   -2.5e400]}", "scenes/Level.json:2:4: number overflow parsing '-2.5e400'"},
        {"{\"size\": [1e309, ]}", "scenes/Level.json:1:11: number overflow parsing '1e309'"},
    };
    for (const Case& c : cases) {
        engine::Json parsed;
        // The result is an optional message, so a parse that wrongly succeeds compares unequal to
        // the expected string and fails the test.
        EXPECT_EQ(engine::JsonFile::parse("scenes/Level.json", c.text, parsed), std::string(c.message)) << c.text;
    }
    engine::PreferenceValues values;
    std::string error;
    EXPECT_FALSE(engine::PreferenceFormat::parse(
        "{\"version\": 1,\n \"values\": {\"AudioSourceVolume\": {\"float\": 1e999}}}", values, error));
    // Preferences word the position differently, but it too is the start of the number: column 44
    // of the second line, counting its leading space.
    EXPECT_EQ(error, "parse error at line 2, column 44: number overflow parsing '1e999'");
}

TEST(MessageTextTest, LongValuesAreCutAtEightyCharactersWithAnEllipsis) {
    const std::string ellipsis = "\xE2\x80\xA6";
    EXPECT_EQ(engine::quotedForLog(std::string(80, 'x')), "\"" + std::string(80, 'x') + "\"");
    // The limit is inclusive: 80 characters pass whole, while 81 become the first 80 and the
    // ellipsis. The quotes are not counted.
    EXPECT_EQ(engine::quotedForLog(std::string(81, 'x')), "\"" + std::string(80, 'x') + ellipsis + "\"");
    std::string accents;
    for (int i = 0; i < 100; ++i) accents += "\xC3\xA9";
    // Each accented letter takes two bytes, so 80 characters are 160 bytes. Cutting at 80 bytes
    // would show only 40 of them.
    EXPECT_EQ(engine::quotedForLog(accents), "\"" + accents.substr(0, 160) + ellipsis + "\"") << "characters, not bytes";

    // As scene files show them: a key given twice, a name no alignment has, an unterminated long string.
    const std::string longName(5000, 'n');
    testsupport::SceneFixture fixture;
    const auto refused = fixture.loadScene(R"({"scene": "Long", "objects": [{"name": "T", "components": {"Text": {
        "alignment": ")" + longName + R"("}}}]})");
    ASSERT_FALSE(refused);
    const std::string message = refused.message();
    EXPECT_NE(message.find("unknown name \"" + std::string(80, 'n') + ellipsis + "\""), std::string::npos) << message;
    // The bound leaves room for the path and the wording around the value, but not for the
    // 5000-character name, should it be repeated elsewhere in the message uncut.
    EXPECT_LT(message.size(), 600u) << message;

    engine::Json parsed;
    const auto unterminated = engine::JsonFile::parse("scenes/Long.json", "{\"name\": \"" + longName, parsed);
    ASSERT_TRUE(unterminated.has_value());
    // The parser's last token begins with the opening quote, which counts as one of the 80
    // characters, so 79 letters follow it. The quote itself is shown with a backslash.
    EXPECT_NE(unterminated->find("last read: \"\\\"" + std::string(79, 'n') + ellipsis + "\""), std::string::npos)
        << *unterminated;
    EXPECT_LT(unterminated->size(), 300u) << *unterminated;
}

TEST(MessageTextTest, BytesThatAreNotUtf8AreEscapedInTheLogNeverWrittenRaw) {
    struct Case {
        std::string raw;
        std::string logged;
    };
    // The first and last rows are valid and pass unchanged. The others break UTF-8 in different
    // ways: bytes that never occur, a lead byte with nothing after it, a two-byte form of "/", the
    // surrogate U+D800, and U+110000, one past the highest code point.
    const std::vector<Case> cases{
        {"caf\xC3\xA9 ok", "caf\xC3\xA9 ok"},
        {"bad \xFF\xFE end", "bad \\xff\\xfe end"},
        {"cut \xC3", "cut \\xc3"},
        {"overlong \xC0\xAF", "overlong \\xc0\\xaf"},
        {"surrogate \xED\xA0\x80", "surrogate \\xed\\xa0\\x80"},
        {"past the last \xF4\x90\x80\x80", "past the last \\xf4\\x90\\x80\\x80"},
        {"emoji \xF0\x9F\x90\x89", "emoji \xF0\x9F\x90\x89"},
    };
    for (const Case& c : cases) {
        engine::LogCapture log;
        engine::Log::error("scenes/Odd.json: " + c.raw);
        ASSERT_EQ(log.lines().size(), 1u);
        EXPECT_EQ(log.lines().front().text, "scenes/Odd.json: " + c.logged) << c.logged;
        EXPECT_EQ(engine::quotedForLog(c.raw), "\"" + c.logged + "\"") << c.logged;
    }
    // A scene's mistake that quotes such a value shows it escaped too, in the message the run prints.
    testsupport::SceneFixture fixture;
    // An ordinary literal is used here because a raw one would keep \xFF as four characters
    // instead of making the single byte.
    const auto refused = fixture.loadScene("{\"scene\": \"Odd\", \"objects\": [{\"name\": \"T\", \"components\": "
                                           "{\"Text\": {\"alignment\": \"\xFF\"}}}]}");
    ASSERT_FALSE(refused);
    EXPECT_EQ(std::string(refused.message()).find('\xFF'), std::string::npos) << refused.message();
}

}  // namespace
}  // namespace enginetest
