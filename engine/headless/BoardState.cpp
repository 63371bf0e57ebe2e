// BoardState.cpp: the board hash and the reading that combines the game's rules with the pieces' own states.
#include "engine/headless/BoardState.hpp"

#include <utility>

#include "engine/scene/Component.hpp"
#include "engine/scene/World.hpp"

namespace engine {
namespace {

BoardRules& rules() {
    static BoardRules instance;
    return instance;
}

/// The pieces with a state of their own, found again only when the world changed shape.
const std::vector<std::pair<const Component*, const BoardStatePart*>>& partsOf(const World& world) {
    static std::uint64_t serial = 0;
    static std::uint64_t version = 0;
    static std::vector<std::pair<const Component*, const BoardStatePart*>> parts;
    if (serial != world.serial() || version != world.structureVersion()) {
        serial = world.serial();
        version = world.structureVersion();
        parts.clear();
        for (const Component* component : world.findComponents<Component>(true)) {
            if (const auto* part = detail::asA<const BoardStatePart>(component)) parts.emplace_back(component, part);
        }
    }
    return parts;
}

}  // namespace

void BoardHash::add(std::string_view text) {
    add(static_cast<std::uint64_t>(text.size()));
    for (const char c : text) add(static_cast<std::uint64_t>(static_cast<unsigned char>(c)));
}

const BoardRules& boardRules() { return rules(); }

void setBoardRules(BoardRules newRules) { rules() = std::move(newRules); }

namespace {

/// The board's reading, with its hash or without (the hash is what costs: every piece is visited).
BoardReading readWith(const World& world, std::int64_t frameOfScene, bool hashed) {
    const BoardRules& r = rules();
    BoardReading reading;
    // Only the hashed reading says whether the scene is a board at all: a settling frame asks just the rest.
    if (hashed) reading.board = r.isBoard && r.isBoard(world);
    BoardHash hash;
    if (hashed) {
        hash.add(world.activeSceneName());
        if (r.describe) r.describe(world, hash);
    }
    for (const auto& [component, part] : partsOf(world)) {
        if (!component->enabled() || !component->gameObject().activeInHierarchy()) continue;
        if (hashed) part->addBoardState(hash);
        reading.busy = reading.busy || part->boardBusy();
        if (part->boardTimed()) {
            reading.timed = true;
            reading.clocked = reading.clocked || !part->boardPhased();
            reading.countingDown = reading.countingDown || part->boardCountingDown();
        }
    }
    if (reading.clocked) {
        hash.add(static_cast<std::uint64_t>(frameOfScene));
    } else if (reading.timed) {
        hash.add(static_cast<std::uint64_t>(frameOfScene % boardCycleFrames));
    }
    if (hashed) reading.hash = hash.value();
    reading.busy = reading.busy || (r.busy && r.busy(world));
    reading.lost = r.lost && r.lost(world);
    reading.won = r.won && r.won(world);
    return reading;
}

}  // namespace

BoardReading readBoard(const World& world, std::int64_t frameOfScene) { return readWith(world, frameOfScene, true); }

BoardReading readBoardStatus(const World& world) { return readWith(world, 0, false); }

}  // namespace engine
