// SceneFile.cpp: the checks of a scene file's keys and map, and building the scene in file order.
#include "engine/assets/SceneFile.hpp"

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <limits>
#include <map>
#include <set>
#include <string_view>
#include <utility>

#include "engine/assets/AssetFiles.hpp"
#include "engine/assets/ObjectBuilder.hpp"
#include "engine/assets/ObjectParser.hpp"
#include "engine/scene/World.hpp"
#include "engine/core/Log.hpp"

namespace engine {
namespace {

constexpr std::array topLevelKeys{"scene", "include", "map", "objects"};
constexpr std::array mapKeys{"origin", "rows", "legend", "items", "parents"};
constexpr std::string_view parentKey = "parent";
constexpr std::string_view numberedKey = "numbered";
// Keys this code reads out of a legend piece itself; parseMapPiece hands them to parseObject along
// with the piece.
constexpr std::array<std::string_view, 2> mapPieceKeys{parentKey, numberedKey};
constexpr std::array<std::string_view, 1> mapParentKeys{parentKey};
// In UTF-8 every byte after a character's first has the form 10xxxxxx: the mask keeps the top two
// bits, which are then compared with 10.
constexpr unsigned char continuationMask = 0xC0;
constexpr unsigned char continuationBits = 0x80;

// Reports the first key outside the list and names the accepted ones, so a misspelled key stops
// the load instead of being ignored.
template <std::size_t N>
std::optional<std::string> unknownKey(const Json& object, const std::array<const char*, N>& keys) {
    for (const auto& item : object.items()) {
        if (std::none_of(keys.begin(), keys.end(), [&](const char* k) { return item.key() == k; })) {
            std::string known;
            for (const char* k : keys) known += (known.empty() ? "" : " ") + std::string(k);
            return "unknown key \"" + item.key() + "\" (one of " + known + ")";
        }
    }
    return std::nullopt;
}

/// Values from files may be long or hold anything: they are quoted as the log quotes them.
std::string inQuotes(std::string_view text) { return quotedForLog(text); }

/// Map rows are UTF-8: a tile is one character, however many bytes it takes. Returns where the next one starts.
std::size_t nextCharacter(std::string_view text, std::size_t start) {
    // Moves at least one byte even when start is on a stray continuation byte, so loops over a row
    // come to an end. For "é" (C3 A9) the second byte matches the mask test, and the result is 2.
    std::size_t next = start + 1;
    while (next < text.size() && (static_cast<unsigned char>(text[next]) & continuationMask) == continuationBits) ++next;
    return next;
}

// An empty key is refused before nextCharacter is asked. A letter followed by a separate combining
// accent is two characters here, and refused too.
bool isOneCharacter(std::string_view text) { return !text.empty() && nextCharacter(text, 0) == text.size(); }

std::optional<std::string> readCoordinate(const Json& value, float& out) {
    if (!value.is_number()) return "expected a number, got " + describeJsonType(value);
    const double d = value.get<double>();
    // The range is checked on the double, before the cast, because converting a value that float
    // cannot hold is undefined behaviour.
    if (!std::isfinite(d) || std::fabs(d) > static_cast<double>(std::numeric_limits<float>::max())) {
        return "number out of range";
    }
    out = static_cast<float>(d);
    return std::nullopt;
}

/// The "parent" key of a legend piece or a map parent: the path of the object it goes under.
std::optional<std::string> readParentPath(ObjectParser& parser, const Json& description, const std::string& place,
                                          std::optional<std::string>& out) {
    const auto parent = description.find(parentKey);
    // No "parent" key is not an error: out stays empty, and the caller picks the default place.
    if (parent == description.end()) return std::nullopt;
    const std::string expected = "\"parent\": expected the path of an object, names joined with '/', got ";
    if (!parent->is_string()) return parser.fail(place, expected + describeJsonType(*parent));
    const std::string& path = parent->get_ref<const std::string&>();
    // Refuses paths holding an empty name, such as "", "/Cave", "Cave/" and "Cave//Door".
    if (path.empty() || path.front() == '/' || path.back() == '/' || path.find("//") != std::string::npos) {
        return parser.fail(place, expected + inQuotes(path));
    }
    out = path;
    return std::nullopt;
}

// A null parent stands for the scene root, here and in MapNames and the build methods.
std::string placeOfParent(const GameObject* parent) {
    return parent ? "under " + inQuotes(parent->path()) : std::string("at the scene root");
}

std::string noParentAt(const std::string& path) {
    return "parent " + inQuotes(path) +
           ": no object at that path (a parent exists before the map's tiles: an include or an objects entry given "
           "before \"map\", \"" + std::string(SceneFile::itemsName) + "\" and what it holds, or one of the map's "
           "\"parents\")";
}

std::string secondName(const std::string& name, const GameObject* parent) {
    return "a second object named " + inQuotes(name) + " " + placeOfParent(parent) +
           " (a name the map gives must differ from its siblings' names, so that paths reach it)";
}

}  // namespace

/// The names in use under each parent that the map puts a named piece under (nullptr: the scene roots), and the
/// counters of numbered names. A parent's names are read from the world the first time they are asked for, and
/// then kept up to date as the map adds objects.
class MapNames {
public:
    explicit MapNames(const ObjectBuilder& builder) : builder_(builder) {}

