// GameComponents.hpp: registers the game's component classes so scene files can name them.
#pragma once

namespace sixrealms {

/// Safe to call more than once.
void registerGameComponents();

// One per subsystem, each beside the pieces it registers.
void registerMovementComponents();   // Scripts/Extensions
void registerPlayerComponents();     // Scripts/Player
void registerCatalogueComponents();  // Scripts/Scenes: catalogue and camera
void registerAdvertisingComponents();  // Scripts/Scenes: the advertising manager
void registerCharacterComponents();    // Scripts/Character: talking characters
void registerInterfaceComponents();    // Scripts/Scenes: in-level interface and level buttons
void registerSettingsComponents();     // Scripts/Scenes and Scripts/Tests: settings, music, language, debug tools

}  // namespace sixrealms
