// DurableFile.cpp: POSIX write-sync-rename-sync, so a crash never leaves a half-written or empty file behind.
#include "engine/prefs/DurableFile.hpp"

#include <cerrno>
#include <cstdio>
#include <system_error>
#include <utility>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "engine/prefs/FileCallHook.hpp"

namespace engine {
namespace {

namespace fs = std::filesystem;
using Call = FileCallHook::Call;

// Reads a small file whole, and replaces one by filling a temporary beside it, syncing that,
// renaming it over the old file and syncing the folder. A failing step leaves its code in errno,
// which is turned into text before a clean-up call can overwrite it. The save's system calls pass
// through faulted(), so a test can make one fail along the path a real failure takes. Setting a
// file aside renames it to a spare name and shares the folder sync with the save.
constexpr mode_t kNewFileMode = S_IRUSR | S_IWUSR | S_IRGRP | S_IROTH;
constexpr std::size_t kReadChunkBytes = 64 * 1024;

/// Closes the descriptor on every early return; close() errors matter only when writing, see closeChecked().
class Descriptor {
public:
    explicit Descriptor(int fd) : fd_(fd) {}
    ~Descriptor() {
        if (fd_ >= 0) ::close(fd_);
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;

    int get() const { return fd_; }
    bool valid() const { return fd_ >= 0; }
    // The member becomes -1 before close() runs, so the destructor does not close again even when
    // this close fails.
    bool closeChecked() { return ::close(std::exchange(fd_, -1)) == 0; }

private:
    int fd_;
};

std::string systemReason(int code) { return std::error_code(code, std::generic_category()).message(); }
std::string lastSystemReason() { return systemReason(errno); }
std::string quoted(const fs::path& path) { return "'" + path.string() + "'"; }

fs::path folderOf(const fs::path& file) {
    const fs::path folder = file.parent_path();
    return folder.empty() ? fs::path(".") : folder;
}

std::string describeKind(mode_t mode) {
    if (S_ISDIR(mode)) return "a directory";
    if (S_ISFIFO(mode)) return "a pipe";
    if (S_ISSOCK(mode)) return "a socket";
    if (S_ISCHR(mode) || S_ISBLK(mode)) return "a device";
    return "not a regular file";
}

// ---- Reading --------------------------------------------------------------------------------------------

DurableFile::ReadResult unreadable(std::string error) {
    return {DurableFile::ReadStatus::Unreadable, {}, std::move(error)};
}

// Appends chunks until read() returns 0. The limit is checked after a chunk is appended, so
// `contents` can pass `maxBytes` by up to one chunk before the read is refused; a file of exactly
// `maxBytes` is accepted.
bool readAll(int fd, std::size_t maxBytes, std::string& contents, std::string& error) {
    char chunk[kReadChunkBytes];
    for (;;) {
        const ssize_t count = ::read(fd, chunk, sizeof chunk);
        if (count < 0 && errno == EINTR) continue;
        if (count < 0) {
            error = "cannot read: " + lastSystemReason();
            return false;
        }
        if (count == 0) return true;
        contents.append(chunk, static_cast<std::size_t>(count));
        if (contents.size() > maxBytes) {
            error = "larger than " + std::to_string(maxBytes) + " bytes";
            return false;
        }
    }
}

// ---- Writing --------------------------------------------------------------------------------------------

/// Every system call of a save passes the test seam first; a fault set there fails the call with its errno.
bool faulted(Call call) {
    const int fault = FileCallHook::before(call);
    if (fault != 0) errno = fault;
    return fault != 0;
}

int removeFile(const fs::path& file) { return faulted(Call::Remove) ? -1 : ::unlink(file.c_str()); }

// write() may take fewer bytes than asked: of 100 bytes it may accept 60, and the next turn offers
// the remaining 40. Empty contents succeed without a call.
bool writeAll(int fd, std::string_view contents) {
    while (!contents.empty()) {
        const ssize_t count = faulted(Call::Write) ? -1 : ::write(fd, contents.data(), contents.size());
        if (count < 0 && errno == EINTR) continue;
        if (count < 0) return false;
        contents.remove_prefix(static_cast<std::size_t>(count));
    }
    return true;
}

bool syncFolder(const fs::path& folder, std::string& error) {
    Descriptor descriptor(faulted(Call::OpenFolder) ? -1 : ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    // The tests run left to right and stop at the first failure, so errno still belongs to the
    // step that failed.
    if (!descriptor.valid() || faulted(Call::SyncFolder) || ::fsync(descriptor.get()) != 0) {
        error = "cannot sync folder " + quoted(folder) + ": " + lastSystemReason();
        return false;
    }
    return true;
}

/// Ancestors that do not exist yet, deepest first; each needs its parent synced once created.
std::vector<fs::path> missingFolders(const fs::path& folder) {
    std::vector<fs::path> missing;
    std::error_code ignored;
    // symlink_status does not follow links, so a dangling link counts as existing. With only /a
    // present, /a/b/c gives /a/b/c and then /a/b. A relative path ends when its parent is empty; a
    // root is its own parent and ends at the break.
    for (fs::path at = folder; !at.empty() && !fs::exists(fs::symlink_status(at, ignored));) {
        missing.push_back(at);
        if (at.parent_path() == at) break;
        at = at.parent_path();
    }
    return missing;
}

bool ensureFolder(const fs::path& folder, std::string& error) {
    std::error_code failure;
    if (fs::is_directory(folder, failure)) return true;
    // Must be listed before creating: afterwards new folders look the same as old ones.
    const std::vector<fs::path> missing = missingFolders(folder);
    if (faulted(Call::CreateFolder)) {
        failure = std::error_code(errno, std::generic_category());
    } else {
        fs::create_directories(folder, failure);
    }
    if (failure) {
        error = "cannot create folder " + quoted(folder) + ": " + failure.message();
        return false;
    }
    // A folder's name is an entry in its parent, so the parent is what gets synced: for new
    // folders /a/b/c and /a/b these are /a/b and then /a.
    for (const fs::path& created : missing) {
        if (!syncFolder(folderOf(created), error)) return false;
    }
    return true;
}

bool writeTemporary(const fs::path& temporary, std::string_view contents, std::string& error) {
    const auto fail = [&](const char* step) {
        error = std::string("cannot ") + step + " " + quoted(temporary) + ": " + lastSystemReason();
        return false;
    };
    removeFile(temporary);  // a leftover from a crash; if it cannot go, creating below says why
    // O_EXCL makes open() fail if the name exists, so the data goes into a file created here and
    // not through a link or into a file already there.
    Descriptor descriptor(faulted(Call::Create)
                              ? -1
                              : ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, kNewFileMode));
    if (!descriptor.valid()) return fail("create");
    if (!writeAll(descriptor.get(), contents)) return fail("write");
    // Must come before the rename in replace(); otherwise a power cut could leave the final name
    // on data that had not reached the disk.
    if (faulted(Call::Sync) || ::fsync(descriptor.get()) != 0) return fail("sync");
    if (faulted(Call::Close)) {
        // A simulated close failure still closes the real descriptor. That call may change errno,
        // so the fault is kept and put back for the message.
        const int fault = errno;
        descriptor.closeChecked();
        errno = fault;
        return fail("close");
    }
    if (!descriptor.closeChecked()) return fail("close");
    return true;
}

void notify(const DurableFile::StageHook& hook, DurableFile::Stage stage) {
    if (hook) hook(stage);
}

/// Never replaces an existing `to`; falls back to check-then-rename where the file system lacks the flag.
bool renameWithoutReplacing(const fs::path& from, const fs::path& to) {
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return true;
    // These two codes mean the kernel or file system does not support the flag; another code, such
    // as EEXIST for a taken name, goes back to the caller as is.
    if (errno != EINVAL && errno != ENOSYS) return false;
    std::error_code ignored;
    if (fs::exists(fs::symlink_status(to, ignored))) {
        // Gives the fallback the same answer as renameat2, so setAside() moves on to the next
        // name.
        errno = EEXIST;
        return false;
    }
    return ::rename(from.c_str(), to.c_str()) == 0;
}

fs::path copyName(const fs::path& file, std::string_view suffix, int copy) {
    fs::path name = file;
    name += std::string(suffix);
    if (copy > 0) name += "." + std::to_string(copy);
    return name;
}

}  // namespace

DurableFile::ReadResult DurableFile::read(const fs::path& file, std::size_t maxBytes) {
    // Non-blocking so that a pipe in the file's place cannot hang the game; it is rejected just below.
    Descriptor descriptor(::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK));
    if (!descriptor.valid()) {
        // ENOTDIR means a parent in the path is not a folder, so the file cannot exist either.
        if (errno == ENOENT || errno == ENOTDIR) return {ReadStatus::Missing, {}, {}};
        return unreadable("cannot open: " + lastSystemReason());
    }
    struct stat info {};
    if (::fstat(descriptor.get(), &info) != 0) return unreadable("cannot inspect: " + lastSystemReason());
    if (!S_ISREG(info.st_mode)) return unreadable("it is " + describeKind(info.st_mode));
    ReadResult result{ReadStatus::Read, {}, {}};
    if (!readAll(descriptor.get(), maxBytes, result.contents, result.error)) return unreadable(result.error);
    return result;
}

bool DurableFile::replace(const fs::path& file, std::string_view contents, const StageHook& hook,
                          std::string& error) {
    const fs::path folder = folderOf(file);
    const fs::path temporary = temporaryPathFor(file);
    if (!ensureFolder(folder, error)) return false;
    if (!writeTemporary(temporary, contents, error)) {
        removeFile(temporary);
        return false;
    }
    notify(hook, Stage::TemporaryWritten);
    if (faulted(Call::Rename) || ::rename(temporary.c_str(), file.c_str()) != 0) {
        // The message is built before the temporary is removed, since unlink() may overwrite
        // errno.
        error = "cannot rename " + quoted(temporary) + " over it: " + lastSystemReason();
        removeFile(temporary);
        return false;
    }
    notify(hook, Stage::Renamed);
    return syncFolder(folder, error);
}

std::optional<fs::path> DurableFile::setAside(const fs::path& file, std::string_view suffix, int maxCopies,
                                              std::string& error) {
    for (int copy = 0; copy < maxCopies; ++copy) {
        const fs::path name = copyName(file, suffix, copy);
        if (renameWithoutReplacing(file, name)) {
            // The copy is safe either way; syncing only makes the new name survive a power cut sooner.
            std::string ignored;
            syncFolder(folderOf(file), ignored);
            return name;
        }
        if (errno != EEXIST) {
            error = "cannot rename it to " + quoted(name) + ": " + lastSystemReason();
            return std::nullopt;
        }
    }
    error = "every name from " + quoted(copyName(file, suffix, 0)) + " to " +
            quoted(copyName(file, suffix, maxCopies - 1)) + " is taken";
    return std::nullopt;
}

// The suffix goes after the whole name, so "a.json" gives "a.json.tmp" in the same folder;
// rename() needs both names on one file system.
fs::path DurableFile::temporaryPathFor(const fs::path& file) {
    fs::path temporary = file;
    temporary += std::string(temporarySuffix);
    return temporary;
}

}  // namespace engine
