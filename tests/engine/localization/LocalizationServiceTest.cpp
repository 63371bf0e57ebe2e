// LocalizationServiceTest.cpp: texts come from the selected locale's table, then English, then the key, and say why.
#include "engine/localization/LocalizationService.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/assets/AssetFiles.hpp"
#include "engine/core/Log.hpp"

namespace engine {
namespace {

using ::testing::AllOf;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::SizeIs;

// Puts string tables in memory, asks the service for texts and checks both the text returned and
// the error lines logged on the way. The fixture's service and addTable share one AssetFiles, so
// tables added or changed after the service was built still reach it. The log gathers lines over a
// whole test and is cleared between steps, so that a check sees only what its own step caused.
// Several tests ask for the same text twice to show that a problem is told once.
std::vector<std::string> errorLines(const LogCapture& log) {
    std::vector<std::string> lines;
    for (const LogCapture::Line& line : log.lines()) {
        if (line.level == LogLevel::Error) lines.push_back(line.text);
    }
    return lines;
}

/// The tables of these tests' game; no other name reaches a file.
const std::vector<std::string> tables{"MainTable", "ForestTable", "DungeonTable"};

// selectedLocale is null while nothing is selected; the placeholder lets the case tables compare
// plain strings.
std::string selectedCode(const LocalizationService& service) {
    return service.selectedLocale() ? service.selectedLocale()->code : "(none)";
}

/// Tables in memory, a service with no system language over them, and the log of what it says.
class LocalizationServiceTest : public ::testing::Test {
protected:
    void addTable(const std::string& table, const std::string& code, const std::string& text) {
        // tableFilePath builds the name the service will look for: MainTable and en give
        // strings/MainTable.en.json. Adding the same table again replaces its text.
        files_->addFile(LocalizationService::tableFilePath(table, code), text);
    }

