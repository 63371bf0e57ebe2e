// AssetFiles.cpp: path checks, and reads from the memory overlay or from regular files of the assets folder.
#include "engine/assets/AssetFiles.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <deque>
#include <limits>
#include <mutex>
#include <system_error>
#include <unordered_map>
#include <utility>

namespace engine {
namespace {

constexpr std::size_t bytesPerMebibyte = std::size_t{1024} * 1024;

std::string tooBigMessage(std::size_t limit) {
    if (limit >= bytesPerMebibyte) return "bigger than " + std::to_string(limit / bytesPerMebibyte) + " MiB";
    return "bigger than " + std::to_string(limit) + " bytes";
}

/// A file of the assets folder opened for reading, closed when it goes.
class OpenFile {
public:
    OpenFile() = default;
    ~OpenFile() {
        if (fd_ >= 0) ::close(fd_);
    }
    OpenFile(const OpenFile&) = delete;
    OpenFile& operator=(const OpenFile&) = delete;

    /// Opens without waiting: an ordinary open of a pipe waits for a writer, for ever if none comes.
    bool open(const std::filesystem::path& file) {
        fd_ = ::open(file.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
        return fd_ >= 0;
    }
    int fd() const { return fd_; }

    /// Reads from the start until the end of the file or `count` bytes, whichever comes first.
    std::optional<std::string> readUpTo(std::size_t count, std::string& out) const {
        constexpr std::size_t chunkBytes = 64 * 1024;
        std::string content;
        while (content.size() < count) {
            const std::size_t before = content.size();
            const std::size_t want = std::min(chunkBytes, count - before);
            content.resize(before + want);
            const ssize_t got = ::read(fd_, content.data() + before, want);
            if (got < 0 && errno == EINTR) {
                content.resize(before);
                continue;
            }
            if (got < 0) return std::string("cannot read: ") + std::strerror(errno);
            content.resize(before + static_cast<std::size_t>(got));
            if (got == 0) break;
        }
        out = std::move(content);
        return std::nullopt;
    }

private:
    int fd_ = -1;
};

/// Opens a file, refusing anything but a regular file within the limit.
std::optional<std::string> openRegular(const std::filesystem::path& onDisk, std::size_t limit, OpenFile& file,
                                       std::size_t& size) {
    if (!file.open(onDisk)) {
        if (errno == ENOENT || errno == ENOTDIR) return "no such file";
        return std::string("cannot open: ") + std::strerror(errno);
    }
    struct stat status {};
    if (::fstat(file.fd(), &status) != 0) return std::string("cannot read: ") + std::strerror(errno);
    if (!S_ISREG(status.st_mode)) return "not a regular file";
    size = static_cast<std::size_t>(status.st_size);
    if (size > limit) return tooBigMessage(limit);
    return std::nullopt;
}

bool isInside(const std::filesystem::path& folder, const std::filesystem::path& file) {
    const auto [folderEnd, fileAt] = std::mismatch(folder.begin(), folder.end(), file.begin(), file.end());
    return folderEnd == folder.end() && fileAt != file.end();
}

std::string unresolvable(const std::error_code& error) {
    if (error == std::errc::no_such_file_or_directory || error == std::errc::not_a_directory) return "no such file";
    if (error == std::errc::too_many_symbolic_link_levels) return "has symbolic links that lead round in a loop";
    return "cannot open: " + error.message();
}

/// Opens the file an asset path names under the root once its symbolic links are followed, as long as it still
/// lies inside the assets folder: a link (to a file or to a folder) cannot lead a level's files elsewhere.
std::optional<std::string> openOnDisk(const std::filesystem::path& root, std::string_view path, std::size_t limit,
                                      OpenFile& file, std::size_t& size) {
    std::error_code error;
    const std::filesystem::path folder = std::filesystem::canonical(root, error);
    if (error) return unresolvable(error);
    const std::filesystem::path resolved = std::filesystem::canonical(root / std::filesystem::path(path), error);
    if (error) return unresolvable(error);
    if (!isInside(folder, resolved)) return "leads outside the assets folder through a symbolic link";
    return openRegular(resolved, limit, file, size);
}

/// What tells one state of a file on disk from another: the file itself, its size and its times.
struct FileStamp {
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = 0;
    std::int64_t changed = 0;
    std::int64_t modified = 0;

