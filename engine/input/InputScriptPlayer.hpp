// InputScriptPlayer.hpp: hands out a script's pointer events as game time reaches them.
#pragma once

#include <cstddef>
#include <vector>

#include "engine/input/InputScript.hpp"

namespace engine {

/// Plays a script against a clock, handing each event out once when its time has come.
class InputScriptPlayer {
public:
    explicit InputScriptPlayer(InputScript script);

    /// The events due at or before `time` that were not returned yet, in script order.
    std::vector<PointerEvent> due(double time);
    /// The key lines due at or before `time` that were not returned yet.
    std::vector<std::string> dueKeys(double time);
    bool finished() const;

private:
    InputScript script_;
    std::size_t next_ = 0;
    std::size_t nextKey_ = 0;
};

}  // namespace engine
