// FileCallHook.cpp: the one hook, empty unless a test sets it.
#include "engine/prefs/FileCallHook.hpp"

#include <array>
#include <utility>

namespace engine {
namespace {

// Holds the single hook as a function-local static, which setForTests() swaps and before()
// consults, answering 0 when the hook is empty.
FileCallHook::Hook& current() {
    static FileCallHook::Hook hook;
    return hook;
}

}  // namespace

FileCallHook::Hook FileCallHook::setForTests(Hook hook) { return std::exchange(current(), std::move(hook)); }

int FileCallHook::before(Call call) {
    const Hook& hook = current();
    return hook ? hook(call) : 0;
}

std::string_view FileCallHook::name(Call call) {
    // Indexed by the enum's value, so the order must match Call: Create is 4 and gives "open".
    static constexpr std::array<std::string_view, 9> names{"mkdir", "open folder", "fsync folder", "unlink",
                                                           "open",  "write",       "fsync",        "close",
                                                           "rename"};
    return names[static_cast<std::size_t>(call)];
}

}  // namespace engine
