// LocalizationController.hpp: decides the game's language when its scene is created, from the player's stored choice.
#pragma once

#include <string>
#include <string_view>

#include "engine/scene/Component.hpp"
#include "engine/scene/Registry.hpp"

namespace engine {
class LocalizationService;
class PreferenceStore;
}  // namespace engine

namespace sixrealms {

/// On a first run (nothing stored) the language the service chose by itself is stored, English when it chose
/// none of the offered ones; in every case the stored choice becomes the service's selection. The store is not
/// saved here: the next explicit save, or the platform's, writes it.
class LocalizationController : public engine::Component {
public:
    static constexpr const char* selectedLocaleKey = "selected-locale";
    static constexpr const char* englishCode = "en";
    static constexpr const char* frenchCode = "fr";

    void awake() override;

    /// What a stored choice selects: the offered locale it names by code or by its culture's text form, in any
    /// case; anything else (a locale the game does not offer, a path) is English. The stored text never builds a
    /// file path.
    static std::string acceptedLocaleCode(const engine::LocalizationService& localization, std::string_view stored);

private:
    void storeFirstRunChoice(engine::PreferenceStore& preferences, const engine::LocalizationService& localization);
    void applyStoredChoice(const engine::PreferenceStore& preferences, engine::LocalizationService& localization);
};

}  // namespace sixrealms
