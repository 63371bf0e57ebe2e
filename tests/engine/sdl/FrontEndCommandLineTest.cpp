// FrontEndCommandLineTest.cpp: the window's options on the command line: recording, screenshots, profile, seconds.
#include <gtest/gtest.h>

#include <string>
#include <variant>
#include <vector>

#include "engine/headless/HeadlessRunner.hpp"

namespace enginetest {
namespace {

// Checks how the command-line parser reads the options a window run takes and how it words its
// refusals. The parser returns either options or an error, and two helpers take that result apart:
// one wants the options, the other the error's message. On the wrong kind, each adds a test
// failure and returns an empty value, so std::get is not reached with an error inside and the
// calling test still runs its own expectations.
engine::RunOptions parsed(const std::vector<std::string>& arguments) {
    auto result = engine::parseCommandLine(arguments, "assets");
    if (auto* error = std::get_if<engine::CommandLineError>(&result)) {
        ADD_FAILURE() << error->message;
        return {};
    }
    return std::get<engine::RunOptions>(result);
}

std::string refused(const std::vector<std::string>& arguments) {
    auto result = engine::parseCommandLine(arguments, "assets");
    if (auto* error = std::get_if<engine::CommandLineError>(&result)) return error->message;
    ADD_FAILURE() << "accepted";
    return {};
}

TEST(FrontEndCommandLineTest, WindowOptionsAreReadAndSecondsAreMarkedAsGiven) {
    const engine::RunOptions plain = parsed({});
    EXPECT_FALSE(plain.secondsGiven) << "a window without --seconds plays until it is closed";
    EXPECT_FALSE(plain.record);
    EXPECT_FALSE(plain.screenshot);
    EXPECT_FALSE(plain.profile);

    // Values come as arguments of their own after their option, while --profile stands alone; the
    // text "2" has to arrive as the number 2.0.
    const engine::RunOptions all =
        parsed({"--record", "walk.txt", "--screenshot", "out.png", "--seconds", "2", "--profile"});
    EXPECT_EQ(all.record, std::filesystem::path("walk.txt"));
    EXPECT_EQ(all.screenshot, std::filesystem::path("out.png"));
    EXPECT_TRUE(all.secondsGiven);
    EXPECT_EQ(all.seconds, 2.0);
    EXPECT_TRUE(all.profile);
}

TEST(FrontEndCommandLineTest, MistakesAreRefusedWithTheOptionNamed) {
    const struct {
        std::vector<std::string> arguments;
        const char* message;
    } cases[] = {
        {{"--record"}, "--record needs a value"},
        {{"--screenshot", ""}, "--screenshot needs a value"},
        {{"--headless", "--screenshot", "a.png"}, "--screenshot draws the frame, so it cannot be combined with --headless"},
    };
    // The whole message has to match, not just a part of it, so rewording a refusal means changing
    // this table too.
    for (const auto& c : cases) EXPECT_EQ(refused(c.arguments), c.message);
}

}  // namespace
}  // namespace enginetest
