// fuzz_png_header.cpp: throws arbitrary bytes at the sprite size reader, which reads PNG headers only.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "engine/assets/PngHeader.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    engine::PngHeader header;
    if (!engine::PngHeader::read(bytes, header)) {
        // A size it accepts is a real image size.
        if (header.width == 0 || header.height == 0) std::abort();
    }
    return 0;
}