    // Must stay above service_: members are initialised in the order they are declared, and
    // service_ is built from this pointer.
    std::shared_ptr<AssetFiles> files_ = std::make_shared<AssetFiles>();
    LogCapture log_;
    LocalizationService service_{files_, "", tables};
};

TEST_F(LocalizationServiceTest, OffersEnglishThenFrench) {
    const std::vector<Locale>& locales = service_.availableLocales();
    // An assert, since the lines below index both entries.
    ASSERT_THAT(locales, SizeIs(2));
    EXPECT_EQ(locales[0].code, "en");
    EXPECT_EQ(locales[0].name, "English (en)");
    EXPECT_EQ(locales[0].culture, "en");
    EXPECT_EQ(locales[1].code, "fr");
    EXPECT_EQ(locales[1].name, "French (fr)");
    EXPECT_EQ(locales[1].culture, "fr");
    EXPECT_EQ(service_.selectedLocale(), nullptr);
}

TEST_F(LocalizationServiceTest, SystemLanguageSelectsTheLocaleItNames) {
    struct Case {
        const char* systemLanguage;
        const char* selected;
    };
    // Only the language part counts, up to the first underscore, hyphen, dot or at sign, and case
    // does not matter: FR_be gives fr. That part must match as a whole, so french and frr_DE
    // select nothing although they begin with fr, and _FR has no language in front of its
    // underscore.
    const std::vector<Case> cases{
        {"fr_FR.UTF-8", "fr"}, {"fr", "fr"},         {"fr-CA", "fr"},      {"FR_be", "fr"},
        {"fr@euro", "fr"},     {"en_GB.UTF-8", "en"}, {"en", "en"},         {"en_US", "en"},
        {"C", "(none)"},       {"C.UTF-8", "(none)"}, {"POSIX", "(none)"}, {"", "(none)"},
        {"de_DE", "(none)"},   {"french", "(none)"}, {"frr_DE", "(none)"}, {"_FR", "(none)"},
    };
    for (const Case& c : cases) {
        // The system language is given to the constructor, so each row needs a service of its own.
        const LocalizationService service(files_, c.systemLanguage, tables);
        EXPECT_EQ(selectedCode(service), c.selected) << "system language \"" << c.systemLanguage << "\"";
    }
}

TEST_F(LocalizationServiceTest, SystemLanguageIsTheFirstSetOfLcAllLcMessagesLang) {
    struct Case {
        const char* lcAll;
        const char* lcMessages;
        const char* lang;
        const char* expected;
    };
    // A null pointer stands for a variable that is not set. An empty one is passed over in the
    // same way: in the second row LC_ALL is empty, so LC_MESSAGES decides.
    const std::vector<Case> cases{
        {"fr_FR.UTF-8", "en_GB.UTF-8", "de_DE", "fr_FR.UTF-8"},
        {"", "en_GB.UTF-8", "fr_FR", "en_GB.UTF-8"},
        {nullptr, nullptr, "fr_CA", "fr_CA"},
        {"", "", "", ""},
        {nullptr, nullptr, nullptr, ""},
    };
    // The same order as values in the loop below; both are read with one index.
    const char* names[] = {"LC_ALL", "LC_MESSAGES", "LANG"};
    // The environment belongs to the whole process, so the old values are put back at the end.
    // They are copied into strings because a later setenv may invalidate what getenv returned. An
    // empty optional marks a variable that was not set, which differs from one set to an empty
    // text.
    std::vector<std::optional<std::string>> saved;
    for (const char* name : names) {
        const char* value = std::getenv(name);
        saved.push_back(value ? std::optional<std::string>(value) : std::nullopt);
    }
    for (const Case& c : cases) {
        const char* values[] = {c.lcAll, c.lcMessages, c.lang};
        for (int i = 0; i < 3; ++i) {
            if (values[i]) {
                ::setenv(names[i], values[i], 1);
            } else {
                ::unsetenv(names[i]);
            }
        }
        // An expectation and not an assert: a failed row must not leave the test before the
        // variables are restored.
        EXPECT_EQ(LocalizationService::systemLanguageFromEnvironment(), c.expected) << "expected " << c.expected;
    }
    // Variables that were not set before are removed again instead of being left behind empty.
    for (int i = 0; i < 3; ++i) {
        if (saved[i]) {
            ::setenv(names[i], saved[i]->c_str(), 1);
        } else {
            ::unsetenv(names[i]);
        }
    }
}

TEST_F(LocalizationServiceTest, LocaleFromCodeIgnoresCaseAndRefusesOtherCodes) {
    struct Case {
        const char* code;
        const char* found;
    };
    // Stricter than the system language: the code must be the whole name, so fr-FR is refused here
    // although it selects French as a system language.
    const std::vector<Case> cases{
        {"en", "en"},         {"EN", "en"},      {"Fr", "fr"}, {"fr", "fr"},       {"", "(none)"},
        {"fr-FR", "(none)"}, {"de", "(none)"}, {"f", "(none)"}, {"french", "(none)"}, {"../en", "(none)"},
    };
    for (const Case& c : cases) {
        const Locale* locale = service_.localeFromCode(c.code);
        EXPECT_EQ(locale ? locale->code : "(none)", c.found) << "code \"" << c.code << "\"";
    }
}

TEST_F(LocalizationServiceTest, MissingKeyFallsBackToEnglishThenToTheKeyAndIsLoggedOncePerLocale) {
    // VILLAGE is only in the English table and NOWHERE is in neither, so the lookups below stop at
    // different steps.
    addTable("MainTable", "en", R"({"PLAY": "Play", "VILLAGE": "Village"})");
    addTable("MainTable", "fr", R"({"PLAY": "Jouer"})");
    ASSERT_TRUE(service_.setSelectedLocale("fr"));

    EXPECT_EQ(service_.getLocalizedString("MainTable", "PLAY"), "Jouer");
    EXPECT_THAT(errorLines(log_), SizeIs(0));

    EXPECT_EQ(service_.getLocalizedString("MainTable", "VILLAGE"), "Village");
    // English supplies the text, yet the gap in the French table is still logged, under the French
    // file's name.
    EXPECT_THAT(errorLines(log_), ElementsAre(HasSubstr("strings/MainTable.fr.json: no text for key \"VILLAGE\"")));

    log_.clear();
    EXPECT_EQ(service_.getLocalizedString("MainTable", "NOWHERE"), "NOWHERE");
    // One line for each table tried, in the order of the search: the selected locale first, then
    // English.
    EXPECT_THAT(errorLines(log_), ElementsAre(HasSubstr("strings/MainTable.fr.json: no text for key \"NOWHERE\""),
                                              HasSubstr("strings/MainTable.en.json: no text for key \"NOWHERE\"")));

    // Both misses are now known, so the same lookups give the same texts but log nothing more.
    log_.clear();
    EXPECT_EQ(service_.getLocalizedString("MainTable", "VILLAGE"), "Village");
    EXPECT_EQ(service_.getLocalizedString("MainTable", "NOWHERE"), "NOWHERE");
    EXPECT_THAT(errorLines(log_), SizeIs(0)) << "each missing key is told once";

    // The English miss was logged while French was selected. It is remembered for the English
    // table itself, so selecting English does not bring it up again.
    ASSERT_TRUE(service_.setSelectedLocale("en"));
    EXPECT_EQ(service_.getLocalizedString("MainTable", "NOWHERE"), "NOWHERE");
    EXPECT_THAT(errorLines(log_), SizeIs(0)) << "the English miss was already told";
}

TEST_F(LocalizationServiceTest, WithNoLocaleSelectedEnglishIsRead) {
    addTable("ForestTable", "en", R"({"MERLIN_1": "Welcome to the forest."})");
    // The French text is there as well, so the English one comes from the choice of table and not
    // from being the only one found.
    addTable("ForestTable", "fr", R"({"MERLIN_1": "Bienvenue dans la forêt."})");
    EXPECT_EQ(service_.getLocalizedString("ForestTable", "MERLIN_1"), "Welcome to the forest.");
}

TEST_F(LocalizationServiceTest, AMissingTableFileIsNamedInTheMissingKeyLine) {
    EXPECT_EQ(service_.getLocalizedString("DungeonTable", "KING_1"), "KING_1");
    // With no locale selected only the English table is tried, hence a single line. It gives the
    // reason too: the file is absent, not just the key.
    EXPECT_THAT(errorLines(log_),
                ElementsAre(AllOf(HasSubstr("strings/DungeonTable.en.json: no text for key \"KING_1\""),
                                  HasSubstr("no such file"))));
}

TEST_F(LocalizationServiceTest, KeysInLogLinesAreEscaped) {
    // Only the log line is escaped, with the newline as \x0a and the quote behind a backslash; the
    // caller gets the key back unchanged.
    EXPECT_EQ(service_.getLocalizedString("MainTable", "A\n\"B"), "A\n\"B");
    EXPECT_THAT(errorLines(log_), ElementsAre(HasSubstr("no text for key \"A\\x0a\\\"B\"")));
}

TEST_F(LocalizationServiceTest, UnknownTableNameReturnsTheKeyWithoutReadingAnyFile) {
    // Files are put in place under these names, so getting the key back shows that the name was
    // refused before a file was looked for. maintable differs from a real table only in case,
    // which counts here.
    for (const char* table : {"Bogus", "../settings/ads", "MainTable.en.json/..", "maintable", ""}) {
        addTable(table, "en", R"({"KEY": "should never be read"})");
    }
    for (const char* table : {"Bogus", "../settings/ads", "MainTable.en.json/..", "maintable", ""}) {
        log_.clear();
        EXPECT_EQ(service_.getLocalizedString(table, "KEY"), "KEY") << table;
        EXPECT_EQ(service_.getLocalizedString(table, "KEY"), "KEY") << table;
        // Two lookups, one line: an unknown table name is also told once.
        EXPECT_THAT(errorLines(log_), ElementsAre(HasSubstr("no string table is called"))) << table;
    }
}

TEST_F(LocalizationServiceTest, MalformedTableFileIsToldOnceWithItsPlaceAndKeepsWhatItCan) {
    struct Case {
        const char* text;
        const char* problem;
        const char* goodText;  // what "GOOD" reads; the key itself when the file reads as empty
    };
    // A syntax error, a byte that is not UTF-8, a list at the top or a key given twice makes the
    // whole table read as empty, so GOOD gives back its own key. An entry that is not a text is
    // only left out, and GOOD still reads Play. In the row with two such entries a single line
    // names BAD and counts WORSE as one more.
    const std::vector<Case> cases{
        {"{\n  \"GOOD\": \"Play\",\n  \"BAD\": \"Jouer\n}", "strings/MainTable.en.json:3:", "GOOD"},
        {"{\"GOOD\": \"Play\",}", "strings/MainTable.en.json:1:", "GOOD"},
        {"not json", "strings/MainTable.en.json:1:", "GOOD"},
        {"", "strings/MainTable.en.json:1:1:", "GOOD"},
        {R"(["GOOD", "Play"])", "strings/MainTable.en.json: expected an object of key -> text, got a list", "GOOD"},
        {R"({"GOOD": "Play", "BAD": 3})",
         "strings/MainTable.en.json: key \"BAD\": expected a text, got an integer; left out", "Play"},
        {R"({"BAD": {"nested": "x"}, "GOOD": "Play", "WORSE": null})",
         "strings/MainTable.en.json: key \"BAD\": expected a text, got an object (and 1 more entry without a text)",
         "Play"},
        {R"({"GOOD": "Play", "GOOD": "Again"})", "strings/MainTable.en.json: key \"GOOD\" given twice", "GOOD"},
        {"{\"GOOD\": \"Pl\xff\"}", "strings/MainTable.en.json:1:", "GOOD"},
    };
    for (const Case& c : cases) {
        // Fresh files and a fresh service for each row, because a service stays silent about
        // problems it has already told.
        auto files = std::make_shared<AssetFiles>();
        files->addFile("strings/MainTable.en.json", c.text);
        LocalizationService service(files, "en", tables);
        // Drops anything logged while the service was built, so the lines counted below come from
        // the two lookups.
        log_.clear();
        EXPECT_EQ(service.getLocalizedString("MainTable", "GOOD"), c.goodText) << c.text;
        EXPECT_EQ(service.getLocalizedString("MainTable", "GOOD"), c.goodText) << c.text;
        const std::vector<std::string> lines = errorLines(log_);
        ASSERT_FALSE(lines.empty()) << c.text;
        EXPECT_THAT(lines[0], HasSubstr(c.problem)) << c.text;
        // A table that reads as empty also causes a line about the missing key. Those lines are
        // left out, so that exactly one line about the file itself must remain after two lookups.
        const std::size_t fileProblems = std::count_if(lines.begin(), lines.end(), [](const std::string& line) {
            return line.find("no text for key") == std::string::npos;
        });
        EXPECT_EQ(fileProblems, 1u) << c.text << "\nfirst line: " << lines[0];
    }
}

TEST_F(LocalizationServiceTest, TablesAreReadAgainAfterTheFilesChange) {
    addTable("MainTable", "en", R"({"PLAY": "Play"})");
    EXPECT_EQ(service_.getLocalizedString("MainTable", "PLAY"), "Play");
    // This miss must not stick: the same key has to be found once the file holds it.
    EXPECT_EQ(service_.getLocalizedString("MainTable", "VOLUME"), "VOLUME");

    // Replacing the file is enough; nothing is called on the service to make it read again.
    addTable("MainTable", "en", R"({"PLAY": "Start", "VOLUME": "Volume"})");
    EXPECT_EQ(service_.getLocalizedString("MainTable", "PLAY"), "Start");
    EXPECT_EQ(service_.getLocalizedString("MainTable", "VOLUME"), "Volume");

    // Removing the file must also drop the texts already read from it, or PLAY would still give
    // Start.
    files_->removeFile(LocalizationService::tableFilePath("MainTable", "en"));
    EXPECT_EQ(service_.getLocalizedString("MainTable", "PLAY"), "PLAY");
}

TEST_F(LocalizationServiceTest, SelectingAnotherLocaleRaisesTheChangeAndSwitchesTheTexts) {
    addTable("MainTable", "en", R"({"PLAY": "Play"})");
    addTable("MainTable", "fr", R"({"PLAY": "Jouer"})");
    std::vector<std::string> seen;
    // The handler asks the service from inside the notification, so the new locale must already be
    // in force when the change is raised; otherwise the first entry would show the old selection.
    service_.selectedLocaleChanged.subscribe([this, &seen] {
        seen.push_back(selectedCode(service_) + ":" + service_.getLocalizedString("MainTable", "PLAY"));
    });

    EXPECT_TRUE(service_.setSelectedLocale("fr"));
    EXPECT_TRUE(service_.setSelectedLocale("FR")) << "the same locale again is accepted";
    EXPECT_FALSE(service_.setSelectedLocale("de"));
    EXPECT_FALSE(service_.setSelectedLocale(""));
    EXPECT_EQ(selectedCode(service_), "fr") << "an unknown code keeps the selection";
    EXPECT_TRUE(service_.setSelectedLocale("en"));

    // Five calls but two changes: choosing French again succeeds without raising anything, and the
    // refused codes raise nothing either.
    EXPECT_THAT(seen, ElementsAre("fr:Jouer", "en:Play"));
}

}  // namespace
}  // namespace engine
