// ResourcesManager.cpp: loading the catalogue once, the singleton rule, and the name-part lookups.
#include "Scripts/Scenes/ResourcesManager.hpp"

#include "engine/assets/AnimatorControllerFile.hpp"
#include "engine/assets/SpriteFolder.hpp"
#include "engine/assets/WorldAssetFiles.hpp"
#include "engine/core/Log.hpp"
#include "engine/scene/World.hpp"

namespace sixrealms {
namespace {

// Fills the catalogue from the asset files, then answers name lookups from memory. Initialize must
// run first: a second catalogue destroys its object and stops, while the surviving one publishes
// itself, sets the frame pacing and loads sprites, then controllers. The sprites sit in a
// read-only block behind a shared pointer, which a process-wide cache can hand to a later
// catalogue; controllers are loaded anew for each. The GetSprite overloads differ only in the name
// they join, and they all end in findSprite. Image sizes are the exception to the up-front
// loading: spriteSize goes back to the files on first request.
constexpr std::string_view separator = "_";
constexpr std::string_view logPrefix = "ResourcesManager: ";

/// Every part is joined, empty ones too: an empty pack still gives "_jump".
std::string joined(std::initializer_list<std::string_view> parts) {
    std::string name;
    // A flag marks the first part, because testing for an empty name would lose the separator
    // after an empty pack.
    bool first = true;
    for (std::string_view part : parts) {
        if (!first) name += separator;
        name += part;
        first = false;
    }
    return name;
}

/// Folders or controllers that are missing altogether make one line, not fifty.
void reportUnreadable(std::string_view what, std::size_t failed, std::size_t total, const std::string& first) {
    if (failed == 0) return;
    engine::Log::error(std::string(logPrefix) + std::to_string(failed) + " of " + std::to_string(total) + " " +
                       std::string(what) + " could not be read; the first: " + first);
}

}  // namespace

// The array length is fixed by spriteFolderCount, so the two change together: one entry too many
// does not compile, and one too few leaves an empty string that would be read as the folder
// "Resources/".
const std::array<std::string_view, ResourcesManager::spriteFolderCount>& ResourcesManager::spriteFolders() {
    static constexpr std::array<std::string_view, spriteFolderCount> folders{
        "Sprites/Characters/interface/speak",
        "Sprites/Tilemaps/interface/buttons",
        "Sprites/Characters/7 - Parameters/friarTuck",
        "Sprites/Tilemaps/1 - forest/forest_button",
        "Sprites/Tilemaps/1 - forest/forest_platform",
        "Sprites/Tilemaps/1 - forest/forest_toggle",
        "Sprites/Characters/1 - forest/boar",
        "Sprites/Characters/1 - forest/centaur",
        "Sprites/Characters/1 - forest/robinHood",
        "Sprites/Characters/1 - forest/maidMarian",
        "Sprites/Tilemaps/2 - desert/desert_button",
        "Sprites/Tilemaps/2 - desert/desert_platform",
        "Sprites/Tilemaps/2 - desert/desert_toggle",
        "Sprites/Characters/2 - desert/skeleton",
        "Sprites/Characters/2 - desert/demon",
        "Sprites/Characters/2 - desert/devil",
        "Sprites/Characters/2 - desert/sheriff",
        "Sprites/Tilemaps/3 - tundra/tundra_button",
        "Sprites/Tilemaps/3 - tundra/tundra_platform",
        "Sprites/Tilemaps/3 - tundra/tundra_toggle",
        "Sprites/Tilemaps/3 - tundra/tundra_directionsign",
        "Sprites/Tilemaps/3 - tundra/dog_tree",
        "Sprites/Characters/3 - tundra/warlock",
        "Sprites/Characters/3 - tundra/dog",
        "Sprites/Characters/3 - tundra/thief",
        "Sprites/Tilemaps/4 - cave/cave_button",
        "Sprites/Tilemaps/4 - cave/cave_platform",
        "Sprites/Tilemaps/4 - cave/cave_toggle",
        "Sprites/Tilemaps/4 - cave/cave_railway",
        "Sprites/Characters/4 - cave/hobgoblin",
        "Sprites/Characters/4 - cave/minigolem",
        "Sprites/Characters/4 - cave/golem",
        "Sprites/Characters/4 - cave/dwarf",
        "Sprites/Tilemaps/5 - swamp/swamp_button",
        "Sprites/Tilemaps/5 - swamp/swamp_platform",
        "Sprites/Tilemaps/5 - swamp/swamp_toggle",
        "Sprites/Tilemaps/5 - swamp/magicstick",
        "Sprites/Characters/5 - swamp/fungant",
        "Sprites/Characters/5 - swamp/fungiant",
        "Sprites/Characters/5 - swamp/fangunt",
        "Sprites/Characters/5 - swamp/troll",
        "Sprites/Characters/5 - swamp/ogre",
        "Sprites/Characters/5 - swamp/merlin",
        "Sprites/Tilemaps/6 - dungeon/dungeon_button",
        "Sprites/Tilemaps/6 - dungeon/dungeon_platform",
        "Sprites/Tilemaps/6 - dungeon/dungeon_toggle",
        "Sprites/Characters/6 - dungeon/richard",
        "Sprites/Characters/6 - dungeon/king",
        "Sprites/Characters/6 - dungeon/queen",
        "Sprites/Characters/6 - dungeon/excalibur",
    };
    return folders;
}

// Paths carry neither root nor extension; loadControllers adds both, giving
// "Resources/Animations/Enemies/EnemyRunning/Boar/BoarAnimator.json" for the first.
const std::array<std::string_view, ResourcesManager::controllerCount>& ResourcesManager::controllerPaths() {
    static constexpr std::array<std::string_view, controllerCount> paths{
        "Animations/Enemies/EnemyRunning/Boar/BoarAnimator",
        "Animations/Enemies/EnemyRunning/Centaur/CentaurAnimator",
        "Animations/Enemies/EnemyWaiting/Skeleton/SkeletonAnimator",
        "Animations/Enemies/EnemyFollowing/Demon/DemonAnimator",
        "Animations/Enemies/EnemyFollowing/Devil/DevilAnimator",
        "Animations/Enemies/EnemyFollowing/MiniGolem/MiniGolemAnimator",
        "Animations/Enemies/EnemyFollowing/Golem/GolemAnimator",
        "Animations/Enemies/EnemyFollowing/Ogre/OgreAnimator",
        "Animations/Enemies/EnemyLooping/Peak/PeakAnimator",
        "Animations/Enemies/EnemyPairing/Warlock/WarlockAnimator",
        "Animations/Enemies/EnemyPairing/Hobgoblin/HobgoblinAnimator",
        "Animations/Enemies/EnemyMagnet/Fungant/FungantAnimator",
        "Animations/Enemies/EnemyMagnet/Fungiant/FungiantAnimator",
        "Animations/Enemies/EnemyMagnet/Fangunt/FanguntAnimator",
    };
    return paths;
}

void ResourcesManager::Initialize() {
    // The test against this lets the live catalogue be initialised again, which reloads it instead
    // of destroying it. A duplicate returns before loading, so its sprites_ stays the empty
    // default block, never null.
    if (ResourcesManager* survivor = Instance.get(); survivor && survivor != this) {
        world().destroy(gameObject());
        return;
    }
    becomeInstance();
    setFramePacing();
    // This may be null; both loaders accept that and report all their folders or controllers as
    // unreadable.
    const engine::AssetFiles* files = engine::worldAssetFiles(world());
    loadSprites(files);
    loadControllers(files);
}

void ResourcesManager::becomeInstance() {
    Instance = this;
    // Scenes author the catalogue on a root object; the engine logs one placed under another object.
    world().keepAcrossSceneLoads(gameObject());
}

void ResourcesManager::setFramePacing() {
    world().clock().setVSyncCount(noVerticalSync);
    world().clock().setTargetFrameRate(targetFrameRate);
}

// Builds one complete block. The index texts, or the failures to read them, are stored in it
// unchanged, as the key by which spritesFor later decides whether the block can be reused.
std::shared_ptr<const ResourcesManager::Sprites> ResourcesManager::readSprites(
    const engine::AssetFiles* files, std::vector<std::pair<std::optional<std::string>, std::string>> indexes) {
    auto sprites = std::make_shared<Sprites>();
    sprites->indexes = std::move(indexes);
    // This reason stands only when there are no files, since failure is then empty; otherwise the
    // first real failure overwrites it.
    sprites->firstUnreadable = "no asset files to read them from";
    for (std::string_view folder : spriteFolders()) {
        const std::string path = std::string(resourcesFolder) + std::string(folder);
        std::optional<std::string> failure;
        if (files) failure = engine::SpriteFolder::load(*files, path, sprites->list, sprites->problems);
        if (!files || failure) {
            // The increment runs for every failing folder, but only the first sees 0 and leaves
            // its text. Without files the count ends at 50 and the preset reason remains.
            if (sprites->unreadable++ == 0 && failure) sprites->firstUnreadable = *failure;
        }
    }
    // The index stores positions in the list, so it is built only once the list is complete;
    // inserting or reordering sprites afterwards would make names lead to the wrong ones.
    sprites->firstByName.reserve(sprites->list.size());
    // emplace keeps the entry already there: the earliest sprite of a name stays its answer.
    for (std::size_t i = 0; i < sprites->list.size(); ++i) sprites->firstByName.emplace(sprites->list[i].name, i);
    return sprites;
}

std::shared_ptr<const ResourcesManager::Sprites> ResourcesManager::spritesFor(const engine::AssetFiles* files) {
    // A block made without files bypasses the cache, so it cannot replace a good one kept from
    // earlier.
    if (!files) return readSprites(files, {});
    // What the folders hold is what their indexes say: the same texts (or the same failures) give the same list.
    std::vector<std::pair<std::optional<std::string>, std::string>> indexes(spriteFolderCount);
    // Slot i belongs to folder i, with the failure in first and the text in second. The comparison
    // below goes by position, so this order must match spriteFolders.
    for (std::size_t i = 0; i < spriteFolderCount; ++i) {
        const std::string path = std::string(resourcesFolder) + std::string(spriteFolders()[i]);
        indexes[i].first = files->read(engine::SpriteFolder::indexPath(path), indexes[i].second);
    }
    // Only the latest block is cached. When the indexes differ a new one takes its place, while
    // catalogues still holding the old block keep it alive through their own pointer. Image files
    // are not compared, so a change to an image alone causes no reload.
    static std::shared_ptr<const Sprites> last;
    if (!last || last->indexes != indexes) last = readSprites(files, std::move(indexes));
    return last;
}

void ResourcesManager::loadSprites(const engine::AssetFiles* files) {
    sprites_ = spritesFor(files);
    // The problems travel with the block, so a catalogue served from the cache logs them again.
    for (const std::string& problem : sprites_->problems) engine::Log::error(std::string(logPrefix) + problem);
    reportUnreadable("sprite folders", sprites_->unreadable, spriteFolderCount, sprites_->firstUnreadable);
}

void ResourcesManager::loadControllers(const engine::AssetFiles* files) {
    // Without this, a repeated Initialize would append a second set of controllers.
    timeAnimatorControllerList_.clear();
    std::size_t unreadable = 0;
    std::string firstUnreadable = "no asset files to read them from";
    for (std::string_view resourcePath : controllerPaths()) {
        const std::string path =
            std::string(resourcesFolder) + std::string(resourcePath) + std::string(controllerExtension);
        std::string error;
        std::shared_ptr<const engine::AnimatorController> loaded;
        if (files) loaded = engine::AnimatorControllerFile::load(*files, path, error);
        // A failed controller is left out, so the list can be shorter than controllerCount but
        // holds no null entry, which GetAnimator relies on. In the failure branch the increment
        // stands before the test of files, so failures are counted even when there are no files.
        if (loaded) {
            timeAnimatorControllerList_.push_back(std::move(loaded));
        } else if (unreadable++ == 0 && files) {
            firstUnreadable = error;
        }
    }
    reportUnreadable("animation controllers", unreadable, controllerCount, firstUnreadable);
}

const engine::SpriteAsset* ResourcesManager::findSprite(std::string_view name) const {
    const auto it = sprites_->firstByName.find(std::string(name));
    // The pointer leads into the shared block and is valid only as long as something holds that
    // block; callers do not own it.
    if (it != sprites_->firstByName.end()) return &sprites_->list[it->second];
    // Each miss is counted, but only the first leaves its name.
    if (missedLookups_++ == 0) firstMissedName_ = name;
    return nullptr;
}

const engine::SpriteAsset* ResourcesManager::GetSprite(std::string_view pack, int index) const {
    // The index is not range-checked: -1 asks for "magicstick_-1", which is an ordinary miss. The
    // temporary string lives until the whole expression ends, so the view of it stays valid inside
    // joined.
    return findSprite(joined({pack, std::to_string(index)}));
}

const engine::SpriteAsset* ResourcesManager::GetSprite(std::string_view pack, std::string_view typeName) const {
    return findSprite(joined({pack, typeName}));
}

const engine::SpriteAsset* ResourcesManager::GetSprite(std::string_view pack, std::string_view typeName,
                                                        int index) const {
    return findSprite(joined({pack, typeName, std::to_string(index)}));
}

// The type of the last argument separates the two four-part overloads: a number selects this one,
// text the one below.
const engine::SpriteAsset* ResourcesManager::GetSprite(std::string_view pack, std::string_view typeName,
                                                        std::string_view groupName, int index) const {
    return findSprite(joined({pack, typeName, groupName, std::to_string(index)}));
}

const engine::SpriteAsset* ResourcesManager::GetSprite(std::string_view pack, std::string_view speed,
                                                        std::string_view direction,
                                                        std::string_view position) const {
    return findSprite(joined({pack, speed, direction, position}));
}

std::optional<engine::PngHeader> ResourcesManager::spriteSize(const engine::SpriteAsset& sprite) const {
    // Sizes are keyed by image path, so sprites that share an image share one read and one result.
    if (const auto known = sizes_.find(sprite.path); known != sizes_.end()) return known->second;
    std::optional<engine::PngHeader> size;
    const engine::AssetFiles* files = engine::worldAssetFiles(world());
    engine::PngHeader header;
    if (!files) {
        engine::Log::error(std::string(logPrefix) + sprite.path + ": no asset files to read it from");
    } else if (auto problem = engine::SpriteFolder::readSize(*files, sprite, header)) {
        engine::Log::error(std::string(logPrefix) + *problem);
    } else {
        size = header;
    }
    // Failures are stored too, as an empty value. That keeps the error to one line per path, but
    // also means a file that appears later is not tried again by this catalogue.
    sizes_.emplace(sprite.path, size);
    return size;
}

// Compares the value's name with the name inside each loaded controller, not with its path, so an
// enum value and its controller must be renamed together. A controller that failed to load gives
// nullptr, with no log line here.
std::shared_ptr<const engine::AnimatorController> ResourcesManager::GetAnimator(AnimatorPack pack) const {
    const std::string name = engine::enumName(pack);
    for (const auto& controller : timeAnimatorControllerList_) {
        if (controller->name == name) return controller;
    }
    return nullptr;
}

}  // namespace sixrealms
