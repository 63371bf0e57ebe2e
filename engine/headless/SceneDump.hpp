// SceneDump.hpp: the JSON picture of a running world that end-to-end checks compare.
#pragma once

#include <string>

#include "engine/scene/FieldCodec.hpp"

namespace engine {

class World;

/// Every object in hierarchy order (inactive ones too): path, name, tag, layer, active flag, world position, and
/// each registered component's enabled flag and public fields (enumerations by name). The shape is a contract:
/// add keys at the end, never rename or reorder existing ones.
Json dumpWorld(const World& world);
std::string dumpWorldText(const World& world);

}  // namespace engine
