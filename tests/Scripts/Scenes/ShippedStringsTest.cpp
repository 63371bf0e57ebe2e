// ShippedStringsTest.cpp: the string tables hold the same keys in English and French, and every key a scene names.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "Scripts/Character/CharacterController.hpp"
#include "Scripts/Extensions/LocalizationTable.hpp"
#include "Scripts/Scenes/InterfaceManager.hpp"
#include "Scripts/Scenes/ParametersManager.hpp"
#include "engine/assets/AssetFiles.hpp"
#include "engine/localization/LocalizationService.hpp"
#include "engine/localization/StringTableFile.hpp"
#include "engine/scene/EnumNames.hpp"
#include "tests/support/SceneFixture.hpp"

namespace sixrealmstest {
namespace {

using testsupport::SceneFixture;

// Checks the shipped string tables against each other and against the scenes that use them. One
// test reads each table in English and French and compares the two key sets. The other loads each
// scene of the build list, gathers the (table, key) pairs its components name, and then looks for
// each pair in both languages. Both read tables through the same helper, so an unreadable or
// malformed file is reported under its own error as well as through the keys it fails to supply.
constexpr const char* languages[] = {"en", "fr"};

/// The labels the settings screen fills from MainTable, whatever its panel holds.
constexpr const char* settingsKeys[] = {"VILLAGE",           "PARAMETERS",        "PARAMETERS_LANGUAGE",
                                        "PARAMETERS_VOLUME", "PARAMETERS_LEVELS", "PRIVACY_POLICY",
                                        "PARAMETERS_VERSION", "PARAMETERS_TARNWICK"};

// Uses EXPECT rather than ASSERT because gtest's ASSERT macros return without a value and so need
// a void function. An unreadable file marks the test failed and yields an empty table, and the
// caller carries on.
engine::StringTableFile::Entries readTable(std::string_view table, std::string_view language) {
    const engine::AssetFiles files{SIXREALMS_ASSET_DIR};
    const std::string path = engine::LocalizationService::tableFilePath(table, language);
    std::string text;
    const auto unreadable = files.read(path, text);
    // gtest evaluates the streamed message only when the check fails, so the optional is
    // dereferenced only when it holds an error.
    EXPECT_FALSE(unreadable.has_value()) << path << ": " << *unreadable;
    if (unreadable) return {};
    engine::StringTableFile::Result parsed = engine::StringTableFile::parse(path, text);
    EXPECT_FALSE(parsed.error.has_value()) << *parsed.error;
    // A member of a local is not moved implicitly on return; without the move the entries would be
    // copied.
    return std::move(parsed.entries);
}

// A set drops file order and repeats, so two tables compare equal when they hold the same keys in
// any order.
std::set<std::string> keysOf(const engine::StringTableFile::Entries& entries) {
    std::set<std::string> keys;
    for (const auto& [key, text] : entries) keys.insert(key);
    return keys;
}

std::string tableName(sixrealms::LocalizationTable table) {
    for (const auto& [name, value] : engine::EnumNames<sixrealms::LocalizationTable>::values) {
        if (value == table) return std::string(name);
    }
    // A value the enum's name list lacks ends up as table "?", which the caller then tries to read
    // like any other name.
    return "?";
}

/// "07" from "LevelForest_07_Scene", as a character appends it to a map-keyed line.
std::string levelPiece(const std::string& sceneName) {
    // For "LevelForest_07_Scene" the underscores are at 11 and 14, so the piece is the 2
    // characters from 12. With one underscore it is the rest of the name, with none it is empty.
    const std::size_t first = sceneName.find('_');
    if (first == std::string::npos) return {};
    const std::size_t second = sceneName.find('_', first + 1);
    return sceneName.substr(first + 1, second == std::string::npos ? std::string::npos : second - first - 1);
}

/// (table, key) → the scenes that name it.
using NamedKeys = std::map<std::pair<std::string, std::string>, std::set<std::string>>;

// Adds to the map rather than replacing it, so one map can gather many scenes. A pair named twice
// keeps one entry whose set holds each scene once.
void collectKeys(const std::string& scene, const engine::World& world, NamedKeys& named) {
    for (const sixrealms::CharacterController* character : world.findComponents<sixrealms::CharacterController>(true)) {
        // A character without a dialog has no line to show, so its key is not required to exist.
        if (!character->Dialog) continue;
        std::string key = character->DialogLocalizationKey;
        // Key FOREST_DIALOG in LevelForest_01_Scene becomes FOREST_DIALOG_01; the digits stay
        // text, so the leading zero is kept.
        if (character->DialogLocalizationKeyWithMapID) key += "_" + levelPiece(scene);
        named[{tableName(character->DialogLocalizationTable), key}].insert(scene);
    }
    for (const sixrealms::InterfaceManager* interface : world.findComponents<sixrealms::InterfaceManager>(true)) {
        for (const std::string& key : {interface->GoBackString, interface->TitleString}) {
            if (!key.empty()) named[{sixrealms::InterfaceManager::stringTable, key}].insert(scene);
        }
        if (interface->messageString) {
            named[{sixrealms::InterfaceManager::stringTable, sixrealms::InterfaceManager::villageMessageKey}].insert(
                scene);
        }
    }
    // The labels are not read from the component: its presence in a scene is enough to require the
    // whole fixed list.
    if (!world.findComponents<sixrealms::ParametersManager>(true).empty()) {
        for (const char* key : settingsKeys) named[{"MainTable", key}].insert(scene);
    }
}

TEST(ShippedStringsTest, EveryTableHoldsTheSameKeysInEnglishAndFrench) {
    for (const auto& [table, value] : engine::EnumNames<sixrealms::LocalizationTable>::values) {
        SCOPED_TRACE(std::string(table));
        // The indexes rely on the order of the languages array, English first.
        const auto english = readTable(table, languages[0]);
        const auto french = readTable(table, languages[1]);
        // Two empty tables would have equal key sets, so the comparison below needs at least one
        // side known to hold something.
        EXPECT_FALSE(english.empty());
        EXPECT_EQ(keysOf(english), keysOf(french));
        for (const auto& [key, text] : french) EXPECT_FALSE(text.empty()) << key;
        for (const auto& [key, text] : english) EXPECT_FALSE(text.empty()) << key;
    }
}

TEST(ShippedStringsTest, EveryKeyTheScenesNameHasATextInEachLanguage) {
    NamedKeys named;
    std::vector<std::string> scenes;
    {
        // The inner scope ends this fixture before the ones that load scenes are made; only the
        // file stems outlive it.
        SceneFixture lister(SceneFixture::Assets::Shipped);
        for (const std::string& path : lister.loader().buildList()) {
            scenes.push_back(std::filesystem::path(path).stem().string());
        }
    }
    for (const std::string& scene : scenes) {
        // A fresh fixture for each scene keeps components of one scene from being counted under
        // the next.
        SceneFixture fixture(SceneFixture::Assets::Shipped);
        ASSERT_TRUE(fixture.load(scene));
        collectKeys(scene, fixture.world, named);
    }
    // With no keys gathered the loop below would run zero times and the test would pass without
    // checking anything.
    ASSERT_FALSE(named.empty());
    // The map-keyed forest lines are read with the level's own two digits.
    EXPECT_EQ(named.count({"ForestTable", "FOREST_DIALOG_01"}), 1u);

    std::map<std::pair<std::string, std::string>, std::set<std::string>> tables;
    for (const auto& [tableAndKey, where] : named) {
        for (const char* language : languages) {
            // Inserts an empty set the first time a table and language meet, and only then is the
            // file read; later keys reuse it. A failed read is kept as an empty set, so it is not
            // tried again and its keys count as lacking.
            const auto found = tables.try_emplace({tableAndKey.first, language});
            if (found.second) found.first->second = keysOf(readTable(tableAndKey.first, language));
            // The scene set is never empty, since a pair enters the map only together with a
            // scene. The message names the first scene in sorted order, not all of them.
            EXPECT_EQ(found.first->second.count(tableAndKey.second), 1u)
                << engine::LocalizationService::tableFilePath(tableAndKey.first, language) << " lacks \""
                << tableAndKey.second << "\", named by " << *where.begin();
        }
    }
}

}  // namespace
}  // namespace sixrealmstest
