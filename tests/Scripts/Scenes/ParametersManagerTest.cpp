// ParametersManagerTest.cpp: the settings screen's labels, language toggles, volume slider, counter and links.
#include <gtest/gtest.h>

#include <climits>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Scripts/Scenes/LocalizationController.hpp"
#include "Scripts/Scenes/MusicPlayer.hpp"
#include "Scripts/Scenes/ParametersManager.hpp"
#include "engine/assets/AssetFiles.hpp"
#include "engine/localization/LocalizationService.hpp"
#include "engine/prefs/PreferenceStore.hpp"
#include "engine/ui/Slider.hpp"
#include "engine/ui/Text.hpp"
#include "engine/ui/Toggle.hpp"
#include "tests/support/SceneFixture.hpp"

namespace sixrealms {
namespace {

using engine::Vector2;

// Runs the settings panel in scenes assembled as JSON text and checks what presses on it change:
// labels, selected locale, music volume, opened pages and the preferences on disk. settingsScene
// gives the widgets fixed rectangles, and the points below must stay inside them because input
// goes by position. Locale, preferences and services are set up before the scene is loaded, since
// the panel takes its first state from them. savedPreferences and relaunch go back to the file, so
// they see only what was really written. The web page reader is also tested on its own, without a
// scene.
constexpr Vector2 englishPoint{150.0f, 150.0f};
// Centre of the French toggle, which spans x 300 to 400 and y 100 to 200 in settingsScene.
constexpr Vector2 frenchPoint{350.0f, 150.0f};
// The slider spans x 100 to 300 and y 400 to 440, so this is the middle of its left edge, where
// the value is 0.
constexpr Vector2 sliderLeftEdge{100.0f, 420.0f};
// The three link buttons share the row from y 600 to 700, so their points differ only in x.
constexpr Vector2 privacyPoint{150.0f, 650.0f};
constexpr Vector2 gamePagePoint{350.0f, 650.0f};
constexpr Vector2 partnerPoint{550.0f, 650.0f};

// VILLAGE has the same text in both tables, so the go-back label cannot show which language is
// active; the other seven texts differ.
constexpr const char* englishTable = R"({"VILLAGE": "VILLAGE", "PARAMETERS": "PARAMETERS",
    "PARAMETERS_LANGUAGE": "Language", "PARAMETERS_VOLUME": "Music", "PARAMETERS_LEVELS": "Finished levels",
    "PRIVACY_POLICY": "Privacy policy", "PARAMETERS_VERSION": "Six Realms 1.0", "PARAMETERS_TARNWICK": "Our friends"})";
constexpr const char* frenchTable = R"({"VILLAGE": "VILLAGE", "PARAMETERS": "PARAMÈTRES",
    "PARAMETERS_LANGUAGE": "Langue", "PARAMETERS_VOLUME": "Musique", "PARAMETERS_LEVELS": "Niveaux finis",
    "PRIVACY_POLICY": "Confidentialité", "PARAMETERS_VERSION": "Six Royaumes 1.0", "PARAMETERS_TARNWICK": "Nos amis"})";
// Three different addresses, so two buttons wired to each other's page would show in the list of
// opened pages.
constexpr const char* pagesFile = R"({"privacyPolicy": "https://example.org/test/privacy",
    "gamePage": "https://example.org/test/game", "partnerPage": "https://example.org/test/partner"})";

