// PrefabLibrary.hpp: reads prefab files once and hands out the parsed templates; refuses prefabs that contain themselves.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/assets/AssetFiles.hpp"

namespace engine {

class PrefabFile;

class PrefabLibrary : public std::enable_shared_from_this<PrefabLibrary> {
public:
    /// Prefabs inside prefabs inside prefabs...: a chain this long is a mistake, and would only exhaust the stack.
    static constexpr std::size_t maximumNesting = 64;

    /// Why a prefab could not be had. `insideFile`: the message is the prefab file's own complete error (it starts
    /// with that file's path); otherwise it says what is wrong with asking for the path ("no such file").
    struct Failure {
        std::string text;
        bool insideFile = false;
    };

    explicit PrefabLibrary(AssetFiles files);

    AssetFiles& files() { return files_; }
    const AssetFiles& files() const { return files_; }

    /// For an object that is an instance of the prefab: a prefab still being read is a cycle.
    std::optional<Failure> loadNested(std::string_view path, std::shared_ptr<const PrefabFile>& out);
    /// For a field naming the prefab: a prefab still being read is handed out as it is, since a piece may well
    /// spawn copies of itself.
    std::optional<Failure> loadForField(std::string_view path, std::shared_ptr<const PrefabFile>& out);

    /// Drops every parsed prefab; the next loads read the files again. Templates already handed out stay valid.
    void forget();
    /// True when a file of a parsed prefab no longer reads as the text it was parsed from (changed on disk, or
    /// gone): a library that outlives a run asks this before the next one uses it.
    bool changedOnDisk() const;

private:
    std::optional<Failure> load(std::string_view path, bool nested, std::shared_ptr<const PrefabFile>& out);
    std::optional<Failure> findBeingRead(std::string_view path, bool nested, std::shared_ptr<const PrefabFile>& out);
    std::optional<Failure> readAndParse(std::string_view path, std::shared_ptr<const PrefabFile>& out);
    void dropIfFilesChanged();

    AssetFiles files_;
    std::uint64_t filesVersion_ = 0;
    std::unordered_map<std::string, std::shared_ptr<const PrefabFile>> cache_;
    /// What each parsed prefab's text was: its length and hash. A print, not the text: a game that has visited
    /// every scene would otherwise hold every prefab's text twice over.
    using TextPrint = std::pair<std::size_t, std::size_t>;
    static TextPrint printOf(const std::string& text);
    std::unordered_map<std::string, TextPrint> readAs_;
    std::vector<std::shared_ptr<PrefabFile>> beingRead_;  // the chain of prefabs now being read, outermost first
};

}  // namespace engine
