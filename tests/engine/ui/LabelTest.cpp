// LabelTest.cpp: labels and images keep what the file says, accents included, and the label font is found or named.
#include <cstdlib>
#include <fstream>

#include <gtest/gtest.h>

#include "engine/ui/FontLocator.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/Text.hpp"
#include "tests/support/SceneFixture.hpp"

namespace enginetest {
namespace {

TEST(LabelTest, ATitleKeepsItsFrenchAccentsAndLookFromTheFileThroughToTheDump) {
    testsupport::SceneFixture fixture;
    ASSERT_TRUE(fixture.loadScene(R"({"scene": "Settings", "objects": [
        {"name": "Title", "components": {"UIElement": {},
            "Text": {"text": "Paramètres — Vidéo à l'écran", "fontSize": 48, "color": [1, 0.5, 0],
                     "alpha": 0.75, "alignment": "MiddleCenter"},
            "Image": {"sprite": "buttons_title", "color": [0.25, 0.5, 1], "alpha": 0.5}}}]})"));
    const engine::Text& title = fixture.component<engine::Text>("Title");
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

TEST(LabelTest, AnUnknownAlignmentIsRefusedNamingTheChoices) {
    testsupport::SceneFixture fixture;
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
    std::ofstream(font, std::ios::binary) << "not really a font, but a readable file";
    const std::filesystem::path empty = folder / "Empty.ttf";
    std::ofstream(empty, std::ios::binary).flush();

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
    const std::string saved = before ? before : "";
    ::unsetenv(engine::FontLocator::environmentVariable);
    EXPECT_EQ(engine::FontLocator::fromEnvironment().path(), "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf");
    ::setenv(engine::FontLocator::environmentVariable, "/opt/fonts/Other.ttf", 1);
    EXPECT_EQ(engine::FontLocator::fromEnvironment().path(), "/opt/fonts/Other.ttf");
    if (before) {
        ::setenv(engine::FontLocator::environmentVariable, saved.c_str(), 1);
    } else {
        ::unsetenv(engine::FontLocator::environmentVariable);
    }
}

}  // namespace
}  // namespace enginetest
