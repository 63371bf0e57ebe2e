// LocalizationService.cpp: placeholder until the string tables are read.
#include "engine/localization/LocalizationService.hpp"

#include <cstdlib>

namespace engine {

LocalizationService::LocalizationService(std::shared_ptr<const AssetFiles> files, std::string_view)
    : files_(std::move(files)), locales_{{"en", "English (en)", "en"}, {"fr", "French (fr)", "fr"}} {}

const Locale* LocalizationService::localeFromCode(std::string_view code) const {
    for (const Locale& locale : locales_) {
        if (locale.code == code) return &locale;
    }
    return nullptr;
}

bool LocalizationService::setSelectedLocale(std::string_view code) {
    const Locale* locale = localeFromCode(code);
    if (!locale) return false;
    selected_ = locale;
    selectedLocaleChanged.raise();
    return true;
}

std::string LocalizationService::getLocalizedString(std::string_view, std::string_view key) { return std::string(key); }

std::string LocalizationService::systemLanguageFromEnvironment() {
    const char* value = std::getenv("LANG");
    return value ? value : "";
}

}  // namespace engine
