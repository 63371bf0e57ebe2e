// ParametersManager.hpp: the settings screen: localized labels, language toggles, music volume, progress and links.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "Scripts/Scenes/InterfaceManager.hpp"
#include "engine/core/ErrorOnce.hpp"
#include "engine/scene/Component.hpp"
#include "engine/scene/Ref.hpp"
#include "engine/scene/Registry.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/Slider.hpp"
#include "engine/ui/Text.hpp"
#include "engine/ui/Toggle.hpp"
// Toggle.hpp declares its group class only, yet its inline field list needs the whole class.
#include "engine/ui/ToggleGroup.hpp"

namespace engine {
class AssetFiles;
}

namespace sixrealms {

/// Sits on the settings panel. Its widgets are found when the scene starts, by their place among the panel's
/// components of their kind in hierarchy order; the interface's first two labels become the go-back label and the
/// title. A language change is stored, saved and shown at once; so is a volume change.
class ParametersManager : public engine::Component {
public:
    static constexpr std::string_view stringTable = "MainTable";
    static constexpr std::string_view frenchNamePrefix = "french";

    static void describe(engine::Fields<ParametersManager>& f) {
        f("interfaceManager", &ParametersManager::interfaceManager);
    }

    /// The scene's interface, authored.
    engine::Ref<InterfaceManager> interfaceManager;

    // Taken from the trees when the scene starts.
    engine::Ref<engine::Text> village;
    engine::Ref<engine::Text> parameters;
    engine::Ref<engine::Text> language;
    engine::Ref<engine::Text> volume;
    engine::Ref<engine::Text> levels;
    engine::Ref<engine::Text> currentLevel;
    engine::Ref<engine::Toggle> toggleEN;
    engine::Ref<engine::Toggle> toggleFR;
    engine::Ref<engine::Slider> volumeSlider;
    engine::Ref<engine::Button> privacyPolicyButton;
    engine::Ref<engine::Text> privacyPolicyButtonText;
    engine::Ref<engine::Button> quillmoorButton;
    engine::Ref<engine::Text> quillmoorButtonText;
    engine::Ref<engine::Button> tarnwicktButton;
    engine::Ref<engine::Text> tarnwicktButtonText;

    void start() override;

    /// The three pages the screen links to, a setting of the build.
    struct WebPages {
        static constexpr const char* path = "settings/web-pages.json";
        std::string privacyPolicy;
        std::string gamePage;
        std::string partnerPage;
    };
    /// Reads the pages file. Each problem is one error line naming the file and the field; a page that cannot be
    /// read stays empty and its button opens nothing.
    static WebPages readWebPages(const engine::AssetFiles* files);

private:
    void takeWidgets();
    void takeInterfaceLabels(std::string& missing);
    void setLanguageToggles();
    void setLocalizedLabels();
    void showMusicVolume();
    void showFinishedLevels();
    void bindButtons();

    void SwitchLanguage(bool isOn);
    void SwitchVolume(float value);
    void OpenPrivacyPolicy();
    void OpenGamePage();
    void OpenPartnerPage();
    void openPage(const std::string& url);

    bool frenchSelected() const;
    /// Logs an error the first time a message is seen by this screen.
    void reportOnce(const std::string& message);
    std::string who() const;

    WebPages pages_;
    engine::ErrorOnce reported_;
};

}  // namespace sixrealms
