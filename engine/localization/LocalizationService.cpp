// LocalizationService.cpp: the offered locales, the choice from the machine's language, and the table lookups.
#include "engine/localization/LocalizationService.hpp"

#include <algorithm>
#include <cstdlib>

#include "engine/assets/AssetFiles.hpp"
#include "engine/core/Log.hpp"
#include "engine/localization/StringTableFile.hpp"

namespace engine {
namespace {

// Turns a table name and a key into the text to show. A lookup checks the table name first, then
// takes the selected locale's table from a cache keyed by file path, reading the file on a miss. A
// key that is not there is reported and sought again in English, and failing that the key itself
// is returned. The cache is emptied when the asset files report another version, so the next
// lookup reads them afresh.
constexpr std::string_view tableFolder = "strings/";
constexpr std::string_view tableExtension = ".json";
/// A language setting reads "language_TERRITORY.codeset@modifier" (or "language-TERRITORY"); only the language
/// part chooses the locale.
constexpr std::string_view languageEnd = "_-.@";
// In order of precedence: the first one set to a non-empty value wins.
constexpr const char* languageVariables[] = {"LC_ALL", "LC_MESSAGES", "LANG"};

// Changes only A to Z, whatever the C locale is; other bytes pass through as they are.
char lowerAscii(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

bool equalIgnoringCase(std::string_view a, std::string_view b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                      [](char x, char y) { return lowerAscii(x) == lowerAscii(y); });
}

}  // namespace

LocalizationService::LocalizationService(std::shared_ptr<const AssetFiles> files, std::string_view systemLanguage,
                                         std::vector<std::string> tableNames)
    : files_(std::move(files)),
      tableNames_(std::move(tableNames)),
      locales_{{"en", "English (en)", "en"}, {"fr", "French (fr)", "fr"}} {
    // Points into locales_, which is already filled here; a setting such as "de_DE" leaves it
    // null, and lookups then use English.
    selected_ = localeFromSystemLanguage(systemLanguage);
}

namespace {
std::vector<std::string>& gameTables() {
    // Created on the first call, so the names can be set or read even while other statics are
    // still being initialised.
    static std::vector<std::string> names;
    return names;
}
}  // namespace

void LocalizationService::setGameTableNames(std::vector<std::string> names) { gameTables() = std::move(names); }

const std::vector<std::string>& LocalizationService::gameTableNames() { return gameTables(); }

const Locale* LocalizationService::localeFromCode(std::string_view code) const {
    for (const Locale& locale : locales_) {
        if (equalIgnoringCase(locale.code, code) || equalIgnoringCase(locale.culture, code)) return &locale;
    }
    return nullptr;
}

const Locale* LocalizationService::localeFromSystemLanguage(std::string_view systemLanguage) const {
    // "fr_FR.UTF-8" is cut at the underscore to "fr". With no separator find_first_of gives npos
    // and substr keeps the whole text, so "C" stays "C" and matches no locale.
    const std::string_view language = systemLanguage.substr(0, systemLanguage.find_first_of(languageEnd));
    if (language.empty()) return nullptr;
    for (const Locale& locale : locales_) {
        if (equalIgnoringCase(locale.code, language)) return &locale;
    }
    return nullptr;
}

bool LocalizationService::setSelectedLocale(std::string_view code) {
    const Locale* locale = localeFromCode(code);
    if (!locale) return false;
    // Comparing addresses is enough, as both pointers lead into locales_.
    if (locale == selected_) return true;
    // Stored before the event is raised, so a listener that looks up a text already gets the new
    // language.
    selected_ = locale;
    selectedLocaleChanged.raise();
    return true;
}

std::string LocalizationService::getLocalizedString(std::string_view tableName, std::string_view key) {
    if (!isTableName(tableName)) {
        reportedUnknownTables_("strings: no string table is called " + quotedForLog(tableName) +
                               "; its keys show as they are");
        return std::string(key);
    }
    const std::string_view localeCode = selected_ ? std::string_view(selected_->code) : fallbackLocaleCode;
    const LoadedTable& chosen = table(tableName, localeCode);
    if (const auto found = chosen.entries.find(key); found != chosen.entries.end()) return found->second;
    // Must come before the English lookup: that call may empty the cache, and `chosen` refers to
    // an entry in it.
    reportMissing(tableName, key, localeCode, chosen);
    if (localeCode != fallbackLocaleCode) {
        const LoadedTable& english = table(tableName, fallbackLocaleCode);
        if (const auto found = english.entries.find(key); found != english.entries.end()) return found->second;
        reportMissing(tableName, key, fallbackLocaleCode, english);
    }
    return std::string(key);
}

std::string LocalizationService::tableFilePath(std::string_view table, std::string_view localeCode) {
    std::string path(tableFolder);
    path += table;
    path += '.';
    path += localeCode;
    path += tableExtension;
    return path;
}

bool LocalizationService::isTableName(std::string_view table) const {
    return std::find(tableNames_.begin(), tableNames_.end(), table) != tableNames_.end();
}

std::string LocalizationService::systemLanguageFromEnvironment() {
    for (const char* variable : languageVariables) {
        const char* value = std::getenv(variable);
        if (value && *value) return value;
    }
    return "";
}

// The returned reference holds only until a later call finds a new asset version and clears the
// cache.
const LocalizationService::LoadedTable& LocalizationService::table(std::string_view tableName,
                                                                   std::string_view localeCode) {
    dropStaleTables();
    const std::string path = tableFilePath(tableName, localeCode);
    if (const auto cached = tables_.find(path); cached != tables_.end()) return cached->second;
    LoadedTable loaded;
    std::string text;
    if (!files_) {
        loaded.unreadable = "no asset files";
    } else if (auto problem = files_->read(path, text)) {
        loaded.unreadable = std::move(*problem);
    } else {
        StringTableFile::Result parsed = StringTableFile::parse(path, text);
        // The error does not discard the table: entries that parsed well are still kept below.
        if (parsed.error) Log::error(*parsed.error);
        loaded.entries = std::move(parsed.entries);
    }
    // Failed reads are cached too, as empty tables carrying their reason, so a missing file is not
    // tried again until the asset version changes.
    return tables_.emplace(path, std::move(loaded)).first->second;
}

void LocalizationService::dropStaleTables() {
    // Without asset files the version stays 0, equal to the initial tablesVersion_, so nothing is
    // dropped.
    const std::uint64_t version = files_ ? files_->version() : 0;
    if (version == tablesVersion_) return;
    tables_.clear();
    tablesVersion_ = version;
}

void LocalizationService::reportMissing(std::string_view tableName, std::string_view key,
                                        std::string_view localeCode, const LoadedTable& loaded) {
    const std::string path = tableFilePath(tableName, localeCode);
    std::string line = path + ": no text for key " + quotedForLog(key);
    if (loaded.unreadable) line += " (the file cannot be read: " + *loaded.unreadable + ")";
    line += localeCode == fallbackLocaleCode ? "; the key itself is shown" : "; falling back to English";
    // Once per file and key: the reason a file cannot be read may change between two lookups.
    reportedMissing_(path + ": " + quotedForLog(key), line);
}

}  // namespace engine
