// ParametersManager.cpp: the settings screen's set-up, its language and volume changes, and its three links.
#include "Scripts/Scenes/ParametersManager.hpp"

#include <algorithm>
#include <span>
#include <vector>

#include "Scripts/Scenes/InterfaceManager.hpp"
#include "Scripts/Scenes/LevelProgressionX.hpp"
#include "Scripts/Scenes/LocalizationController.hpp"
#include "Scripts/Scenes/MusicPlayer.hpp"
#include "engine/assets/AssetFiles.hpp"
#include "engine/assets/JsonFile.hpp"
#include "engine/assets/WorldAssetFiles.hpp"
#include "engine/core/Log.hpp"
#include "engine/localization/LocalizationService.hpp"
#include "engine/platform/WebPageOpener.hpp"
#include "engine/prefs/PreferenceStore.hpp"
#include "engine/scene/World.hpp"

namespace sixrealms {
namespace {

using PM = ParametersManager;

/// A widget the screen takes from a tree: its place among the tree's components of that kind.
template <class T>
struct Slot {
    // A pointer to member, so that one table can serve every instance of the screen.
    engine::Ref<T> PM::*field;
    // Counted from zero in the order getComponentsInChildren returns. Adding, removing or
    // reordering components of this kind in the tree shifts the places, and the tables below must
    // follow.
    std::size_t index;
    // Used only in the report of a missing widget.
    const char* name;
};

// Places 1, 2 and 6 are left out on purpose of the table: texts there are never taken, so this
// screen does not change them.
constexpr Slot<engine::Text> panelTexts[] = {
    {&PM::language, 0, "language"},
    {&PM::volume, 3, "volume"},
    {&PM::levels, 4, "levels"},
    {&PM::currentLevel, 5, "currentLevel"},
    {&PM::privacyPolicyButtonText, 7, "privacyPolicyButtonText"},
    {&PM::quillmoorButtonText, 8, "quillmoorButtonText"},
    {&PM::tarnwicktButtonText, 9, "tarnwicktButtonText"},
};
constexpr Slot<engine::Toggle> panelToggles[] = {{&PM::toggleEN, 0, "toggleEN"}, {&PM::toggleFR, 1, "toggleFR"}};
constexpr Slot<engine::Slider> panelSliders[] = {{&PM::volumeSlider, 0, "volumeSlider"}};
constexpr Slot<engine::Button> panelButtons[] = {
    {&PM::privacyPolicyButton, 0, "privacyPolicyButton"},
    {&PM::quillmoorButton, 1, "quillmoorButton"},
    {&PM::tarnwicktButton, 2, "tarnwicktButton"},
};
// Looked up in the interface's tree, not the panel's, so these places are counted separately from
// panelTexts.
constexpr Slot<engine::Text> interfaceTexts[] = {{&PM::village, 0, "village"}, {&PM::parameters, 1, "parameters"}};

// Pairs a label with its key in the string table; the label may be empty at run time, and
// setLabels() then skips it.
struct LabelKey {
    engine::Ref<engine::Text> PM::*label;
    const char* key;
};

/// Every label the screen localizes: the headings first, then the three button labels.
constexpr LabelKey localizedLabels[] = {
    {&PM::village, "VILLAGE"},
    {&PM::parameters, "PARAMETERS"},
    {&PM::language, "PARAMETERS_LANGUAGE"},
    {&PM::volume, "PARAMETERS_VOLUME"},
    {&PM::levels, "PARAMETERS_LEVELS"},
    {&PM::privacyPolicyButtonText, "PRIVACY_POLICY"},
    {&PM::quillmoorButtonText, "PARAMETERS_VERSION"},
    {&PM::tarnwicktButtonText, "PARAMETERS_TARNWICK"},
};
// Splits localizedLabels by position: entries 0 to 4 are headings, 5 to 7 button labels. A heading
// added to the table needs this count raised, or the last heading would be treated as a button
// label.
constexpr std::size_t headingCount = 5;
const std::span<const LabelKey> headingLabels = std::span(localizedLabels).first(headingCount);
const std::span<const LabelKey> buttonLabels = std::span(localizedLabels).subspan(headingCount);

// Ties a key of the pages file to the member that receives its address. The same table drives the
// reading, the check for unknown keys and the list of names in that error.
struct PageField {
    const char* name;
    std::string PM::WebPages::*page;
};

constexpr PageField pageFields[] = {
    {"privacyPolicy", &PM::WebPages::privacyPolicy},
    {"gamePage", &PM::WebPages::gamePage},
    {"partnerPage", &PM::WebPages::partnerPage},
};

// Looks up each text in the service at the moment of the call, so after a change of locale it must
// be called again for the labels to follow.
void setLabels(PM& manager, engine::LocalizationService& localization, std::span<const LabelKey> labels) {
    for (const LabelKey& label : labels) {
        if (engine::Text* text = (manager.*label.label).get()) {
            text->setText(localization.getLocalizedString(PM::stringTable, label.key));
        }
    }
}

// Fills the fields of one widget kind from one tree. A place beyond the end empties the field and
// adds a line to missing, so the caller can report all gaps in a single message.
template <class T, std::size_t N>
void takeSlots(PM& manager, const engine::GameObject& root, const Slot<T> (&slots)[N], const char* kind,
               std::vector<std::string>& missing) {
    // Fetched once per kind, so all slots of a table index the same list. With three texts found,
    // place 2 is the last that can be taken and place 3 is missing.
    const std::vector<T*> found = root.getComponentsInChildren<T>();
    for (const Slot<T>& slot : slots) {
        if (slot.index < found.size()) {
            manager.*slot.field = found[slot.index];
        } else {
            (manager.*slot.field).reset();
            // For example "text label 3 (volume)".
            missing.push_back(std::string(kind) + " " + std::to_string(slot.index) + " (" + slot.name + ")");
        }
    }
}

// The separator goes before every part but the first: "a" and "b" give "a, b", and an empty list
// gives an empty string.
std::string joined(const std::vector<std::string>& parts) {
    std::string out;
    for (const std::string& part : parts) out += (out.empty() ? "" : ", ") + part;
    return out;
}

// Changes only A to Z and leaves other bytes alone, so multi-byte characters pass unharmed and the
// result does not depend on the C locale.
std::string lowerAscii(std::string_view text) {
    std::string out(text);
    std::transform(out.begin(), out.end(), out.begin(),
                   [](char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; });
    return out;
}

std::string pageFieldNames() {
    std::string out;
    for (const PageField& field : pageFields) out += std::string(out.empty() ? "" : " ") + field.name;
    return out;
}

// The page is assigned only on the last line, after every check has passed; each earlier return
// leaves it empty, which openPage() takes as nothing to open.
void readPageField(const engine::Json& json, const PageField& field, PM::WebPages& pages) {
    const std::string where = std::string(PM::WebPages::path) + ": field \"" + field.name + "\": ";
    if (!json.contains(field.name)) {
        engine::Log::error(where + "missing; its button opens nothing");
        return;
    }
    const engine::Json& value = json[field.name];
    // Checked before get<std::string>(), which throws on a value of another type.
    if (!value.is_string()) {
        engine::Log::error(where + "expected a web address, got " + engine::describeJsonType(value));
        return;
    }
    const std::string url = value.get<std::string>();
    if (!engine::WebPageOpener::isWebAddress(url)) {
        engine::Log::error(where + "not an http or https address; its button opens nothing");
        return;
    }
    pages.*field.page = url;
}

}  // namespace

// takeWidgets() must come first, since the other steps work on the fields it fills. Each step
// copes with empty fields by itself, so one missing widget does not stop the rest of the screen.
void ParametersManager::start() {
    takeWidgets();
    setLanguageToggles();
    setLocalizedLabels();
    showMusicVolume();
    showFinishedLevels();
    bindButtons();
}

// Panel and interface gaps are gathered in separate lists, because each gets its own message
// naming the tree to look in.
void ParametersManager::takeWidgets() {
    std::vector<std::string> missing;
    takeSlots(*this, gameObject(), panelTexts, "text label", missing);
    takeSlots(*this, gameObject(), panelToggles, "toggle", missing);
    takeSlots(*this, gameObject(), panelSliders, "slider", missing);
    takeSlots(*this, gameObject(), panelButtons, "button", missing);
    if (!missing.empty()) {
        reportOnce(who() + ": its tree has no " + joined(missing) + "; what needs them is left as authored");
    }
    std::vector<std::string> missingInInterface;
    if (InterfaceManager* interface = interfaceManager.get()) {
        takeSlots(*this, interface->gameObject(), interfaceTexts, "text label", missingInInterface);
        if (!missingInInterface.empty()) {
            reportOnce(who() + ": the interface's tree has no " + joined(missingInInterface) +
                       "; those labels are left as authored");
        }
    } else {
        // Emptied like any other slot that finds nothing, so setLabels() passes over them.
        village.reset();
        parameters.reset();
        reportOnce(who() + ": no interfaceManager is set; the go-back label and the title are left as authored");
    }
}

// Goes by the locale's name, not its code: "French (France)" becomes "french (france)" and
// matches. No service or no selected locale counts as not French, which makes English the shown
// choice.
bool ParametersManager::frenchSelected() const {
    const engine::LocalizationService* localization = world().services().localization.get();
    const engine::Locale* selected = localization ? localization->selectedLocale() : nullptr;
    return selected && lowerAscii(selected->name).starts_with(frenchNamePrefix);
}

void ParametersManager::setLanguageToggles() {
    // Needs the pair: with one toggle missing, neither is set and SwitchLanguage() is never
    // subscribed.
    if (!toggleEN || !toggleFR) return;
    const bool french = frenchSelected();
    // The chosen one goes on first, so that an exclusive group never refuses turning the other off.
    engine::Toggle& chosen = french ? *toggleFR : *toggleEN;
    engine::Toggle& other = french ? *toggleEN : *toggleFR;
    chosen.setIsOnWithoutNotify(true);
    other.setIsOnWithoutNotify(false);
    // Bound only now, so that showing the current choice stores nothing.
    toggleEN->onValueChanged.subscribe(this, &ParametersManager::SwitchLanguage);
}

// Covers the headings only; the button labels are filled in by bindButtons().
void ParametersManager::setLocalizedLabels() {
    engine::LocalizationService* localization = world().services().localization.get();
    if (!localization) {
        reportOnce(who() + ": no localization service; the labels keep their authored texts");
        return;
    }
    setLabels(*this, *localization, headingLabels);
}

// The slider takes the volume from the live source, not from the preferences, so it shows what is
// being heard.
void ParametersManager::showMusicVolume() {
    if (!volumeSlider) return;
    const MusicPlayer* player = MusicPlayer::Instance.get();
    if (const engine::AudioSource* source = player ? player->AudioSource.get() : nullptr) {
        // Set without notifying, and before the subscription below, so opening the screen does not
        // store the volume again.
        volumeSlider->setValueWithoutNotify(source->volume());
    } else {
        reportOnce(who() + ": no music player with an AudioSource; the slider keeps its authored value");
    }
    // Subscribed even without a music player, because SwitchVolume() can still store the value for
    // later.
    volumeSlider->onValueChanged.subscribe(this, &ParametersManager::SwitchVolume);
}

void ParametersManager::showFinishedLevels() {
    if (!currentLevel) return;
    const engine::PreferenceStore* preferences = world().preferences();
    if (!preferences) {
        reportOnce(who() + ": the run keeps no preferences; nothing is shown or stored");
        return;
    }
    // One less than the current level, as that one is not finished yet: a current level of 4 shows
    // "3".
    currentLevel->setText(std::to_string(LevelProgressionX::currentLevel(*preferences) - 1));
}

void ParametersManager::bindButtons() {
    // Read before the clicks are bound, since the handlers take their addresses from pages_. The
    // file is read once per start of the screen.
    pages_ = readWebPages(engine::worldAssetFiles(world()));
    if (privacyPolicyButton) privacyPolicyButton->onClick.subscribe(this, &ParametersManager::OpenPrivacyPolicy);
    if (quillmoorButton) quillmoorButton->onClick.subscribe(this, &ParametersManager::OpenGamePage);
    if (tarnwicktButton) tarnwicktButton->onClick.subscribe(this, &ParametersManager::OpenPartnerPage);
    engine::LocalizationService* localization = world().services().localization.get();
    // Comes after the subscriptions, so the links work even where no localization service exists;
    // setLocalizedLabels() has already reported that lack.
    if (!localization) return;
    setLabels(*this, *localization, buttonLabels);
}

// The choice is read from the toggle itself and the argument is ignored. If toggleEN has gone, the
// code falls to French.
void ParametersManager::SwitchLanguage(bool /*isOn*/) {
    // The English toggle reports both ways: turned on, or turned off by French in the group.
    const char* code = toggleEN && toggleEN->isOn() ? LocalizationController::englishCode
                                                     : LocalizationController::frenchCode;
    engine::PreferenceStore* preferences = world().preferences();
    if (preferences) {
        // Preferences and localization are handled independently: without a service the choice is
        // still stored, and without preferences the language still changes for this run.
        preferences->setString(LocalizationController::selectedLocaleKey, code);
    } else {
        reportOnce(who() + ": the run keeps no preferences; nothing is shown or stored");
    }
    engine::LocalizationService* localization = world().services().localization.get();
    if (localization) {
        // Has to precede setLabels() below, which asks this same service for its texts.
        localization->setSelectedLocale(code);
    } else {
        reportOnce(who() + ": no localization service; the labels keep their authored texts");
    }
    if (preferences) preferences->save();
    if (!localization) return;
    // The finished-levels number is no text of the tables and stays as it is.
    setLabels(*this, *localization, localizedLabels);
}

// The change is heard at once through the live source, then stored. Either half works without the
// other.
void ParametersManager::SwitchVolume(float value) {
    MusicPlayer* player = MusicPlayer::Instance.get();
    if (engine::AudioSource* source = player ? player->AudioSource.get() : nullptr) {
        source->setVolume(value);
    } else {
        reportOnce(who() + ": no music player with an AudioSource; the volume is only stored");
    }
    engine::PreferenceStore* preferences = world().preferences();
    if (!preferences) {
        reportOnce(who() + ": the run keeps no preferences; nothing is shown or stored");
        return;
    }
    // The same key MusicPlayer::storedVolume() reads, so a player created in a later run starts at
    // this volume.
    preferences->setFloat(MusicPlayer::volumeKey, value);
    // Saves on every change the slider reports, so no separate confirm step is needed.
    preferences->save();
}

void ParametersManager::OpenPrivacyPolicy() { openPage(pages_.privacyPolicy); }

void ParametersManager::OpenGamePage() { openPage(pages_.gamePage); }

void ParametersManager::OpenPartnerPage() { openPage(pages_.partnerPage); }

// Shared end of the three link handlers; each passes its own address from pages_.
void ParametersManager::openPage(const std::string& url) {
    // An address the settings could not give was reported when they were read.
    if (url.empty()) return;
    engine::WebPageOpener* opener = world().services().webPages.get();
    if (!opener) {
        reportOnce(who() + ": no web page opener; the links open nothing");
        return;
    }
    opener->open(url);
}

// Works through file, JSON syntax and top-level type in turn, and a failure at any of them returns
// all pages empty. After that a fault concerns one field only and the others are still read.
ParametersManager::WebPages ParametersManager::readWebPages(const engine::AssetFiles* files) {
    WebPages pages;
    const std::string path = WebPages::path;
    if (!files) {
        engine::Log::error(path + ": the world has no asset files; the settings screen's links open nothing");
        return pages;
    }
    std::string text;
    // The result holds a message on failure and is empty on success, so the branch is the failure
    // path; the same goes for the parse below.
    if (auto problem = files->read(path, text)) {
        engine::Log::error(path + ": " + *problem + "; the settings screen's links open nothing");
        return pages;
    }
    engine::Json json;
    if (auto problem = engine::JsonFile::parse(path, text, json)) {
        engine::Log::error(*problem);
        return pages;
    }
    // The fields are looked up by name, which needs an object; an array or a plain value stops
    // here.
    if (!json.is_object()) {
        engine::Log::error(path + ": expected an object of page addresses, got " + engine::describeJsonType(json));
        return pages;
    }
    // Unknown keys are reported but do not stop the reading. A misspelt key thus gives two errors:
    // one here for the unknown name, one in readPageField() for the missing field.
    for (const auto& entry : json.items()) {
        const bool known = std::any_of(std::begin(pageFields), std::end(pageFields),
                                       [&entry](const PageField& field) { return entry.key() == field.name; });
        if (!known) {
            engine::Log::error(path + ": field \"" + entry.key() + "\": unknown (one of " + pageFieldNames() + ")");
        }
    }
    for (const PageField& field : pageFields) readPageField(json, field, pages);
    return pages;
}

// The whole text serves as the key, so places that send the same words, such as the missing
// preferences in showFinishedLevels() and SwitchVolume(), share one log line.
void ParametersManager::reportOnce(const std::string& message) {
    reported_(message);
}

// Built anew on each call, so the path is the object's current one; it also opens the messages
// that reportOnce() tells apart.
std::string ParametersManager::who() const { return "ParametersManager on \"" + gameObject().path() + "\""; }

}  // namespace sixrealms
