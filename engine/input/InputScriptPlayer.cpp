// InputScriptPlayer.cpp: playing a script against the game clock.
#include "engine/input/InputScriptPlayer.hpp"

#include <utility>

namespace engine {

// Walks the script's pointer events and its keys with two separate cursors that only move forward,
// so each entry is handed out once and asking again with an earlier time yields nothing new.
InputScriptPlayer::InputScriptPlayer(InputScript script) : script_(std::move(script)) {}

std::vector<PointerEvent> InputScriptPlayer::due(double time) {
    std::vector<PointerEvent> ready;
    const std::vector<TimedPointerEvent>& events = script_.events;
    while (next_ < events.size() && events[next_].time <= time) ready.push_back(events[next_++].event);
    return ready;
}

std::vector<std::string> InputScriptPlayer::dueKeys(double time) {
    std::vector<std::string> ready;
    while (nextKey_ < script_.keys.size() && script_.keys[nextKey_].time <= time) ready.push_back(script_.keys[nextKey_++].key);
    return ready;
}

// Both cursors must reach the end: unread keys keep the script unfinished after its last pointer
// event.
bool InputScriptPlayer::finished() const { return next_ >= script_.events.size() && nextKey_ >= script_.keys.size(); }

}  // namespace engine
