// SceneLoader.hpp: the game's scene source: the build list, scene files and prefab files under the assets folder.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/assets/AssetFiles.hpp"
#include "engine/assets/SceneFile.hpp"
#include "engine/scene/Prefab.hpp"
#include "engine/scene/World.hpp"

namespace engine {

class PrefabLibrary;

/// Give it to World::setSceneSource; World::loadSceneNow stages the new objects, calls build(), and runs the
/// awake handlers only when the whole scene was built. A scene with any mistake is refused as a whole, with a
/// message that starts with the asset path of the file at fault and names the place in it. Prefabs are read once
/// per loader; files added in memory later are picked up on the next load. The last few scene files read stay
/// parsed, and a scene whose file still has the same text is built again from them without a second parse (a
/// retry, the level tools' reloads).
class SceneLoader : public SceneSource {
public:
    static constexpr const char* buildListPath = "build-list.json";
    /// Scene files kept parsed: the one on screen, and the one before (a level and its selection, back and forth).
    static constexpr std::size_t keptScenes = 2;

    explicit SceneLoader(AssetFiles files);
    ~SceneLoader() override;

    /// The process's loader of the assets folder on disk, shared by the runs that ask for it (the level tools open
    /// the same level many times over): what it keeps parsed (the build list, prefabs, scenes) serves every run
    /// for as long as the files still read as the texts it was parsed from, which each call checks. Each call
    /// starts a run of its files (AssetFiles::startRun): until the next call, each file is read from disk once. One folder
    /// at a time: asking for another one starts a new loader.
    static std::shared_ptr<SceneLoader> shared(const std::filesystem::path& root);
    /// Drops what is parsed from files that no longer read as they did (the build list; the prefabs, and the
    /// scenes made with them).
    void forgetWhatChangedOnDisk();
    SceneLoader(const SceneLoader&) = delete;
    SceneLoader& operator=(const SceneLoader&) = delete;

    AssetFiles& files();
    const AssetFiles& files() const;

    /// Scene paths in build-index order; empty when the build list cannot be read (see buildListError).
    const std::vector<std::string>& buildList() const override;
    std::optional<std::string> buildListError() const;
    /// The build-list entry whose file name without ".json" is exactly `sceneName`.
    std::optional<std::string> scenePath(std::string_view sceneName) const;

    bool build(World& world, std::string_view sceneName, std::string& error) override;
    /// Builds a scene file given by its asset path, listed or not (tools and tests).
    bool buildFile(World& world, std::string_view path, std::string& error);

    /// On by default: a scene whose components name an asset file that cannot serve (Component::namedAssetProblem)
    /// is refused like any other mistake. The window turns it off, so its player still sees the scene; the
    /// components then report the file themselves when they come to use it.
    void setChecksNamedAssets(bool checks) { checksNamedAssets_ = checks; }

    /// Reads (or finds already read) a prefab, for code that spawns pieces.
    std::optional<std::string> loadPrefab(std::string_view path, PrefabRef& out);

private:
    void refreshBuildList() const;
    std::optional<std::string> readBuildList(std::vector<std::string>& scenes) const;
    bool buildParsed(World& world, std::string_view path, std::string& error);
    bool checkNamedAssets(const std::vector<GameObject*>& roots, std::string_view path, std::string& error) const;
    /// The scene file parsed from `text`, kept or parsed now; nullptr with the message when it is wrong.
    std::shared_ptr<const SceneFile> parsedScene(std::string_view path, std::string text, std::string& error);

    struct KeptScene {
        std::string path;
        std::string text;
        std::shared_ptr<const SceneFile> scene;
    };
    std::vector<KeptScene> keptScenes_;  // the most recently used last
    std::uint64_t keptScenesVersion_ = 0;

    std::shared_ptr<PrefabLibrary> library_;
    mutable std::vector<std::string> buildList_;
    mutable std::optional<std::string> buildListError_;
    mutable std::optional<std::uint64_t> buildListVersion_;
    /// The text the build list was last read from (empty when it could not be read).
    mutable std::string buildListText_;
    bool checksNamedAssets_ = true;
};

}  // namespace engine
