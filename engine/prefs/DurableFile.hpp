// DurableFile.hpp: whole-file reads and crash-safe replacement of small files the player cannot afford to lose.
#pragma once

#include <cstddef>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

class DurableFile {
public:
    /// Points in replace() where a test may stop the process to check what a crash there would leave behind.
    enum class Stage {
        TemporaryWritten,  ///< the temporary holds everything and is synced; the old file is untouched
        Renamed,           ///< the temporary has replaced the file; the folder is not synced yet
    };
    using StageHook = std::function<void(Stage)>;

    enum class ReadStatus { Read, Missing, Unreadable };
    struct ReadResult {
        ReadStatus status = ReadStatus::Missing;
        std::string contents;
        std::string error;  ///< why, when Unreadable
    };

    /// Reads a regular file of at most `maxBytes`. Directories, pipes and the like are Unreadable (never opened
    /// for blocking reads); a missing file, or a dangling link, is Missing.
    static ReadResult read(const std::filesystem::path& file, std::size_t maxBytes);

    /// Replaces `file` with `contents` so that a crash or power loss at any point leaves either the old file or
    /// the new one, complete: writes `<file>.tmp` in the same folder (creating the folder if needed), syncs it,
    /// renames it over `file` and syncs the folder. A temporary left behind by an earlier crash is replaced.
    /// On failure returns false with `error` naming the step and the system's reason; the old file is intact
    /// unless the failure came after the rename, in which case the new file is already in place.
    static bool replace(const std::filesystem::path& file, std::string_view contents, const StageHook& hook,
                        std::string& error);

    /// Renames `file` to the first of `<file><suffix>`, `<file><suffix>.1`, ... `<file><suffix>.<maxCopies - 1>`
    /// that does not exist, so earlier copies are never overwritten. Returns the new name, or nothing with
    /// `error` set when every name is taken or the rename fails.
    static std::optional<std::filesystem::path> setAside(const std::filesystem::path& file, std::string_view suffix,
                                                         int maxCopies, std::string& error);

    static std::filesystem::path temporaryPathFor(const std::filesystem::path& file);
    static constexpr std::string_view temporarySuffix = ".tmp";
};

}  // namespace engine
