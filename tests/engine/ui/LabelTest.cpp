// LabelTest.cpp: labels and images keep what the file says, accents included, and the label font is found or named.
#include <cstdlib>
#include <fstream>

#include <gtest/gtest.h>

#include "engine/ui/FontLocator.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/Text.hpp"
#include "engine/view/DrawList.hpp"
#include "tests/support/SceneFixture.hpp"

namespace enginetest {
namespace {

// Loads scene text into a fixture and checks what comes out the other side: the fields of the
// loaded components, the commands of a built draw list, the error log or the load failure's
// message. Accented text is followed from JSON into a Text component and back out through the
// registered field. The font locator tests need no scene; they work on real files in a temporary
// folder and on an environment variable of the whole process, so they clean up after themselves.
TEST(LabelTest, ATitleKeepsItsFrenchAccentsAndLookFromTheFileThroughToTheDump) {
    testsupport::SceneFixture fixture;
    ASSERT_TRUE(fixture.loadScene(R"({"scene": "Settings", "objects": [
        {"name": "Title", "components": {"UIElement": {},
            "Text": {"text": "Paramètres — Vidéo à l'écran", "fontSize": 48, "color": [1, 0.5, 0],
                     "alpha": 0.75, "alignment": "MiddleCenter"},
            "Image": {"sprite": "buttons_title", "color": [0.25, 0.5, 1], "alpha": 0.5}}}]})"));
    const engine::Text& title = fixture.component<engine::Text>("Title");
    // The bytes are spelled out so the check does not depend on how this source file is encoded.
    // The literal is split before "cran" because a hex escape takes in every hex digit that
    // follows, and "c" is one.
    EXPECT_EQ(title.text, "Param\xC3\xA8tres \xE2\x80\x94 Vid\xC3\xA9o \xC3\xA0 l'\xC3\xA9" "cran");
    EXPECT_EQ(title.fontSize, 48);
    EXPECT_EQ(title.color, engine::Vector3(1.0f, 0.5f, 0.0f));
    EXPECT_EQ(title.alignment, engine::TextAlignment::MiddleCenter);
    EXPECT_TRUE(title.visible());
    const engine::Image& image = fixture.component<engine::Image>("Title");
    EXPECT_EQ(image.sprite, "buttons_title");
    EXPECT_EQ(image.alpha, 0.5f);

    const engine::Json dumped = engine::Registry::global().find("Text")->field("text")->write(title);
    EXPECT_EQ(dumped.get<std::string>(), title.text);
}

// Counts UTF-8 characters by skipping continuation bytes, whose top two bits are 10. "\xC3\xA9" is
// two bytes, but only 0xC3 is counted, so it gives 1.
std::size_t characters(const std::string& text) {
    std::size_t count = 0;
    for (const char c : text) count += (static_cast<unsigned char>(c) & 0xc0U) != 0x80U ? 1 : 0;
    return count;
}

TEST(LabelTest, ALabelDrawsAtMostItsCharacterLimitAndSaysOnceThatTheRestIsLeftOut) {
    constexpr std::size_t limit = engine::Text::maximumCharacters;
    std::string accents;
    for (std::size_t i = 0; i < limit + 10; ++i) accents += "\xC3\xA9";  // two bytes a character
    struct Case {
        const char* name;
        std::string text;
        // In bytes, since substr cuts by bytes: 4096 accented characters take 8192.
        std::size_t drawnBytes;
        bool cut;
    };
    // The accent cases tell a limit in characters from one in bytes: 8192 bytes of accents are
    // exactly 4096 characters and pass uncut, while ten more characters, 8212 bytes, are cut and
    // reported.
    const std::vector<Case> cases{
        {"20,000 letters", std::string(20000, 'x'), limit, true},
        {"10,000 newlines", std::string(10000, '\n'), limit, true},
        {"accents past the limit", accents, 2 * limit, true},
        {"accents up to the limit", accents.substr(0, 2 * limit), 2 * limit, false},
        {"letters up to the limit", std::string(limit, 'x'), limit, false},
    };
    for (const Case& c : cases) {
        testsupport::SceneFixture fixture;
        ASSERT_TRUE(fixture.loadScene(R"({"scene": "Long", "objects": [{"name": "Speech", "components": {
            "UIElement": {"anchorMax": [1, 1]}, "Text": {}}}]})"));
        fixture.component<engine::Text>("Speech").setText(c.text);
        // Drawing three times shows that the cut repeats on every build while the error is logged
        // once.
        for (int frame = 0; frame < 3; ++frame) {
            const engine::DrawList drawn = engine::DrawList::build(fixture.world);
            ASSERT_EQ(drawn.commands.size(), 1u) << c.name;
            EXPECT_EQ(drawn.commands.front().name, c.text.substr(0, c.drawnBytes)) << c.name;
            EXPECT_LE(characters(drawn.commands.front().name), limit) << c.name;
        }
        // The fixture is new for each case, so the count holds no errors from earlier cases.
        EXPECT_EQ(fixture.log.count(engine::LogLevel::Error), c.cut ? 1u : 0u) << c.name;
        if (c.cut) {
            // The message gives the size of the whole text, not of the drawn part. The 4096 is
            // written out here, so a change to maximumCharacters must be made here too.
            EXPECT_TRUE(fixture.log.contains("Text on \"Speech\": " + std::to_string(c.text.size()) +
                                             " bytes of text, more than the 4096 characters a label shows",
                                             engine::LogLevel::Error))
                << c.name;
        }
    }
}

