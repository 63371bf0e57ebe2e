// AnimatorControllerFile.cpp: the controller file's checks, key by key, and the shared parsed copies.
#include "engine/assets/AnimatorControllerFile.hpp"

#include <cmath>
#include <initializer_list>
#include <limits>
#include <unordered_map>
#include <unordered_set>

#include "engine/assets/JsonFile.hpp"
#include "engine/core/Log.hpp"

namespace engine {
namespace {

using Problem = std::optional<std::string>;

// A Problem holding text means failure and an empty one means success, so callers can pass the
// first failure straight up. The place comes first: at("states[0].name", "missing") gives
// "states[0].name: missing".
Problem at(const std::string& place, const std::string& what) { return place + ": " + what; }

// Places grow as the reader goes down. The top level has an empty place, so its keys get no
// leading dot: "entry" there, but "states[1].loop" further in.
std::string member(const std::string& place, std::string_view key) {
    return place.empty() ? std::string(key) : place + "." + std::string(key);
}

std::string element(const std::string& place, std::size_t index) {
    return place + "[" + std::to_string(index) + "]";
}

// Stops at the first key outside the list and names the allowed ones in the message. A key newly
// read by a caller must also be added to that caller's list, or files using it are refused.
Problem onlyKnownKeys(const Json& object, const std::string& place, std::initializer_list<std::string_view> known) {
    for (const auto& item : object.items()) {
        bool isKnown = false;
        for (std::string_view key : known) isKnown = isKnown || item.key() == key;
        if (!isKnown) {
            std::string list;
            for (std::string_view key : known) list += (list.empty() ? "" : ", ") + std::string(key);
            return at(member(place, item.key()), "unknown key (known: " + list + ")");
        }
    }
    return std::nullopt;
}

// The output is written before the check for emptiness, so after a failure it may hold an empty
// name. The callers give up on the whole file then.
Problem readName(const Json& value, const std::string& place, std::string& out) {
    if (!value.is_string()) return at(place, "expected a name, got " + describeJsonType(value));
    out = value.get<std::string>();
    if (out.empty()) return at(place, "is empty");
    return std::nullopt;
}

Problem readBool(const Json& value, const std::string& place, bool& out) {
    if (!value.is_boolean()) return at(place, "expected true or false, got " + describeJsonType(value));
    out = value.get<bool>();
    return std::nullopt;
}

/// Seconds and frame rates: finite, not negative, and small enough for a float.
Problem readAmount(const Json& value, const std::string& place, float& out) {
    if (!value.is_number()) return at(place, "expected a number, got " + describeJsonType(value));
    const double d = value.get<double>();
    // The range is checked while the value is still a double, because converting one beyond
    // float's range is undefined. 1e39, for example, is a valid double but is refused here.
    if (!std::isfinite(d) || d < 0.0 || d > static_cast<double>(std::numeric_limits<float>::max())) {
        return at(place, "expected a number from 0 up, got " + value.dump());
    }
    out = static_cast<float>(d);
    return std::nullopt;
}

// Fills a controller from parsed JSON and stops at the first problem, which leaves the controller
// half filled. That is why parse() hands it a local one. The reading methods share out_: later
// steps look up parameters and states that earlier steps put there, so the order of calls in
// read() matters.
class ControllerReader {
public:
    explicit ControllerReader(AnimatorController& out) : out_(out) {}

    Problem read(const Json& root) {
        if (!root.is_object()) return at("(top)", "expected an object, got " + describeJsonType(root));
        if (auto p = onlyKnownKeys(root, "", {"name", "parameters", "entry", "states", "anyState"})) return p;
        if (root.contains("name")) {
            if (auto p = readName(root["name"], "name", out_.name)) return p;
        }
        // Parameters come before any transition because conditions look up their declared types.
        // State names come next because "entry" and each "to" are turned into state indexes by
        // name.
        if (auto p = readParameters(root)) return p;
        if (auto p = readStateNames(root)) return p;
        // readStateNames has already proved that this is a list with at least one state, each an
        // object, and has sized out_.states to match, so one index serves both sides.
        const Json& states = root["states"];
        for (std::size_t i = 0; i < states.size(); ++i) {
            if (auto p = readState(states[i], element("states", i), out_.states[i])) return p;
        }
        if (root.contains("entry")) {
            if (auto p = readStateReference(root["entry"], "entry", out_.entryState)) return p;
        }
        if (root.contains("anyState")) {
            if (auto p = readTransitions(root["anyState"], "anyState", out_.anyStateTransitions)) return p;
        }
        return std::nullopt;
    }

private:
    Problem readParameters(const Json& root) {
        if (!root.contains("parameters")) return std::nullopt;
        const Json& parameters = root["parameters"];
        if (!parameters.is_object()) {
            return at("parameters", "expected an object of names and kinds, got " + describeJsonType(parameters));
        }
        for (const auto& item : parameters.items()) {
            const std::string place = member("parameters", item.key());
            if (item.key().empty()) return at(place, "a parameter needs a name");
            const Json& kind = item.value();
            // Comparing a JSON value of another type with a string is simply false, so a number or
            // a list ends in the error branch, where dump() shows it as written.
            if (kind == "bool") {
                out_.parameters.emplace_back(item.key(), AnimatorParameterType::Bool);
            } else if (kind == "trigger") {
                out_.parameters.emplace_back(item.key(), AnimatorParameterType::Trigger);
            } else {
                return at(place, "expected \"bool\" or \"trigger\", got " + kind.dump());
            }
        }
        return std::nullopt;
    }

