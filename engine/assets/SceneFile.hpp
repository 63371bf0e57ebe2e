// SceneFile.hpp: one scene file read and checked: its includes, its map of tiles, and its objects and refinements.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "engine/assets/ObjectDescription.hpp"

namespace engine {

class GameObject;
class MapNames;
class ObjectBuilder;
class ObjectParser;
class PrefabLibrary;
class World;

class SceneFile {
public:
    /// A level is a few dozen tiles across; a map this big is a mistake that would only eat memory.
    static constexpr std::size_t maximumMapCells = std::size_t{1} << 16;
    /// The object that collects the map's unnamed pieces, as the pieces expect to find it.
    static constexpr const char* itemsName = "Items";

    /// Checks the whole document (and every prefab it uses) before anything is built.
    std::optional<std::string> parse(PrefabLibrary& library, const std::string& path, const Json& document);
    /// Creates the scene's objects as new roots of the world in file order (the top-level keys included), then
    /// applies the refinements in their order, then settles the references.
    bool build(World& world, PrefabLibrary& library, std::string& error) const;

private:
    struct Cell {
        int row = 0;
        int column = 0;
        std::size_t legend = 0;
    };
    enum class Section { Includes, Map, Objects };
    /// One piece of a legend entry, with where the map puts it and how it names copies.
    struct MapPiece {
        ObjectDescription description;
        std::optional<std::string> parent;  // a path from the scene roots; none: the default place
        bool numbered = false;               // copies are named the name + 1, 2, 3 … in map reading order
    };
    struct LegendEntry {
        std::string character;
        std::vector<MapPiece> pieces;  // empty: floor
    };
    /// An object the map makes before its tiles, for pieces to go under.
    struct MapParent {
        ObjectDescription description;
        std::optional<std::string> parent;  // none: a scene root
    };

    std::optional<std::string> parseTopLevel(ObjectParser& parser, const Json& document);
    std::optional<std::string> parseSceneName(ObjectParser& parser, const Json& document) const;
    std::optional<std::string> parseIncludes(ObjectParser& parser, const Json& includes);
    std::optional<std::string> parseMap(ObjectParser& parser, const Json& map);
    std::optional<std::string> parseOrigin(ObjectParser& parser, const Json& map);
    std::optional<std::string> parseLegend(ObjectParser& parser, const Json& legend, const std::string& itemsPath);
    std::optional<std::string> parseLegendEntry(ObjectParser& parser, const Json& value, const std::string& place,
                                                const std::string& itemsPath, LegendEntry& out);
    std::optional<std::string> parseMapPiece(ObjectParser& parser, const Json& piece, const std::string& place,
                                             const std::string& itemsPath, MapPiece& out);
    std::optional<std::string> parseParents(ObjectParser& parser, const Json& parents);
    std::optional<std::string> parseRows(ObjectParser& parser, const Json& rows);
    std::optional<std::string> parseObjects(ObjectParser& parser, const Json& objects);

    bool buildIncludes(ObjectBuilder& builder, std::string& error) const;
    bool buildMap(World& world, ObjectBuilder& builder, std::string& error) const;
    bool buildParents(ObjectBuilder& builder, MapNames& names, std::string& error) const;
    bool buildTiles(ObjectBuilder& builder, GameObject& items, MapNames& names, std::string& error) const;
    bool buildSections(World& world, ObjectBuilder& builder, std::string& error) const;
    bool buildObjects(ObjectBuilder& builder, std::string& error) const;
    bool applyRefinements(ObjectBuilder& builder, std::string& error) const;

    std::string path_;
    std::vector<Section> sections_;  // in the order the file gives them: objects are made in file order
    std::vector<ObjectDescription> includes_;
    bool hasMap_ = false;
    float originX_ = 0.0f;
    float originY_ = 0.0f;
    std::optional<ObjectDescription> items_;
    std::vector<MapParent> parents_;
    std::vector<LegendEntry> legend_;
    std::vector<Cell> cells_;
    std::vector<ObjectDescription> objects_;  // refinements have a path
};

}  // namespace engine
