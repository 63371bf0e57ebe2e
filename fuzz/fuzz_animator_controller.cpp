// fuzz_animator_controller.cpp: throws arbitrary bytes at the animation controller reader; it must refuse bad
// files with a message naming the file, and never crash.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "engine/assets/AnimatorControllerFile.hpp"
#include "engine/core/Log.hpp"
#include "engine/view/AnimatorController.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const engine::Log::Sink quiet = engine::Log::setSink([](engine::LogLevel, std::string_view) {});
    (void)quiet;
    constexpr std::string_view path = "animations/Fuzz.json";
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    engine::AnimatorController controller;
    if (const auto error = engine::AnimatorControllerFile::parse(path, text, controller)) {
        if (error->compare(0, path.size(), path) != 0) std::abort();
    }
    return 0;
}
