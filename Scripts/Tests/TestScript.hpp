// TestScript.hpp: buttons of a test scene that rewrite the stored progress, so a tester can open regions at once.
#pragma once

#include <cstdint>

#include "engine/scene/Component.hpp"
#include "engine/scene/Registry.hpp"

namespace engine {
class PreferenceStore;
}

namespace sixrealms {

/// No game logic calls these; scene files bind them to buttons.
class TestScript : public engine::Component {
public:
    /// The frontier once every level is finished: the first number of the settings village.
    static constexpr int allLevelsFinished = 301;

    static void describe(engine::Fields<TestScript>& f) {
        f.operation("DeleteAllLevels", &TestScript::DeleteAllLevels)
            .operation("SetCurrentLevel", &TestScript::SetCurrentLevel)
            .operation("SetCurrentLevelMax", &TestScript::SetCurrentLevelMax);
    }

    /// Forgets every stored preference (progress, volume, language) without saving.
    void DeleteAllLevels();
    /// Moves the frontier to the first level of the next region and saves; beyond the last level stores nothing.
    void SetCurrentLevel();
    /// Marks all 300 levels finished and saves.
    void SetCurrentLevelMax();

    /// The frontier SetCurrentLevel stores for a stored value `current`, or `current` itself past the last level.
    static std::int64_t nextRegionFrontier(std::int64_t current);

private:
    /// The run's store, or nullptr after one error line naming the operation.
    engine::PreferenceStore* preferencesFor(const char* operation) const;
};

}  // namespace sixrealms
