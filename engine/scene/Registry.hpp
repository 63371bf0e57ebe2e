// Registry.hpp: component classes by name, with the designer fields that scene files set and dumps show.
//
// A component class lists its fields once:
//   static void describe(engine::Fields<PlayerController>& f) { f("State", &PlayerController::State); ... }
// and is registered with Registry::global().add<PlayerController>("PlayerController").
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/scene/Component.hpp"
#include "engine/scene/FieldCodec.hpp"

namespace engine {

struct FieldDescriptor {
    std::string name;
    /// Sets the field from a file value; returns what is wrong with the value, if anything.
    std::function<std::optional<std::string>(Component&, const Json&, LoadContext&)> read;
    std::function<Json(const Component&)> write;
};

struct ComponentType {
    std::string name;
    std::type_index type = typeid(void);
    std::function<std::unique_ptr<Component>()> create;
    std::vector<FieldDescriptor> fields;

    const FieldDescriptor* field(std::string_view fieldName) const;
};

template <class T>
class Fields {
public:
    explicit Fields(ComponentType& type) : type_(type) {}

    template <class M, class C>
    Fields& operator()(std::string name, M C::*member) {
        static_assert(std::is_base_of_v<C, T>);
        FieldDescriptor d;
        d.name = std::move(name);
        d.read = [member](Component& c, const Json& value, LoadContext& context) {
            return FieldCodec<M>::read(value, static_cast<T&>(c).*member, context);
        };
        d.write = [member](const Component& c) { return FieldCodec<M>::write(static_cast<const T&>(c).*member); };
        type_.fields.push_back(std::move(d));
        return *this;
    }

private:
    ComponentType& type_;
};

class Registry {
public:
    static Registry& global();

    template <class T>
    const ComponentType& add(std::string name) {
        ComponentType type;
        type.name = std::move(name);
        type.type = typeid(T);
        type.create = [] { return std::make_unique<T>(); };
        if constexpr (requires(Fields<T>& f) { T::describe(f); }) {
            Fields<T> fields(type);
            T::describe(fields);
        }
        return insert(std::move(type));
    }

    const ComponentType* find(std::string_view name) const;
    const ComponentType* find(std::type_index type) const;
    std::vector<std::string> names() const;

private:
    const ComponentType& insert(ComponentType type);

    std::vector<std::unique_ptr<ComponentType>> types_;
    std::unordered_map<std::string, const ComponentType*> byName_;
    std::unordered_map<std::type_index, const ComponentType*> byType_;
};

}  // namespace engine
