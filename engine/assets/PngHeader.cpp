// PngHeader.cpp: the PNG signature and image header checks.
#include "engine/assets/PngHeader.hpp"

#include <array>

namespace engine {
namespace {

// Checks the first 24 bytes of a PNG file and takes the image's width and height from them.
// PngHeader::read goes from the signature to the chunk type, chunk length and size, returning a
// message at the first mismatch, while the helpers read raw bytes and make them printable.
constexpr std::array<unsigned char, 8> pngSignature{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
constexpr std::size_t lengthOffset = 8;
constexpr std::size_t typeOffset = 12;
constexpr std::size_t widthOffset = 16;
constexpr std::size_t heightOffset = 20;
constexpr std::uint32_t imageHeaderLength = 13;
/// The format caps both sides at 2^31 - 1.
constexpr std::uint32_t largestSide = 0x7FFFFFFFu;
constexpr std::string_view imageHeaderType = "IHDR";

// The first byte is the most significant: 00 00 01 40 gives 320. The cast keeps bytes from 0x80 up
// from being sign-extended. The caller must make sure that four bytes follow the offset.
std::uint32_t bigEndian32(std::string_view bytes, std::size_t offset) {
    std::uint32_t value = 0;
    for (std::size_t i = 0; i < 4; ++i) value = (value << 8) | static_cast<unsigned char>(bytes[offset + i]);
    return value;
}

bool hasSignature(std::string_view bytes) {
    if (bytes.size() < pngSignature.size()) return false;
    for (std::size_t i = 0; i < pngSignature.size(); ++i) {
        // Without the cast 0x89 would be negative where char is signed and would not match.
        if (static_cast<unsigned char>(bytes[i]) != pngSignature[i]) return false;
    }
    return true;
}

std::string printable(std::string_view type) {
    std::string out;
    for (const char c : type) out += (c >= ' ' && c <= '~') ? c : '?';
    return out;
}

}  // namespace

std::optional<std::string> PngHeader::read(std::string_view bytes, PngHeader& out) {
    if (!hasSignature(bytes)) return std::string("not a PNG file (its first bytes are not the PNG signature)");
    // The height ends at byte 24, so no later read passes the end.
    if (bytes.size() < bytesNeeded) return std::string("PNG file cut short before its image header");
    const std::string_view type = bytes.substr(typeOffset, imageHeaderType.size());
    if (type != imageHeaderType) {
        return "PNG file starts with a \"" + printable(type) + "\" chunk instead of its image header (IHDR)";
    }
    if (const std::uint32_t length = bigEndian32(bytes, lengthOffset); length != imageHeaderLength) {
        return "PNG image header is " + std::to_string(length) + " bytes long instead of 13";
    }
    const std::uint32_t width = bigEndian32(bytes, widthOffset);
    const std::uint32_t height = bigEndian32(bytes, heightOffset);
    if (width == 0 || height == 0 || width > largestSide || height > largestSide) {
        return "PNG image size " + std::to_string(width) + " x " + std::to_string(height) + " is not allowed";
    }
    // Written after all checks, so a failure leaves `out` as it was.
    out.width = width;
    out.height = height;
    return std::nullopt;
}

}  // namespace engine
