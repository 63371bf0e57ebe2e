// PrefabLibrary.cpp: the prefab cache, the chain of prefabs being read (for cycles), and reading one prefab file.
#include "engine/assets/PrefabLibrary.hpp"

#include <algorithm>
#include <functional>

#include "engine/assets/JsonFile.hpp"
#include "engine/assets/ObjectParser.hpp"
#include "engine/assets/PrefabFile.hpp"

namespace engine {
namespace {

/// Takes a prefab off the chain however its reading ends.
class ChainEntry {
public:
    // Pushes the file on construction, so while the entry lives, each load made through the
    // library finds that file on the chain.
    ChainEntry(std::vector<std::shared_ptr<PrefabFile>>& chain, std::shared_ptr<PrefabFile> file) : chain_(chain) {
        chain_.push_back(std::move(file));
    }
    // Popping the last link removes this entry's own file, because entries made by deeper reads
    // are gone before this one goes out of scope.
    ~ChainEntry() { chain_.pop_back(); }
    ChainEntry(const ChainEntry&) = delete;
    ChainEntry& operator=(const ChainEntry&) = delete;

private:
    std::vector<std::shared_ptr<PrefabFile>>& chain_;
};

}  // namespace

PrefabLibrary::PrefabLibrary(AssetFiles files) : files_(std::move(files)), filesVersion_(files_.version()) {}

std::optional<PrefabLibrary::Failure> PrefabLibrary::loadNested(std::string_view path,
                                                                std::shared_ptr<const PrefabFile>& out) {
    return load(path, true, out);
}

std::optional<PrefabLibrary::Failure> PrefabLibrary::loadForField(std::string_view path,
                                                                  std::shared_ptr<const PrefabFile>& out) {
    return load(path, false, out);
}

// Leaves beingRead_ alone and takes over the current files version, so that dropIfFilesChanged
// does not drop the fresh cache again.
void PrefabLibrary::forget() {
    cache_.clear();
    readAs_.clear();
    filesVersion_ = files_.version();
}

PrefabLibrary::TextPrint PrefabLibrary::printOf(const std::string& text) {
    return {text.size(), std::hash<std::string>{}(text)};
}

bool PrefabLibrary::changedOnDisk() const {
    std::string now;
    for (const auto& [path, print] : readAs_) {
        // A read that reports a problem counts as a change, and the test then stops before
        // comparing the print.
        if (files_.read(path, now) || printOf(now) != print) return true;
    }
    return false;
}

void PrefabLibrary::dropIfFilesChanged() {
    // Only between reads: a prefab half read must not lose the prefabs it already holds.
    if (beingRead_.empty() && filesVersion_ != files_.version()) forget();
}

// Looks in the cache first, then on the chain, and reads the file last. Only fully parsed prefabs
// are cached, so a cache hit can't be part of a cycle.
std::optional<PrefabLibrary::Failure> PrefabLibrary::load(std::string_view path, bool nested,
                                                          std::shared_ptr<const PrefabFile>& out) {
    dropIfFilesChanged();
    if (auto problem = AssetFiles::checkPath(path)) return Failure{"asset path " + *problem, false};
    if (const auto cached = cache_.find(std::string(path)); cached != cache_.end()) {
        out = cached->second;
        return std::nullopt;
    }
    // Three outcomes: a failure is a cycle, a filled out is a half-read prefab for a field, and
    // neither means the path is not on the chain. This relies on out being empty on entry.
    if (auto beingRead = findBeingRead(path, nested, out)) return beingRead;
    if (out) return std::nullopt;
    // With 64 prefabs being read, a 65th is refused. Prefabs read for a field count too, as they
    // go through the same chain.
    if (beingRead_.size() >= maximumNesting) {
        return Failure{"prefabs nested more than " + std::to_string(maximumNesting) + " deep", false};
    }
    return readAndParse(path, out);
}

std::optional<PrefabLibrary::Failure> PrefabLibrary::findBeingRead(std::string_view path, bool nested,
                                                                   std::shared_ptr<const PrefabFile>& out) {
    const auto it = std::find_if(beingRead_.begin(), beingRead_.end(),
                                 [path](const auto& file) { return file->path() == path; });
    if (it == beingRead_.end()) return std::nullopt;
    if (!nested) {
        out = *it;
        return std::nullopt;
    }
    std::string chain;
    // Starts at the repeated prefab, not the outermost one: with x, a, b being read and b
    // containing a, the message is "a -> b -> a".
    for (auto link = it; link != beingRead_.end(); ++link) chain += (*link)->path() + " -> ";
    return Failure{"prefab cycle: " + chain + std::string(path), false};
}

std::optional<PrefabLibrary::Failure> PrefabLibrary::readAndParse(std::string_view path,
                                                                  std::shared_ptr<const PrefabFile>& out) {
    std::string text;
    if (auto problem = files_.read(path, text)) return Failure{*problem, false};
    Json document;
    if (auto problem = JsonFile::parse(path, text, document)) return Failure{*problem, true};
    // The prefab holds its library weakly because the library's cache owns the prefab; shared
    // pointers both ways would keep both alive forever.
    auto file = std::make_shared<PrefabFile>(std::string(path), weak_from_this());
    ObjectDescription root;
    {
        const ChainEntry entry(beingRead_, file);
        ObjectParser parser(*this, std::string(path));
        if (auto problem = parser.parseObject(document, {}, {}, root)) return Failure{*problem, true};
    }
    std::string rootName = ObjectParser::nameOf(root);
    // Fills the same object that fields may have received while it was half read, so those holders
    // now see the finished root.
    file->setRoot(std::move(root), std::move(rootName));
    // Reached only after a successful parse, so a failed prefab is read anew at the next request.
    cache_.emplace(std::string(path), file);
    readAs_.emplace(std::string(path), printOf(text));
    out = file;
    return std::nullopt;
}

}  // namespace engine
