// PngBytes.hpp: the first bytes of a PNG file, enough for the sprite catalogue to take it as an image, for tests.
#pragma once

#include <cstdint>
#include <string>

namespace testsupport {

/// The signature and image header of an RGBA image: all the catalogue reads of a sprite file.
std::string pngHeaderBytes(std::uint32_t width = 16, std::uint32_t height = 16);

}  // namespace testsupport
