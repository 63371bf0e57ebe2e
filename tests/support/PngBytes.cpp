// PngBytes.cpp: the first bytes of a PNG file, for tests that need sprites in the catalogue.
#include "tests/support/PngBytes.hpp"

namespace testsupport {

std::string pngHeaderBytes(std::uint32_t width, std::uint32_t height) {
    constexpr std::uint32_t headerLength = 13;
    std::string bytes = "\x89PNG\r\n\x1a\n";
    auto put32 = [&bytes](std::uint32_t v) {
        for (int shift = 24; shift >= 0; shift -= 8) bytes += static_cast<char>((v >> shift) & 0xFFu);
    };
    put32(headerLength);
    bytes += "IHDR";
    put32(width);
    put32(height);
    bytes += std::string("\x08\x06\x00\x00\x00", 5);  // 8 bits per channel, RGBA, no interlace
    put32(0);                                          // the header's checksum is not checked
    return bytes;
}

}  // namespace testsupport
