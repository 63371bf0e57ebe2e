// SceneDump.cpp: writes the world as JSON.
#include "engine/headless/SceneDump.hpp"

#include "engine/scene/Registry.hpp"
#include "engine/scene/World.hpp"

namespace engine {
namespace {

// Builds the JSON picture of a world by walking its roots depth first into one flat array of
// objects, with each component's fields written through the descriptors of its registered type.
Json dumpComponent(const Component& component) {
    Json entry;
    const ComponentType* type = Registry::global().find(typeid(component));
    entry["type"] = type ? type->name : std::string("<unregistered>");
    entry["enabled"] = component.enabled();
    // An unregistered type has no field descriptors, so its entry ends here without a "fields"
    // key.
    if (!type) return entry;
    Json fields = Json::object();
    for (const FieldDescriptor& field : type->fields) fields[field.name] = field.write(component);
    entry["fields"] = std::move(fields);
    return entry;
}

void dumpObject(const GameObject& object, Json& out) {
    Json entry;
    entry["path"] = object.path();
    entry["name"] = object.name();
    entry["tag"] = object.tag();
    entry["layer"] = object.layer();
    entry["active"] = object.activeInHierarchy();
    entry["position"] = FieldCodec<Vector3>::write(object.position());
    Json components = Json::array();
    for (const auto& c : object.components()) components.push_back(dumpComponent(*c));
    entry["components"] = std::move(components);
    out.push_back(std::move(entry));
    // The parent is already in the list, so it comes before its children; the nesting shows only
    // in the paths.
    for (const GameObject* child : object.children()) dumpObject(*child, out);
}

}  // namespace

Json dumpWorld(const World& world) {
    Json dump;
    dump["scene"] = world.activeSceneName();
    dump["time"] = FieldCodec<float>::write(static_cast<float>(world.clock().time()));
    dump["frames"] = world.clock().frameCount();
    Json objects = Json::array();
    for (const GameObject* root : world.roots()) dumpObject(*root, objects);
    dump["objects"] = std::move(objects);
    return dump;
}

// Indented by two spaces and ended with a newline, so that dumps compare line by line.
std::string dumpWorldText(const World& world) { return dumpWorld(world).dump(2) + "\n"; }

}  // namespace engine
