// PngHeader.hpp: the size of a PNG image, read from its header without decoding any pixels.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

/// Headless runs and the catalogue only need a sprite's name and size; the pixels are the drawing front end's.
class PngHeader {
public:
    /// Signature (8 bytes), then the first chunk's length and type (4 + 4) and the image header's width and height.
    static constexpr std::size_t bytesNeeded = 24;

    std::uint32_t width = 0;
    std::uint32_t height = 0;

    /// What is wrong with the bytes as the start of a PNG file, if anything ("not a PNG file ...").
    static std::optional<std::string> read(std::string_view bytes, PngHeader& out);
};

}  // namespace engine
