// LocalizationController.cpp: the first-run language rule and the stored choice applied at each creation.
#include "Scripts/Scenes/LocalizationController.hpp"

#include "engine/core/Log.hpp"
#include "engine/localization/LocalizationService.hpp"
#include "engine/prefs/PreferenceStore.hpp"
#include "engine/scene/World.hpp"

namespace sixrealms {

// Picks the language in two steps that communicate through the preference store. If no choice is
// stored, storeFirstRunChoice writes one; applyStoredChoice then reads the store back and sets the
// service's selection. First and later runs thus share the same final step, and the order of the
// two calls matters.
void LocalizationController::awake() {
    engine::PreferenceStore* preferences = world().preferences();
    engine::LocalizationService* localization = world().services().localization.get();
    if (!preferences || !localization) {
        engine::Log::error("LocalizationController on \"" + gameObject().path() + "\": " +
                           (preferences ? "no localization service" : "the run keeps no preferences") +
                           ", so the language stays as the service chose it");
        return;
    }
    if (preferences->getString(selectedLocaleKey).empty()) storeFirstRunChoice(*preferences, *localization);
    applyStoredChoice(*preferences, *localization);
}

void LocalizationController::storeFirstRunChoice(engine::PreferenceStore& preferences,
                                                 const engine::LocalizationService& localization) {
    // English goes in first as the fallback, so the early return and a search without a match both
    // leave a usable choice behind.
    preferences.setString(selectedLocaleKey, englishCode);
    const engine::Locale* selected = localization.selectedLocale();
    if (!selected) return;
    // Cultures are the same when their codes are; the last offered locale that matches wins.
    for (const engine::Locale& locale : localization.availableLocales()) {
        if (locale.culture == selected->culture) preferences.setString(selectedLocaleKey, locale.culture);
    }
}

void LocalizationController::applyStoredChoice(const engine::PreferenceStore& preferences,
                                               engine::LocalizationService& localization) {
    const std::string stored = preferences.getString(selectedLocaleKey);
    const std::string code = acceptedLocaleCode(localization, stored);
    // The lookup is repeated for the report because an accepted code of "en" does not tell a real
    // choice of English from the fallback. The rejected text stays in the store, so the error
    // returns at each creation until another choice is stored.
    if (localization.localeFromCode(stored) == nullptr) {
        engine::Log::error(preferences.file().string() + ": preference \"" + selectedLocaleKey + "\" is " +
                           engine::quotedForLog(stored) + ", which names no offered locale: English is used");
    }
    localization.setSelectedLocale(code);
}

std::string LocalizationController::acceptedLocaleCode(const engine::LocalizationService& localization,
                                                       std::string_view stored) {
    const engine::Locale* named = localization.localeFromCode(stored);
    // Returning the locale's own code turns a choice stored as a culture into the form given to
    // setSelectedLocale.
    return named ? named->code : std::string(englishCode);
}

}  // namespace sixrealms
