// GameComponents.hpp: registers the game's component classes so scene files can name them.
#pragma once

namespace sixrealms {

/// Safe to call more than once.
void registerGameComponents();

// One per folder of Scripts/, each in that folder's <Folder>Registration.cpp, registering only its own classes.
void registerExtensionsComponents();  // Scripts/Extensions: the layer names
void registerPlayerComponents();      // Scripts/Player
void registerCharacterComponents();   // Scripts/Character
void registerEnemiesComponents();     // Scripts/Enemies
void registerItemsComponents();       // Scripts/Items
void registerScenesComponents();      // Scripts/Scenes
void registerTestsComponents();       // Scripts/Tests

}  // namespace sixrealms
