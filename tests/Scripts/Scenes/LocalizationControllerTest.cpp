// LocalizationControllerTest.cpp: the first-run language rule and the stored choice applied at each creation.
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>

#include "Scripts/Scenes/LocalizationController.hpp"
#include "engine/localization/LocalizationService.hpp"
#include "engine/prefs/PreferenceStore.hpp"
#include "tests/support/SceneFixture.hpp"

namespace sixrealms {
namespace {

// Each case builds a fresh world, puts the language service and the preference store into a
// starting state, loads a scene holding one LocalizationController, and then reads back both the
// selected locale and the stored text. The starting state has to be in place before the scene
// loads, because the controller acts during loading. The two results are checked apart, since a
// stored text can differ from the locale it selects. Later tests carry a saved file into a second
// world, or take the service or the store away.
constexpr const char* localeScene = R"({"scene": "VillageScene", "objects": [
    {"name": "Locale", "components": {"LocalizationController": {}}}]})";

/// The service's own first choice (as from the machine's language) and what is stored before the scene loads.
struct LaunchCase {
    const char* label;
    // With nullopt the test sets no locale on the service and leaves it as the fixture made it.
    std::optional<const char*> machineChoice;
    // An empty string is not the same as nullopt here: "" is really written under the key, while
    // nullopt leaves the key untouched.
    std::optional<const char*> stored;
    const char* expectedStored;
    const char* expectedSelected;
};

class LocalizationControllerTest : public ::testing::Test {
protected:
    // Reads only the label and the two starting values of the case; the expected values are left
    // for the caller to compare.
    std::string launch(testsupport::SceneFixture& fixture, const LaunchCase& c) {
        if (c.machineChoice) {
            // EXPECT is needed because the ASSERT macros return void and do not compile in a
            // function that returns a string.
            EXPECT_TRUE(fixture.world.services().localization->setSelectedLocale(*c.machineChoice));
        }
        if (c.stored) fixture.preferences().setString(LocalizationController::selectedLocaleKey, *c.stored);
        EXPECT_TRUE(fixture.loadScene(localeScene)) << c.label;
        const engine::Locale* selected = fixture.world.services().localization->selectedLocale();
        // A missing selection becomes readable text, so the comparison fails with a message
        // instead of reading through a null pointer.
        return selected ? selected->code : "(none)";
    }
    std::string stored(testsupport::SceneFixture& fixture) {
        return fixture.preferences().getString(LocalizationController::selectedLocaleKey);
    }
};

TEST_F(LocalizationControllerTest, AFirstRunStoresTheServicesOwnChoiceWithoutSaving) {
    const LaunchCase cases[] = {
        {"machine in French", "fr", std::nullopt, "fr", "fr"},
        {"machine in English", "en", std::nullopt, "en", "en"},
        {"machine language not offered", std::nullopt, std::nullopt, "en", "en"},
        {"an empty stored choice counts as none", "fr", "", "fr", "fr"},
    };
    for (const LaunchCase& c : cases) {
        // A new fixture for each case keeps the store, the selected locale and the error count
        // from leaking into the next one.
        testsupport::SceneFixture fixture;
        EXPECT_EQ(launch(fixture, c), c.expectedSelected) << c.label;
        EXPECT_EQ(stored(fixture), c.expectedStored) << c.label;
        EXPECT_FALSE(std::filesystem::exists(fixture.preferences().file())) << c.label << ": saved later, not here";
        EXPECT_EQ(fixture.log.count(engine::LogLevel::Error), 0u) << c.label;
    }
}

TEST_F(LocalizationControllerTest, AStoredChoiceIsAppliedWhateverTheMachineSays) {
    // The capitals case separates the two results: "FR" selects the locale with code "fr", yet the
    // store still holds "FR", so applying a choice does not rewrite it.
    const LaunchCase cases[] = {
        {"French stored, machine in English", "en", "fr", "fr", "fr"},
        {"English stored, machine in French", "fr", "en", "en", "en"},
        {"written in capitals", "en", "FR", "FR", "fr"},
        {"French stored, machine language not offered", std::nullopt, "fr", "fr", "fr"},
    };
    for (const LaunchCase& c : cases) {
        testsupport::SceneFixture fixture;
        EXPECT_EQ(launch(fixture, c), c.expectedSelected) << c.label;
        EXPECT_EQ(stored(fixture), c.expectedStored) << c.label;
        EXPECT_EQ(fixture.log.count(engine::LogLevel::Error), 0u) << c.label;
    }
}

