// fuzz_input_script.cpp: throws arbitrary bytes at the input-script reader; every script it accepts must come back
// unchanged through the writer, and every rejection must be a one-line message naming the file.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <variant>

#include "engine/input/InputScript.hpp"

namespace {

constexpr std::string_view kFuzzFileName = "fuzz.txt";
constexpr std::string_view kRewrittenFileName = "rewritten.txt";

void checkRejection(const engine::InputScriptError& error) {
    const std::string& message = error.message;
    if (message.compare(0, kFuzzFileName.size() + 1, std::string{kFuzzFileName} + ":") != 0) std::abort();
    if (message.find('\n') != std::string::npos) std::abort();
}

void checkRoundTrip(const engine::InputScript& script) {
    const std::string written = engine::writeInputScript(script);
    auto reread = engine::parseInputScript(written, kRewrittenFileName);
    const auto* again = std::get_if<engine::InputScript>(&reread);
    if (again == nullptr || !(*again == script)) std::abort();
    // Equal values can still differ in the sign of a zero; the canonical text cannot.
    if (engine::writeInputScript(*again) != written) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    auto parsed = engine::parseInputScript(text, kFuzzFileName);
    if (const auto* error = std::get_if<engine::InputScriptError>(&parsed)) {
        checkRejection(*error);
    } else {
        checkRoundTrip(std::get<engine::InputScript>(parsed));
    }
    return 0;
}
