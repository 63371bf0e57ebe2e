// JsonFile.cpp: the parse, its position-bearing syntax errors, and the duplicate-key and depth checks.
#include "engine/assets/JsonFile.hpp"

#include <unordered_set>
#include <utility>
#include <vector>

#include "engine/assets/JsonPosition.hpp"
#include "engine/core/Log.hpp"

namespace engine {
namespace {

/// Thrown by the parser callback to stop at the first refused structure; never leaves this file.
struct StructureRefused {
    std::string message;
};

/// Keys seen so far in each open object, to catch a key given twice.
class StructureCheck {
public:
    bool onEvent(int depth, Json::parse_event_t event, const Json& parsed) {
        switch (event) {
            case Json::parse_event_t::object_start: open(depth, true); break;
            case Json::parse_event_t::array_start: open(depth, false); break;
            case Json::parse_event_t::object_end:
            case Json::parse_event_t::array_end: frames_.pop_back(); break;
            case Json::parse_event_t::key: noteKey(parsed); break;
            case Json::parse_event_t::value: break;
        }
        return true;
    }

private:
    struct Frame {
        bool isObject = false;
        std::unordered_set<std::string> keys;
        std::string lastKey;
    };

    void open(int depth, bool isObject) {
        if (depth >= JsonFile::maximumDepth) {
            throw StructureRefused{"nested deeper than " + std::to_string(JsonFile::maximumDepth) + " levels" +
                                   where()};
        }
        frames_.push_back(Frame{isObject, {}, {}});
    }

    void noteKey(const Json& parsed) {
        if (frames_.empty() || !parsed.is_string()) return;
        Frame& frame = frames_.back();
        frame.lastKey = parsed.get<std::string>();
        if (!frame.keys.insert(frame.lastKey).second) {
            frames_.pop_back();  // the key names itself; the place is where its object sits
            throw StructureRefused{"key " + quotedForLog(parsed.get<std::string>()) + " given twice" + where()};
        }
    }

    /// The keys leading to the current object; a key repeated level after level is written once with a count.
    std::string where() const {
        std::vector<std::pair<std::string, int>> runs;
        for (const Frame& frame : frames_) {
            if (!frame.isObject || frame.lastKey.empty()) continue;
            if (!runs.empty() && runs.back().first == frame.lastKey) {
                ++runs.back().second;
            } else {
                runs.emplace_back(frame.lastKey, 1);
            }
        }
        std::string chain;
        for (const auto& [key, count] : runs) {
            chain += (chain.empty() ? "" : " > ") + quotedForLog(key);
            if (count > 1) chain += " x" + std::to_string(count);
        }
        return chain.empty() ? std::string() : " (under " + chain + ")";
    }

    std::vector<Frame> frames_;
};

/// The parser's own text after its "[json.exception...] parse error at line L, column C: " prefix, with what it
/// last read (which may be a whole long string of the file) cut short as quoted values are.
std::string parserReason(const std::string& what) {
    const std::size_t start = what.find("parse error");
    if (start == std::string::npos) return what;
    const std::size_t colon = what.find(": ", start);
    std::string reason = colon == std::string::npos ? what : what.substr(colon + 2);
    constexpr std::string_view lastRead = "; last read: '";
    const std::size_t read = reason.find(lastRead);
    if (read == std::string::npos || !reason.ends_with('\'')) return reason;
    const std::size_t tokenStart = read + lastRead.size();
    const std::string token = reason.substr(tokenStart, reason.size() - 1 - tokenStart);
    const std::string quoted = quotedForLog(token);
    return reason.substr(0, read) + "; last read: " + quoted;
}

}  // namespace

std::optional<std::string> JsonFile::parse(std::string_view path, std::string_view text, Json& out) {
    StructureCheck check;
    try {
        out = Json::parse(text.begin(), text.end(), [&check](int depth, Json::parse_event_t event, Json& parsed) {
            return check.onEvent(depth, event, parsed);
        });
        return std::nullopt;
    } catch (const StructureRefused& refused) {
        return std::string(path) + ": " + refused.message;
    } catch (const Json::parse_error& error) {
        const std::size_t offset = error.byte > 0 ? error.byte - 1 : 0;
        return std::string(path) + ":" + JsonPosition::atOffset(text, offset).label() + ": " +
               parserReason(error.what());
    } catch (const Json::out_of_range& error) {
        // A number too big for a double: the parser's exception has no place, so it is found again.
        const std::optional<JsonPosition> where = JsonPosition::ofNumberOverflow(text);
        return std::string(path) + (where ? ":" + where->label() : std::string()) + ": " +
               withoutJsonExceptionTag(error.what());
    } catch (const std::exception& error) {
        return std::string(path) + ": " + error.what();
    }
}

}  // namespace engine
