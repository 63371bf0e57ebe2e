// GameComponents.cpp: registers the game's component classes with the engine (filled as pieces arrive).
