// SpriteFolder.cpp: the folder index, and the size of an image read from its header when asked.
#include "engine/assets/SpriteFolder.hpp"

#include "engine/assets/JsonFile.hpp"
#include "engine/assets/PngHeader.hpp"
#include "engine/core/Log.hpp"

namespace engine {
namespace {

constexpr std::string_view imageExtension = ".png";
constexpr const char* spritesKey = "sprites";

bool endsWith(std::string_view text, std::string_view suffix) {
    return text.size() >= suffix.size() && text.substr(text.size() - suffix.size()) == suffix;
}

std::optional<std::string> readIndex(const AssetFiles& files, const std::string& path, Json& entries) {
    std::string text;
    if (auto problem = files.read(path, text)) return path + ": " + *problem;
    Json root;
    if (auto problem = JsonFile::parse(path, text, root)) return problem;
    if (!root.is_object()) return path + ": expected an object, got " + describeJsonType(root);
    for (const auto& item : root.items()) {
        if (item.key() != spritesKey) return path + ": " + item.key() + ": unknown key (known: sprites)";
    }
    if (!root.contains(spritesKey)) return path + ": sprites: missing";
    entries = root[spritesKey];
    if (!entries.is_array()) return path + ": sprites: expected a list of file names, got " + describeJsonType(entries);
    return std::nullopt;
}

/// The entry's asset path, or what is wrong with the entry.
std::optional<std::string> entryPath(std::string_view folder, const Json& entry, std::string& path) {
    if (!entry.is_string()) return "expected a file name, got " + describeJsonType(entry);
    const std::string file = entry.get<std::string>();
    if (!endsWith(file, imageExtension) || file.size() == imageExtension.size()) {
        return quotedForLog(file) + " is not a .png file name";
    }
    path = std::string(folder) + "/" + file;
    if (auto bad = AssetFiles::checkPath(path)) return quotedForLog(file) + " " + *bad;
    return std::nullopt;
}

}  // namespace

std::string SpriteFolder::indexPath(std::string_view folder) { return std::string(folder) + "/" + indexFileName; }

std::optional<std::string> SpriteFolder::load(const AssetFiles& files, std::string_view folder,
                                              std::vector<SpriteAsset>& out, std::vector<std::string>& problems) {
    const std::string index = indexPath(folder);
    if (auto bad = AssetFiles::checkPath(index)) return "sprite folder \"" + std::string(folder) + "\" " + *bad;
    Json entries;
    if (auto problem = readIndex(files, index, entries)) return problem;
    for (std::size_t i = 0; i < entries.size(); ++i) {
        std::string path;
        if (auto problem = entryPath(folder, entries[i], path)) {
            problems.push_back(index + ": sprites[" + std::to_string(i) + "]: " + *problem);
            continue;
        }
        SpriteAsset sprite;
        sprite.name = AssetFiles::stem(path);
        sprite.path = std::move(path);
        out.push_back(std::move(sprite));
    }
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
