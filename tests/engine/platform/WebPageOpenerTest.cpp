// WebPageOpenerTest.cpp: only web addresses are opened, and the opener gets the address as one untouched argument.
#include "engine/platform/WebPageOpener.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

#include "engine/core/Log.hpp"

namespace engine {
namespace {

namespace fs = std::filesystem;
using ::testing::AllOf;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

// Checks which addresses are accepted as web pages and what reaches the external program that
// opens them. The first tests need no process: they try the address rule directly and through an
// opener that just records. The others write a small shell script into a temporary folder and use
// it as the opener program, then compare the arguments it saved. Since the script runs as a
// separate process, those tests poll for its output and have the opener collect it before they
// look at the result or the log.
constexpr auto kPollStep = std::chrono::milliseconds(5);
// The limit matters only when something fails; a condition that becomes true ends the wait within
// about one poll step.
constexpr auto kPollLimit = std::chrono::seconds(10);

std::vector<std::string> errorLines(const LogCapture& log) {
    std::vector<std::string> lines;
    for (const LogCapture::Line& line : log.lines()) {
        if (line.level == LogLevel::Error) lines.push_back(line.text);
    }
    return lines;
}

std::string readFile(const fs::path& path) {
    // Binary mode keeps the NUL bytes between recorded arguments and the line breaks exactly as
    // written.
    std::ifstream in(path, std::ios::binary);
    std::ostringstream contents;
    contents << in.rdbuf();
    return contents.str();
}

template <class Condition>
bool waitFor(Condition condition) {
    // The steady clock is not moved by changes to the system time. The condition is tested before
    // the deadline, so one that already holds returns true without sleeping. It runs once per
    // round, so it may do work of its own, such as collecting processes.
    const auto deadline = std::chrono::steady_clock::now() + kPollLimit;
    while (!condition()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(kPollStep);
    }
    return true;
}

TEST(WebPageOpenerTest, OnlyHttpAndHttpsAddressesWithAHostAreWebAddresses) {
    struct Case {
        std::string url;
        bool accepted;
    };
    const std::vector<Case> cases{
        {"https://example.org", true},
        {"http://example.org/privacy?lang=fr#top", true},
        {"HTTPS://Example.org/", true},
        {"hTtP://user@example.org:8080/path", true},
        {"https://[2001:db8::1]:443/", true},
        {"https://example.org/a;b$(id)'q'\"d\"`x`|&", true},
        {"https://example.org/" + std::string(WebPageOpener::maximumAddressBytes - 20, 'a'), true},
        {"https://example.org/" + std::string(WebPageOpener::maximumAddressBytes - 19, 'a'), false},
        {"", false},
        {"example.org", false},
        {"https://", false},
        {"https:///path", false},
        {"https://?q", false},
        {"https://user@/", false},
        {"https://:8080/", false},
        {"https://[]/", false},
        {"ftp://example.org", false},
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"mailto:someone@example.org", false},
        {"-https://example.org", false},
        {" https://example.org", false},
        {"https://example.org/a b", false},
        {"https://example.org/\n--help", false},
        {"https://example.org/\t", false},
        {"https://example.org/\x7f", false},
        {std::string("https://example.org/\0x", 22), false},
        {"https://exämple.org/", false},
        {"http:/example.org", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(WebPageOpener::isWebAddress(c.url), c.accepted) << "\"" << c.url << "\"";
    }
}

TEST(WebPageOpenerTest, TheRecordingOpenerKeepsWebAddressesAndRefusesTheRestWithALogLine) {
    RecordingWebPageOpener opener;
    const LogCapture log;
    EXPECT_TRUE(opener.open("https://example.org/privacy"));
    EXPECT_FALSE(opener.open("file:///etc/passwd"));
    EXPECT_FALSE(opener.open("https://example.org/\n"));
    EXPECT_THAT(opener.opened(), ElementsAre("https://example.org/privacy"));
    // The line break is logged as the visible text \x0a, so a refused address cannot split its log
    // entry into two lines.
    EXPECT_THAT(errorLines(log), ElementsAre(HasSubstr("\"file:///etc/passwd\" is not an http or https address"),
                                             HasSubstr("\"https://example.org/\\x0a\" is not an http")));
}

/// A stand-in opener: a script that writes how many arguments it got and each one, NUL-terminated, then exits
/// with the status the test chose. The file appears whole (written aside, then renamed) so a test can wait for it.
class WebPageOpenerProgramTest : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp replaces the six X characters in place, which is why it gets the string's own
        // writable buffer. The member is set only after success, so TearDown does not delete by
        // the unfilled pattern.
        std::string pattern = (fs::temp_directory_path() / "sixrealms-opener-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr) << "cannot make a temporary folder";
        folder_ = pattern;
    }

    void TearDown() override {
        std::error_code ignored;
        // The error_code overload keeps a failed clean-up from throwing out of TearDown.
        fs::remove_all(folder_, ignored);
    }

