// FieldCodec.cpp: the out-of-line readers of vectors, references and prefabs.
#include "engine/scene/FieldCodec.hpp"

#include <array>
#include <charconv>

#include "engine/scene/Component.hpp"
#include "engine/scene/GameObject.hpp"
#include "engine/scene/Registry.hpp"
#include "engine/core/Log.hpp"

namespace engine {
namespace {

// Reads a list or an object of x, y, z into out and returns an error text, or nothing on success.
// A failure can leave out partly written, so callers pass a scratch array. maximum must not exceed
// 3, the length of the names table.
std::optional<std::string> readComponents(const Json& v, float* out, std::size_t minimum,
                                          std::size_t maximum) {
    if (v.is_array()) {
        if (v.size() < minimum || v.size() > maximum) {
            return "expected " + std::to_string(minimum) + (minimum == maximum ? "" : " to " + std::to_string(maximum)) +
                   " numbers, got " + std::to_string(v.size());
        }
        for (std::size_t i = 0; i < v.size(); ++i) {
            // The index is put in front of the reason, as in "[1]: expected a number, got a
            // string".
            if (auto error = readFloat(v[i], out[i])) return "[" + std::to_string(i) + "]: " + *error;
        }
        return std::nullopt;
    }
    if (v.is_object()) {
        static constexpr const char* names[] = {"x", "y", "z"};
        // Unknown keys are looked for first, so a misspelt optional coordinate is reported instead
        // of silently keeping its default.
        for (const auto& item : v.items()) {
            bool known = false;
            for (std::size_t i = 0; i < maximum; ++i) known = known || item.key() == names[i];
            if (!known) return "unknown coordinate " + quotedForLog(item.key());
        }
        for (std::size_t i = 0; i < maximum; ++i) {
            const auto it = v.find(names[i]);
            if (it == v.end()) {
                if (i < minimum) return std::string("missing coordinate \"") + names[i] + "\"";
                // An absent optional coordinate keeps the value the caller put in out.
                continue;
            }
            if (auto error = readFloat(*it, out[i])) return std::string(names[i]) + ": " + *error;
        }
        return std::nullopt;
    }
    return "expected a list of numbers, got " + describeJsonType(v);
}

}  // namespace

// out is written only on success.
std::optional<std::string> readFloat(const Json& v, float& out) {
    if (!v.is_number()) return "expected a number, got " + describeJsonType(v);
    const double d = v.get<double>();
    // The range is checked while the value is still a double, because converting one beyond the
    // float range is undefined. 1e39 is refused here.
    if (!std::isfinite(d) || std::fabs(d) > static_cast<double>(std::numeric_limits<float>::max())) {
        return "number out of range";
    }
    out = static_cast<float>(d);
    return std::nullopt;
}

std::string describeJsonType(const Json& value) {
    switch (value.type()) {
        case Json::value_t::null: return "null";
        case Json::value_t::boolean: return "a boolean";
        case Json::value_t::number_integer:
        case Json::value_t::number_unsigned: return "an integer";
        case Json::value_t::number_float: return "a number";
        case Json::value_t::string: return "a string";
        case Json::value_t::array: return "a list";
        case Json::value_t::object: return "an object";
        default: return "something else";
    }
}

// An unregistered type falls back to the implementation's own type name, which may be mangled.
std::string componentTypeLabel(std::type_index type) {
    const ComponentType* registered = Registry::global().find(type);
    return registered ? registered->name : std::string(type.name());
}

// Goes through the shortest decimal text that reads back as the same float, so the JSON stays
// short: 0.1f widened directly would print as 0.10000000149011612, while this gives 0.1.
double floatForJson(float value) {
    if (!std::isfinite(value)) return static_cast<double>(value);  // written as null
    char text[32];
    const auto written = std::to_chars(text, text + sizeof text, value);
    double out = 0.0;
    std::from_chars(text, written.ptr, out);
    return out;
}

std::string referencePath(const GameObject* object) { return object ? "@" + object->path() : std::string(); }

GameObject* objectOf(Component* component) { return component ? &component->gameObject() : nullptr; }

// Reads into a local array, so out is untouched when an error is returned.
std::optional<std::string> FieldCodec<Vector2>::read(const Json& v, Vector2& out, LoadContext&) {
    float values[2] = {0.0f, 0.0f};
    if (auto error = readComponents(v, values, 2, 2)) return error;
    out = {values[0], values[1]};
    return std::nullopt;
}

std::optional<std::string> FieldCodec<Vector3>::read(const Json& v, Vector3& out, LoadContext&) {
    float values[3] = {0.0f, 0.0f, 0.0f};
    // z may be left out: [1, 2] reads as (1, 2, 0).
    if (auto error = readComponents(v, values, 2, 3)) return error;
    out = {values[0], values[1], values[2]};
    return std::nullopt;
}

// Strips the leading @, so "@Room/Door" gives "Room/Door"; a lone "@" is refused. Null is an error
// here despite the message, so a caller that allows null must handle it first.
std::optional<std::string> readReferencePath(const Json& v, std::string& path) {
    if (!v.is_string()) return "expected a reference \"@Path/To/Object\" or null, got " + describeJsonType(v);
    const std::string text = v.get<std::string>();
    if (text.size() < 2 || text[0] != '@') return "a reference starts with @ and names an object: " + quotedForLog(text);
    path = text.substr(1);
    return std::nullopt;
}

namespace {
// A function-local static is built on first use, so the table is ready even for calls made during
// static initialisation. One table serves the whole process.
std::array<std::string, 32>& layerNameTable() {
    static std::array<std::string, 32> names;
    return names;
}
}  // namespace

void LayerNames::set(int layer, std::string name) {
    // A layer outside 0 to 31 is ignored without an error.
    if (layer >= 0 && layer < 32) layerNameTable()[static_cast<std::size_t>(layer)] = std::move(name);
}

std::optional<int> LayerNames::find(std::string_view name) {
    const auto& names = layerNameTable();
    for (std::size_t i = 0; i < names.size(); ++i) {
        // Unnamed slots are skipped, so an empty name never matches one. If two layers share a
        // name, the lower one wins.
        if (!names[i].empty() && names[i] == name) return static_cast<int>(i);
    }
    return std::nullopt;
}

// Never returns an empty string: an unnamed or out-of-range layer gives its number as text.
std::string LayerNames::name(int layer) {
    if (layer < 0 || layer >= 32) return std::to_string(layer);
    const std::string& n = layerNameTable()[static_cast<std::size_t>(layer)];
    return n.empty() ? std::to_string(layer) : n;
}

// Accepts the raw mask or a list of names. With names on layers 0 and 3, listing both gives 1 | 8
// = 9; an empty list gives 0 and a repeated name changes nothing.
std::optional<std::string> FieldCodec<LayerMask>::read(const Json& v, LayerMask& out, LoadContext&) {
    if (v.is_number_unsigned() || v.is_number_integer()) {
        const auto n = v.get<std::int64_t>();
        // An unsigned number too big for int64 turns negative in the conversion above, so the n <
        // 0 test catches it too.
        if (n < 0 || n > 0xFFFFFFFFLL) return "layer mask out of range";
        out.value = static_cast<std::uint32_t>(n);
        return std::nullopt;
    }
    if (!v.is_array()) return "expected a number or a list of layer names, got " + describeJsonType(v);
    std::uint32_t mask = 0;
    for (std::size_t i = 0; i < v.size(); ++i) {
        if (!v[i].is_string()) return "[" + std::to_string(i) + "]: expected a layer name, got " + describeJsonType(v[i]);
        const auto layer = LayerNames::find(v[i].get<std::string>());
        if (!layer) return "[" + std::to_string(i) + "]: unknown layer " + quotedForLog(v[i].get<std::string>());
        mask |= 1u << *layer;
    }
    // Assigned only once every name has resolved, so a bad entry leaves the old mask in place.
    out.value = mask;
    return std::nullopt;
}

// Names are written in layer order, whatever order they were read in.
Json FieldCodec<LayerMask>::write(const LayerMask& v) {
    Json names = Json::array();
    for (int layer = 0; layer < 32; ++layer) {
        if (!v.contains(layer)) continue;
        // One unnamed layer turns the whole result into a number, since a list of names would lose
        // its bit. With layers 0 and 9 set and 9 unnamed, 513 is written.
        if (!LayerNames::find(LayerNames::name(layer))) return v.value;  // an unnamed layer: the number reads back
        names.push_back(LayerNames::name(layer));
    }
    return names;
}

std::optional<std::string> FieldCodec<PrefabRef>::read(const Json& v, PrefabRef& out,
                                                       LoadContext& context) {
    // Cleared before any check, so null and a value of the wrong type both leave an empty
    // reference, unlike the readers above, which keep the old value on error.
    out = {};
    if (v.is_null()) return std::nullopt;
    if (!v.is_string()) return "expected a prefab path or null, got " + describeJsonType(v);
    return context.loadPrefab(v.get<std::string>(), out);
}

// An empty reference is written as null, which read() turns back into an empty one.
Json FieldCodec<PrefabRef>::write(const PrefabRef& v) {
    return v.asset ? Json(v.asset->path()) : Json(nullptr);
}

}  // namespace engine