    bool taken(const GameObject* parent, const std::string& name) { return namesUnder(parent).contains(name); }
    void add(const GameObject* parent, const std::string& name) {
        // Does nothing for a parent whose names were not read yet: the first question about it
        // reads them from the world, where the new object already is.
        if (const auto it = names_.find(parent); it != names_.end()) it->second.insert(name);
    }
    // A new counter starts at zero and is raised before use, so the first copy gets 1. Counters
    // are separate for each pair of parent and base name, so "Coin" under two parents starts at 1
    // under both.
    int nextNumber(const GameObject* parent, const std::string& base) { return ++numbers_[{parent, base}]; }

private:
    std::set<std::string>& namesUnder(const GameObject* parent) {
        auto [it, added] = names_.try_emplace(parent);
        // Only the first request for a parent walks its children, which spares a walk over all
        // siblings for each tile of a large map.
        if (added) {
            for (const GameObject* sibling : parent ? parent->children() : builder_.sceneRoots()) {
                it->second.insert(sibling->name());
            }
        }
        return it->second;
    }

    const ObjectBuilder& builder_;
    std::map<const GameObject*, std::set<std::string>> names_;
    // Keyed by object address, like names_, so both maps hold only while those objects live;
    // buildMap makes a MapNames for a single run.
    std::map<std::pair<const GameObject*, std::string>, int> numbers_;
};

// Only reads and checks, filling this object's lists; nothing is made in a world until build. The
// lists are appended to and not cleared here, so parse expects a fresh SceneFile. path_ is set
// first because the scene name check needs it.
std::optional<std::string> SceneFile::parse(PrefabLibrary& library, const std::string& path, const Json& document) {
    path_ = path;
    ObjectParser parser(library, path);
    return parseTopLevel(parser, document);
}

std::optional<std::string> SceneFile::parseTopLevel(ObjectParser& parser, const Json& document) {
    if (!document.is_object()) return parser.fail({}, "expected a scene object, got " + describeJsonType(document));
    if (auto problem = unknownKey(document, topLevelKeys)) return parser.fail({}, *problem);
    if (auto error = parseSceneName(parser, document)) return error;
    // Walks the keys in the document's order and records each section in sections_, which
    // buildSections later follows. The order matters to authors: a map piece can go under an
    // included object only if "include" comes before "map".
    for (const auto& item : document.items()) {
        if (item.key() == "include") {
            if (auto error = parseIncludes(parser, item.value())) return error;
            sections_.push_back(Section::Includes);
        } else if (item.key() == "map") {
            if (auto error = parseMap(parser, item.value())) return error;
            sections_.push_back(Section::Map);
        } else if (item.key() == "objects") {
            if (auto error = parseObjects(parser, item.value())) return error;
            sections_.push_back(Section::Objects);
        }
    }
    return std::nullopt;
}

std::optional<std::string> SceneFile::parseSceneName(ObjectParser& parser, const Json& document) const {
    const auto scene = document.find("scene");
    if (scene == document.end()) return parser.fail({}, "missing \"scene\": the scene's name, as its file is named");
    if (!scene->is_string()) return parser.fail("\"scene\"", "expected a string, got " + describeJsonType(*scene));
    const std::string stem = AssetFiles::stem(path_);
    // The name must equal the file's stem exactly, so a file with the stem "cave" has to say
    // "scene": "cave".
    if (scene->get<std::string>() != stem) {
        return parser.fail("\"scene\"", "the scene is named " + inQuotes(scene->get<std::string>()) +
                                            " but its file is named " + inQuotes(stem));
    }
    return std::nullopt;
}

std::optional<std::string> SceneFile::parseIncludes(ObjectParser& parser, const Json& includes) {
    if (!includes.is_array()) {
        return parser.fail("\"include\"", "expected a list of prefab paths, got " + describeJsonType(includes));
    }
    for (std::size_t i = 0; i < includes.size(); ++i) {
        // An include is a description with nothing but its prefab set, so it can be built by the
        // same call as any other scene object.
        ObjectDescription description;
        if (auto error = parser.parsePrefabPath(includes[i], "include[" + std::to_string(i) + "]", description.prefab)) {
            return error;
        }
        includes_.push_back(std::move(description));
    }
    return std::nullopt;
}

// Reads the map's keys in a fixed order, whatever their order in the file: "items" comes first
// because its name is part of the paths given to legend pieces, and "legend" comes before "rows"
// because each tile is looked up in it.
std::optional<std::string> SceneFile::parseMap(ObjectParser& parser, const Json& map) {
    if (!map.is_object()) return parser.fail("\"map\"", "expected an object, got " + describeJsonType(map));
    if (auto problem = unknownKey(map, mapKeys)) return parser.fail("\"map\"", *problem);
    // Set even when the map has no rows, so that buildMap still makes the items object.
    hasMap_ = true;
    if (auto error = parseOrigin(parser, map)) return error;
    std::string itemsPath = itemsName;
    if (const auto items = map.find("items"); items != map.end()) {
        ObjectDescription description;
        if (auto error = parser.parseOverrides(*items, "map items", itemsName, description)) return error;
        // If the items object is given another name, the pieces under it must be parsed with that
        // name as their parent path.
        if (description.name) itemsPath = *description.name;
        items_ = std::move(description);
    }
    if (const auto parents = map.find("parents"); parents != map.end()) {
        if (auto error = parseParents(parser, *parents)) return error;
    }
    const auto legend = map.find("legend");
    if (legend != map.end()) {
        if (auto error = parseLegend(parser, *legend, itemsPath)) return error;
    }
    const auto rows = map.find("rows");
    // A map without rows is allowed: it makes no cells, but its items object and parents are still
    // built.
    if (rows == map.end()) return std::nullopt;
    return parseRows(parser, *rows);
}

std::optional<std::string> SceneFile::parseOrigin(ObjectParser& parser, const Json& map) {
    const auto origin = map.find("origin");
    // Without an origin, originX_ and originY_ keep the values they had.
    if (origin == map.end()) return std::nullopt;
    constexpr std::size_t coordinates = 2;
    if (!origin->is_array() || origin->size() != coordinates) {
        return parser.fail("map origin", "expected [x, y], the place of the top-left tile, got " +
                                             describeJsonType(*origin));
    }
    if (auto problem = readCoordinate((*origin)[0], originX_)) return parser.fail("map origin", "x: " + *problem);
    if (auto problem = readCoordinate((*origin)[1], originY_)) return parser.fail("map origin", "y: " + *problem);
    return std::nullopt;
}

std::optional<std::string> SceneFile::parseLegend(ObjectParser& parser, const Json& legend,
                                                  const std::string& itemsPath) {
    if (!legend.is_object()) {
        return parser.fail("map legend", "expected an object of characters, got " + describeJsonType(legend));
    }
    for (const auto& item : legend.items()) {
        const std::string place = "map legend " + inQuotes(item.key());
        if (!isOneCharacter(item.key())) return parser.fail(place, "a legend key is a single character");
        LegendEntry entry;
        // The key is kept as a string, not a char, since one character may take several bytes.
        entry.character = item.key();
        if (auto error = parseLegendEntry(parser, item.value(), place, itemsPath, entry)) return error;
        legend_.push_back(std::move(entry));
    }
    return std::nullopt;
}

std::optional<std::string> SceneFile::parseParents(ObjectParser& parser, const Json& parents) {
    if (!parents.is_array()) {
        return parser.fail("map parents", "expected a list of object descriptions, got " + describeJsonType(parents));
    }
    for (std::size_t i = 0; i < parents.size(); ++i) {
        const Json& entry = parents[i];
        const std::string place = "map parents[" + std::to_string(i) + "]";
        if (!entry.is_object()) {
            return parser.fail(place, "expected an object description, got " + describeJsonType(entry));
        }
        MapParent parent;
        if (auto error = readParentPath(parser, entry, place, parent.parent)) return error;
        // An empty path tells the parser that the object stands at the scene root.
        const std::string parentPath = parent.parent.value_or("");
        if (auto error = parser.parseObject(entry, place, parentPath, parent.description, mapParentKeys)) return error;
        parents_.push_back(std::move(parent));
    }
    return std::nullopt;
}

std::optional<std::string> SceneFile::parseLegendEntry(ObjectParser& parser, const Json& value,
                                                       const std::string& place, const std::string& itemsPath,
                                                       LegendEntry& out) {
    // Null leaves the entry without pieces. The character is still known to the legend, so
    // parseRows accepts it as floor and makes no cell; an empty list has the same effect.
    if (value.is_null()) return std::nullopt;
    const bool several = value.is_array();
    const std::size_t count = several ? value.size() : 1;
    for (std::size_t i = 0; i < count; ++i) {
        MapPiece piece;
        // The index appears in error places only when the author wrote a list: "[1]" is added for
        // the second piece of a list, and nothing for a single piece.
        const std::string piecePlace = several ? place + "[" + std::to_string(i) + "]" : place;
        if (auto error = parseMapPiece(parser, several ? value[i] : value, piecePlace, itemsPath, piece)) return error;
        out.pieces.push_back(std::move(piece));
    }
    return std::nullopt;
}

std::optional<std::string> SceneFile::parseMapPiece(ObjectParser& parser, const Json& piece, const std::string& place,
                                                    const std::string& itemsPath, MapPiece& out) {
    // A bare string is short for a piece with only a prefab. It has no name, parent or numbering,
    // so buildTiles puts it under the items object.
    if (piece.is_string()) return parser.parsePrefabPath(piece, place, out.description.prefab);
    if (!piece.is_object()) {
        return parser.fail(place, "expected a prefab path, an object description, a list of those, or null for "
                                  "floor; got " + describeJsonType(piece));
    }
    if (auto error = readParentPath(parser, piece, place, out.parent)) return error;
    if (const auto numbered = piece.find(numberedKey); numbered != piece.end()) {
        if (!numbered->is_boolean()) {
            return parser.fail(place, "\"numbered\": expected true or false, got " + describeJsonType(*numbered));
        }
        out.numbered = numbered->get<bool>();
    }
    // Must agree with the parent buildTiles picks: the given parent first, then the scene root for
    // a piece with a name of its own, otherwise the items object. If the two differ, the parser is
    // told a path where the object won't be.
    const std::string parentPath = out.parent ? *out.parent : piece.contains("name") ? std::string() : itemsPath;
    if (auto error = parser.parseObject(piece, place, parentPath, out.description, mapPieceKeys)) return error;
    const std::string base = ObjectParser::nameOf(out.description);
    // Numbers are appended directly, so a base ending in a digit would be ambiguous: copy 1 of
    // "Coin1" and copy 11 of "Coin" would both be "Coin11". The cast is needed because isdigit is
    // undefined for negative values, which bytes of non-ASCII names can be.
    if (out.numbered && std::isdigit(static_cast<unsigned char>(base.back()))) {
        return parser.fail(place, "\"numbered\": the name " + inQuotes(base) + " ends in a digit, so its copies "
                                  "would read " + inQuotes(base + "1") + ", " + inQuotes(base + "2") +
                                  " …; end the name with a letter");
    }
    return std::nullopt;
}

std::optional<std::string> SceneFile::parseRows(ObjectParser& parser, const Json& rows) {
    if (!rows.is_array()) return parser.fail("map rows", "expected a list of strings, got " + describeJsonType(rows));
    std::size_t tiles = 0;
    for (std::size_t r = 0; r < rows.size(); ++r) {
        const std::string rowPlace = "map row " + std::to_string(r + 1);
        if (!rows[r].is_string()) return parser.fail(rowPlace, "expected a string, got " + describeJsonType(rows[r]));
        const std::string& text = rows[r].get_ref<const std::string&>();
        std::size_t column = 0;
        // The column counts characters while start counts bytes, so tiles after a multi-byte
        // character keep their place: "aé." has starts 0, 1 and 3 but columns 0, 1 and 2. Both
        // advance in the loop header, so the continue for floor tiles still moves on.
        for (std::size_t start = 0; start < text.size(); start = nextCharacter(text, start), ++column) {
            // Floor tiles count too, and the total runs over all rows. Exactly maximumMapCells
            // tiles pass, and the next one fails at once, before the rest of the map is scanned.
            if (++tiles > maximumMapCells) {
                return parser.fail(rowPlace, "the map has more than " + std::to_string(maximumMapCells) + " tiles");
            }
            const std::string_view tile = std::string_view(text).substr(start, nextCharacter(text, start) - start);
            const auto entry = std::find_if(legend_.begin(), legend_.end(),
                                            [&](const LegendEntry& e) { return e.character == tile; });
            if (entry == legend_.end()) {
                return parser.fail(rowPlace + ", column " + std::to_string(column + 1),
                                   "no legend entry for '" + std::string(tile) + "'");
            }
            if (entry->pieces.empty()) continue;
            // Row and column are stored from zero, while messages add one. The legend entry is
            // stored by its index, which stays good if the SceneFile is copied or moved, unlike a
            // pointer into legend_.
            cells_.push_back(Cell{static_cast<int>(r), static_cast<int>(column),
                                  static_cast<std::size_t>(entry - legend_.begin())});
        }
    }
    return std::nullopt;
}

std::optional<std::string> SceneFile::parseObjects(ObjectParser& parser, const Json& objects) {
    if (!objects.is_array()) {
        return parser.fail("\"objects\"", "expected a list of object descriptions, got " + describeJsonType(objects));
    }
    for (std::size_t i = 0; i < objects.size(); ++i) {
        const Json& entry = objects[i];
        const std::string place = "objects[" + std::to_string(i) + "]";
        ObjectDescription description;
        // An entry with a "path" key refines an object made elsewhere in the scene; any other
        // entry describes a new root object.
        const bool refinement = entry.is_object() && entry.contains("path");
        // Objects and refinements are named by their paths; the index only helps when there is no path to show.
        const bool pathShown = !refinement || entry.find("path")->is_string();
        // Falls back to the index when the entry is not an object or its "path" is not a string,
        // since the message then has no path to show.
        const std::string shown = entry.is_object() && pathShown ? std::string() : place;
        if (auto error = refinement ? parser.parseRefinement(entry, shown, description)
                                    : parser.parseObject(entry, shown, {}, description)) {
            return error;
        }
        objects_.push_back(std::move(description));
    }
    return std::nullopt;
}

// Runs in three phases, stopping at the first failure: all sections, then refinements, then
// references. Refinements can therefore reach objects from any section, and references can name
// any object of the scene, wherever it stands in the file. On failure error is set, and the
// objects made so far are not destroyed here.
bool SceneFile::build(World& world, PrefabLibrary& library, std::string& error) const {
    ObjectBuilder builder(world, library);
    return buildSections(world, builder, error) && applyRefinements(builder, error) &&
           builder.resolveReferences(error);
}

bool SceneFile::buildSections(World& world, ObjectBuilder& builder, std::string& error) const {
    // Only sections present in the file are listed, so an absent one costs nothing and is no
    // error.
    for (const Section section : sections_) {
        const bool built = section == Section::Includes ? buildIncludes(builder, error)
                           : section == Section::Map    ? buildMap(world, builder, error)
                                                        : buildObjects(builder, error);
        if (!built) return false;
    }
    return true;
}

bool SceneFile::buildIncludes(ObjectBuilder& builder, std::string& error) const {
    for (const ObjectDescription& include : includes_) {
        GameObject* root = builder.buildSceneObject(include, path_, nullptr, error);
        if (!root) return false;
        // Each object built without a parent is registered with the builder, because MapNames
        // takes the root names from the builder's list; an unregistered root could be missed there
        // as a clash.
        builder.addSceneRoot(*root);
    }
    return true;
}

bool SceneFile::buildMap(World& world, ObjectBuilder& builder, std::string& error) const {
    if (!hasMap_) return true;
    // Made before the map's parents and tiles, since both may be put under it. The name and tag
    // are set before refine, so what the map's "items" says is applied on top of them.
    GameObject& items = world.createObject(itemsName);
    items.setTag(itemsName);
    builder.addSceneRoot(items);
    if (items_ && !builder.refine(items, *items_, path_, error)) return false;
    // Created after the items object has been refined and registered, so the names it reads later
    // include that object as it finally stands.
    MapNames names(builder);
    return buildParents(builder, names, error) && buildTiles(builder, items, names, error);
}

// Builds in list order, so a parent may go under an earlier one of the list but not under a later
// one, which findInScene cannot find yet.
bool SceneFile::buildParents(ObjectBuilder& builder, MapNames& names, std::string& error) const {
    for (std::size_t i = 0; i < parents_.size(); ++i) {
        const MapParent& parent = parents_[i];
        const std::string place = path_ + ": map parents[" + std::to_string(i) + "]: ";
        GameObject* under = parent.parent ? builder.findInScene(*parent.parent) : nullptr;
        if (parent.parent && !under) {
            error = place + noParentAt(*parent.parent);
            return false;
        }
        const std::string name = ObjectParser::nameOf(parent.description);
        // Checked before building, so a clash makes no object. Every map parent is checked, named
        // explicitly or not, because tiles reach it by path.
        if (names.taken(under, name)) {
            error = place + secondName(name, under);
            return false;
        }
        GameObject* made = builder.buildSceneObject(parent.description, path_, under, error);
        if (!made) return false;
        if (!under) builder.addSceneRoot(*made);
        names.add(under, name);
    }
    return true;
}

// Cells are stored row by row from the left, so copies are built and numbered in reading order:
// the first "Coin" in the top row that has one becomes "Coin1". A cell with several pieces builds
// them in legend order, all at the same tile.
bool SceneFile::buildTiles(ObjectBuilder& builder, GameObject& items, MapNames& names, std::string& error) const {
    // Remembers each parent path's object, so a path used by hundreds of tiles is searched for
    // once.
    std::map<std::string, GameObject*, std::less<>> parentsByPath;
    for (const Cell& cell : cells_) {
        const LegendEntry& entry = legend_[cell.legend];
        // Puts the tile's row, column and character before the message and returns false, so that
        // callers can fail in a single return.
        const auto fail = [&](const std::string& what) {
            error = path_ + ": map row " + std::to_string(cell.row + 1) + ", column " + std::to_string(cell.column + 1) +
                    ": '" + entry.character + "': " + what;
            return false;
        };
        const float tileX = originX_ + static_cast<float>(cell.column);
        // Tiles are one unit apart, and y falls as rows go down. With origin (10, 5), the tile at
        // row 2, column 3, counted from zero, lands at (13, 3).
        const float tileY = originY_ - static_cast<float>(cell.row);
        for (const MapPiece& piece : entry.pieces) {
            // Named pieces (the hero, characters) stand at the root so refinements reach them by plain name.
            GameObject* parent = piece.description.name ? nullptr : &items;
            if (piece.parent) {
                auto [found, added] = parentsByPath.try_emplace(*piece.parent, nullptr);
                if (added) found->second = builder.findInScene(*piece.parent);
                // A failed search ends the build here, so the null placed in the map is not met by
                // a later tile.
                if (!found->second) return fail(noParentAt(*piece.parent));
                parent = found->second;
            }
            // Only named and numbered pieces must differ from their siblings. Plain pieces may
            // share a name, since one legend entry usually yields many objects alike.
            const bool named = piece.description.name || piece.numbered;
            std::string name;
            if (named) {
                name = ObjectParser::nameOf(piece.description);
                // The number is used as it comes: if "Coin1" already exists under that parent, the
                // next check fails the build instead of trying "Coin2".
                if (piece.numbered) name += std::to_string(names.nextNumber(parent, name));
                if (names.taken(parent, name)) return fail(secondName(name, parent));
            }
            GameObject* object = builder.buildSceneObject(piece.description, path_, parent, error);
            if (!object) return false;
            // The description holds only the base name, which all copies share, so the numbered
            // name is given after the object is built.
            if (piece.numbered) object->setName(name);
            if (!parent) builder.addSceneRoot(*object);
            // Records the object's actual name, for plain pieces as well, so a named piece that
            // comes later is checked against them too.
            names.add(parent, object->name());
            // A position in the legend is an offset from the tile, not a place in the scene: x 0.5
            // on a tile at 13 gives 13.5. It is set after building, to replace any x and y the
            // object got there, while its z is kept. The result is local, so under a given parent
            // the map's coordinates are relative to that parent.
            const float offsetX = piece.description.position ? piece.description.position->x : 0.0f;
            const float offsetY = piece.description.position ? piece.description.position->y : 0.0f;
            object->setLocalPosition({tileX + offsetX, tileY + offsetY, object->localPosition().z});
        }
    }
    return true;
}

bool SceneFile::buildObjects(ObjectBuilder& builder, std::string& error) const {
    for (const ObjectDescription& description : objects_) {
        // A description with a path is a refinement and waits for applyRefinements, when the other
        // sections have been built as well.
        if (!description.path.empty()) continue;
        GameObject* root = builder.buildSceneObject(description, path_, nullptr, error);
        if (!root) return false;
        builder.addSceneRoot(*root);
    }
    return true;
}

// Works in list order, so two refinements of one object meet it one after the other, the second
// seeing what the first left.
bool SceneFile::applyRefinements(ObjectBuilder& builder, std::string& error) const {
    for (std::size_t i = 0; i < objects_.size(); ++i) {
        const ObjectDescription& description = objects_[i];
        if (description.path.empty()) continue;
        GameObject* target = builder.findInScene(description.path);
        if (!target) {
            // The index counts new objects and refinements together, since objects_ holds both, so
            // it matches the entry's place in the file's list.
            error = path_ + ": objects[" + std::to_string(i) + "]: no object at path " + inQuotes(description.path) +
                    " (paths start at a scene root: an include, \"" + itemsName + "\", a named map piece, a map parent)";
            return false;
        }
        if (!builder.refine(*target, description, path_, error)) return false;
    }
    return true;
}

}  // namespace engine
