// SceneLoader.cpp: reading the build list, finding a scene by name, and building a scene file into a world.
#include "engine/assets/SceneLoader.hpp"

#include <algorithm>

#include "engine/assets/JsonFile.hpp"
#include "engine/assets/ObjectBuilder.hpp"
#include "engine/assets/PrefabFile.hpp"
#include "engine/assets/PrefabLibrary.hpp"
#include "engine/assets/SceneFile.hpp"
#include "engine/core/Log.hpp"

namespace engine {
namespace {

// Takes a scene name to built world objects in stages: the build list gives the asset path, the
// file's text is parsed or matched with a kept scene, then the scene is built and the assets its
// components name are checked. A stage that fails leaves a message and the later ones do not run.
// The build list and the kept scenes each remember the version number of the asset files they were
// read under, and are renewed once that number differs. Prefabs come from one library that also
// holds the files.
constexpr const char* scenesKey = "scenes";

/// Values from files may be long or hold anything: they are quoted as the log quotes them.
std::string inQuotes(std::string_view text) { return quotedForLog(text); }

std::string buildListFailure(const std::string& what) { return std::string(SceneLoader::buildListPath) + ": " + what; }

// Scenes are looked up by stem alone, so two entries may not share one even in different folders:
// after "a/forest.json", "b/forest.json" is refused.
std::optional<std::string> checkBuildListEntry(const Json& entry, const std::vector<std::string>& earlier) {
    if (!entry.is_string()) return "expected a scene path, got " + describeJsonType(entry);
    const std::string& path = entry.get_ref<const std::string&>();
    if (auto problem = AssetFiles::checkPath(path)) return "asset path " + inQuotes(path) + " " + *problem;
    const std::string stem = AssetFiles::stem(path);
    for (const std::string& other : earlier) {
        if (AssetFiles::stem(other) == stem) return "a second scene named " + inQuotes(stem) + " (" + other + ")";
    }
    return std::nullopt;
}

}  // namespace

SceneLoader::SceneLoader(AssetFiles files) : library_(std::make_shared<PrefabLibrary>(std::move(files))) {}

SceneLoader::~SceneLoader() = default;

// The static pointer holds one loader at a time. Asking for another root replaces it, while
// callers that still hold the earlier one keep it alive.
std::shared_ptr<SceneLoader> SceneLoader::shared(const std::filesystem::path& root) {
    static std::shared_ptr<SceneLoader> loader;
    if (!loader || loader->files().root() != root) {
        loader = std::make_shared<SceneLoader>(AssetFiles(root));
        loader->files().startRun();
    } else {
        // A new run looks at the files again, and then reads each of them once.
        loader->files().startRun();
        loader->forgetWhatChangedOnDisk();
    }
    return loader;
}

// The scenes go with the prefabs because they were parsed against them. A change in a scene's own
// text needs no check here, since parsedScene compares the text at each build.
void SceneLoader::forgetWhatChangedOnDisk() {
    if (library_->changedOnDisk()) {
        library_->forget();
        keptScenes_.clear();
    }
    std::string text;
    // An empty version equals no number, so the next query reads the list again. That happens when
    // the file cannot be read as well as when its text differs.
    if (files().read(buildListPath, text) || text != buildListText_) buildListVersion_.reset();
}

AssetFiles& SceneLoader::files() { return library_->files(); }

const AssetFiles& SceneLoader::files() const { return library_->files(); }

// The reference is to the member, whose contents a later refresh may replace.
const std::vector<std::string>& SceneLoader::buildList() const {
    refreshBuildList();
    return buildList_;
}

std::optional<std::string> SceneLoader::buildListError() const {
    refreshBuildList();
    return buildListError_;
}

// The comparison is exact, including case. When the build list has an error the list is empty, so
// nothing is found; build asks for the error first.
std::optional<std::string> SceneLoader::scenePath(std::string_view sceneName) const {
    for (const std::string& path : buildList()) {
        if (AssetFiles::stem(path) == sceneName) return path;
    }
    return std::nullopt;
}

void SceneLoader::refreshBuildList() const {
    if (buildListVersion_ == files().version()) return;
    // Set before reading, so a faulty list keeps its error and is not read again at each query
    // until the version changes.
    buildListVersion_ = files().version();
    buildList_.clear();
    std::vector<std::string> scenes;
    buildListError_ = readBuildList(scenes);
    // The entries are gathered in a local list so that a failure at a later one leaves the public
    // list empty, not half filled.
    if (!buildListError_) buildList_ = std::move(scenes);
}

std::optional<std::string> SceneLoader::readBuildList(std::vector<std::string>& scenes) const {
    // The text goes straight into the member, because forgetWhatChangedOnDisk later compares the
    // file with it.
    std::string& text = buildListText_;
    text.clear();
    if (auto problem = files().read(buildListPath, text)) {
        // Keeps the remembered text empty whatever the failed read left in it.
        text.clear();
        return buildListFailure(*problem);
    }
    Json document;
    if (auto problem = JsonFile::parse(buildListPath, text, document)) return problem;
    if (!document.is_object()) return buildListFailure("expected {\"scenes\": [...]}, got " + describeJsonType(document));
    for (const auto& item : document.items()) {
        if (item.key() != scenesKey) return buildListFailure("unknown key " + inQuotes(item.key()) + " (one of scenes)");
    }
    const auto list = document.find(scenesKey);
    if (list == document.end() || !list->is_array()) return buildListFailure("\"scenes\": expected a list of scene paths");
    for (std::size_t i = 0; i < list->size(); ++i) {
        // The output list doubles as the list of earlier entries: entry 2 is compared with entries
        // 0 and 1, which were already accepted.
        if (auto problem = checkBuildListEntry((*list)[i], scenes)) {
            return buildListFailure("scenes[" + std::to_string(i) + "]: " + *problem);
        }
        scenes.push_back((*list)[i].get<std::string>());
    }
    return std::nullopt;
}

bool SceneLoader::build(World& world, std::string_view sceneName, std::string& error) {
    // Asked first, because an unreadable list is also an empty one and would otherwise be reported
    // as a missing scene.
    if (auto problem = buildListError()) {
        error = *problem;
        return false;
    }
    const std::optional<std::string> path = scenePath(sceneName);
    if (!path) {
        error = buildListFailure("no scene named " + inQuotes(sceneName) + " on the build list");
        return false;
    }
    return buildFile(world, *path, error);
}

// Turns exceptions from reading, parsing or building into an error message, so they take the same
// clean-up path as an ordinary failure.
bool SceneLoader::buildFile(World& world, std::string_view path, std::string& error) {
    const std::size_t rootsBefore = world.roots().size();
    bool built = false;
    try {
        built = buildParsed(world, path, error);
    } catch (const std::exception& failure) {
        error = std::string(path) + ": cannot be loaded: " + failure.what();
    } catch (...) {
        error = std::string(path) + ": cannot be loaded";
    }
    if (!built && !world.staging()) {
        // Built outside a scene load: take back what was made, since no scene load will drop it.
        const std::vector<GameObject*> roots = world.roots();
        for (std::size_t i = rootsBefore; i < roots.size(); ++i) world.destroy(*roots[i]);
    }
    return built;
}

bool SceneLoader::buildParsed(World& world, std::string_view path, std::string& error) {
    std::string text;
    if (auto problem = files().read(path, text)) {
        error = std::string(path) + ": " + *problem;
        return false;
    }
    const std::shared_ptr<const SceneFile> scene = parsedScene(path, std::move(text), error);
    if (!scene) return false;
    // During a scene load the new objects are among the staged roots, otherwise among the world's.
    // The count taken before building marks where this scene's own roots begin, so older objects
    // are not checked.
    const std::vector<GameObject*>& roots = world.staging() ? world.stagedRoots() : world.roots();
    const std::size_t rootsBefore = roots.size();
    if (!scene->build(world, *library_, error)) return false;
    // The check needs real components, so it can only follow the build. A failure here still
    // counts as not built, and buildFile then removes the roots unless the world is staging.
    if (!checksNamedAssets_) return true;
    return checkNamedAssets(std::vector<GameObject*>(roots.begin() + static_cast<std::ptrdiff_t>(rootsBefore), roots.end()),
                            path, error);
}

std::shared_ptr<const SceneFile> SceneLoader::parsedScene(std::string_view path, std::string text,
                                                          std::string& error) {
    // What a scene file says depends on its text and on the prefabs it uses, which the library reads again only
    // when files change in memory: the kept scenes go then too.
    if (keptScenesVersion_ != files().version()) {
        keptScenes_.clear();
        keptScenesVersion_ = files().version();
    }
    const auto kept = std::find_if(keptScenes_.begin(), keptScenes_.end(),
                                   [&](const KeptScene& k) { return k.path == path; });
    // Path and text must both match; the text is compared in full, so an edited file is never
    // served from an old parse.
    if (kept != keptScenes_.end() && kept->text == text) {
        // Moves the match to the end, the place of the most recently used: with A, B kept, asking
        // for A gives B, A.
        std::rotate(kept, kept + 1, keptScenes_.end());
        return keptScenes_.back().scene;
    }
    // Dropped before parsing, so a path has at most one kept entry and a text that fails to parse
    // leaves none behind.
    if (kept != keptScenes_.end()) keptScenes_.erase(kept);
    Json document;
    if (auto problem = JsonFile::parse(path, text, document)) {
        error = *problem;
        return nullptr;
    }
    auto scene = std::make_shared<SceneFile>();
    if (auto problem = scene->parse(*library_, std::string(path), document)) {
        error = *problem;
        return nullptr;
    }
    // Reached only after a good parse, so a faulty file pushes nothing out. With A, B kept and a
    // limit of 2, adding C leaves B, C.
    if (keptScenes_.size() >= keptScenes) keptScenes_.erase(keptScenes_.begin());
    keptScenes_.push_back({std::string(path), std::move(text), scene});
    return scene;
}

bool SceneLoader::checkNamedAssets(const std::vector<GameObject*>& roots, std::string_view path,
                                   std::string& error) const {
    for (GameObject* root : roots) {
        std::optional<std::string> found;
        root->forEachInHierarchy([&](GameObject& object) {
            for (const auto& component : object.components()) {
                // Leaves only the lambda, not the walk: the remaining objects are still visited
                // but skipped, so the first problem met is the one reported.
                if (found) return;
                if (auto problem = component->namedAssetProblem(files())) {
                    found = std::string(path) + ": " +
                            ObjectBuilder::placeOf(object, component->typeName(), problem->field) + ": " +
                            problem->what;
                }
            }
        });
        if (found) {
            error = std::move(*found);
            return false;
        }
    }
    return true;
}

std::optional<std::string> SceneLoader::loadPrefab(std::string_view path, PrefabRef& out) {
    std::shared_ptr<const PrefabFile> prefab;
    if (auto failure = library_->loadForField(path, prefab)) {
        // A failure inside a file is passed on as it stands; others get the requested path in
        // front. The output reference is left untouched in both cases.
        return failure->insideFile ? failure->text : std::string(path) + ": " + failure->text;
    }
    out.asset = prefab;
    return std::nullopt;
}

}  // namespace engine
