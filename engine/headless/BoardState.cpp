// BoardState.cpp: the board hash and the reading that combines the game's rules with the pieces' own states.
#include "engine/headless/BoardState.hpp"

#include <bit>
#include <utility>

#include "engine/scene/Component.hpp"
#include "engine/scene/World.hpp"

namespace engine {
namespace {

BoardRules& rules() {
    static BoardRules instance;
    return instance;
}

/// The finaliser of splitmix64: every bit of the input reaches every bit of the output.
std::uint64_t mix(std::uint64_t z) {
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
    return z ^ (z >> 31);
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
            if (const auto* part = dynamic_cast<const BoardStatePart*>(component)) parts.emplace_back(component, part);
        }
    }
    return parts;
}

}  // namespace

void BoardHash::add(std::uint64_t value) { state_ = mix(state_ ^ mix(value + 0x9e3779b97f4a7c15ULL)); }

void BoardHash::add(float value) {
    if (value == 0.0f) value = 0.0f;  // -0 is 0
    add(static_cast<std::uint64_t>(std::bit_cast<std::uint32_t>(value)));
}

void BoardHash::add(Vector2 value) {
    add(value.x);
    add(value.y);
}

void BoardHash::add(Vector3 value) {
    add(value.x);
    add(value.y);
    add(value.z);
}

void BoardHash::add(std::string_view text) {
    add(static_cast<std::uint64_t>(text.size()));
    for (const char c : text) add(static_cast<std::uint64_t>(static_cast<unsigned char>(c)));
}

std::uint64_t BoardHash::value() const { return mix(state_); }

const BoardRules& boardRules() { return rules(); }

void setBoardRules(BoardRules newRules) { rules() = std::move(newRules); }

namespace {

/// The board's reading, with its hash or without (the hash is what costs: every piece is visited).
BoardReading readWith(const World& world, std::int64_t frameOfScene, bool hashed) {
    const BoardRules& r = rules();
    BoardReading reading;
    reading.board = r.isBoard && r.isBoard(world);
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