/// The labels the screen writes, by object path, with their English and French texts.
struct LabelText {
    const char* path;
    const char* english;
    const char* french;
};
// The scene authors these labels with other words, such as "language" in lower case or "back", so
// a label the screen failed to write cannot pass for a translated one.
constexpr LabelText localizedLabels[] = {
    {"Interface/GoBack/Label", "VILLAGE", "VILLAGE"},
    {"Interface/Title", "PARAMETERS", "PARAMÈTRES"},
    {"Panel/LanguageHeading", "Language", "Langue"},
    {"Panel/VolumeHeading", "Music", "Musique"},
    {"Panel/LevelsHeading", "Finished levels", "Niveaux finis"},
    {"Panel/Privacy/Label", "Privacy policy", "Confidentialité"},
    {"Panel/GamePage/Label", "Six Realms 1.0", "Six Royaumes 1.0"},
    {"Panel/Partner/Label", "Our friends", "Nos amis"},
};
/// Authored texts the screen leaves alone: text labels 1, 2 and 6 of the panel.
constexpr std::pair<const char*, const char*> authoredLabels[] = {
    {"Panel/English/Label", "English"}, {"Panel/French/Label", "Français"}, {"Panel/Credits", "Made with care"}};

// With both anchors on the same corner the offsets are the edges themselves: rect(100, 400, 300,
// 440) is 200 wide and 40 high. The result is a component without outer braces, so a caller can
// append more components after a comma.
std::string rect(int x0, int y0, int x1, int y1) {
    return R"("UIElement": {"anchorMin": [0, 0], "anchorMax": [0, 0], "offsetMin": [)" + std::to_string(x0) + ", " +
           std::to_string(y0) + R"(], "offsetMax": [)" + std::to_string(x1) + ", " + std::to_string(y1) + "]}";
}

// The words go into the JSON as they are, so a quote or backslash in them would have to be escaped
// by the caller.
std::string text(const char* name, const char* words) {
    return R"({"name": ")" + std::string(name) + R"(", "components": {"Text": {"text": ")" + words + R"("}}})";
}

// The text sits on a child called Label, which is why the paths of toggles and buttons end in
// /Label.
std::string labelled(const char* name, const std::string& components, const char* words) {
    return R"({"name": ")" + std::string(name) + R"(", "components": {)" + components + R"(}, "children": [)" +
           text("Label", words) + "]}";
}

struct SceneParts {
    // False leaves out the Music object, and with it both the source and the player.
    bool music = true;
    // Off by default; the relaunch test turns it on to have the stored language applied at start.
    bool localeController = false;
    // False only nulls the panel's reference. The Interface object stays in the scene, so its
    // labels can still be read.
    bool interface = true;
};

/// The settings village: an interface with a go-back label and a title, and the panel with its ten labels, the
/// two grouped language toggles, the slider and the three link buttons.
std::string settingsScene(SceneParts parts = {}) {
    // Every piece before the panel ends in a comma; the panel comes last and closes the list, so
    // optional parts can be left out without breaking the JSON.
    std::string objects;
    if (parts.music) {
        objects += R"({"name": "Music", "components": {"AudioSource": {"clip": "music/forest_loop.wav",
            "loop": true, "playOnAwake": true}, "MusicPlayer": {"AudioSource": "@Music"}}},)";
    }
    if (parts.localeController) objects += R"({"name": "Locale", "components": {"LocalizationController": {}}},)";
    objects += R"({"name": "Interface", "components": {"InterfaceManager": {}}, "children": [)" +
               labelled("GoBack", rect(0, 0, 50, 50) + R"(, "Button": {})", "back") + "," + text("Title", "title") +
               "]},";
    // Both toggles name this group, which keeps one of them on: turning one on turns the other
    // off.
    objects += R"({"name": "Languages", "components": {"ToggleGroup": {}}},)";
    // The order of the children matters, because the panel finds its widgets by position in the
    // tree. Text labels count from 0: language heading 0, English 1, French 2, volume 3, levels 4,
    // counter 5, credits 6, then the three buttons 7 to 9. Inserting or moving a text here shifts
    // the numbers after it.
    objects += R"({"name": "Panel", "components": {"ParametersManager": {"interfaceManager": )" +
               std::string(parts.interface ? R"("@Interface")" : "null") + R"(}}, "children": [)" +
               text("LanguageHeading", "language") + "," +
               labelled("English", rect(100, 100, 200, 200) + R"(, "Toggle": {"isOn": true, "group": "@Languages"})",
                        "English") +
               "," +
               labelled("French", rect(300, 100, 400, 200) + R"(, "Toggle": {"group": "@Languages"})", "Français") +
               "," + text("VolumeHeading", "volume") + "," +
               R"({"name": "Volume", "components": {)" + rect(100, 400, 300, 440) + R"(, "Slider": {"value": 1}}},)" +
               text("LevelsHeading", "levels") + "," + text("LevelCount", "count") + "," +
               text("Credits", "Made with care") + "," +
               labelled("Privacy", rect(100, 600, 200, 700) + R"(, "Button": {})", "privacy") + "," +
               labelled("GamePage", rect(300, 600, 400, 700) + R"(, "Button": {})", "version") + "," +
               labelled("Partner", rect(500, 600, 600, 700) + R"(, "Button": {})", "partner") + "]}";
    return R"({"scene": "ParametersVillageScene", "objects": [)" + objects + "]}";
}

