// AssetFiles.cpp: path checks and reads from the memory overlay or the assets folder.
#include "engine/assets/AssetFiles.hpp"

#include <fstream>
#include <iterator>
#include <system_error>

namespace engine {
namespace {

constexpr std::size_t bytesPerMebibyte = std::size_t{1024} * 1024;

std::string tooBigMessage() {
    return "bigger than " + std::to_string(AssetFiles::maximumFileBytes / bytesPerMebibyte) + " MiB";
}

std::optional<std::string> checkPart(std::string_view part) {
    if (part.empty()) return "has an empty part";
    if (part == "..") return "reaches outside the assets folder (\"..\")";
    if (part == ".") return "has a \".\" part";
    return std::nullopt;
}

}  // namespace

AssetFiles::AssetFiles(std::filesystem::path root) : root_(std::move(root)) {}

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

std::optional<std::string> AssetFiles::read(std::string_view path, std::string& text) const {
    if (auto error = checkPath(path)) return "asset path " + *error;
    if (const auto it = overlay_.find(path); it != overlay_.end()) {
        if (it->second.size() > maximumFileBytes) return tooBigMessage();
        text = it->second;
        return std::nullopt;
    }
    if (!root_) return "no such file";
    return readFromDisk(path, text);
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
    if (checkPath(path)) return false;
    if (overlay_.find(path) != overlay_.end()) return true;
    std::error_code ignored;
    return root_ && std::filesystem::is_regular_file(*root_ / std::filesystem::path(path), ignored);
}

std::optional<std::string> AssetFiles::readFromDisk(std::string_view path, std::string& text) const {
    const std::filesystem::path file = *root_ / std::filesystem::path(path);
    std::error_code error;
    const auto status = std::filesystem::status(file, error);
    if (error || !std::filesystem::exists(status)) return "no such file";
    if (!std::filesystem::is_regular_file(status)) return "not a regular file";
    const std::uintmax_t size = std::filesystem::file_size(file, error);
    if (error) return "cannot read: " + error.message();
    if (size > maximumFileBytes) return tooBigMessage();
    std::ifstream in(file, std::ios::binary);
    if (!in) return "cannot open";
    std::string content;
    content.reserve(static_cast<std::size_t>(size));
    content.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    if (in.bad()) return "cannot read";
    if (content.size() > maximumFileBytes) return tooBigMessage();  // grew while being read
    text = std::move(content);
    return std::nullopt;
}

std::optional<std::string> AssetFiles::readStartFromDisk(std::string_view path, std::size_t count,
                                                         std::string& bytes) const {
    const std::filesystem::path file = *root_ / std::filesystem::path(path);
    std::error_code error;
    const auto status = std::filesystem::status(file, error);
    if (error || !std::filesystem::exists(status)) return "no such file";
    if (!std::filesystem::is_regular_file(status)) return "not a regular file";
    std::ifstream in(file, std::ios::binary);
    if (!in) return "cannot open";
    std::string content(count, '\0');
    in.read(content.data(), static_cast<std::streamsize>(count));
    if (in.bad()) return "cannot read";
    content.resize(static_cast<std::size_t>(in.gcount()));
    bytes = std::move(content);
    return std::nullopt;
}

}  // namespace engine
