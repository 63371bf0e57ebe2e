// LocalizationService.hpp: string tables per locale, the selected locale, and the fallback for missing texts.
#pragma once

#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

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
    LocalizationService(std::shared_ptr<const AssetFiles> files, std::string_view systemLanguage);

    const std::vector<Locale>& availableLocales() const { return locales_; }
    /// The offered locale with this code, or nullptr (codes are compared without regard to case).
    const Locale* localeFromCode(std::string_view code) const;
    /// nullptr until something is selected (a machine whose language is not offered).
    const Locale* selectedLocale() const { return selected_; }
    /// Selects an offered locale by code; an unknown code selects nothing new and returns false.
    bool setSelectedLocale(std::string_view code);
    /// Raised after the selection changes.
    Event<> selectedLocaleChanged;

    /// The text of `key` in `table` for the selected locale, with the fallback above. A table file that is
    /// malformed is logged once with its file and place and reads as empty.
    std::string getLocalizedString(std::string_view table, std::string_view key);

    /// The machine's language as the C library reports it to programs: LC_ALL, else LC_MESSAGES, else LANG.
    static std::string systemLanguageFromEnvironment();

private:
    using Table = std::map<std::string, std::string, std::less<>>;
    const Table& table(std::string_view tableName, std::string_view localeCode);

    std::shared_ptr<const AssetFiles> files_;
    std::vector<Locale> locales_;
    const Locale* selected_ = nullptr;
    std::map<std::pair<std::string, std::string>, Table, std::less<>> tables_;
    std::set<std::string, std::less<>> reportedMissing_;
};

}  // namespace engine
