// ResourcesManager.hpp: the catalogue of every sprite and enemy animation controller, looked up by name parts.
#pragma once

#include <array>
#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "Scripts/Scenes/AnimatorPack.hpp"
#include "engine/assets/PngHeader.hpp"
#include "engine/assets/SpriteAsset.hpp"
#include "engine/scene/Component.hpp"
#include "engine/scene/Ref.hpp"
#include "engine/scene/Registry.hpp"
#include "engine/view/AnimatorController.hpp"

namespace engine {
class AssetFiles;
}

namespace sixrealms {

/// Pieces never hold their looks: they ask the catalogue for a sprite by pack and name parts, joined by "_"
/// ("forest_toggle_button_up_2"), and enemies for their controller by AnimatorPack. The first catalogue created
/// becomes Instance, survives every scene load and keeps what it loaded; a catalogue in a later scene removes its
/// object at creation. Every lookup answers what a scan of the list from the start would: the first sprite loaded
/// under exactly that name (case counts), or nothing.
class ResourcesManager : public engine::Component {
public:
    static constexpr int targetFrameRate = 30;
    static constexpr int noVerticalSync = 0;
    /// Resource paths below are relative to this asset folder.
    static constexpr std::string_view resourcesFolder = "Resources/";
    static constexpr std::string_view controllerExtension = ".json";
    static constexpr std::size_t spriteFolderCount = 50;
    static constexpr std::size_t controllerCount = 14;

    /// The sprite folders, in load order: an earlier folder wins a shared name.
    static const std::array<std::string_view, spriteFolderCount>& spriteFolders();
    /// The enemy controllers' resource paths, in load order (not the order of AnimatorPack's values).
    static const std::array<std::string_view, controllerCount>& controllerPaths();

    /// The live catalogue, or empty before the first one is created.
    static inline engine::Ref<ResourcesManager> Instance;

    void awake() override { Initialize(); }
    void Initialize();

    /// pack + "_" + index, e.g. GetSprite("magicstick", 1) -> "magicstick_1". nullptr when nothing has the name.
    const engine::SpriteAsset* GetSprite(std::string_view pack, int index) const;
    /// pack + "_" + typeName, e.g. ("speak", "right") -> "speak_right".
    const engine::SpriteAsset* GetSprite(std::string_view pack, std::string_view typeName) const;
    /// pack + "_" + typeName + "_" + index, e.g. ("boar", "run", 0) -> "boar_run_0".
    const engine::SpriteAsset* GetSprite(std::string_view pack, std::string_view typeName, int index) const;
    /// pack + "_" + typeName + "_" + groupName + "_" + index, e.g. ("forest_toggle", "button", "up", 2).
    const engine::SpriteAsset* GetSprite(std::string_view pack, std::string_view typeName, std::string_view groupName,
                                         int index) const;
    /// pack + "_" + speed + "_" + direction + "_" + position, e.g. ("railway", "fast", "left", "end").
    const engine::SpriteAsset* GetSprite(std::string_view pack, std::string_view speed, std::string_view direction,
                                         std::string_view position) const;
    /// The controller named after the value ("OgreAnimator"), whatever its place in the load order.
    std::shared_ptr<const engine::AnimatorController> GetAnimator(AnimatorPack pack) const;

    /// The first sprite loaded under exactly this name, or nullptr.
    const engine::SpriteAsset* findSprite(std::string_view name) const;
    /// Lookups that found nothing (the drawer then shows none), and the name the first of them asked for.
    std::size_t missedLookups() const { return missedLookups_; }
    const std::string& firstMissedName() const { return firstMissedName_; }
    /// The sprite's image size, read from its file's header the first time it is asked and kept; nothing (and
    /// one error line naming the file) when the image is missing or not a PNG. Loading opens no image.
    std::optional<engine::PngHeader> spriteSize(const engine::SpriteAsset& sprite) const;
    /// Every sprite of the folders, in load order.
    const std::vector<engine::SpriteAsset>& spriteList() const { return sprites_->list; }
    /// The enemy controllers that loaded, in load order.
    const std::vector<std::shared_ptr<const engine::AnimatorController>>& timeAnimatorControllerList() const {
        return timeAnimatorControllerList_;
    }

private:
    void becomeInstance();
    void setFramePacing();
    void loadSprites(const engine::AssetFiles* files);
    void loadControllers(const engine::AssetFiles* files);

    /// The sprites of the folders and their index by name, with what reading the folders' indexes gave.
    struct Sprites {
        /// Per folder: why its index could not be read, or its text.
        std::vector<std::pair<std::optional<std::string>, std::string>> indexes;
        std::vector<engine::SpriteAsset> list;
        /// Name -> place of its first sprite in the list; built once, after loading.
        std::unordered_map<std::string, std::size_t> firstByName;
        /// The error lines loading gave, and the folders that could not be read.
        std::vector<std::string> problems;
        std::size_t unreadable = 0;
        std::string firstUnreadable;
    };
    /// Every catalogue of the process whose folders' indexes read the same shares one list: a level tool opens a
    /// level in a fresh world hundreds of times.
    static std::shared_ptr<const Sprites> spritesFor(const engine::AssetFiles* files);
    static std::shared_ptr<const Sprites> readSprites(const engine::AssetFiles* files,
                                                      std::vector<std::pair<std::optional<std::string>, std::string>> indexes);

    std::shared_ptr<const Sprites> sprites_ = std::make_shared<const Sprites>();
    std::vector<std::shared_ptr<const engine::AnimatorController>> timeAnimatorControllerList_;
    /// Kept by the const lookups so that tests and tools can see a name the assets lack.
    mutable std::size_t missedLookups_ = 0;
    mutable std::string firstMissedName_;
    /// Image path -> its size, or nothing when it could not be read; filled by spriteSize.
    mutable std::unordered_map<std::string, std::optional<engine::PngHeader>> sizes_;
};

}  // namespace sixrealms