    std::string makeRecorder(int exitStatus) {
        const fs::path script = folder_ / "record-arguments";
        std::ofstream out(script);
        out << "#!/bin/sh\n"
            << "out='" << (folder_ / "arguments").string() << "'\n"
            << "{ printf '%s\\n' \"$#\"; for a in \"$@\"; do printf '%s\\0' \"$a\"; done; } > \"$out.part\"\n"
            << "mv \"$out.part\" \"$out\"\n"
            << "exit " << exitStatus << "\n";
        // The file must be closed before it is run: closing writes out the buffer, and Linux
        // refuses to execute a file that is still open for writing.
        out.close();
        // A file made by ofstream has no execute permission, so it has to be added here.
        fs::permissions(script, fs::perms::owner_all);
        return script.string();
    }

    fs::path argumentsFile() const { return folder_ / "arguments"; }

    /// Waits for the recorder to write, then for the opener to collect it.
    std::string argumentsAfterExit(DesktopWebPageOpener& opener) {
        EXPECT_TRUE(waitFor([this] { return fs::exists(argumentsFile()); })) << "the recorder never ran";
        // The output file can appear while the script is still on its way to exit, so its presence
        // alone does not prove that the process has ended. Each round collects what has finished
        // until nothing is running.
        EXPECT_TRUE(waitFor([&opener] {
            opener.reapFinished();
            return opener.runningCount() == 0;
        })) << "the recorder was never collected";
        const std::string arguments = readFile(argumentsFile());
        // Without this removal, the next address in a loop would find the old file and stop
        // waiting too early.
        fs::remove(argumentsFile());
        return arguments;
    }

    fs::path folder_;
};

TEST_F(WebPageOpenerProgramTest, TheAddressArrivesAsOneArgumentWithoutAnyShellReadingIt) {
    const fs::path marker = folder_ / "marker";
    // An address may not contain a space, so ${IFS} takes its place: a shell would expand it to
    // whitespace and run touch on the marker. The forms cover a semicolon, both kinds of command
    // substitution, quotes, pipes and redirections.
    const std::vector<std::string> urls{
        "https://example.org/privacy",
        "https://example.org/a;touch${IFS}" + marker.string(),
        "https://example.org/$(touch${IFS}" + marker.string() + ")",
        "https://example.org/`touch${IFS}" + marker.string() + "`",
        "https://example.org/'q'\"d\"|&&>x<y*",
    };
    DesktopWebPageOpener opener(makeRecorder(0));
    const LogCapture log;
    for (const std::string& url : urls) {
        ASSERT_TRUE(opener.open(url)) << url;
        // The script writes the argument count, a line break, then each argument with a NUL after
        // it, so one untouched argument reads as "1", the address and a NUL. The NUL is added as a
        // one-character string because the literal "\0" would append nothing.
        EXPECT_EQ(argumentsAfterExit(opener), "1\n" + url + std::string(1, '\0')) << url;
    }
    EXPECT_FALSE(fs::exists(marker)) << "something read the address as a command";
    EXPECT_FALSE(fs::exists(folder_ / "x")) << "something read the address as a command";
    EXPECT_THAT(errorLines(log), IsEmpty());
}

// Refusal comes before any process is started, so nothing is running and no arguments were
// recorded. An address that looks like an option, such as --help, is turned away as well.
TEST_F(WebPageOpenerProgramTest, ARefusedAddressStartsNothing) {
    DesktopWebPageOpener opener(makeRecorder(0));
    const LogCapture log;
    EXPECT_FALSE(opener.open("file:///etc/passwd"));
    EXPECT_FALSE(opener.open("--help"));
    EXPECT_EQ(opener.runningCount(), 0u);
    EXPECT_FALSE(fs::exists(argumentsFile()));
    EXPECT_THAT(errorLines(log), ElementsAre(HasSubstr("\"file:///etc/passwd\" is not an http or https address"),
                                             HasSubstr("\"--help\" is not an http or https address")));
}

TEST_F(WebPageOpenerProgramTest, AnOpenerThatCannotStartIsLoggedAndReportsFalse) {
    DesktopWebPageOpener opener((folder_ / "no-such-opener").string());
    const LogCapture log;
    // A program that cannot be started is known at once, so the call itself reports it and no
    // process is left to collect.
    EXPECT_FALSE(opener.open("https://example.org/"));
    EXPECT_EQ(opener.runningCount(), 0u);
    EXPECT_THAT(errorLines(log), ElementsAre(AllOf(HasSubstr("cannot start"), HasSubstr("no-such-opener"),
                                                   HasSubstr("\"https://example.org/\" not opened"))));
}

TEST_F(WebPageOpenerProgramTest, AnOpenerThatFailsLaterIsLoggedWhenCollected) {
    DesktopWebPageOpener opener(makeRecorder(3));
    const LogCapture log;
    // True means that the program was started, not that it succeeded. Its exit status 3 is learned
    // when the opener collects it, so the log line is expected only after the wait below.
    EXPECT_TRUE(opener.open("https://example.org/"));
    EXPECT_EQ(argumentsAfterExit(opener), "1\nhttps://example.org/" + std::string(1, '\0'));
    EXPECT_THAT(errorLines(log), ElementsAre(HasSubstr("record-arguments exited with status 3")));
}

}  // namespace
}  // namespace engine
