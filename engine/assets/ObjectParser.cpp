// ObjectParser.cpp: the checks of each key of an object description, and the trial read of every field value.
#include "engine/assets/ObjectParser.hpp"

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <limits>
#include <string_view>

#include "engine/assets/PrefabFile.hpp"
#include "engine/assets/PrefabLibrary.hpp"
#include "engine/core/Log.hpp"

namespace engine {
namespace {

// Turns the JSON of an object description into an ObjectDescription tree, or into one complete
// error message when something is wrong. The three public parse methods for objects, refinements
// and overrides all lead to parseDescription, which checks the keys, settles the object's path,
// then reads name, prefab, looks, components and children, going back into itself for children. An
// empty optional means success; the first mistake ends the parse and may leave the output partly
// filled. Field values stay as JSON in the result and are read once into a throwaway component
// just to test them. Messages start from the shared file name and grow a place on the way down.
constexpr int layerCount = 32;
constexpr std::string_view enabledKey = "enabled";
constexpr std::string_view typeKey = "type";

// "path" is left out here because parseChildren takes a child that has one as a refinement.
// "prefab" appears in this list alone, since the other two kinds change an object that exists
// already.
constexpr std::array objectKeys{"name", "tag", "layer", "active", "position", "scale", "prefab", "components",
                                "children"};
constexpr std::array refinementKeys{"path", "name", "tag", "layer", "active", "position", "scale", "components",
                                    "children"};
constexpr std::array overrideKeys{"name", "tag", "layer", "active", "position", "scale", "components", "children"};

// The key is a string_view, so the comparison is by characters and not by the address of the
// literal.
template <std::size_t N>
bool listed(const std::array<const char*, N>& keys, std::string_view key) {
    return std::any_of(keys.begin(), keys.end(), [key](const char* k) { return key == k; });
}

template <std::size_t N>
std::string listing(const std::array<const char*, N>& keys) {
    std::string text;
    // The separator goes before every key but the first, so the text has no stray space at either
    // end.
    for (const char* k : keys) text += (text.empty() ? "" : " ") + std::string(k);
    return text;
}

/// Values from files may be long or hold anything: they are quoted as the log quotes them.
std::string inQuotes(std::string_view text) { return quotedForLog(text); }

// The sizes are compared first because std::equal with three iterators reads as many characters
// from b as a holds. The casts matter too: std::tolower is undefined for the negative values a
// plain char can have.
bool sameIgnoringCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

// Looks for a registered type that differs from the given name in case alone, so "spriterenderer"
// would find a registered "SpriteRenderer". With no such type it returns an empty string, which
// lets the caller append the result without a test.
std::string componentHint(std::string_view typeName) {
    for (const std::string& known : Registry::global().names()) {
        if (sameIgnoringCase(known, typeName)) return " (did you mean " + inQuotes(known) + "?)";
    }
    return {};
}

// Each name brings its own leading space, so fields "speed" and "mass" give " (fields: speed
// mass)".
std::string fieldListing(const ComponentType& type) {
    if (type.fields.empty()) return " (the component has no fields)";
    std::string text;
    for (const FieldDescriptor& f : type.fields) text += " " + f.name;
    return " (fields:" + text + ")";
}

// Errors leave out which key was being read; parseLooks puts "position" or "scale" in front. On
// failure x or y may already be written, which does no harm as the callers then drop their local
// vector.
std::optional<std::string> readPartialVector(const Json& v, PartialVector& out) {
    constexpr std::size_t fewest = 2;
    constexpr std::size_t most = 3;
    if (!v.is_array() || v.size() < fewest || v.size() > most) {
        return "expected [x, y] or [x, y, z], got " + (v.is_array() ? "a list of " + std::to_string(v.size())
                                                                    : describeJsonType(v));
    }
    if (auto error = readFloat(v[0], out.x)) return "x: " + *error;
    if (auto error = readFloat(v[1], out.y)) return "y: " + *error;
    if (v.size() == most) {
        // z goes through a local so that the optional is set only by a third element that reads
        // well: [1, 2] leaves it empty, while [1, 2, 0] sets it to 0.
        float z = 0.0f;
        if (auto error = readFloat(v[2], z)) return "z: " + *error;
        out.z = z;
    }
    return std::nullopt;
}

// Takes a whole number from 0 to 31 or a layer name. A string is looked up as a name even if it
// holds digits, and a number written with a fraction, such as 3.0, counts as neither and gets the
// last message.
std::optional<std::string> readLayer(const Json& v, int& out) {
    if (v.is_number_unsigned() || v.is_number_integer()) {
        // Unsigned values are compared as unsigned, so a number too large for a signed 64-bit
        // integer is not converted to one first. The signed branch has to test for negatives
        // itself.
        const bool inRange = v.is_number_unsigned() ? v.get<std::uint64_t>() < layerCount
                                                    : v.get<std::int64_t>() >= 0 && v.get<std::int64_t>() < layerCount;
        if (!inRange) return "layer " + v.dump() + " out of range (0 to " + std::to_string(layerCount - 1) + ")";
        // Narrowing to int loses nothing here, as the value is known to lie between 0 and 31.
        out = v.get<int>();
        return std::nullopt;
    }
    if (v.is_string()) {
        if (auto layer = LayerNames::find(v.get<std::string>())) {
            out = *layer;
            return std::nullopt;
        }
        return "unknown layer name " + inQuotes(v.get<std::string>());
    }
    return "expected a layer number or name, got " + describeJsonType(v);
}

/// Field values read at parse time go into a scratch component: references cannot be settled yet (the objects
/// do not exist), but their form is checked; prefabs named by fields are loaded, so their mistakes show too.
class TrialContext : public LoadContext {
public:
    explicit TrialContext(PrefabLibrary& library) : library_(library) {}