    bool operator==(const FileStamp&) const = default;
};

std::int64_t nanoseconds(const timespec& time) {
    return static_cast<std::int64_t>(time.tv_sec) * 1'000'000'000 + static_cast<std::int64_t>(time.tv_nsec);
}

FileStamp stampOf(const struct stat& status) {
    return {status.st_dev, status.st_ino, status.st_size, nanoseconds(status.st_ctim), nanoseconds(status.st_mtim)};
}

/// A file changed less than this long before it was read may change again with the same stamp (file times
/// advance in ticks of the system's clock): such a file is read again every time.
constexpr std::int64_t settledNanoseconds = std::int64_t{2'000'000'000};
bool rememberRecentFiles = false;

/// The files found good (inside the assets folder, regular), by their path on disk as the caller names it (assets
/// root / asset path), with the text of those read whole.
class KeptFiles {
public:
    static KeptFiles& instance() {
        static KeptFiles kept;
        return kept;
    }

    /// True when the file is still the one found good, within the limit; its text too when `text` is asked for
    /// (false when it was only checked).
    bool find(const std::filesystem::path& file, std::size_t limit, std::string* text) {
        struct stat status {};
        if (::stat(file.c_str(), &status) != 0 || !S_ISREG(status.st_mode)) return false;
        const std::lock_guard lock(mutex_);
        const auto it = files_.find(file.native());
        if (it == files_.end() || !(it->second.stamp == stampOf(status))) return false;
        if (static_cast<std::size_t>(status.st_size) > limit) return false;
        if (text) {
            if (!it->second.text) return false;
            *text = *it->second.text;
        }
        return true;
    }

    /// Keeps the file just found good through `fd` (and its text, when read whole and small), unless it changed
    /// very recently.
    void keep(const std::filesystem::path& file, int fd, const std::string* text) {
        struct stat status {};
        if (::fstat(fd, &status) != 0) return;
        const FileStamp stamp = stampOf(status);
        const std::int64_t now = std::chrono::duration_cast<std::chrono::nanoseconds>(
                                     std::chrono::system_clock::now().time_since_epoch())
                                     .count();
        if (!rememberRecentFiles && now - std::max(stamp.changed, stamp.modified) < settledNanoseconds) return;
        Kept entry{stamp, std::nullopt};
        if (text && text->size() <= AssetFiles::maximumKeptBytes && static_cast<std::size_t>(stamp.size) == text->size()) {
            entry.text = *text;
        }
        const std::lock_guard lock(mutex_);
        const auto [it, added] = files_.try_emplace(file.native());
        Kept& kept = it->second;
        // A check of a file already kept with its text keeps the text.
        if (!entry.text && kept.text && kept.stamp == stamp) return;
        if (added) order_.push_back(file.native());
        textBytes_ -= kept.text ? kept.text->size() : 0;
        textBytes_ += entry.text ? entry.text->size() : 0;
        kept = std::move(entry);
        while ((textBytes_ > AssetFiles::maximumKeptTotalBytes || files_.size() > AssetFiles::maximumKeptFiles) &&
               order_.size() > 1) {
            const auto first = files_.find(order_.front());
            textBytes_ -= first->second.text ? first->second.text->size() : 0;
            files_.erase(first);
            order_.pop_front();
        }
    }

private:
    struct Kept {
        FileStamp stamp;
        std::optional<std::string> text;
    };
    std::mutex mutex_;
    std::unordered_map<std::string, Kept> files_;
    /// The files in the order they were first remembered, and the bytes of the texts kept.
    std::deque<std::string> order_;
    std::size_t textBytes_ = 0;
};

/// Reads the whole of a file opened by openRegular.
std::optional<std::string> readWhole(const OpenFile& file, std::size_t limit, std::string& text) {
    std::string content;
    // One byte past the limit tells a file that grew while being read from one that is exactly at the limit.
    if (auto problem = file.readUpTo(std::min(limit, std::numeric_limits<std::size_t>::max() - 1) + 1, content)) {
        return problem;
    }
    if (content.size() > limit) return tooBigMessage(limit);
    text = std::move(content);
    return std::nullopt;
}

std::optional<std::string> checkPart(std::string_view part) {
    if (part.empty()) return "has an empty part";
    if (part == "..") return "reaches outside the assets folder (\"..\")";
    if (part == ".") return "has a \".\" part";
    return std::nullopt;
}

}  // namespace

struct AssetFiles::RunFiles {
    std::mutex mutex;
    std::map<std::string, std::string, std::less<>> texts;
    std::map<std::string, std::size_t, std::less<>> sizes;
};

AssetFiles::AssetFiles(std::filesystem::path root) : root_(std::move(root)) {}

void AssetFiles::startRun() { run_ = std::make_shared<RunFiles>(); }

std::optional<std::string> AssetFiles::readInRun(std::string_view path, std::size_t limit, std::string& text) const {
    {
        const std::lock_guard lock(run_->mutex);
        if (const auto it = run_->texts.find(path); it != run_->texts.end()) {
            if (it->second.size() > limit) return tooBigMessage(limit);
            text = it->second;
            return std::nullopt;
        }
    }
    if (auto problem = readFromDisk(path, limit, text)) return problem;
    // Sounds and pictures are read again each time, as they are outside a run.
    if (text.size() > maximumKeptBytes) return std::nullopt;
    const std::lock_guard lock(run_->mutex);
    run_->texts.try_emplace(std::string(path), text);
    return std::nullopt;
}

std::optional<std::string> AssetFiles::checkInRun(std::string_view path, std::size_t limit) const {
    std::optional<std::size_t> size;
    {
        const std::lock_guard lock(run_->mutex);
        if (const auto it = run_->texts.find(path); it != run_->texts.end()) size = it->second.size();
        if (const auto it = run_->sizes.find(path); !size && it != run_->sizes.end()) size = it->second;
    }
    if (size) {
        if (*size > limit) return tooBigMessage(limit);
        return std::nullopt;
    }
    const std::filesystem::path named = *root_ / std::filesystem::path(path);
    OpenFile file;
    std::size_t found = 0;
    if (auto problem = openOnDisk(*root_, path, std::numeric_limits<std::size_t>::max(), file, found)) {
        return problem;
    }
    KeptFiles::instance().keep(named, file.fd(), nullptr);
    {
        const std::lock_guard lock(run_->mutex);
        run_->sizes.try_emplace(std::string(path), found);
    }
    if (found > limit) return tooBigMessage(limit);
    return std::nullopt;
}

bool AssetFiles::rememberRecentFilesForTests(bool remember) { return std::exchange(rememberRecentFiles, remember); }

void AssetFiles::addFile(std::string path, std::string text) {
    overlay_[std::move(path)] = std::move(text);
    ++version_;
}

void AssetFiles::removeFile(std::string_view path) {
    if (const auto it = overlay_.find(path); it != overlay_.end()) overlay_.erase(it);
    ++version_;
}

std::optional<std::string> AssetFiles::checkPath(std::string_view path) {
    if (path.empty()) return "is empty";
    if (path.front() == '/') return "is absolute (asset paths start below the assets folder)";
    for (const char c : path) {
        if (c == '\\') return "uses '\\' (asset paths use '/')";
        if (c == ':') return "names a drive or a scheme";
        if (c == '\0') return "holds a NUL character";
    }
    std::size_t begin = 0;
    while (begin <= path.size()) {
        const std::size_t slash = path.find('/', begin);
        const std::size_t end = slash == std::string_view::npos ? path.size() : slash;
        if (auto error = checkPart(path.substr(begin, end - begin))) return error;
        begin = end + 1;
    }
    return std::nullopt;
}

std::string AssetFiles::stem(std::string_view path) {
    const std::size_t slash = path.rfind('/');
    std::string_view name = slash == std::string_view::npos ? path : path.substr(slash + 1);
    const std::size_t dot = name.rfind('.');
    if (dot != std::string_view::npos && dot > 0) name = name.substr(0, dot);
    return std::string(name);
}

std::optional<std::string> AssetFiles::read(std::string_view path, std::string& text, std::size_t limit) const {
    if (auto error = checkPath(path)) return "asset path " + *error;
    if (const auto it = overlay_.find(path); it != overlay_.end()) {
        if (it->second.size() > limit) return tooBigMessage(limit);
        text = it->second;
        return std::nullopt;
    }
    if (!root_) return "no such file";
    if (run_) return readInRun(path, limit, text);
    return readFromDisk(path, limit, text);
}

std::optional<std::string> AssetFiles::check(std::string_view path, std::size_t limit) const {
    if (auto error = checkPath(path)) return "asset path " + *error;
    if (const auto it = overlay_.find(path); it != overlay_.end()) {
        if (it->second.size() > limit) return tooBigMessage(limit);
        return std::nullopt;
    }
    if (!root_) return "no such file";
    if (run_) return checkInRun(path, limit);
    const std::filesystem::path named = *root_ / std::filesystem::path(path);
    KeptFiles& kept = KeptFiles::instance();
    if (kept.find(named, limit, nullptr)) return std::nullopt;
    OpenFile file;
    std::size_t size = 0;
    if (auto problem = openOnDisk(*root_, path, limit, file, size)) return problem;
    kept.keep(named, file.fd(), nullptr);
    return std::nullopt;
}

std::optional<std::string> AssetFiles::readStart(std::string_view path, std::size_t count, std::string& bytes) const {
    if (auto error = checkPath(path)) return "asset path " + *error;
    if (const auto it = overlay_.find(path); it != overlay_.end()) {
        bytes = it->second.substr(0, count);
        return std::nullopt;
    }
    if (!root_) return "no such file";
    return readStartFromDisk(path, count, bytes);
}

bool AssetFiles::exists(std::string_view path) const {
    return !check(path, std::numeric_limits<std::size_t>::max()).has_value();
}

std::optional<std::string> AssetFiles::readFromDisk(std::string_view path, std::size_t limit, std::string& text) const {
    const std::filesystem::path named = *root_ / std::filesystem::path(path);
    KeptFiles& kept = KeptFiles::instance();
    if (kept.find(named, limit, &text)) return std::nullopt;
    OpenFile file;
    std::size_t size = 0;
    if (auto problem = openOnDisk(*root_, path, limit, file, size)) return problem;
    if (auto problem = readWhole(file, limit, text)) return problem;
    kept.keep(named, file.fd(), &text);
    return std::nullopt;
}

std::optional<std::string> AssetFiles::readFile(const std::filesystem::path& file, std::size_t limit,
                                                std::string& text) {
    OpenFile opened;
    std::size_t size = 0;
    if (auto problem = openRegular(file, limit, opened, size)) return problem;
    return readWhole(opened, limit, text);
}

std::optional<std::string> AssetFiles::readStartFromDisk(std::string_view path, std::size_t count,
                                                         std::string& bytes) const {
    OpenFile file;
    std::size_t size = 0;
    if (auto problem = openOnDisk(*root_, path, std::numeric_limits<std::size_t>::max(), file, size)) return problem;
    std::string content;
    if (auto problem = file.readUpTo(count, content)) return problem;
    bytes = std::move(content);
    return std::nullopt;
}

}  // namespace engine
