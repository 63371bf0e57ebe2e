// Registry.hpp: component classes by name, with the designer fields that scene files set and dumps show.
//
// A component class lists its fields once:
//   static void describe(engine::Fields<PlayerController>& f) { f("State", &PlayerController::State); ... }
// and is registered with Registry::global().add<PlayerController>("PlayerController").
// Public operations that interface widgets may call from a scene file are listed beside the fields:
//   f.operation("LoadScene", &InterfaceManager::LoadScene);
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <variant>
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

/// What a callable operation takes: nothing, or one string, boolean or number.
enum class OperationParameter { None, String, Bool, Float };

/// The value handed to an operation; its alternative matches the operation's parameter.
using OperationArgument = std::variant<std::monostate, std::string, bool, float>;

/// A public operation a scene file may bind to (a button's click, a toggle's change).
struct OperationDescriptor {
    std::string name;
    OperationParameter parameter = OperationParameter::None;
    /// The caller hands an argument of the kind `parameter` names.
    std::function<void(Component&, const OperationArgument&)> call;
};

/// How messages name a parameter kind: "no argument", "a string", "a boolean", "a number".
inline std::string describeOperationParameter(OperationParameter parameter) {
    switch (parameter) {
        case OperationParameter::None: return "no argument";
        case OperationParameter::String: return "a string";
        case OperationParameter::Bool: return "a boolean";
        case OperationParameter::Float: return "a number";
    }
    return "an unknown argument";
}

struct ComponentType {
    std::string name;
    std::type_index type = typeid(void);
    std::function<std::unique_ptr<Component>()> create;
    std::vector<FieldDescriptor> fields;
    std::vector<OperationDescriptor> operations;

    const FieldDescriptor* field(std::string_view fieldName) const;
    const OperationDescriptor* operation(std::string_view operationName) const {
        for (const OperationDescriptor& o : operations) {
            if (o.name == operationName) return &o;
        }
        return nullptr;
    }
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

    template <class C>
    Fields& operation(std::string name, void (C::*method)()) {
        static_assert(std::is_base_of_v<C, T>);
        return addOperation(std::move(name), OperationParameter::None,
                            [method](Component& c, const OperationArgument&) { (static_cast<T&>(c).*method)(); });
    }
    template <class C>
    Fields& operation(std::string name, void (C::*method)(std::string)) {
        static_assert(std::is_base_of_v<C, T>);
        return addOperation(std::move(name), OperationParameter::String,
                            [method](Component& c, const OperationArgument& a) {
                                (static_cast<T&>(c).*method)(std::get<std::string>(a));
                            });
    }
    template <class C>
    Fields& operation(std::string name, void (C::*method)(const std::string&)) {
        static_assert(std::is_base_of_v<C, T>);
        return addOperation(std::move(name), OperationParameter::String,
                            [method](Component& c, const OperationArgument& a) {
                                (static_cast<T&>(c).*method)(std::get<std::string>(a));
                            });
    }
    template <class C>
    Fields& operation(std::string name, void (C::*method)(bool)) {
        static_assert(std::is_base_of_v<C, T>);
        return addOperation(std::move(name), OperationParameter::Bool,
                            [method](Component& c, const OperationArgument& a) {
                                (static_cast<T&>(c).*method)(std::get<bool>(a));
                            });
    }
    template <class C>
    Fields& operation(std::string name, void (C::*method)(float)) {
        static_assert(std::is_base_of_v<C, T>);
        return addOperation(std::move(name), OperationParameter::Float,
                            [method](Component& c, const OperationArgument& a) {
                                (static_cast<T&>(c).*method)(std::get<float>(a));
                            });
    }

private:
    Fields& addOperation(std::string name, OperationParameter parameter,
                         std::function<void(Component&, const OperationArgument&)> call) {
        OperationDescriptor d;
        d.name = std::move(name);
        d.parameter = parameter;
        d.call = std::move(call);
        type_.operations.push_back(std::move(d));
        return *this;
    }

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
