// FileCallHook.hpp: a test seam before each system call of a durable save, to fail it or stop the process there.
#pragma once

#include <functional>
#include <string_view>

namespace engine {

/// The game never sets a hook. A test sets one to make the N-th call of a save fail as a full disk or a broken
/// device would, or to kill the process just before it, and then checks what the next start finds on disk.
class FileCallHook {
public:
    enum class Call { CreateFolder, OpenFolder, SyncFolder, Remove, Create, Write, Sync, Close, Rename };
    /// Returns 0 to let the call run, or an errno value for it to fail with instead (it then does nothing).
    using Hook = std::function<int(Call)>;

    /// Returns the hook it replaces; an empty hook turns the seam off.
    static Hook setForTests(Hook hook);
    /// The errno value the call is to fail with, 0 when it is to run.
    static int before(Call call);
    static std::string_view name(Call call);
};

}  // namespace engine