    /// Names first, so that a transition may lead to a state listed after it.
    Problem readStateNames(const Json& root) {
        if (!root.contains("states")) return at("states", "missing: a controller needs at least one state");
        const Json& states = root["states"];
        if (!states.is_array() || states.empty()) {
            return at("states", "expected a list of at least one state, got " + describeJsonType(states));
        }
        std::unordered_set<std::string> seen;
        // Sized once up front, so each state has its final index before any transition stores one
        // as its target.
        out_.states.resize(states.size());
        for (std::size_t i = 0; i < states.size(); ++i) {
            const std::string place = element("states", i);
            if (!states[i].is_object()) return at(place, "expected an object, got " + describeJsonType(states[i]));
            if (!states[i].contains("name")) return at(member(place, "name"), "missing");
            std::string& name = out_.states[i].name;
            if (auto p = readName(states[i]["name"], member(place, "name"), name)) return p;
            // Transitions and "entry" refer to states by name, so a repeated name would make them
            // ambiguous.
            if (!seen.insert(name).second) return at(member(place, "name"), quotedForLog(name) + " is used twice");
        }
        return std::nullopt;
    }

    Problem readState(const Json& json, const std::string& place, AnimatorState& state) {
        // "name" is on the list although it isn't read here: readStateNames has taken it already,
        // and leaving it out would refuse each state.
        if (auto p = onlyKnownKeys(json, place, {"name", "frames", "frameRate", "length", "loop", "transitions"})) {
            return p;
        }
        if (json.contains("frames")) {
            if (auto p = readFrames(json["frames"], member(place, "frames"), state.frames)) return p;
        }
        // Set before "frameRate" is looked at, because the default length below divides by it
        // whether or not the key is present.
        state.frameRate = AnimatorControllerFile::defaultFrameRate;
        if (json.contains("frameRate")) {
            if (auto p = readAmount(json["frameRate"], member(place, "frameRate"), state.frameRate)) return p;
            // Tested after the narrowing to float: a tiny number such as 1e-60 passes as above
            // zero in double but becomes 0 as a float, and the division below would then be by
            // zero.
            if (!(state.frameRate > 0.0f)) return at(member(place, "frameRate"), "must be above 0");
        }
        // Two frames at 6 per second last 2 / 6, about 0.33 seconds; a state with no frames gets
        // 0. A "length" in the file replaces this, so one frame can be held for 0.15 seconds.
        state.length = static_cast<float>(state.frames.size()) / state.frameRate;
        if (json.contains("length")) {
            if (auto p = readAmount(json["length"], member(place, "length"), state.length)) return p;
        }
        if (json.contains("loop")) {
            if (auto p = readBool(json["loop"], member(place, "loop"), state.loop)) return p;
        }
        if (json.contains("transitions")) {
            if (auto p = readTransitions(json["transitions"], member(place, "transitions"), state.transitions)) {
                return p;
            }
        }
        return std::nullopt;
    }

    Problem readFrames(const Json& json, const std::string& place, std::vector<std::string>& frames) {
        if (!json.is_array()) return at(place, "expected a list of sprite names, got " + describeJsonType(json));
        frames.resize(json.size());
        for (std::size_t i = 0; i < json.size(); ++i) {
            if (auto p = readName(json[i], element(place, i), frames[i])) return p;
        }
        return std::nullopt;
    }

    // Serves both a state's own list and "anyState"; the place passed in tells them apart in
    // messages. An empty list is accepted and gives no transitions.
    Problem readTransitions(const Json& json, const std::string& place, std::vector<AnimatorTransition>& out) {
        if (!json.is_array()) return at(place, "expected a list of transitions, got " + describeJsonType(json));
        out.resize(json.size());
        for (std::size_t i = 0; i < json.size(); ++i) {
            if (auto p = readTransition(json[i], element(place, i), out[i])) return p;
        }
        return std::nullopt;
    }