class ParametersManagerTest : public ::testing::Test {
protected:
    ParametersManagerTest() { addAssets(fixture); }

    // Static, so that fixtures made inside a test or by relaunch get the same files; call it
    // before loading a scene there.
    static void addAssets(testsupport::SceneFixture& f) {
        f.addFile("strings/MainTable.en.json", englishTable);
        f.addFile("strings/MainTable.fr.json", frenchTable);
        f.addFile(ParametersManager::WebPages::path, pagesFile);
        f.addFile("music/forest_loop.wav", "");
    }

    // Dereferences the service, so it is not for a test that has set localization to null.
    engine::LocalizationService& localization() { return *fixture.world.services().localization; }
    const std::string& label(const char* path) { return fixture.component<engine::Text>(path).text; }
    engine::Toggle& toggle(const char* name) { return fixture.component<engine::Toggle>(std::string("Panel/") + name); }
    // Press and release come at the same point with no frame between them, so what a test checks
    // right after a click was done while the input was handled.
    void click(Vector2 at) {
        fixture.pointerDown(at);
        fixture.pointerUp(at);
    }
    ::testing::AssertionResult start(SceneParts parts = {}) {
        auto loaded = fixture.loadScene(settingsScene(parts));
        // The panel is given one frame before anything is inspected. It runs even after a failed
        // load, whose result goes back to the caller's assertion.
        fixture.frames(1);
        return loaded;
    }
    std::filesystem::path preferencesFile() const {
        return fixture.dataDirectory() / engine::PreferenceStore::fileName;
    }
    /// What a later launch would read from disk.
    std::unique_ptr<engine::PreferenceStore> savedPreferences() const {
        // Each call reads the file into a new store, so a value set in memory but not saved is
        // missing from it.
        return std::make_unique<engine::PreferenceStore>(preferencesFile());
    }
    /// A later launch on the same data folder: a new world, and none of this run's singletons.
    std::unique_ptr<testsupport::SceneFixture> relaunch() const {
        // This run's player is still alive in the first fixture. Left as Instance, it would make
        // the new world's player count as a later copy, which is removed.
        MusicPlayer::Instance.reset();
        auto next = std::make_unique<testsupport::SceneFixture>();
        addAssets(*next);
        // Replaces the new world's preferences with a store on the first run's file, before the
        // caller loads a scene.
        next->world.setPreferences(std::make_shared<engine::PreferenceStore>(preferencesFile()));
        return next;
    }
    /// Error lines of the screen itself (the interface and the services log on their own).
    std::size_t screenErrors() const {
        std::size_t count = 0;
        for (const auto& line : fixture.log.lines()) {
            // The prefix picks out lines the panel wrote, so errors from the missing services'
            // other users do not change the count.
            if (line.level == engine::LogLevel::Error && line.text.starts_with("ParametersManager on ")) ++count;
        }
        return count;
    }
    void expectLabelsIn(bool french) {
        for (const LabelText& l : localizedLabels) EXPECT_EQ(label(l.path), french ? l.french : l.english) << l.path;
        for (const auto& [path, words] : authoredLabels) EXPECT_EQ(label(path), words) << path;
    }

