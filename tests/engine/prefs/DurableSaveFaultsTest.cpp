// DurableSaveFaultsTest.cpp: a save that fails or is killed at any of its system calls loses nothing.
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <filesystem>
#include <string>
#include <vector>

#include <sys/wait.h>
#include <unistd.h>

#include "engine/core/Log.hpp"
#include "engine/prefs/FileCallHook.hpp"
#include "engine/prefs/PreferenceStore.hpp"

namespace engine {
namespace {

namespace fs = std::filesystem;
using Call = FileCallHook::Call;

constexpr int kOldLevel = 3;
constexpr int kNewLevel = 4;
constexpr int kFreshInstall = -1;  // what a start reads when no value was ever saved
constexpr int kSavedFine = 10;
constexpr int kSaveFailed = 11;

enum class Fault { NoSpace, IoError, Kill };

const char* describe(Fault fault) {
    switch (fault) {
        case Fault::NoSpace: return "no space left (ENOSPC)";
        case Fault::IoError: return "an I/O error (EIO)";
        case Fault::Kill: return "a kill";
    }
    return "?";
}

/// The preferences folder of one case, removed afterwards; `nested` puts it two folders deep, not made yet, so
/// that the save has folders to create and sync as well.
class Folder {
public:
    explicit Folder(bool nested) {
        std::string pattern = (fs::temp_directory_path() / "sixrealms-save-faults-XXXXXX").string();
        root_ = ::mkdtemp(pattern.data()) ? fs::path(pattern) : fs::path();
        data_ = nested ? root_ / "share" / "sixrealms" : root_;
    }
    ~Folder() {
        std::error_code ignored;
        fs::remove_all(root_, ignored);
    }
    Folder(const Folder&) = delete;
    Folder& operator=(const Folder&) = delete;
    fs::path file() const { return data_ / PreferenceStore::fileName; }
    /// Every file under the folder (folders left out), relative to it and sorted.
    std::vector<std::string> files() const {
        std::vector<std::string> found;
        std::error_code ignored;
        for (auto it = fs::recursive_directory_iterator(root_, ignored); it != fs::recursive_directory_iterator();
             ++it) {
            if (!it->is_directory()) found.push_back(fs::relative(it->path(), root_).string());
        }
        std::sort(found.begin(), found.end());
        return found;
    }
    std::string relativeFile() const { return fs::relative(file(), root_).string(); }

private:
    fs::path root_;
    fs::path data_;
};

/// The system calls a save of the new level makes, in order, when nothing goes wrong.
std::vector<Call> callsOfACleanSave(bool nested) {
    const Folder folder(nested);
    if (!nested) {
        PreferenceStore old(folder.file());
        old.setInt("CurrentLevel", kOldLevel);
        EXPECT_TRUE(old.save());
    }
    std::vector<Call> calls;
    FileCallHook::setForTests([&calls](Call call) {
        calls.push_back(call);
        return 0;
    });
    PreferenceStore store(folder.file());
    store.setInt("CurrentLevel", kNewLevel);
    EXPECT_TRUE(store.save());
    FileCallHook::setForTests({});
    return calls;
}

/// Saves the new level in a child process whose `index`-th system call of the save meets the fault; returns how
/// the child ended.
int saveWithFault(const fs::path& file, std::size_t index, Fault fault) {
    const pid_t child = ::fork();
    if (child < 0) return -1;
    if (child == 0) {
        LogCapture quiet;  // the failed save's error line is expected
        PreferenceStore store(file);
        store.setInt("CurrentLevel", kNewLevel);
        std::size_t seen = 0;
        FileCallHook::setForTests([&](Call) {
            if (seen++ != index) return 0;
            if (fault == Fault::Kill) ::raise(SIGKILL);
            return fault == Fault::NoSpace ? ENOSPC : EIO;
        });
        ::_exit(store.save() ? kSavedFine : kSaveFailed);  // no destructor: it would try the save again
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    return status;
}

void checkEveryCall(bool nested) {
    const std::vector<Call> calls = callsOfACleanSave(nested);
    ASSERT_FALSE(calls.empty()) << "the save made no system call through the seam";
    const int oldLevel = nested ? kFreshInstall : kOldLevel;
    // After the rename the new file is in place; a failure from there on only means it may not be synced yet.
    const auto rename = std::find(calls.rbegin(), calls.rend(), Call::Rename);
    ASSERT_NE(rename, calls.rend()) << "the save renamed nothing";
    const std::size_t renamed = static_cast<std::size_t>(calls.rend() - rename) - 1;
    for (std::size_t index = 0; index < calls.size(); ++index) {
        for (const Fault fault : {Fault::NoSpace, Fault::IoError, Fault::Kill}) {
            const std::string where = std::string(describe(fault)) + " at call " + std::to_string(index + 1) + " of " +
                                      std::to_string(calls.size()) + " (" +
                                      std::string(FileCallHook::name(calls[index])) + ")" +
                                      (nested ? ", saving into a new folder" : "");
            const Folder folder(nested);
            if (!nested) {
                PreferenceStore old(folder.file());
                old.setInt("CurrentLevel", kOldLevel);
                ASSERT_TRUE(old.save());
            }
            const int status = saveWithFault(folder.file(), index, fault);
            if (fault == Fault::Kill) {
                ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << where << ": not killed";
            } else {
                ASSERT_TRUE(WIFEXITED(status)) << where << ": the save crashed";
            }
            const bool savedFine = WIFEXITED(status) && WEXITSTATUS(status) == kSavedFine;

            // The next start.
            LogCapture log;
            const PreferenceStore next(folder.file());
            const int level = next.getInt("CurrentLevel", kFreshInstall);
            EXPECT_EQ(log.count(LogLevel::Error), 0U) << where << ": the next start found a damaged file";
            if (savedFine) {
                EXPECT_EQ(level, kNewLevel) << where << ": the save said it worked";
            } else {
                EXPECT_TRUE(level == oldLevel || level == kNewLevel)
                    << where << ": the next start read " << level << ", neither the old value nor the new one";
            }
            if (fault != Fault::Kill && !savedFine && index <= renamed) {
                EXPECT_EQ(level, oldLevel) << where << ": a save that failed before its rename changed the file";
            }
            // Only the preference file itself, or nothing where nothing was ever saved: no temporary, no copy.
            const std::vector<std::string> expected =
                level == kFreshInstall ? std::vector<std::string>{} : std::vector<std::string>{folder.relativeFile()};
            EXPECT_EQ(folder.files(), expected) << where << ": stray files after the next start";
        }
    }
}

TEST(DurableSaveFaultsTest, AFaultAtAnySystemCallOfASaveLeavesTheOldValueOrTheNewOneAndNoStrayFile) {
    checkEveryCall(false);
}

TEST(DurableSaveFaultsTest, AFaultWhileTheFirstSaveMakesItsFolderLeavesNothingHalfMade) { checkEveryCall(true); }

}  // namespace
}  // namespace engine