    Problem readTransition(const Json& json, const std::string& place, AnimatorTransition& transition) {
        if (!json.is_object()) return at(place, "expected an object, got " + describeJsonType(json));
        if (auto p = onlyKnownKeys(json, place, {"to", "when", "atEnd"})) return p;
        if (!json.contains("to")) return at(member(place, "to"), "missing: which state does it lead to?");
        if (auto p = readStateReference(json["to"], member(place, "to"), transition.target)) return p;
        if (json.contains("when")) {
            // An empty "when" object passes and leaves no conditions, so the check at the end
            // treats it just like a missing one.
            if (auto p = readConditions(json["when"], member(place, "when"), transition.conditions)) return p;
        }
        if (json.contains("atEnd")) {
            if (auto p = readBool(json["atEnd"], member(place, "atEnd"), transition.atEnd)) return p;
        }
        // Without either it would be taken on every frame, and the state it leaves would never show.
        if (transition.conditions.empty() && !transition.atEnd) {
            return at(place, "needs a condition in \"when\" or \"atEnd\": true");
        }
        return std::nullopt;
    }

    // Turns each key of "when" into one condition, carrying the type the parameter was declared
    // with. A name missing from "parameters" is an error, which catches a misspelt condition at
    // load time.
    Problem readConditions(const Json& json, const std::string& place, std::vector<AnimatorCondition>& out) {
        if (!json.is_object()) {
            return at(place, "expected an object of parameters and values, got " + describeJsonType(json));
        }
        for (const auto& item : json.items()) {
            const std::string conditionPlace = member(place, item.key());
            const std::optional<AnimatorParameterType> type = out_.parameterType(item.key());
            if (!type) return at(conditionPlace, "no such parameter (declare it under \"parameters\")");
            AnimatorCondition condition{item.key(), *type, true};
            if (auto p = readBool(item.value(), conditionPlace, condition.value)) return p;
            // A bool may be waited for in either state, so { "IsMoving": false } is fine, but the
            // same value for a trigger is refused.
            if (*type == AnimatorParameterType::Trigger && !condition.value) {
                return at(conditionPlace, "a trigger can only be waited for: write true");
            }
            out.push_back(std::move(condition));
        }
        return std::nullopt;
    }

    // Stores the state's index instead of its name. The output is written only once the name is
    // found, and a state may name itself.
    Problem readStateReference(const Json& json, const std::string& place, std::size_t& out) {
        std::string name;
        if (auto p = readName(json, place, name)) return p;
        const std::optional<std::size_t> found = out_.findState(name);
        if (!found) return at(place, "no state named " + quotedForLog(name));
        out = *found;
        return std::nullopt;
    }

    AnimatorController& out_;
};

// The exact text and the controller parsed from it. The two are replaced together, so the text
// tells whether the controller is still current.
struct CachedController {
    std::string text;
    std::shared_ptr<const AnimatorController> controller;
};

/// Keyed by path and checked against the file's text, so a file changed in memory (tests, tools) is read again.
/// Kept for the process: the next scene (or the same one loaded again) mostly uses the same few controllers.
std::unordered_map<std::string, CachedController>& cache() {
    static std::unordered_map<std::string, CachedController> entries;
    return entries;
}

}  // namespace

std::optional<std::string> AnimatorControllerFile::parse(std::string_view path, std::string_view text,
                                                         AnimatorController& out) {
    Json root;
    // Passed on as it is, since JsonFile::parse was given the path for its message; problems found
    // by the reader get the path put in front below.
    if (auto syntax = JsonFile::parse(path, text, root)) return syntax;
    // Built aside and moved out at the end, so a failure leaves the caller's controller untouched.
    AnimatorController parsed;
    parsed.path = std::string(path);
    // The fallback name, set before reading so that a "name" key overrides it:
    // "animations/PlayerAnimator.json" gives "PlayerAnimator".
    parsed.name = AssetFiles::stem(path);
    if (auto problem = ControllerReader(parsed).read(root)) return std::string(path) + ": " + *problem;
    out = std::move(parsed);
    return std::nullopt;
}

std::shared_ptr<const AnimatorController> AnimatorControllerFile::load(const AssetFiles& files,
                                                                       std::string_view path, std::string& error) {
    if (auto bad = AssetFiles::checkPath(path)) {
        error = "animation controller path \"" + std::string(path) + "\" " + *bad;
        return nullptr;
    }
    std::string text;
    // The text is fetched on each call, even for a controller already kept, because comparing it
    // is how a change is noticed. A match saves the parsing, not the read.
    if (auto problem = files.read(path, text)) {
        error = std::string(path) + ": " + *problem;
        return nullptr;
    }
    CachedController& entry = cache()[std::string(path)];
    // A path seen for the first time gets a blank entry with no controller. Without the first
    // test, an empty file would match its blank text and return nullptr with no error set.
    if (entry.controller && entry.text == text) return entry.controller;
    auto controller = std::make_shared<AnimatorController>();
    // On failure the entry stays as it was: the bad text is not remembered, so loading it again
    // reports the error again, and going back to the earlier text finds the earlier controller.
    if (auto problem = parse(path, text, *controller)) {
        error = *problem;
        return nullptr;
    }
    entry.text = std::move(text);
    // Replacing the entry does not disturb holders of the previous controller; their shared
    // pointers keep it alive.
    entry.controller = controller;
    return controller;
}

}  // namespace engine