    testsupport::SceneFixture fixture;
};

struct CounterCase {
    const char* label;
    // The current level, one above the number of finished levels; empty leaves the key unwritten.
    std::optional<int> stored;
    const char* shown;
};

TEST_F(ParametersManagerTest, CounterShowsTheFinishedLevelsWithoutOverflow) {
    // The counter is the stored level minus one: 2 shows 1 and 301 shows 300, and a missing key
    // shows 0, as a stored 1 would. INT_MIN minus one is -2147483649, which a 32-bit int cannot
    // hold, so the subtraction has to happen in a wider type.
    const CounterCase cases[] = {
        {"fresh install", std::nullopt, "0"},
        {"first level finished", 2, "1"},
        {"all 300 levels finished", 301, "300"},
        {"a stored value far below any level", INT_MIN, "-2147483649"},
    };
    for (const CounterCase& c : cases) {
        testsupport::SceneFixture f;
        addAssets(f);
        if (c.stored) f.preferences().setInt("CurrentLevel", *c.stored);
        ASSERT_TRUE(f.loadScene(settingsScene()));
        f.frames(1);
        EXPECT_EQ(f.component<engine::Text>("Panel/LevelCount").text, c.shown) << c.label;
    }
}

TEST_F(ParametersManagerTest, FrenchAtStartShowsTheFrenchToggleOnAndStoresNothing) {
    // Sets the locale on the service alone, so a stored key found later could only come from the
    // screen.
    ASSERT_TRUE(localization().setSelectedLocale("fr"));
    ASSERT_TRUE(start());

    // The scene authors English as on, so these two states show that the panel corrected the
    // toggles at start.
    EXPECT_TRUE(toggle("French").isOn());
    EXPECT_FALSE(toggle("English").isOn());
    expectLabelsIn(true);
    // Putting the toggles and the slider into their first state must not count as a change by the
    // player; otherwise merely opening the screen would store a language and a volume and create
    // the file.
    EXPECT_FALSE(fixture.preferences().hasKey(LocalizationController::selectedLocaleKey));
    EXPECT_FALSE(fixture.preferences().hasKey(MusicPlayer::volumeKey));
    EXPECT_FALSE(std::filesystem::exists(preferencesFile()));
    EXPECT_EQ(screenErrors(), 0u);
}

TEST_F(ParametersManagerTest, WithoutASelectedLocaleEnglishIsOn) {
    // The precondition of the test: nothing has chosen a locale, so the English texts and toggle
    // below are the fallback.
    ASSERT_EQ(localization().selectedLocale(), nullptr);
    ASSERT_TRUE(start());
    EXPECT_TRUE(toggle("English").isOn());
    EXPECT_FALSE(toggle("French").isOn());
    expectLabelsIn(false);
}

TEST_F(ParametersManagerTest, SwitchingToEnglishStoresSavesAndRelabelsAtOnceAndSurvivesARestart) {
    ASSERT_TRUE(localization().setSelectedLocale("fr"));
    ASSERT_TRUE(start());
    // A marker in place of the number: if relabelling also rewrote the counter, the marker would
    // be gone.
    fixture.component<engine::Text>("Panel/LevelCount").setText("untouched");

    click(englishPoint);

    EXPECT_TRUE(toggle("English").isOn());
    EXPECT_FALSE(toggle("French").isOn());
    EXPECT_EQ(fixture.preferences().getString(LocalizationController::selectedLocaleKey), "en");
    EXPECT_EQ(localization().selectedLocale()->code, "en");
    // No frame has run since the click, so the labels must have been rewritten while it was
    // handled.
    expectLabelsIn(false);
    EXPECT_EQ(label("Panel/LevelCount"), "untouched") << "the counter is no text of the tables";
    EXPECT_EQ(savedPreferences()->getString(LocalizationController::selectedLocaleKey), "en");

    // The next launch, on a machine whose own language is French, opens in English.
    const auto restarted = relaunch();
    // The new world is set to French first, so English can win only through the stored choice,
    // which the LocalizationController in the scene applies.
    ASSERT_TRUE(restarted->world.services().localization->setSelectedLocale("fr"));
    ASSERT_TRUE(restarted->loadScene(settingsScene({.localeController = true})));
    restarted->frames(1);
    EXPECT_EQ(restarted->world.services().localization->selectedLocale()->code, "en");
    EXPECT_TRUE(restarted->component<engine::Toggle>("Panel/English").isOn());
    EXPECT_EQ(restarted->component<engine::Text>("Panel/LanguageHeading").text, "Language");
}

