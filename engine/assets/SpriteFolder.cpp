// SpriteFolder.cpp: the folder index, and the size of an image read from its header when asked.
#include "engine/assets/SpriteFolder.hpp"

#include <unordered_map>

#include "engine/assets/JsonFile.hpp"
#include "engine/assets/PngHeader.hpp"
#include "engine/core/Log.hpp"

namespace engine {
namespace {

// Turns a folder's JSON index into sprite assets, and reads an image's size from its first bytes
// on request. Loading reads the index text each time but parses it only when it differs from the
// text kept for that path; the kept result then supplies the sprites, the skipped entries'
// problems or the failure. An unusable index stops the load, while a bad entry costs only itself.
constexpr std::string_view imageExtension = ".png";
constexpr const char* spritesKey = "sprites";

// The length test must come first: for a shorter text the subtraction would wrap around and substr
// would throw.
bool endsWith(std::string_view text, std::string_view suffix) {
    return text.size() >= suffix.size() && text.substr(text.size() - suffix.size()) == suffix;
}

std::optional<std::string> readIndex(const std::string& path, const std::string& text, Json& entries) {
    Json root;
    if (auto problem = JsonFile::parse(path, text, root)) return problem;
    if (!root.is_object()) return path + ": expected an object, got " + describeJsonType(root);
    for (const auto& item : root.items()) {
        if (item.key() != spritesKey) return path + ": " + item.key() + ": unknown key (known: sprites)";
    }
    if (!root.contains(spritesKey)) return path + ": sprites: missing";
    // Copied out because the parsed root ends with this function. It is set before the type check,
    // so callers may use it only when no problem is returned.
    entries = root[spritesKey];
    if (!entries.is_array()) return path + ": sprites: expected a list of file names, got " + describeJsonType(entries);
    return std::nullopt;
}

/// The entry's asset path, or what is wrong with the entry.
std::optional<std::string> entryPath(std::string_view folder, const Json& entry, std::string& path) {
    if (!entry.is_string()) return "expected a file name, got " + describeJsonType(entry);
    const std::string file = entry.get<std::string>();
    // The match is case-sensitive, and a bare ".png" is refused because it would leave the sprite
    // without a name.
    if (!endsWith(file, imageExtension) || file.size() == imageExtension.size()) {
        return quotedForLog(file) + " is not a .png file name";
    }
    path = std::string(folder) + "/" + file;
    if (auto bad = AssetFiles::checkPath(path)) return quotedForLog(file) + " " + *bad;
    return std::nullopt;
}

/// What an index says: its sprites, the entries skipped, or why it cannot be used.
struct ReadIndex {
    std::string text;
    // Kept like a good result, so an unchanged faulty index gives the same message without another
    // parse.
    std::optional<std::string> failure;
    std::vector<SpriteAsset> sprites;
    std::vector<std::string> problems;
};

ReadIndex readFolder(std::string_view folder, const std::string& index, std::string text) {
    ReadIndex read;
    read.text = std::move(text);
    Json entries;
    if ((read.failure = readIndex(index, read.text, entries))) return read;
    for (std::size_t i = 0; i < entries.size(); ++i) {
        std::string path;
        if (auto problem = entryPath(folder, entries[i], path)) {
            // The number is the position in the file, not among the accepted sprites: if entry 0
            // is bad and entry 1 good, the message says sprites[0] and one sprite is kept.
            read.problems.push_back(index + ": sprites[" + std::to_string(i) + "]: " + *problem);
            continue;
        }
        SpriteAsset sprite;
        // The name has to be taken before the path is moved away on the next line.
        sprite.name = AssetFiles::stem(path);
        sprite.path = std::move(path);
        read.sprites.push_back(std::move(sprite));
    }
    return read;
}

/// Keyed by the index's path and checked against its text: every scene's catalogue reads the same indexes.
std::unordered_map<std::string, ReadIndex>& readIndexes() {
    static std::unordered_map<std::string, ReadIndex> indexes;
    return indexes;
}

}  // namespace

std::string SpriteFolder::indexPath(std::string_view folder) { return std::string(folder) + "/" + indexFileName; }

std::optional<std::string> SpriteFolder::load(const AssetFiles& files, std::string_view folder,
                                              std::vector<SpriteAsset>& out, std::vector<std::string>& problems) {
    const std::string index = indexPath(folder);
    if (auto bad = AssetFiles::checkPath(index)) return "sprite folder \"" + std::string(folder) + "\" " + *bad;
    std::string text;
    if (auto problem = files.read(index, text)) return index + ": " + *problem;
    // Creates an empty record on the first request. The reference stays valid when other folders
    // are added later, as unordered_map does not move its elements.
    ReadIndex& read = readIndexes()[index];
    // A new record has an empty text, so an empty index file would look already read; the second
    // test sends it through the parser.
    if (read.text != text || read.text.empty()) read = readFolder(folder, index, std::move(text));
    if (read.failure) return read.failure;
    // Copied, not moved, since the record serves later loads too. Earlier contents of both output
    // lists stay in place.
    out.insert(out.end(), read.sprites.begin(), read.sprites.end());
    problems.insert(problems.end(), read.problems.begin(), read.problems.end());
    return std::nullopt;
}

std::optional<std::string> SpriteFolder::readSize(const AssetFiles& files, const SpriteAsset& sprite,
                                                  PngHeader& size) {
    std::string bytes;
    if (auto problem = files.readStart(sprite.path, PngHeader::bytesNeeded, bytes)) return sprite.path + ": " + *problem;
    if (auto problem = PngHeader::read(bytes, size)) return sprite.path + ": " + *problem;
    return std::nullopt;
}

}  // namespace engine
