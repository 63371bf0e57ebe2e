// ObjectParser.hpp: reads object descriptions (prefab files, scene objects, legend entries) into checked descriptions.
#pragma once

#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "engine/assets/ObjectDescription.hpp"

namespace engine {

class PrefabFile;
class PrefabLibrary;

/// Every value is checked here, field values included (read into a scratch component), so that a mistake is
/// reported with the file it is in, whether or not the object is ever built. Messages are complete:
/// `file: place, object "Path/To/Object", component "Type", field "name": what is wrong`.
class ObjectParser {
public:
    ObjectParser(PrefabLibrary& library, std::string file);

    const std::string& file() const { return file_; }

    /// An object description: a new object, or an instance of the prefab its "prefab" key names. `place` says
    /// where the description sits in the file (may be empty); `parentPath` is the path of the object it goes under.
    /// `callerKeys` are keys the caller reads itself (the map's own keys of a legend entry): they are let through
    /// here and listed with the others when a key is unknown.
    std::optional<std::string> parseObject(const Json& value, const std::string& place, const std::string& parentPath,
                                           ObjectDescription& out, std::span<const std::string_view> callerKeys = {});
    /// An "objects" entry with a "path": changes to an object that already exists.
    std::optional<std::string> parseRefinement(const Json& value, const std::string& place, ObjectDescription& out);
    /// Changes to an object the loader makes itself (the map's "Items" root): no "prefab", no "path".
    std::optional<std::string> parseOverrides(const Json& value, const std::string& place,
                                              const std::string& objectPath, ObjectDescription& out);
    /// A plain prefab path, as "include" and legend entries give them.
    std::optional<std::string> parsePrefabPath(const Json& value, const std::string& place,
                                               std::shared_ptr<const PrefabFile>& out);

    /// The name an object of this description gets: its own, its prefab's, or the default.
    static std::string nameOf(const ObjectDescription& description);
    /// "file: place: what"
    std::string fail(const std::string& place, const std::string& what) const;
    /// Joins parts of a place with ", ", skipping empty ones.
    static std::string joinPlace(const std::string& outer, const std::string& inner);

private:
    enum class Kind { Object, Refinement, Overrides };

    std::optional<std::string> parseDescription(const Json& value, Kind kind, const std::string& place,
                                                const std::string& knownPath, ObjectDescription& out,
                                                std::span<const std::string_view> callerKeys = {});
    /// The place of a description before its checks: its name when it gives one, else what it sits under.
    static std::string provisionalPlace(const Json& value, Kind kind, const std::string& place,
                                        const std::string& knownPath);
    std::optional<std::string> checkKeys(const Json& value, Kind kind, const std::string& place,
                                         std::span<const std::string_view> callerKeys) const;
    std::optional<std::string> parsePrefabKey(const Json& value, const std::string& place, ObjectDescription& out);
    std::optional<std::string> parseName(const Json& value, const std::string& place, ObjectDescription& out) const;
    std::optional<std::string> parseLooks(const Json& value, const std::string& place, ObjectDescription& out) const;
    std::optional<std::string> parseComponents(const Json& value, const std::string& place, ObjectDescription& out);
    std::optional<std::string> parseComponent(const std::string& typeName, const Json& fields, bool listForm,
                                              const std::string& place, ComponentEntry& out);
    std::optional<std::string> parseChildren(const Json& value, const std::string& place,
                                             const std::string& objectPath, ObjectDescription& out);
    std::optional<std::string> checkFieldValues(const ComponentEntry& description, const std::string& place);
    std::string prefabFailure(const std::string& place, const std::string& prefabPath, const std::string& text,
                              bool insideFile) const;

    PrefabLibrary& library_;
    std::string file_;
};

}  // namespace engine
