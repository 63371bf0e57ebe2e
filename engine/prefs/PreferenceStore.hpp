// PreferenceStore.hpp: the player's progress and settings, typed values by key, saved so no crash can lose them.
#pragma once

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "engine/prefs/DurableFile.hpp"
#include "engine/prefs/PreferenceFormat.hpp"

namespace engine {

/// Values live in memory; only save(), or destroying a store with unsaved changes, writes the file.
///
/// The file is JSON, one tagged value per line (PreferenceFormat has the details):
///
///     {
///       "version": 1,
///       "values": {
///         "AudioSourceVolume": {"float": 0.5},
///         "CurrentLevel": {"int": 3},
///         "selected-locale": {"string": "fr"}
///       }
///     }
///
/// - Floats read back bit for bit, subnormals and -0.0 included. Infinities are kept; NaN reads back as the
///   standard quiet NaN.
/// - Keys and string values must be valid UTF-8; a set with anything else is refused with an error in the log
///   and changes nothing, so the store never holds a value it could not write.
/// - A value stored with one type reads as the caller's default through a getter of another type; setting it
///   with another type replaces it.
/// - Saving writes `<file>.tmp` beside the file, syncs it, renames it over the file and syncs the folder, so
///   after a crash at any moment the file is the old one or the new one, complete.
/// - A file that cannot be read or makes no sense is renamed to `<file>.corrupt` (or `.corrupt.1`, `.corrupt.2`
///   ... when earlier copies exist, which are never overwritten), logged as an error, and the store starts
///   empty. If it cannot even be renamed, save() refuses to write over it rather than lose it.
/// - A missing file is normal on a first run and is not logged as an error.
///
/// Not thread-safe; the game owns one store per file.
class PreferenceStore {
public:
    using SaveStage = DurableFile::Stage;
    using SaveHook = DurableFile::StageHook;

    static constexpr const char* fileName = "preferences.json";
    static constexpr const char* corruptSuffix = ".corrupt";
    /// How many set-aside copies may pile up (`.corrupt` to `.corrupt.<maxCorruptCopies - 1>`).
    static constexpr int maxCorruptCopies = 100;
    /// Far beyond any real preference file; anything bigger is treated as junk rather than loaded.
    static constexpr std::size_t maxFileBytes = std::size_t{16} * 1024 * 1024;

    /// Opens the store backed by `file`, which need not exist.
    explicit PreferenceStore(std::filesystem::path file);
    /// A store kept in memory only, for runs whose stored values nobody reads afterwards (the level tools): it
    /// reads no file, and save() writes none.
    struct MemoryOnly {};
    explicit PreferenceStore(MemoryOnly);
    /// Saves if there are unsaved changes; a failure is logged, never thrown.
    ~PreferenceStore();
    PreferenceStore(const PreferenceStore&) = delete;
    PreferenceStore& operator=(const PreferenceStore&) = delete;

    int getInt(std::string_view key, int defaultValue = 0) const;
    float getFloat(std::string_view key, float defaultValue = 0.0f) const;
    std::string getString(std::string_view key, std::string_view defaultValue = "") const;
    void setInt(std::string_view key, int value);
    void setFloat(std::string_view key, float value);
    void setString(std::string_view key, std::string_view value);
    bool hasKey(std::string_view key) const;
    /// Every stored key, in sorted order.
    std::vector<std::string> keys() const;
    void deleteKey(std::string_view key);
    void deleteAll();

    /// Writes durably; returns false, and logs an error naming the file and the reason, on failure. A memory-only
    /// store only marks its values saved.
    bool save();
    /// True when values changed since the file was read or last saved. Setting a value it already has is no change.
    bool dirty() const;
    const std::filesystem::path& file() const;

    /// $XDG_DATA_HOME/sixrealms when XDG_DATA_HOME is set and absolute, else $HOME/.local/share/sixrealms
    /// (the home folder comes from the user database when HOME is unset), without a trailing separator.
    static std::filesystem::path defaultDirectory();

    /// Test seam only; the game never sets it. Called at each stage of every save so a test can kill the process
    /// there and check what is left on disk. Returns the hook it replaces; an empty hook turns it off.
    static SaveHook setSaveHookForTests(SaveHook hook);

private:
    void load();
    void setAsideUnreadable(const std::string& reason);
    bool keepUnreadableFileSafe();
    bool acceptsText(std::string_view key, std::string_view value, std::string_view setter) const;
    void store(std::string_view key, PreferenceValue value);
    template <typename T>
    const T* find(std::string_view key) const;

    std::filesystem::path file_;
    PreferenceValues values_;
    bool dirty_ = false;
    /// An unreadable file that could not be renamed is still at file_; saving must not replace it.
    bool unreadableFileInPlace_ = false;
    bool memoryOnly_ = false;
};

}  // namespace engine