TEST_F(ParametersManagerTest, TurningFrenchOnGoesThroughTheGroupToEnglishsChange) {
    ASSERT_TRUE(start());
    // English is on at first, so the group turns it off in answer to this click. One click thus
    // changes two toggles, and the outcome must be a single stored language, fr.
    click(frenchPoint);

    EXPECT_FALSE(toggle("English").isOn());
    EXPECT_TRUE(toggle("French").isOn());
    EXPECT_EQ(savedPreferences()->getString(LocalizationController::selectedLocaleKey), "fr");
    EXPECT_EQ(localization().selectedLocale()->code, "fr");
    expectLabelsIn(true);

    click(frenchPoint);  // the toggle that is on stays on: no change, nothing rewritten
    EXPECT_TRUE(toggle("French").isOn());
    EXPECT_EQ(fixture.preferences().getString(LocalizationController::selectedLocaleKey), "fr");
}

TEST_F(ParametersManagerTest, SliderShowsTheMusicVolumeAndMovingItToZeroMutesAndStoresAtOnce) {
    // The value passes from the preference to the music source and from there to the slider; the
    // slider's authored value is 1, so 0.2 cannot come from the scene.
    fixture.preferences().setFloat(MusicPlayer::volumeKey, 0.2f);
    ASSERT_TRUE(start());
    engine::Slider& slider = fixture.component<engine::Slider>("Panel/Volume");
    engine::AudioSource& music = fixture.component<engine::AudioSource>("Music");
    EXPECT_FLOAT_EQ(slider.value(), 0.2f);

    fixture.pointerDown(sliderLeftEdge);
    fixture.pointerUp(sliderLeftEdge);

    EXPECT_EQ(slider.value(), 0.0f);
    EXPECT_EQ(music.volume(), 0.0f);
    // Muting lowers the volume to 0 without stopping the voice, so the music need not start over
    // when the slider is raised.
    EXPECT_TRUE(music.isPlaying());
    // The fallback of -1 lies outside the slider's range, so a key that was never saved cannot be
    // taken for a stored 0.
    EXPECT_EQ(savedPreferences()->getFloat(MusicPlayer::volumeKey, -1.0f), 0.0f);

    // The next launch starts muted.
    const auto restarted = relaunch();
    ASSERT_TRUE(restarted->loadScene(settingsScene()));
    restarted->frames(1);
    // Without the saved value the player would start at 0.5, so 0 shows that the file was read and
    // that a stored 0 is not treated as missing.
    EXPECT_EQ(restarted->component<engine::AudioSource>("Music").volume(), 0.0f);
    EXPECT_EQ(restarted->component<engine::Slider>("Panel/Volume").value(), 0.0f);
}

TEST_F(ParametersManagerTest, EachLinkButtonOpensItsPage) {
    ASSERT_TRUE(start());
    click(privacyPoint);
    click(gamePagePoint);
    click(partnerPoint);
    // Compares the whole list in click order, so a page opened twice or by the wrong button fails.
    EXPECT_EQ(fixture.webPages().opened(),
              (std::vector<std::string>{"https://example.org/test/privacy", "https://example.org/test/game",
                                        "https://example.org/test/partner"}));
}

