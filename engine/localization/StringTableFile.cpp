// StringTableFile.cpp: the table file's parse and its checks, keeping every good entry of a file with a bad one.
#include "engine/localization/StringTableFile.hpp"

#include "engine/assets/JsonFile.hpp"

namespace engine {
namespace {

/// Keys may hold quotes or control characters; the log line shows them escaped as the file writes them.
std::string quoted(const std::string& key) { return Json(key).dump(-1, ' ', false, Json::error_handler_t::replace); }

std::string badEntryMessage(std::string_view path, const std::string& key, const Json& value, std::size_t others) {
    std::string message =
        std::string(path) + ": key " + quoted(key) + ": expected a text, got " + describeJsonType(value);
    if (others > 0) {
        message += " (and " + std::to_string(others) + " more " + (others == 1 ? "entry" : "entries") +
                   " without a text)";
    }
    return message + "; left out";
}

}  // namespace

StringTableFile::Result StringTableFile::parse(std::string_view path, std::string_view text) {
    Result result;
    Json root;
    if (auto error = JsonFile::parse(path, text, root)) {
        result.error = std::move(*error);
        return result;
    }
    if (!root.is_object()) {
        result.error = std::string(path) + ": expected an object of key -> text, got " + describeJsonType(root);
        return result;
    }
    std::optional<std::string> firstBadKey;
    const Json* firstBadValue = nullptr;
    std::size_t otherBadEntries = 0;
    for (const auto& item : root.items()) {
        if (item.value().is_string()) {
            result.entries.emplace(item.key(), item.value().get<std::string>());
        } else if (!firstBadKey) {
            firstBadKey = item.key();
            firstBadValue = &item.value();
        } else {
            ++otherBadEntries;
        }
    }
    if (firstBadKey) result.error = badEntryMessage(path, *firstBadKey, *firstBadValue, otherBadEntries);
    return result;
}

}  // namespace engine
