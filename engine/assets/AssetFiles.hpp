// AssetFiles.hpp: read-only access to the game's asset files, from the assets folder or from text supplied in memory.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

/// Asset paths are relative to the assets root and '/'-separated ("prefabs/Wall.json"). A path read from a file
/// can never reach outside the assets folder: absolute paths and "..", "." or empty parts are refused, and so is
/// a symbolic link (to a file or a folder) that leads outside it. Every file
/// the game reads from data (scenes, prefabs, settings, string tables, sprites, clips, controllers) is read here:
/// only a regular file within the size limit is read, so a pipe, a device or a folder named by a file is refused
/// at once instead of hanging the game or filling its memory.
/// Files added in memory take the place of files of the same path on disk.
///
/// A file of the disk found good is remembered for the process, with its text when it is small (a level is loaded
/// over and over by the level tools and by retries): a later read or check of the same file is answered from
/// memory as long as the file on disk is still the same one, unchanged (its device, inode, size, change and
/// modification times), which costs one `stat`. A file changed so recently that a second change could leave those
/// the same is never remembered.
class AssetFiles {
public:
    /// Level files are a few kilobytes; anything this big is a mistake, not a level.
    static constexpr std::size_t maximumFileBytes = std::size_t{16} * 1024 * 1024;
    /// A sound clip may hold a few minutes of music.
    static constexpr std::size_t maximumSoundBytes = std::size_t{64} * 1024 * 1024;
    /// Files up to this size are kept once read (scenes, prefabs, indexes, string tables; not sounds or images).
    static constexpr std::size_t maximumKeptBytes = std::size_t{64} * 1024;
    /// The texts kept together stay under this, and the files remembered under `maximumKeptFiles`: past them the
    /// first remembered are forgotten first (a level's own files are a few dozen, far fewer).
    static constexpr std::size_t maximumKeptTotalBytes = std::size_t{256} * 1024;
    static constexpr std::size_t maximumKeptFiles = 1024;

    /// Memory only: every file must be added.
    AssetFiles() = default;
    /// The assets folder on disk, plus whatever is added in memory.
    explicit AssetFiles(std::filesystem::path root);

    void addFile(std::string path, std::string text);
    void removeFile(std::string_view path);

    /// What is wrong with a path, if anything, as a phrase to follow the path: "reaches outside the assets folder".
    static std::optional<std::string> checkPath(std::string_view path);
    /// The file name without its folder and last extension: "scenes/Village.json" -> "Village".
    static std::string stem(std::string_view path);

    /// Reads a whole file; returns what went wrong ("no such file", "not a regular file", "bigger than ...").
    std::optional<std::string> read(std::string_view path, std::string& text,
                                    std::size_t limit = maximumFileBytes) const;
    /// What would stop read() from reading the file, found without reading it: for files that are only read
    /// later, or not at all in this run (a clip in a run without sound).
    std::optional<std::string> check(std::string_view path, std::size_t limit = maximumFileBytes) const;
    /// Reads at most `count` bytes from the start of a file (fewer when the file is shorter): a header, without
    /// the rest of the file.
    std::optional<std::string> readStart(std::string_view path, std::size_t count, std::string& bytes) const;
    bool exists(std::string_view path) const;
    /// The same checks for a file the game reads from outside the assets folder (the font): a regular file
    /// within the limit, read whole.
    static std::optional<std::string> readFile(const std::filesystem::path& file, std::size_t limit, std::string& text);

    const std::optional<std::filesystem::path>& root() const { return root_; }
    /// Changes whenever a file is added or removed in memory, so readers know their parsed copies are stale.
    std::uint64_t version() const { return version_; }

    /// For the level tools, whose run loads its level again and again: from now on, until the next call, a file of
    /// the disk read or checked once is answered from memory without a look at the disk (the first answer holds
    /// for the rest of the run); the next call starts another run, which looks at the files again.
    void startRun();

    /// Test seam only; the game never sets it. True: files changed a moment ago are remembered too (so that a test
    /// can change a remembered file). Returns the setting it replaces.
    static bool rememberRecentFilesForTests(bool remember);

private:
    std::optional<std::string> readFromDisk(std::string_view path, std::size_t limit, std::string& text) const;
    std::optional<std::string> readStartFromDisk(std::string_view path, std::size_t count, std::string& bytes) const;

    /// What a run found good on disk, once startRun was called: the texts read, and the sizes of files checked.
    struct RunFiles;
    std::optional<std::string> readInRun(std::string_view path, std::size_t limit, std::string& text) const;
    std::optional<std::string> checkInRun(std::string_view path, std::size_t limit) const;

    std::optional<std::filesystem::path> root_;
    std::map<std::string, std::string, std::less<>> overlay_;
    std::shared_ptr<RunFiles> run_;
    std::uint64_t version_ = 0;
};

}  // namespace engine
