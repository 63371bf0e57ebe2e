// EngineComponents.hpp: registers the engine's own component classes so scene files can name them.
#pragma once

namespace engine {

/// Safe to call more than once.
void registerEngineComponents();

}  // namespace engine