TEST_F(ParametersManagerTest, ShippedPagesAreThreeDistinctSecureAddresses) {
    engine::LogCapture log;
    // Reads the project's asset folder itself, not the test files added to the fixture.
    const engine::AssetFiles shipped(SIXREALMS_ASSET_DIR);
    const ParametersManager::WebPages pages = ParametersManager::readWebPages(&shipped);
    EXPECT_TRUE(log.lines().empty());
    for (const std::string& page : {pages.privacyPolicy, pages.gamePage, pages.partnerPage}) {
        // The prefix ends in a slash, which closes the host name, so a longer host that merely
        // begins the same way does not match.
        EXPECT_TRUE(page.starts_with("https://example.org/")) << page;
    }
    EXPECT_NE(pages.privacyPolicy, pages.gamePage);
    EXPECT_NE(pages.gamePage, pages.partnerPage);
    EXPECT_NE(pages.privacyPolicy, pages.partnerPage);
}

struct PagesCase {
    const char* label;
    // Empty means no file is registered, as opposed to a file with bad contents.
    std::optional<const char*> file;
    const char* error;
    // Whether the page is still filled in after the error; a page that was rejected or not read is
    // left empty.
    bool privacyKept;
    bool gamePageKept;
};

TEST_F(ParametersManagerTest, ABadPagesFileNamesTheFileAndTheFieldAndKeepsTheGoodPages) {
    // The first three files cannot be read as an object, so no page is kept. In the others the
    // trouble is one field: a bad or missing gamePage empties that page alone, and an unknown
    // extra field is reported while the known pages stay.
    const PagesCase cases[] = {
        {"no file", std::nullopt, "settings/web-pages.json: no such file", false, false},
        {"syntax error", R"({"privacyPolicy": )", "settings/web-pages.json:1:", false, false},
        {"not an object", R"(["https://example.org/a"])", "settings/web-pages.json: expected an object", false, false},
        {"wrong type", R"({"privacyPolicy": "https://example.org/p", "gamePage": 3,
            "partnerPage": "https://example.org/t"})",
         R"(settings/web-pages.json: field "gamePage": expected a web address, got an integer)", true, false},
        {"not a web address", R"({"privacyPolicy": "https://example.org/p", "gamePage": "file:///etc/passwd",
            "partnerPage": "https://example.org/t"})",
         R"(settings/web-pages.json: field "gamePage": not an http or https address)", true, false},
        {"missing field", R"({"privacyPolicy": "https://example.org/p", "partnerPage": "https://example.org/t"})",
         R"(settings/web-pages.json: field "gamePage": missing)", true, false},
        {"misspelt field", R"({"privacyPolicy": "https://example.org/p", "gamePage": "https://example.org/g",
            "partnerPage": "https://example.org/t", "partnerPages": "https://example.org/x"})",
         R"(settings/web-pages.json: field "partnerPages": unknown (one of privacyPolicy gamePage partnerPage))", true, true},
    };
    for (const PagesCase& c : cases) {
        // A new capture for each case, so the count of one line below covers this file's error and
        // nothing from earlier cases.
        engine::LogCapture log;
        engine::AssetFiles files;
        if (c.file) files.addFile(ParametersManager::WebPages::path, *c.file);
        const ParametersManager::WebPages pages = ParametersManager::readWebPages(&files);
        EXPECT_TRUE(log.contains(c.error, engine::LogLevel::Error)) << c.label;
        EXPECT_EQ(log.lines().size(), 1u) << c.label;
        EXPECT_EQ(pages.privacyPolicy.empty(), !c.privacyKept) << c.label;
        EXPECT_EQ(pages.gamePage.empty(), !c.gamePageKept) << c.label;
    }
}

