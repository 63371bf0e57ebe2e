// BoundCall.hpp: one call a scene file binds to a widget's notice, e.g. a button calling InterfaceManager.LoadScene.
#pragma once

#include <optional>
#include <string>

#include "engine/scene/FieldCodec.hpp"
#include "engine/scene/Ref.hpp"
#include "engine/scene/Registry.hpp"

namespace engine {

/// In a file: { "target": "@Path/To/Object", "component": "InterfaceManager", "operation": "LoadScene",
/// "argument": "VillageScene" }. Without "argument", an operation that takes the notice's own value (a toggle's
/// boolean, a slider's number) is handed that value; every other operation must take no argument.
struct BoundCall {
    Ref<GameObject> target;
    /// The registered component class whose first instance on the target is called.
    std::string component;
    std::string operation;
    /// Empty (monostate) when the file gives none.
    OperationArgument argument;

    /// Calls the operation on the target, handing it `argument`, or else `noticeValue`. A target that has gone,
    /// or lost its component, is skipped with a log line: a widget outliving its target is no reason to crash.
    void invoke(const OperationArgument& noticeValue) const;

    /// Reads one call; `noticeParameter` is what the widget's notice carries (None for a click).
    static std::optional<std::string> read(const Json& value, BoundCall& out, OperationParameter noticeParameter,
                                           LoadContext& context);
    static Json write(const BoundCall& call);
};

}  // namespace engine
