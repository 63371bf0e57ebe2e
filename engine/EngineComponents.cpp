// EngineComponents.cpp: the engine's components by the names scene files use.
#include "engine/EngineComponents.hpp"

#include "engine/audio/AudioSource.hpp"
#include "engine/physics/BoxCollider.hpp"
#include "engine/scene/Registry.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/Slider.hpp"
#include "engine/ui/Text.hpp"
#include "engine/ui/Toggle.hpp"
#include "engine/ui/ToggleGroup.hpp"
#include "engine/view/Animator.hpp"
#include "engine/view/Camera.hpp"
#include "engine/view/SpriteRenderer.hpp"
#include "engine/view/UIElement.hpp"

namespace engine {

// Ties each engine component class to a text name in the one global Registry, so that a component
// named in a scene or prefab can be matched to its class. It has to run before such a file is
// loaded. The strings are part of the file format: changing one here means changing the files that
// use it.
void registerEngineComponents() {
    Registry& registry = Registry::global();
    registry.add<BoxCollider>("BoxCollider");
    registry.add<Body>("Body");
    registry.add<Camera>("Camera");
    registry.add<UIElement>("UIElement");
    registry.add<SpriteRenderer>("SpriteRenderer");
    registry.add<Animator>("Animator");
    registry.add<Text>("Text");
    registry.add<Image>("Image");
    registry.add<Button>("Button");
    registry.add<Toggle>("Toggle");
    registry.add<ToggleGroup>("ToggleGroup");
    registry.add<Slider>("Slider");
    registry.add<AudioSource>("AudioSource");
}

}  // namespace engine
