// AssetCopy.hpp: a whole copy of an assets folder in a scratch folder of the test's own, for tests that edit or
// plant levels, removed with everything in it at the end.
#pragma once

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>

#include <unistd.h>

namespace testsupport {

class AssetCopy {
public:
    AssetCopy(const std::filesystem::path& assets, const std::string& purpose)
        : root_(std::filesystem::temp_directory_path() /
                ("sixrealms-" + purpose + "-" + std::to_string(::getpid()))) {
        std::filesystem::remove_all(root_);
        // A whole copy: the game refuses files reached through a symbolic link out of the assets folder.
        std::filesystem::copy(assets, root_, std::filesystem::copy_options::recursive);
    }
    ~AssetCopy() {
        std::error_code ignored;
        std::filesystem::remove_all(root_, ignored);
    }
    AssetCopy(const AssetCopy&) = delete;
    AssetCopy& operator=(const AssetCopy&) = delete;

    const std::filesystem::path& root() const { return root_; }
    std::filesystem::path scene(const std::string& name) const { return root_ / "scenes" / (name + ".json"); }
    std::filesystem::path solution(const std::string& name) const {
        return root_ / "scenes" / (name + ".solution");
    }
    void write(const std::filesystem::path& file, const std::string& text) const {
        std::ofstream(file, std::ios::binary | std::ios::trunc) << text;
    }
    void edit(const std::filesystem::path& file, const std::function<void(std::string&)>& change) const {
        std::ifstream in(file, std::ios::binary);
        std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
        in.close();
        change(text);
        write(file, text);
    }

private:
    std::filesystem::path root_;
};

}  // namespace testsupport
