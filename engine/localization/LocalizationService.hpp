// LocalizationService.hpp: string tables per locale, the selected locale, and the fallback for missing texts.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/core/ErrorOnce.hpp"
#include "engine/scene/Event.hpp"

namespace engine {

class AssetFiles;

/// A language the game offers. `code` is what is stored ("en"); `name` is what a language list shows
/// ("English (en)"); `culture` is the code of its formatting culture, whose text form is the same code.
struct Locale {
    std::string code;
    std::string name;
    std::string culture;
};

/// The offered locales are English and French, English first. Tables are files "strings/<Table>.<code>.json" of
/// the assets, one flat JSON object of key → text each, read when first needed. A key missing in the selected
/// locale falls back to English, then to the key itself; each missing (table, key, locale) is logged once.
class LocalizationService {
public:
    static constexpr const char* fallbackLocaleCode = "en";

    /// `files` must outlive the service. `systemLanguage` is the machine's language setting ("fr_FR.UTF-8", "C",
    /// empty): the service's own first selection is the offered locale whose code starts it, none otherwise.
    /// `tableNames` are the tables the game has; any other name is refused before a file path is made from it.
    LocalizationService(std::shared_ptr<const AssetFiles> files, std::string_view systemLanguage,
                        std::vector<std::string> tableNames);
    /// The selection points into the service's own list of locales, so the service stays where it was made.
    LocalizationService(const LocalizationService&) = delete;
    LocalizationService& operator=(const LocalizationService&) = delete;

    const std::vector<Locale>& availableLocales() const { return locales_; }
    /// The offered locale with this code or this culture text form, or nullptr (compared without regard to case).
    const Locale* localeFromCode(std::string_view code) const;
    /// The offered locale a machine language setting names ("fr_FR.UTF-8", "fr-CA", "en"), or nullptr ("C").
    const Locale* localeFromSystemLanguage(std::string_view systemLanguage) const;
    /// nullptr until something is selected (a machine whose language is not offered).
    const Locale* selectedLocale() const { return selected_; }
    /// Selects an offered locale by code; an unknown code selects nothing new and returns false.
    bool setSelectedLocale(std::string_view code);
    /// Raised after the selection changes (not when the same locale is selected again).
    Event<> selectedLocaleChanged;

    /// The text of `key` in `table` for the selected locale (English when none is), with the fallback above. A
    /// table file that is malformed is logged once with its file and place and reads as empty.
    std::string getLocalizedString(std::string_view table, std::string_view key);

    /// "strings/<table>.<code>.json"
    static std::string tableFilePath(std::string_view table, std::string_view localeCode);
    bool isTableName(std::string_view table) const;
    const std::vector<std::string>& tableNames() const { return tableNames_; }

    /// The game names its string tables once at start-up, as it names its physics layers; the services of every
    /// later run are made with them.
    static void setGameTableNames(std::vector<std::string> names);
    static const std::vector<std::string>& gameTableNames();

    /// The machine's language as the C library reports it to programs: LC_ALL, else LC_MESSAGES, else LANG.
    static std::string systemLanguageFromEnvironment();

private:
    using Table = std::map<std::string, std::string, std::less<>>;
    /// A table as read, with why its file could not be read at all, for the missing-key lines.
    struct LoadedTable {
        Table entries;
        std::optional<std::string> unreadable;
    };

    const LoadedTable& table(std::string_view tableName, std::string_view localeCode);
    void dropStaleTables();
    void reportMissing(std::string_view tableName, std::string_view key, std::string_view localeCode,
                       const LoadedTable& loaded);

    std::shared_ptr<const AssetFiles> files_;
    std::vector<std::string> tableNames_;
    std::vector<Locale> locales_;
    const Locale* selected_ = nullptr;
    /// Keyed by file path, which names both the table and the locale.
    std::map<std::string, LoadedTable, std::less<>> tables_;
    std::uint64_t tablesVersion_ = 0;
    /// Missing keys, once per (file path, key).
    ErrorOnce reportedMissing_;
    ErrorOnce reportedUnknownTables_;
};

}  // namespace engine
