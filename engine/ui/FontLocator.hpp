// FontLocator.hpp: finds the font file the front end draws labels with, and says plainly when it is missing.
#pragma once

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>

namespace engine {

/// The game draws its labels in DejaVu Sans, installed on Debian by the package fonts-dejavu-core. The environment
/// variable SIXREALMS_FONT, or an explicit path, overrides the place.
class FontLocator {
public:
    static constexpr const char* defaultPath = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
    static constexpr const char* environmentVariable = "SIXREALMS_FONT";

    explicit FontLocator(std::filesystem::path path = defaultPath) : path_(std::move(path)) {}
    /// SIXREALMS_FONT when it is set and not empty, else the default path.
    static FontLocator fromEnvironment();

    const std::filesystem::path& path() const { return path_; }
    /// Far bigger than any font with the game's few hundred characters.
    static constexpr std::size_t maximumFontBytes = std::size_t{32} * 1024 * 1024;

    /// What is wrong with the font file (missing, a folder, unreadable), naming its path; nothing when usable.
    std::optional<std::string> problem() const;
    /// Reads the font file whole, with the checks of problem() and of the asset files (a regular file within
    /// `maximumFontBytes`); what is wrong otherwise, naming the path.
    std::optional<std::string> read(std::string& bytes) const;

private:
    std::filesystem::path path_;
};

}  // namespace engine