    // The callback is dropped without being run, so a reference that names no existing object is
    // not reported by the trial read.
    void deferReference(std::string, std::function<std::optional<std::string>(GameObject&)>) override {}

    // Loads the prefab a field names and tells two failures apart. If the prefab's own file is
    // wrong, its message is kept in insideFailure and the short text returned merely makes the
    // field's read fail; checkFieldValues then reports the kept message. Otherwise the returned
    // text itself is the report.
    std::optional<std::string> loadPrefab(std::string_view path, PrefabRef& out) override {
        std::shared_ptr<const PrefabFile> prefab;
        if (auto failure = library_.loadForField(path, prefab)) {
            if (failure->insideFile) {
                insideFailure = failure->text;
                return "prefab " + inQuotes(path) + " has a mistake";
            }
            return "prefab " + inQuotes(path) + ": " + failure->text;
        }
        out.asset = prefab;
        return std::nullopt;
    }

    /// The named prefab's own message, when its file is what is wrong.
    std::optional<std::string> insideFailure;

private:
    PrefabLibrary& library_;
};

}  // namespace

// The library is held by reference and must outlive the parser; the file name is the parser's own
// copy and opens the messages built by fail.
ObjectParser::ObjectParser(PrefabLibrary& library, std::string file) : library_(library), file_(std::move(file)) {}

std::string ObjectParser::joinPlace(const std::string& outer, const std::string& inner) {
    if (outer.empty()) return inner;
    if (inner.empty()) return outer;
    return outer + ", " + inner;
}

// An empty place is left out together with its colon, so the message reads "file: what" and not
// "file: : what".
std::string ObjectParser::fail(const std::string& place, const std::string& what) const {
    return place.empty() ? file_ + ": " + what : file_ + ": " + place + ": " + what;
}

// The answer is right only once both "name" and "prefab" have been read into the description,
// which is why parseDescription calls this after parsePrefabKey.
std::string ObjectParser::nameOf(const ObjectDescription& description) {
    if (description.name) return *description.name;
    if (description.prefab) return description.prefab->rootName();
    return defaultObjectName;
}

// When the mistake is inside the prefab's file, its message comes first and the place that uses it
// is appended, as in `<text>; used by level.json, object "Door"`. Otherwise the mistake belongs to
// this file and gets the usual form from fail.
std::string ObjectParser::prefabFailure(const std::string& place, const std::string& prefabPath,
                                        const std::string& text, bool insideFile) const {
    if (insideFile) return text + "; used by " + joinPlace(file_, place);
    return fail(place, "prefab " + inQuotes(prefabPath) + ": " + text);
}

std::optional<std::string> ObjectParser::parseObject(const Json& value, const std::string& place,
                                                     const std::string& parentPath, ObjectDescription& out,
                                                     std::span<const std::string_view> callerKeys) {
    return parseDescription(value, Kind::Object, place, parentPath, out, callerKeys);
}

std::optional<std::string> ObjectParser::parseRefinement(const Json& value, const std::string& place,
                                                         ObjectDescription& out) {
    // The known path is empty because a refinement brings its own in its "path" key.
    return parseDescription(value, Kind::Refinement, place, {}, out);
}

std::optional<std::string> ObjectParser::parseOverrides(const Json& value, const std::string& place,
                                                        const std::string& objectPath, ObjectDescription& out) {
    // Here the path passed on is that of the object itself, not of its parent as for a new object.
    return parseDescription(value, Kind::Overrides, place, objectPath, out);
}

// Shared by the "prefab" key and by callers that hold a bare path. The path is copied to a string
// first because both the load and the failure message need it.
std::optional<std::string> ObjectParser::parsePrefabPath(const Json& value, const std::string& place,
                                                         std::shared_ptr<const PrefabFile>& out) {
    if (!value.is_string()) return fail(place, "expected a prefab path, got " + describeJsonType(value));
    const std::string path = value.get<std::string>();
    if (auto failure = library_.loadNested(path, out)) {
        return prefabFailure(place, path, failure->text, failure->insideFile);
    }
    return std::nullopt;
}

// The order of steps matters: keys before values, then name and prefab, since the object's path
// depends on them, and last the parts whose messages quote that path. Components and children are
// appended to `out`, so it should come in empty.
std::optional<std::string> ObjectParser::parseDescription(const Json& value, Kind kind, const std::string& place,
                                                          const std::string& knownPath, ObjectDescription& out,
                                                          std::span<const std::string_view> callerKeys) {
    if (!value.is_object()) return fail(place, "expected an object description, got " + describeJsonType(value));
    // The name and path are not checked yet, so the message uses the best place that can be found
    // without relying on them.
    if (auto error = checkKeys(value, kind, provisionalPlace(value, kind, place, knownPath), callerKeys)) return error;
    std::string objectPath = knownPath;  // the parent's path for a new object, the object's own otherwise
    if (kind == Kind::Refinement) {
        // The iterator can be used without comparing it to end(): checkKeys has already turned
        // away a refinement that has no "path".
        const auto path = value.find("path");
        if (!path->is_string() || path->get<std::string>().empty()) {
            return fail(place, "\"path\": expected names joined with '/', got " + describeJsonType(*path));
        }
        out.path = path->get<std::string>();
        objectPath = out.path;
    }
    if (kind == Kind::Object) {
        // A mistake in the name itself cannot be placed by that name, so the message points at the
        // parent instead.
        const std::string parentPlace =
            knownPath.empty() ? place : joinPlace(place, "under " + inQuotes(knownPath));
        if (auto error = parseName(value, parentPlace, out)) return error;
        // If the prefab fails to load, there is no root name to fall back on, so the place uses
        // the name given here or, without one, the parent.
        const std::string namedPlace =
            out.name ? joinPlace(place, "object " + inQuotes(knownPath.empty() ? *out.name : knownPath + "/" + *out.name))
                     : parentPlace;
        if (auto error = parsePrefabKey(value, namedPlace, out)) return error;
        // With parent path "Level/Room" and name "Door" this gives "Level/Room/Door"; a root
        // object's path is just its name.
        objectPath = knownPath.empty() ? nameOf(out) : knownPath + "/" + nameOf(out);
    } else if (auto error = parseName(value, joinPlace(place, "object " + inQuotes(objectPath)), out)) {
        return error;
    }
    const std::string here = joinPlace(place, "object " + inQuotes(objectPath));
    if (auto error = parseLooks(value, here, out)) return error;
    if (auto error = parseComponents(value, here, out)) return error;
    // Passes `place` and not `here`: parseChildren adds the object part itself, and handing it
    // over twice would repeat it in messages.
    return parseChildren(value, place, objectPath, out);
}

// Runs before any value is checked, so each lookup tests both presence and type. A "path" or
// "name" that is not a string is passed over here and reported later by its own check.
std::string ObjectParser::provisionalPlace(const Json& value, Kind kind, const std::string& place,
                                           const std::string& knownPath) {
    if (kind == Kind::Overrides) return joinPlace(place, "object " + inQuotes(knownPath));
    const auto path = value.find("path");
    if (kind == Kind::Refinement && path != value.end() && path->is_string()) {
        return joinPlace(place, "object " + inQuotes(path->get<std::string>()));
    }
    const auto name = value.find("name");
    if (kind == Kind::Object && name != value.end() && name->is_string()) {
        const std::string& text = name->get_ref<const std::string&>();
        return joinPlace(place, "object " + inQuotes(knownPath.empty() ? text : knownPath + "/" + text));
    }
    return knownPath.empty() ? place : joinPlace(place, "under " + inQuotes(knownPath));
}

std::optional<std::string> ObjectParser::checkKeys(const Json& value, Kind kind, const std::string& place,
                                                   std::span<const std::string_view> callerKeys) const {
    for (const auto& item : value.items()) {
        const std::string& key = item.key();
        const bool known = kind == Kind::Object       ? listed(objectKeys, key)
                           : kind == Kind::Refinement ? listed(refinementKeys, key)
                                                      : listed(overrideKeys, key);
        // Caller keys count for the outermost description alone. parseChildren passes none on, so
        // the same key inside a child is unknown.
        if (known || std::find(callerKeys.begin(), callerKeys.end(), key) != callerKeys.end()) continue;
        std::string keys = kind == Kind::Object       ? listing(objectKeys)
                           : kind == Kind::Refinement ? listing(refinementKeys)
                                                      : listing(overrideKeys);
        for (const std::string_view callerKey : callerKeys) keys += " " + std::string(callerKey);
        return fail(place, "unknown key " + inQuotes(key) + " (one of " + keys + ")");
    }
    if (kind == Kind::Refinement && !value.contains("path")) return fail(place, "a refinement needs a \"path\"");
    return std::nullopt;
}

// Without the key `out.prefab` stays null, which nameOf takes to mean that the object is no prefab
// instance.
std::optional<std::string> ObjectParser::parsePrefabKey(const Json& value, const std::string& place,
                                                        ObjectDescription& out) {
    const auto prefab = value.find("prefab");
    if (prefab == value.end()) return std::nullopt;
    return parsePrefabPath(*prefab, place, out.prefab);
}

std::optional<std::string> ObjectParser::parseName(const Json& value, const std::string& place,
                                                   ObjectDescription& out) const {
    const auto name = value.find("name");
    if (name == value.end()) return std::nullopt;
    if (!name->is_string()) return fail(place, "\"name\": expected a string, got " + describeJsonType(*name));
    const std::string text = name->get<std::string>();
    if (text.empty()) return fail(place, "\"name\": an object needs a non-empty name");
    // Paths are split at '/', so an object named "A/B" could not be told from a "B" under "A".
    if (text.find('/') != std::string::npos) {
        return fail(place, "\"name\": " + inQuotes(text) + " holds '/', which separates names in paths");
    }
    out.name = text;
    return std::nullopt;
}

// Reads the optional plain settings. A missing key leaves its optional empty, which is different
// from giving the default: "active": true is stored, no "active" is not.
std::optional<std::string> ObjectParser::parseLooks(const Json& value, const std::string& place,
                                                    ObjectDescription& out) const {
    if (const auto tag = value.find("tag"); tag != value.end()) {
        if (!tag->is_string()) return fail(place, "\"tag\": expected a string, got " + describeJsonType(*tag));
        out.tag = tag->get<std::string>();
    }
    if (const auto layer = value.find("layer"); layer != value.end()) {
        // Read into a local first, so a failed read does not leave a made-up layer 0 in the
        // description.
        int number = 0;
        if (auto error = readLayer(*layer, number)) return fail(place, "\"layer\": " + *error);
        out.layer = number;
    }
    if (const auto active = value.find("active"); active != value.end()) {
        if (!active->is_boolean()) {
            return fail(place, "\"active\": expected true or false, got " + describeJsonType(*active));
        }
        out.active = active->get<bool>();
    }
    if (const auto position = value.find("position"); position != value.end()) {
        PartialVector vector;
        if (auto error = readPartialVector(*position, vector)) return fail(place, "\"position\": " + *error);
        out.position = vector;
    }
    if (const auto scale = value.find("scale"); scale != value.end()) {
        PartialVector vector;
        if (auto error = readPartialVector(*scale, vector)) return fail(place, "\"scale\": " + *error);
        out.scale = vector;
    }
    return std::nullopt;
}

// Accepts an object keyed by type name or a list of entries with a "type". A JSON object holds
// each key once, so two components of the same type need the list form, whose order decides which
// is the n-th.
std::optional<std::string> ObjectParser::parseComponents(const Json& value, const std::string& place,
                                                         ObjectDescription& out) {
    const auto components = value.find("components");
    if (components == value.end()) return std::nullopt;
    if (components->is_object()) {
        for (const auto& item : components->items()) {
            ComponentEntry description;
            if (auto error = parseComponent(item.key(), item.value(), false, place, description)) return error;
            out.components.push_back(std::move(description));
        }
        return std::nullopt;
    }
    if (!components->is_array()) {
        return fail(place, "\"components\": expected an object {\"Type\": {fields}} or a list of "
                           "{\"type\": \"Type\", fields}, got " + describeJsonType(*components));
    }
    for (std::size_t i = 0; i < components->size(); ++i) {
        const Json& entry = (*components)[i];
        // The index serves errors found before the type is known. After that parseComponent names
        // the type, so it is given the object's place without the index.
        const std::string entryPlace = joinPlace(place, "components[" + std::to_string(i) + "]");
        if (!entry.is_object()) return fail(entryPlace, "expected an object, got " + describeJsonType(entry));
        const auto type = entry.find(typeKey);
        if (type == entry.end() || !type->is_string()) {
            return fail(entryPlace, "\"type\": expected the component's type name");
        }
        ComponentEntry description;
        if (auto error = parseComponent(type->get<std::string>(), entry, true, place, description)) return error;
        out.components.push_back(std::move(description));
    }
    return std::nullopt;
}

// Resolves the type, sorts the keys into fields and the enabled switch, then has the values tried.
// An unknown type ends it before any key is looked up, since the fields can be found only through
// the type.
std::optional<std::string> ObjectParser::parseComponent(const std::string& typeName, const Json& fields,
                                                        bool listForm, const std::string& place,
                                                        ComponentEntry& out) {
    const std::string here = joinPlace(place, "component " + inQuotes(typeName));
    out.type = Registry::global().find(typeName);
    if (!out.type) return fail(here, "unknown component type" + componentHint(typeName));
    if (!fields.is_object()) return fail(here, "expected an object of fields, got " + describeJsonType(fields));
    for (const auto& item : fields.items()) {
        const std::string& key = item.key();
        // Only the list form uses "type" for the type name. In the object form it is treated like
        // other keys and must be a field of the component.
        if (listForm && key == typeKey) continue;
        // Fields are looked up before the switch, so a component with its own field named
        // "enabled" gets the value as that field.
        const FieldDescriptor* field = out.type->field(key);
        if (!field && key == enabledKey) {
            if (!item.value().is_boolean()) {
                return fail(here, "\"enabled\": expected true or false, got " + describeJsonType(item.value()));
            }
            out.enabled = item.value().get<bool>();
            continue;
        }
        if (!field) return fail(joinPlace(here, "field " + inQuotes(key)), "unknown field" + fieldListing(*out.type));
        // The JSON value is copied, so the description can outlive the parsed document; the
        // descriptor is held by pointer and must stay alive as long as the entry.
        out.fields.push_back({field, item.value()});
    }
    // Values are tried after all keys are sorted, so an unknown field is reported ahead of a bad
    // value in the same component.
    return checkFieldValues(out, here);
}

// Reads every value into one scratch component, which is destroyed on return, so only the verdict
// remains. An entry without fields, such as one that just sets "enabled", creates no component.
std::optional<std::string> ObjectParser::checkFieldValues(const ComponentEntry& description, const std::string& place) {
    if (description.fields.empty()) return std::nullopt;
    const std::unique_ptr<Component> scratch = description.type->create();
    TrialContext context(library_);
    for (const ComponentEntry::FieldValue& value : description.fields) {
        const std::string here = joinPlace(place, "field " + inQuotes(value.field->name));
        if (auto error = value.field->read(*scratch, value.value, context)) {
            // The field's own error would say merely that the prefab has a mistake. The message
            // kept by the context says what it is, so it takes that error's place.
            if (context.insideFailure) return *context.insideFailure + "; used by " + joinPlace(file_, here);
            return fail(here, *error);
        }
    }
    return std::nullopt;
}

std::optional<std::string> ObjectParser::parseChildren(const Json& value, const std::string& place,
                                                       const std::string& objectPath, ObjectDescription& out) {
    const auto children = value.find("children");
    if (children == value.end()) return std::nullopt;
    const std::string here = joinPlace(place, "object " + inQuotes(objectPath));
    if (!children->is_array()) {
        return fail(here, "\"children\": expected a list of objects, got " + describeJsonType(*children));
    }
    for (std::size_t i = 0; i < children->size(); ++i) {
        const Json& entry = (*children)[i];
        // Tested here, though parseDescription would refuse it too, because only this loop knows
        // the index to report.
        if (!entry.is_object()) {
            return fail(joinPlace(here, "children[" + std::to_string(i) + "]"),
                        "expected an object description, got " + describeJsonType(entry));
        }
        ObjectDescription child;
        // A child with a "path" is one the object already has (a prefab's own child): it is changed, not added.
        const bool existing = entry.contains("path");
        // A new child's path already includes its parents, so the outer place is enough:
        // `objects[0], object "House/Door"`. A refinement's path is relative to this object, so
        // the place must carry it: `objects[0], object "House", children[1], object "Door"`.
        const std::string childPlace = existing ? joinPlace(here, "children[" + std::to_string(i) + "]") : place;
        if (auto error = parseDescription(entry, existing ? Kind::Refinement : Kind::Object, childPlace,
                                          existing ? std::string() : objectPath, child)) {
            // The message already has its file and place, so it goes up unchanged; wrapping it in
            // fail would name the file twice.
            return error;
        }
        out.children.push_back(std::move(child));
    }
    return std::nullopt;
}

}  // namespace engine