TEST_F(ParametersManagerTest, AButtonWithoutAPageOpensNothing) {
    // Takes the place of the pages file added by the constructor, so it has to come before start.
    // The raw string needs its json delimiter because the text contains a closing parenthesis
    // followed by a quote, which would end a plain one.
    fixture.addFile(ParametersManager::WebPages::path,
                    R"json({"privacyPolicy": "javascript:alert(1)", "gamePage": "https://example.org/g",
                        "partnerPage": "https://example.org/t"})json");
    ASSERT_TRUE(start());
    click(privacyPoint);
    click(gamePagePoint);
    // The rejected address leaves the privacy button without a page, while the button next to it
    // still works.
    EXPECT_EQ(fixture.webPages().opened(), (std::vector<std::string>{"https://example.org/g"}));
}

TEST_F(ParametersManagerTest, MissingServicesAndPartsAreLoggedOnceAndTheRestStillWorks) {
    // Both services are taken away before the scene loads, so the panel has to cope with their
    // absence from its first frame.
    fixture.world.services().localization = nullptr;
    fixture.world.services().webPages = nullptr;
    ASSERT_TRUE(start({.music = false, .interface = false}));
    // Without a table the authored lower-case words stay, instead of being blanked or replaced by
    // keys.
    EXPECT_EQ(label("Panel/LanguageHeading"), "language");
    EXPECT_EQ(label("Interface/Title"), "title");
    EXPECT_TRUE(fixture.log.contains("no interfaceManager", engine::LogLevel::Error));
    EXPECT_TRUE(fixture.log.contains("no localization service", engine::LogLevel::Error));
    EXPECT_TRUE(fixture.log.contains("no music player", engine::LogLevel::Error));

    // English is on at the start, so clicking it alone would change nothing. Going to French and
    // back makes two real changes and must leave en in the file, even with no localization
    // service.
    click(frenchPoint);
    click(englishPoint);
    EXPECT_EQ(savedPreferences()->getString(LocalizationController::selectedLocaleKey), "en");
    fixture.pointerDown(sliderLeftEdge);
    fixture.pointerUp(sliderLeftEdge);
    // The volume is saved although there is no music player to apply it to.
    EXPECT_EQ(savedPreferences()->getFloat(MusicPlayer::volumeKey, -1.0f), 0.0f);
    click(privacyPoint);
    // The second click on the same button must not repeat the message, as the count of one below
    // checks.
    click(privacyPoint);

    std::size_t linkErrors = 0;
    for (const auto& line : fixture.log.lines()) {
        if (line.text.find("no web page opener") != std::string::npos) ++linkErrors;
    }
    EXPECT_EQ(linkErrors, 1u);
    // The missing music player accounts for two of the five: the slider's first value and the
    // volume change each report it once.
    EXPECT_EQ(screenErrors(), 5u) << "interface, texts, slider value, volume, links";
}

TEST_F(ParametersManagerTest, APanelShortOfWidgetsNamesWhatIsMissingInOneLine) {
    // The panel has a single text, so label 0 exists, while the later labels, both toggles, the
    // slider and all three buttons are absent.
    ASSERT_TRUE(fixture.loadScene(R"({"scene": "ParametersVillageScene", "objects": [
        {"name": "Panel", "components": {"ParametersManager": {}}, "children": [
            {"name": "LanguageHeading", "components": {"Text": {"text": "language"}}}]}]})"));
    fixture.frames(1);
    // The one label that was found is still translated, so missing widgets do not stop the rest of
    // the screen.
    EXPECT_EQ(label("Panel/LanguageHeading"), "Language");
    EXPECT_TRUE(fixture.log.contains("its tree has no text label 3 (volume)", engine::LogLevel::Error));
    // Positions count from 0 for each kind of widget: toggle 1 is the second toggle and button 2
    // the third button.
    EXPECT_TRUE(fixture.log.contains("toggle 1 (toggleFR)", engine::LogLevel::Error));
    EXPECT_TRUE(fixture.log.contains("button 2 (tarnwicktButton)", engine::LogLevel::Error));
}

}  // namespace
}  // namespace sixrealms
