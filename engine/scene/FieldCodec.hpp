// FieldCodec.hpp: how each kind of designer field is read from a scene file and written to a dump.
#pragma once

#include <cmath>
#include <functional>
#include <limits>
#include <optional>
#include <string>
#include <type_traits>
#include <typeindex>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/Math.hpp"
#include "engine/scene/EnumNames.hpp"
#include "engine/scene/GameObject.hpp"
#include "engine/scene/Prefab.hpp"
#include "engine/scene/Ref.hpp"
#include "engine/core/Log.hpp"

namespace engine {

/// Scene files keep the order in which they list objects and components, so objects keep their keys in order.
using Json = nlohmann::ordered_json;

class GameObject;
class Component;

/// What a field reader may ask of the loader: references are settled once every object of the file exists.
class LoadContext {
public:
    virtual ~LoadContext() = default;
    /// Resolves "@Path/To/Object" later and hands the object (never nullptr) to `assign`, which returns what is
    /// wrong with it (e.g. it lacks the component the field wants), if anything.
    virtual void deferReference(std::string path,
                                std::function<std::optional<std::string>(GameObject&)> assign) = 0;
    /// Loads (or finds already loaded) the prefab at an asset path.
    virtual std::optional<std::string> loadPrefab(std::string_view path, PrefabRef& out) = 0;
};

/// The scene path of an object as dumps write references: "@Root/Child".
std::string referencePath(const GameObject* object);
GameObject* objectOf(Component* component);
std::string describeJsonType(const Json& value);
/// Reads a finite number that fits a float; says what is wrong otherwise.
std::optional<std::string> readFloat(const Json& value, float& out);
/// The registered name of a component class, for messages.
std::string componentTypeLabel(std::type_index type);
/// The double nearest the float's shortest decimal form, so that 0.1f is written as 0.1 and reads back exactly.
double floatForJson(float value);

template <class T, class Enable = void>
struct FieldCodec;

template <>
struct FieldCodec<bool> {
    static std::optional<std::string> read(const Json& v, bool& out, LoadContext&) {
        if (!v.is_boolean()) return "expected true or false, got " + describeJsonType(v);
        out = v.get<bool>();
        return std::nullopt;
    }
    static Json write(bool v) { return v; }
};

template <>
struct FieldCodec<int> {
    static std::optional<std::string> read(const Json& v, int& out, LoadContext&) {
        if (v.is_number_unsigned()) {
            const auto n = v.get<std::uint64_t>();
            if (n > static_cast<std::uint64_t>(std::numeric_limits<int>::max())) return "integer out of range";
            out = static_cast<int>(n);
            return std::nullopt;
        }
        if (v.is_number_integer()) {
            const auto n = v.get<std::int64_t>();
            if (n < std::numeric_limits<int>::min() || n > std::numeric_limits<int>::max()) {
                return "integer out of range";
            }
            out = static_cast<int>(n);
            return std::nullopt;
        }
        return "expected an integer, got " + describeJsonType(v);
    }
    static Json write(int v) { return v; }
};

template <>
struct FieldCodec<float> {
    static std::optional<std::string> read(const Json& v, float& out, LoadContext&) { return readFloat(v, out); }
    static Json write(float v) { return floatForJson(v); }
};

template <>
struct FieldCodec<std::string> {
    static std::optional<std::string> read(const Json& v, std::string& out, LoadContext&) {
        if (!v.is_string()) return "expected a string, got " + describeJsonType(v);
        out = v.get<std::string>();
        return std::nullopt;
    }
    static Json write(const std::string& v) { return v; }
};

template <class E>
struct FieldCodec<E, std::enable_if_t<NamedEnum<E>>> {
    static std::optional<std::string> read(const Json& v, E& out, LoadContext&) {
        if (v.is_string()) {
            if (auto e = enumFromName<E>(v.get<std::string>())) {
                out = *e;
                return std::nullopt;
            }
            return "unknown name " + quotedForLog(v.get<std::string>()) + choices();
        }
        if (v.is_number_integer()) {
            if (auto e = enumFromNumber<E>(v.get<long long>())) {
                out = *e;
                return std::nullopt;
            }
            return "no value numbered " + v.dump() + choices();
        }
        return "expected a name or a number, got " + describeJsonType(v);
    }
    static Json write(E v) { return enumName(v); }

private:
    static std::string choices() {
        std::string text = " (one of";
        for (const auto& entry : EnumNames<E>::values) text += " " + std::string(entry.first);
        return text + ")";
    }
};

template <>
struct FieldCodec<Vector2> {
    static std::optional<std::string> read(const Json& v, Vector2& out, LoadContext& context);
    static Json write(Vector2 v) { return {floatForJson(v.x), floatForJson(v.y)}; }
};

template <>
struct FieldCodec<Vector3> {
    static std::optional<std::string> read(const Json& v, Vector3& out, LoadContext& context);
    static Json write(Vector3 v) {
        return {floatForJson(v.x), floatForJson(v.y), floatForJson(v.z)};
    }
};

template <class T>
struct FieldCodec<std::vector<T>> {
    static std::optional<std::string> read(const Json& v, std::vector<T>& out, LoadContext& context) {
        if (!v.is_array()) return "expected a list, got " + describeJsonType(v);
        std::vector<T> items(v.size());
        for (std::size_t i = 0; i < v.size(); ++i) {
            if (auto error = FieldCodec<T>::read(v[i], items[i], context)) {
                return "[" + std::to_string(i) + "]: " + *error;
            }
        }
        // References resolve later into the elements: moving the list keeps its buffer, so they stay valid.
        out = std::move(items);
        return std::nullopt;
    }
    static Json write(const std::vector<T>& v) {
        Json array = Json::array();
        for (const T& item : v) array.push_back(FieldCodec<T>::write(item));
        return array;
    }
};

template <class T>
struct FieldCodec<std::optional<T>> {
    static std::optional<std::string> read(const Json& v, std::optional<T>& out, LoadContext& context) {
        if (v.is_null()) {
            out.reset();
            return std::nullopt;
        }
        // Read in place: a reference resolved later writes into the field itself, not into a local.
        T& value = out.emplace();
        if (auto error = FieldCodec<T>::read(v, value, context)) {
            out.reset();
            return error;
        }
        return std::nullopt;
    }
    static Json write(const std::optional<T>& v) {
        return v ? FieldCodec<T>::write(*v) : Json(nullptr);
    }
};

std::optional<std::string> readReferencePath(const Json& v, std::string& path);

/// A reference field: null empties it; "@Path" is settled once every object of the file exists, when `assign`
/// sets the field from the object and says what is wrong with it, if anything.
template <class Reference, class Assign>
std::optional<std::string> readReference(const Json& v, Reference& out, LoadContext& context, Assign assign) {
    out.reset();
    if (v.is_null()) return std::nullopt;
    std::string path;
    if (auto error = readReferencePath(v, path)) return error;
    Reference* target = &out;
    context.deferReference(path, [target, assign](GameObject& object) -> std::optional<std::string> {
        return assign(*target, object);
    });
    return std::nullopt;
}

template <class T>
struct FieldCodec<Ref<T>> {
    static std::optional<std::string> read(const Json& v, Ref<T>& out, LoadContext& context) {
        return readReference(v, out, context, [](Ref<T>& target, GameObject& object) -> std::optional<std::string> {
            if constexpr (std::is_same_v<T, GameObject>) {
                target = Ref<GameObject>(object);
                return std::nullopt;
            } else {
                T* component = object.getComponent<T>();
                if (!component) return "the object has no " + componentTypeLabel(typeid(T)) + " component";
                target = Ref<T>(component);
                return std::nullopt;
            }
        });
    }
    static Json write(const Ref<T>& v) {
        T* target = v.get();
        if (!target) return nullptr;
        if constexpr (std::is_same_v<T, GameObject>) {
            return referencePath(target);
        } else {
            return referencePath(objectOf(target));
        }
    }
};

/// A set of physics layers; files give a number or a list of layer names.
struct LayerMask {
    std::uint32_t value = 0;
    bool contains(int layer) const { return layer >= 0 && layer < 32 && ((value >> layer) & 1u) != 0; }
    bool operator==(const LayerMask&) const = default;
};

/// Layer names for files, dumps and log lines; the game fills the table at start-up.
class LayerNames {
public:
    static void set(int layer, std::string name);
    static std::optional<int> find(std::string_view name);
    static std::string name(int layer);
};

template <>
struct FieldCodec<LayerMask> {
    static std::optional<std::string> read(const Json& v, LayerMask& out, LoadContext& context);
    static Json write(const LayerMask& v);
};

template <>
struct FieldCodec<PrefabRef> {
    static std::optional<std::string> read(const Json& v, PrefabRef& out, LoadContext& context);
    static Json write(const PrefabRef& v);
};

}  // namespace engine
