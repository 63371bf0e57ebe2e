// BoundCall.cpp: reading, writing and making the calls that scene files bind to widget notices.
#include "engine/ui/BoundCall.hpp"

#include "engine/core/Log.hpp"
#include "engine/scene/GameObject.hpp"

namespace engine {
namespace {

/// Values from files may be long or hold anything: they are quoted as the log quotes them.
std::string inQuotes(std::string_view text) { return quotedForLog(text); }

// Only the exact class matches: a component derived from the registered type is passed over. The
// first match in the object's order wins, and the object keeps ownership of it.
Component* componentOfType(const GameObject& object, const ComponentType& type) {
    for (const auto& component : object.components()) {
        const Component& held = *component;
        if (std::type_index(typeid(held)) == type.type) return component.get();
    }
    return nullptr;
}

// An empty argument (monostate) comes out as None.
OperationParameter parameterOf(const OperationArgument& argument) {
    if (std::holds_alternative<std::string>(argument)) return OperationParameter::String;
    if (std::holds_alternative<bool>(argument)) return OperationParameter::Bool;
    if (std::holds_alternative<float>(argument)) return OperationParameter::Float;
    return OperationParameter::None;
}

// Returns the problem, or nothing on success; `out` changes only on success.
std::optional<std::string> readText(const Json& call, const char* key, std::string& out) {
    const auto it = call.find(key);
    if (it == call.end()) return std::string("missing ") + inQuotes(key);
    if (!it->is_string()) return inQuotes(key) + ": expected a string, got " + describeJsonType(*it);
    out = it->get<std::string>();
    return std::nullopt;
}

// Refusing unknown keys catches misspellings: a mistyped "argument" would otherwise be ignored,
// and the notice's value might be passed in its place.
std::optional<std::string> checkKeys(const Json& call) {
    static constexpr const char* known[] = {"target", "component", "operation", "argument"};
    for (const auto& item : call.items()) {
        bool isKnown = false;
        for (const char* key : known) isKnown = isKnown || item.key() == key;
        if (!isKnown) {
            return "unknown key " + inQuotes(item.key()) + " (a bound call has target, component, operation, argument)";
        }
    }
    return std::nullopt;
}

std::string operationList(const ComponentType& type) {
    if (type.operations.empty()) return " (it has none)";
    std::string text = " (one of";
    for (const OperationDescriptor& o : type.operations) text += " " + o.name;
    return text + ")";
}

/// The file's argument against what the operation takes; a missing one is fine when the notice supplies it.
std::optional<std::string> readArgument(const Json& call, const OperationDescriptor& operation,
                                        OperationParameter noticeParameter, OperationArgument& out) {
    // Clears what `out` held before, because invoke reads an empty argument as "use the notice's
    // value".
    out = std::monostate{};
    const auto it = call.find("argument");
    const std::string named = "operation " + inQuotes(operation.name);
    if (operation.parameter == OperationParameter::None) {
        if (it != call.end()) return named + " takes no argument";
        return std::nullopt;
    }
    if (it == call.end()) {
        // A Bool operation bound to a toggle may leave the argument out. A click carries None,
        // which cannot match here, so an operation that takes a value must then be given one.
        if (operation.parameter == noticeParameter) return std::nullopt;
        return named + " takes " + describeOperationParameter(operation.parameter) + ": give it an \"argument\"";
    }
    const std::string wrongType = inQuotes("argument") + ": " + named + " takes " +
                                  describeOperationParameter(operation.parameter) + ", got " + describeJsonType(*it);
    switch (operation.parameter) {
        case OperationParameter::String:
            if (!it->is_string()) return wrongType;
            out = it->get<std::string>();
            return std::nullopt;
        case OperationParameter::Bool:
            if (!it->is_boolean()) return wrongType;
            out = it->get<bool>();
            return std::nullopt;
        case OperationParameter::Float: {
            float number = 0.0f;
            if (!it->is_number()) return wrongType;
            if (auto error = readFloat(*it, number)) return inQuotes("argument") + ": " + *error;
            out = number;
            return std::nullopt;
        }
        case OperationParameter::None: break;
    }
    return std::nullopt;
}

}  // namespace

// Works in two stages: names and argument are checked against the registry at once, while the
// target is only noted and looked up later through the context. On an error `out` may already be
// partly filled.
std::optional<std::string> BoundCall::read(const Json& value, BoundCall& out, OperationParameter noticeParameter,
                                           LoadContext& context) {
    if (!value.is_object()) {
        return "expected a bound call {\"target\", \"component\", \"operation\"}, got " + describeJsonType(value);
    }
    if (auto error = checkKeys(value)) return error;
    const auto targetValue = value.find("target");
    if (targetValue == value.end()) return "missing \"target\"";
    std::string path;
    if (auto error = readReferencePath(*targetValue, path)) return "\"target\": " + *error;
    if (auto error = readText(value, "component", out.component)) return error;
    if (auto error = readText(value, "operation", out.operation)) return error;

    const ComponentType* type = Registry::global().find(out.component);
    if (!type) return "\"component\": unknown component " + inQuotes(out.component);
    const OperationDescriptor* operation = type->operation(out.operation);
    if (!operation) {
        return "\"operation\": " + inQuotes(out.component) + " has no operation " + inQuotes(out.operation) +
               operationList(*type);
    }
    if (auto error = readArgument(value, *operation, noticeParameter, out.argument)) return error;

    out.target.reset();
    // The deferred step keeps this address, so `out` must stay where it is until references are
    // resolved. The codec for BoundEvent sizes its vector before reading for this reason.
    BoundCall* call = &out;
    context.deferReference(path, [call, type](GameObject& object) -> std::optional<std::string> {
        // Checked here because the object is not known earlier; a target without the component is
        // then reported while loading instead of at the first notice.
        if (!componentOfType(object, *type)) return "the object has no " + type->name + " component";
        call->target = Ref<GameObject>(object);
        return std::nullopt;
    });
    return std::nullopt;
}

Json BoundCall::write(const BoundCall& call) {
    Json out = Json::object();
    out["target"] = call.target ? Json(referencePath(call.target.get())) : Json(nullptr);
    out["component"] = call.component;
    out["operation"] = call.operation;
    // The variant holds one alternative, so at most one of these three lines writes. An empty
    // argument writes no key, which reads back as empty.
    if (const auto* text = std::get_if<std::string>(&call.argument)) out["argument"] = *text;
    if (const auto* flag = std::get_if<bool>(&call.argument)) out["argument"] = *flag;
    if (const auto* number = std::get_if<float>(&call.argument)) out["argument"] = floatForJson(*number);
    return out;
}

// The component and operation are looked up by name on each call, and the receiver is searched for
// afresh, so a component removed since loading is noticed instead of being called through an old
// pointer.
void BoundCall::invoke(const OperationArgument& noticeValue) const {
    const std::string name = component + "." + operation;
    GameObject* object = target.get();
    const ComponentType* type = Registry::global().find(component);
    const OperationDescriptor* descriptor = type ? type->operation(operation) : nullptr;
    Component* receiver = object && type ? componentOfType(*object, *type) : nullptr;
    if (!receiver || !descriptor) {
        Log::error("bound call " + name + " skipped: its target " + (object ? "lacks the component" : "is gone"));
        return;
    }
    // The notice's value is dropped here, so a toggle or slider can also drive an operation that
    // takes nothing.
    if (descriptor->parameter == OperationParameter::None) {
        descriptor->call(*receiver, std::monostate{});
        return;
    }
    // The file's argument wins over the notice: a toggle that turns true but is bound with
    // "argument": false passes false.
    const OperationArgument& given = std::holds_alternative<std::monostate>(argument) ? noticeValue : argument;
    // read checks this for calls from files, but the fields are public and code can fill them
    // without that check.
    if (parameterOf(given) != descriptor->parameter) {
        Log::error("bound call " + name + " skipped: it takes " + describeOperationParameter(descriptor->parameter));
        return;
    }
    // `given` may refer to this call's own argument, so the BoundCall must last until the
    // operation returns. BoundEvent::raise sees to that by invoking from a copied list.
    descriptor->call(*receiver, given);
}

}  // namespace engine
