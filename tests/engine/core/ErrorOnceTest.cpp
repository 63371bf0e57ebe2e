// ErrorOnceTest.cpp: a piece says each missing part once, at error level, however often it meets it.
#include "engine/core/ErrorOnce.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Log.hpp"

namespace engine {
namespace {

// The helper picks the error-level lines out of a captured log, in the order they were logged. The
// tests open the capture first, send lines through one or more ErrorOnce objects, and check both
// the returned bool, true when the line was logged, and the lines that reached the log.
std::vector<std::string> errorLines(const LogCapture& log) {
    std::vector<std::string> lines;
    for (const LogCapture::Line& line : log.lines()) {
        if (line.level == LogLevel::Error) lines.push_back(line.text);
    }
    return lines;
}

TEST(ErrorOnceTest, EachLineIsLoggedTheFirstTimeOnly) {
    LogCapture log;
    ErrorOnce reported;
    EXPECT_TRUE(reported("Pad on \"Canvas\": no pad"));
    EXPECT_FALSE(reported("Pad on \"Canvas\": no pad"));
    EXPECT_TRUE(reported("Pad on \"Canvas\": no sprite \"forest_button_3\""));
    // A different line came in between, so this repeat is refused only if earlier lines stay
    // remembered, not just the latest one.
    EXPECT_FALSE(reported("Pad on \"Canvas\": no pad"));
    EXPECT_EQ(errorLines(log), (std::vector<std::string>{"Pad on \"Canvas\": no pad",
                                                         "Pad on \"Canvas\": no sprite \"forest_button_3\""}));
}

TEST(ErrorOnceTest, ALineOfAKindIsLoggedOnceWhateverItsValue) {
    LogCapture log;
    ErrorOnce reported;
    EXPECT_TRUE(reported("aspect", "Camera: cannot fit an aspect ratio of 0"));
    // The first argument decides, not the text: "aspect" has been used, so this line is dropped
    // although its wording is new.
    EXPECT_FALSE(reported("aspect", "Camera: cannot fit an aspect ratio of nan"));
    EXPECT_TRUE(reported("camera", "Camera: no Camera on the same object"));
    // Kinds and whole lines are counted apart.
    EXPECT_TRUE(reported("aspect"));
    EXPECT_EQ(errorLines(log), (std::vector<std::string>{"Camera: cannot fit an aspect ratio of 0",
                                                         "Camera: no Camera on the same object", "aspect"}));
}

TEST(ErrorOnceTest, EachPieceSaysItOnceForItself) {
    LogCapture log;
    ErrorOnce first;
    // Two objects share no memory of what was said. The three calls below therefore log two lines,
    // as only the third repeats something its own object has logged.
    ErrorOnce second;
    first("no pad");
    second("no pad");
    first("no pad");
    EXPECT_EQ(errorLines(log), (std::vector<std::string>{"no pad", "no pad"}));
}

}  // namespace
}  // namespace engine