TEST(LabelTest, AnUnknownAlignmentIsRefusedNamingTheChoices) {
    testsupport::SceneFixture fixture;
    // The result is kept because the failure message is examined below.
    const ::testing::AssertionResult loaded = fixture.loadScene(R"({"scene": "Settings", "objects": [
        {"name": "Title", "components": {"Text": {"alignment": "Centre"}}}]})");
    ASSERT_FALSE(loaded);
    const std::string message = loaded.message();
    EXPECT_NE(message.find(R"(object "Title", component "Text", field "alignment": unknown name "Centre")"),
              std::string::npos)
        << message;
    EXPECT_NE(message.find("MiddleCenter"), std::string::npos) << message;
}

TEST(LabelTest, TheFontLocatorNamesAMissingOrUnusableFontFileAndItsPackage) {
    const std::filesystem::path folder = std::filesystem::temp_directory_path() / "sixrealms-font-test";
    std::filesystem::create_directories(folder);
    const std::filesystem::path font = folder / "Label.ttf";
    // The unnamed stream closes at the end of the statement, so the bytes are on file before the
    // locator looks.
    std::ofstream(font, std::ios::binary) << "not really a font, but a readable file";
    const std::filesystem::path empty = folder / "Empty.ttf";
    std::ofstream(empty, std::ios::binary).flush();

    // Plain text passes: the check asks for a readable file that is not empty and does not parse
    // the font.
    EXPECT_EQ(engine::FontLocator(font).problem(), std::nullopt);
    struct Case {
        std::filesystem::path path;
        const char* why;
    };
    for (const Case& c : {Case{folder / "Missing.ttf", "not found"}, Case{folder, "not a regular file"},
                          Case{empty, "cannot be read or is empty"}}) {
        const auto problem = engine::FontLocator(c.path).problem();
        ASSERT_TRUE(problem) << c.path;
        EXPECT_NE(problem->find("font file " + c.path.string() + ": " + c.why), std::string::npos) << *problem;
        EXPECT_NE(problem->find("fonts-dejavu-core"), std::string::npos) << *problem;
    }
    std::filesystem::remove_all(folder);
}

TEST(LabelTest, TheFontLocatorLooksForDejaVuSansUnlessTheEnvironmentSaysOtherwise) {
    const char* before = std::getenv(engine::FontLocator::environmentVariable);
    // Copied before the variable is changed, because setenv and unsetenv may invalidate the
    // pointer from getenv. Afterwards the pointer is only compared with null.
    const std::string saved = before ? before : "";
    ::unsetenv(engine::FontLocator::environmentVariable);
    EXPECT_EQ(engine::FontLocator::fromEnvironment().path(), "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf");
    ::setenv(engine::FontLocator::environmentVariable, "/opt/fonts/Other.ttf", 1);
    EXPECT_EQ(engine::FontLocator::fromEnvironment().path(), "/opt/fonts/Other.ttf");
    // A variable that was unset is removed again rather than left as an empty string, which getenv
    // would report as set.
    if (before) {
        ::setenv(engine::FontLocator::environmentVariable, saved.c_str(), 1);
    } else {
        ::unsetenv(engine::FontLocator::environmentVariable);
    }
}

}  // namespace
}  // namespace enginetest
