// PreferenceStore.cpp: loading, setting aside unreadable files, and saving the player's preferences.
#include "engine/prefs/PreferenceStore.hpp"

#include <array>
#include <bit>
#include <cstdint>
#include <cstdlib>
#include <exception>
#include <system_error>
#include <utility>

#include <pwd.h>
#include <unistd.h>

#include "engine/core/Log.hpp"

namespace engine {
namespace {

namespace fs = std::filesystem;

// Keeps preferences in a sorted map that is filled from the file on construction and written back
// by save(), or by the destructor if changes remain. Setters check the text and mark the store
// dirty on a real change; a successful save clears the mark. A file that cannot be read is renamed
// aside so that a later save does not overwrite it. If that rename fails, a flag blocks saving
// until the file has been moved or is gone. A memory-only store skips the disk entirely.
constexpr const char* kGameFolder = "sixrealms";
constexpr std::size_t kUserRecordBytes = 16 * 1024;

PreferenceStore::SaveHook& saveHook() {
    static PreferenceStore::SaveHook hook;
    return hook;
}

std::string quoted(const fs::path& path) { return "'" + path.string() + "'"; }

/// Floats compare by bits so that storing -0.0 over 0.0, or one NaN over another, still counts as a change.
bool sameValue(const PreferenceValue& stored, const PreferenceValue& incoming) {
    // A change of type counts as a change even when the numbers agree, such as int 1 over float
    // 1.0. It also guarantees that the std::get below finds a float.
    if (stored.index() != incoming.index()) return false;
    if (const float* number = std::get_if<float>(&stored)) {
        return std::bit_cast<std::uint32_t>(*number) == std::bit_cast<std::uint32_t>(std::get<float>(incoming));
    }
    return stored == incoming;
}

fs::path homeFromUserDatabase() {
    passwd record{};
    passwd* found = nullptr;
    std::array<char, kUserRecordBytes> buffer{};
    // A user without a record gives a return of 0 with `found` null, so both are tested. The
    // folder's text lies in `buffer`, and the returned path copies it before the buffer goes.
    if (::getpwuid_r(::getuid(), &record, buffer.data(), buffer.size(), &found) != 0 || found == nullptr ||
        found->pw_dir == nullptr) {
        return {};
    }
    return found->pw_dir;
}

fs::path homeDirectory() {
    const char* home = std::getenv("HOME");
    // An empty HOME is treated like an unset one.
    if (home != nullptr && *home != '\0') return home;
    return homeFromUserDatabase();
}

/// A save killed before its rename leaves "<file>.tmp" beside the file, which still holds the last complete save.
void removeLeftoverTemporary(const fs::path& file) {
    const fs::path temporary = DurableFile::temporaryPathFor(file);
    std::error_code error;
    // Links are not followed, so a link or folder that happens to have this name is left alone.
    if (!fs::is_regular_file(fs::symlink_status(temporary, error))) return;
    if (fs::remove(temporary, error)) {
        Log::info("Removed " + quoted(temporary) + ", left by a save that did not finish");
    } else {
        Log::error("Cannot remove " + quoted(temporary) + ", left by a save that did not finish: " + error.message());
    }
}

}  // namespace

PreferenceStore::PreferenceStore(fs::path file) : file_(std::move(file)) { load(); }

// Nothing is loaded and the path stays empty; save() returns before it would use it.
PreferenceStore::PreferenceStore(MemoryOnly) : memoryOnly_(true) {}

PreferenceStore::~PreferenceStore() {
    if (!dirty_) return;
    // An exception leaving a destructor would end the program, so it is logged here. A save that
    // merely returns false has already logged its reason.
    try {
        save();
    } catch (const std::exception& failure) {
        Log::error("Cannot save preferences to " + quoted(file_) + " on exit: " + failure.what());
    } catch (...) {
        Log::error("Cannot save preferences to " + quoted(file_) + " on exit");
    }
}

template <typename T>
const T* PreferenceStore::find(std::string_view key) const {
    const auto it = values_.find(key);
    // get_if gives null when another type is stored, so asking for an int where a float lies
    // yields the caller's default, not a conversion. The pointer is valid until the entry is
    // changed or erased.
    return it == values_.end() ? nullptr : std::get_if<T>(&it->second);
}

int PreferenceStore::getInt(std::string_view key, int defaultValue) const {
    const int* value = find<int>(key);
    return value != nullptr ? *value : defaultValue;
}

float PreferenceStore::getFloat(std::string_view key, float defaultValue) const {
    const float* value = find<float>(key);
    return value != nullptr ? *value : defaultValue;
}

std::string PreferenceStore::getString(std::string_view key, std::string_view defaultValue) const {
    const std::string* value = find<std::string>(key);
    return value != nullptr ? *value : std::string(defaultValue);
}

void PreferenceStore::setInt(std::string_view key, int value) {
    // The empty value passes the check trivially, leaving the key as what is tested.
    if (acceptsText(key, {}, "setInt")) store(key, value);
}

void PreferenceStore::setFloat(std::string_view key, float value) {
    if (acceptsText(key, {}, "setFloat")) store(key, value);
}

void PreferenceStore::setString(std::string_view key, std::string_view value) {
    if (acceptsText(key, value, "setString")) store(key, std::string(value));
}

// True for a value of any type, so a getter of the wrong type can still return its default for
// this key.
bool PreferenceStore::hasKey(std::string_view key) const { return values_.find(key) != values_.end(); }

std::vector<std::string> PreferenceStore::keys() const {
    std::vector<std::string> names;
    names.reserve(values_.size());
    for (const auto& entry : values_) names.push_back(entry.first);
    return names;
}

void PreferenceStore::deleteKey(std::string_view key) {
    const auto it = values_.find(key);
    // Deleting an absent key leaves the dirty mark as it was, so it causes no write on exit.
    if (it == values_.end()) return;
    values_.erase(it);
    dirty_ = true;
}

void PreferenceStore::deleteAll() {
    if (values_.empty()) return;
    values_.clear();
    dirty_ = true;
}

bool PreferenceStore::save() {
    if (memoryOnly_) {
        dirty_ = false;
        return true;
    }
    // Must run before the replacement, whose rename would destroy an unreadable file still in
    // place.
    if (!keepUnreadableFileSafe()) return false;
    std::string error;
    try {
        if (DurableFile::replace(file_, PreferenceFormat::serialise(values_), saveHook(), error)) {
            // Cleared just on success, so after a failure the destructor tries again. That
            // includes a failed folder sync, when the new file is already in place.
            dirty_ = false;
            return true;
        }
    } catch (const std::exception& failure) {
        error = failure.what();
    }
    Log::error("Cannot save preferences to " + quoted(file_) + ": " + error);
    return false;
}

bool PreferenceStore::dirty() const { return dirty_; }

const fs::path& PreferenceStore::file() const { return file_; }

fs::path PreferenceStore::defaultDirectory() {
    const char* dataHome = std::getenv("XDG_DATA_HOME");
    // A relative or empty XDG_DATA_HOME is ignored, so the data folder does not depend on where
    // the game was started.
    if (dataHome != nullptr && fs::path(dataHome).is_absolute()) return fs::path(dataHome) / kGameFolder;
    return homeDirectory() / ".local" / "share" / kGameFolder;
}

PreferenceStore::SaveHook PreferenceStore::setSaveHookForTests(SaveHook hook) {
    return std::exchange(saveHook(), std::move(hook));
}

void PreferenceStore::load() {
    removeLeftoverTemporary(file_);
    DurableFile::ReadResult read = DurableFile::read(file_, maxFileBytes);
    // A missing file is the normal first start: the map stays empty and nothing is logged.
    if (read.status == DurableFile::ReadStatus::Missing) return;
    if (read.status == DurableFile::ReadStatus::Unreadable) return setAsideUnreadable(read.error);
    // Saving never leaves an empty file, so one means something else truncated it.
    if (read.contents.empty()) return setAsideUnreadable("the file is empty");
    std::string error;
    // A failed parse leaves `values_` untouched, so the store starts empty and not half filled.
    if (!PreferenceFormat::parse(read.contents, values_, error)) setAsideUnreadable(error);
}

void PreferenceStore::setAsideUnreadable(const std::string& reason) {
    const std::string problem = "Preferences file " + quoted(file_) + " is unreadable (" + reason + ")";
    std::string error;
    if (const auto aside = DurableFile::setAside(file_, corruptSuffix, maxCorruptCopies, error)) {
        Log::error(problem + "; set aside as " + quoted(*aside) + ", starting from defaults");
    } else {
        // Remembered for keepUnreadableFileSafe(), which tries the rename again at the next save.
        unreadableFileInPlace_ = true;
        Log::error(problem + " and could not be set aside (" + error + "); starting from defaults, file left as is");
    }
}

bool PreferenceStore::keepUnreadableFileSafe() {
    if (!unreadableFileInPlace_) return true;
    std::error_code ignored;
    std::string error;
    // The file may have been removed since loading, in which case there is nothing left to
    // protect. A dangling link still counts as present.
    if (!fs::exists(fs::symlink_status(file_, ignored))) {
        unreadableFileInPlace_ = false;
    } else if (const auto aside = DurableFile::setAside(file_, corruptSuffix, maxCorruptCopies, error)) {
        Log::info("Set the unreadable preferences file aside as " + quoted(*aside));
        unreadableFileInPlace_ = false;
    } else {
        Log::error("Cannot save preferences to " + quoted(file_) +
                   ": the unreadable file there could not be set aside (" + error + ") and is kept as is");
    }
    return !unreadableFileInPlace_;
}

bool PreferenceStore::acceptsText(std::string_view key, std::string_view value, std::string_view setter) const {
    const bool keyValid = PreferenceFormat::isValidUtf8(key);
    if (keyValid && PreferenceFormat::isValidUtf8(value)) return true;
    // An invalid key is reported as the cause without looking at the value. The key is quoted with
    // replacement characters because it may itself be the bad text.
    Log::error("Preferences " + quoted(file_) + ": " + std::string(setter) + " ignored for key " +
               PreferenceFormat::quoteForLog(key) + (keyValid ? ": the value" : ": the key") +
               " is not valid UTF-8");
    return false;
}

void PreferenceStore::store(std::string_view key, PreferenceValue value) {
    // Looking up first lets an equal value return without setting the dirty mark, so storing the
    // same setting again causes no write on exit.
    const auto it = values_.find(key);
    if (it == values_.end()) {
        values_.emplace(std::string(key), std::move(value));
    } else if (!sameValue(it->second, value)) {
        it->second = std::move(value);
    } else {
        return;
    }
    dirty_ = true;
}

}  // namespace engine
