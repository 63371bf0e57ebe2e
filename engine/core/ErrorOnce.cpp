// ErrorOnce.cpp: an error line a piece logs only the first time.
#include "engine/core/ErrorOnce.hpp"

#include "engine/core/Log.hpp"

namespace engine {

bool ErrorOnce::operator()(const std::string& line) {
    if (!logged_.insert(line).second) return false;
    Log::error(line);
    return true;
}

bool ErrorOnce::operator()(std::string_view kind, const std::string& line) {
    if (!kinds_.emplace(kind).second) return false;
    Log::error(line);
    return true;
}

}  // namespace engine
