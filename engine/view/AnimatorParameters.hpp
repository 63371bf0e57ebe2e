// AnimatorParameters.hpp: the named bools and triggers of one animation, as game code and dumps see them.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "engine/scene/FieldCodec.hpp"

namespace engine {

/// Bools stay as set; a trigger stays set until a transition consumes it or it is reset. Every fire is counted,
/// so tests and dumps can tell "fired twice" from "fired once".
class AnimatorParameters {
public:
    void setBool(std::string_view name, bool value);
    bool getBool(std::string_view name) const;
    void setTrigger(std::string_view name);
    void resetTrigger(std::string_view name);
    bool isTriggerSet(std::string_view name) const;
    int triggerCount(std::string_view name) const;

    /// Makes a parameter a controller declares show up (false, never fired) before anything sets it.
    void declareBool(std::string_view name);
    void declareTrigger(std::string_view name);

    /// Where a bool's or a trigger's value is kept, or nullptr while it has none; it stays there as long as the
    /// parameters last (nothing is ever removed).
    const bool* boolSlot(std::string_view name) const;
    const bool* triggerSlot(std::string_view name) const;

    /// {"bools": {...}, "triggers": {name: set?}, "triggerCounts": {name: fires}}, names in alphabetical order.
    Json toJson() const;

private:
    std::map<std::string, bool, std::less<>> bools_;
    std::map<std::string, bool, std::less<>> triggers_;
    std::map<std::string, int, std::less<>> triggerCounts_;
};

/// Dumps show the parameters; scene files cannot set them.
template <>
struct FieldCodec<AnimatorParameters> {
    static std::optional<std::string> read(const Json& v, AnimatorParameters& out, LoadContext& context);
    static Json write(const AnimatorParameters& v) { return v.toJson(); }
};

}  // namespace engine