TEST_F(LocalizationControllerTest, AStoredChoiceThatNamesNoOfferedLocaleSelectsEnglish) {
    // "fr " and "fr/../../x" both begin with an offered code, so they show that neither trimming
    // nor prefix matching takes place; "de" is well formed but not offered.
    const char* junk[] = {"../../etc", "de", "fr/../../x", "fr ", "\x01"};
    for (const char* value : junk) {
        testsupport::SceneFixture fixture;
        fixture.addFile("strings/MainTable.en.json", R"({"VILLAGE": "VILLAGE EN"})");
        // The service starts on French, so ending on "en" shows that a bad stored value falls back
        // to English and not to the service's earlier choice.
        EXPECT_EQ(launch(fixture, {"junk", "fr", value, value, "en"}), "en") << value;
        EXPECT_EQ(stored(fixture), value) << "what is stored is not lost";
        // This must stop the test on failure, because back() on an empty log is undefined.
        ASSERT_EQ(fixture.log.count(engine::LogLevel::Error), 1u) << value;
        const std::string& line = fixture.log.lines().back().text;
        EXPECT_NE(line.find(fixture.preferences().file().string()), std::string::npos) << line;
        EXPECT_NE(line.find("preference \"selected-locale\""), std::string::npos) << line;
        // Looks up a real string, so the fallback is shown to reach the text tables and not just
        // the selected code.
        EXPECT_EQ(fixture.world.services().localization->getLocalizedString("MainTable", "VILLAGE"), "VILLAGE EN");
    }
}

TEST_F(LocalizationControllerTest, TheNextLaunchAppliesWhatTheFirstStored) {
    testsupport::SceneFixture first;
    launch(first, {"first launch in French", "fr", std::nullopt, "fr", "fr"});
    // Loading leaves the choice in memory only, so without this explicit save the second store
    // would find no file to read.
    ASSERT_TRUE(first.preferences().save());

    testsupport::SceneFixture next;
    // The second world shares only the file with the first. Its service is given no locale, and
    // with nothing stored the result would be "en", so "fr" below can only come from the file.
    next.world.setPreferences(std::make_shared<engine::PreferenceStore>(first.preferences().file()));
    ASSERT_TRUE(next.loadScene(localeScene));
    EXPECT_EQ(next.world.services().localization->selectedLocale()->code, "fr");
}

TEST_F(LocalizationControllerTest, WithoutAServiceOrAStoreItSaysSoOnceAndChangesNothing) {
    testsupport::SceneFixture noService;
    noService.world.services().localization = nullptr;
    ASSERT_TRUE(noService.loadScene(localeScene));
    EXPECT_FALSE(noService.preferences().hasKey(LocalizationController::selectedLocaleKey));
    EXPECT_EQ(noService.log.count(engine::LogLevel::Error), 1u);
    EXPECT_TRUE(noService.log.contains("no localization service", engine::LogLevel::Error));

    testsupport::SceneFixture noStore;
    noStore.world.setPreferences(nullptr);
    // French is chosen first so that an unwanted fallback to English would show in the check after
    // loading.
    ASSERT_TRUE(noStore.world.services().localization->setSelectedLocale("fr"));
    ASSERT_TRUE(noStore.loadScene(localeScene));
    EXPECT_EQ(noStore.world.services().localization->selectedLocale()->code, "fr");
    EXPECT_EQ(noStore.log.count(engine::LogLevel::Error), 1u);
    EXPECT_TRUE(noStore.log.contains("keeps no preferences", engine::LogLevel::Error));
}

}  // namespace
}  // namespace sixrealms
