// FontLocator.cpp: checking that the label font is where the game expects it.
#include "engine/ui/FontLocator.hpp"

#include "engine/assets/AssetFiles.hpp"

#include <cstdlib>
#include <fstream>
#include <system_error>

namespace engine {

// Settles on one font path and vets the file before its bytes are loaded. read() runs problem()
// first, so a missing or empty file gets the message with the install hint, and only then passes
// the path to AssetFiles::readFile with the size limit.
FontLocator FontLocator::fromEnvironment() {
    const char* overridden = std::getenv(environmentVariable);
    if (overridden && *overridden) return FontLocator(overridden);
    return FontLocator();
}

std::optional<std::string> FontLocator::problem() const {
    const std::string where = "font file " + path_.string();
    const std::string remedy = std::string(" (install the Debian package fonts-dejavu-core, or set ") +
                               environmentVariable + " to a .ttf file)";
    // With an error code, status() does not throw; a lookup that fails counts as not found below.
    std::error_code error;
    const auto status = std::filesystem::status(path_, error);
    if (!std::filesystem::exists(status)) return where + ": not found" + remedy;
    if (!std::filesystem::is_regular_file(status)) return where + ": not a regular file" + remedy;
    std::ifstream file(path_, std::ios::binary);
    // Opening alone does not reveal an empty file; peek() tries to read one byte.
    if (!file || file.peek() == std::ifstream::traits_type::eof()) {
        return where + ": cannot be read or is empty" + remedy;
    }
    return std::nullopt;
}

std::optional<std::string> FontLocator::read(std::string& bytes) const {
    if (auto missing = problem()) return missing;
    if (auto refused = AssetFiles::readFile(path_, maximumFontBytes, bytes)) return "font file " + path_.string() + ": " + *refused;
    return std::nullopt;
}

}  // namespace engine
