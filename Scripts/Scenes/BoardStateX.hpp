// BoardStateX.hpp: the game's rules for the level tools: what makes a level's board, and when it is settled,
// lost or won.
#pragma once

namespace engine {
class World;
}

namespace sixrealms {

/// The hero's position and state, the follower's, and the position and activity of every piece under the objects
/// tagged "Items" and "Enemies" make the board. A piece whose state says more (a switch's colour, a royal's
/// recording, an enemy's heading) adds it by implementing engine::BoardStatePart (see docs/levels.md).
class BoardStateX {
public:
    /// Hands the rules to the engine; called once with the components' registration.
    static void install();
    /// True for a scene with a hero and a talking character: a level.
    static bool isBoard(const engine::World& world);
};

}  // namespace sixrealms
