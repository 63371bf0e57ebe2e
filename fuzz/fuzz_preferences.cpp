// fuzz_preferences.cpp: any preference file loads or is set aside, and what loads saves and reads back unchanged.
#include <bit>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "engine/core/Log.hpp"
#include "engine/prefs/PreferenceStore.hpp"

namespace {

namespace fs = std::filesystem;
using engine::PreferenceStore;

// At most this many leading input bytes become the key in setFromInput(); the rest is the value.
constexpr std::size_t kFuzzKeyBytes = 16;
constexpr int kIntProbeA = 1;
constexpr int kIntProbeB = 2;
constexpr float kFloatProbeA = 1.0f;
constexpr float kFloatProbeB = 2.0f;

// Shared by the log sink, which adds to it, and the fuzz entry point, which resets and checks it.
std::size_t& errorLines() {
    static std::size_t count = 0;
    return count;
}

/// One folder for the whole run, emptied before every input so set-aside copies never pile up.
class FuzzFolder {
public:
    // mkdtemp() writes the final name over the X's in `pattern`, so the path is taken only after
    // the call. The sink set here counts error lines and drops all other log output.
    FuzzFolder() {
        std::string pattern = (fs::temp_directory_path() / "sixrealms-fuzz-prefs-XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr) std::abort();
        path_ = pattern;
        engine::Log::setSink([](engine::LogLevel level, std::string_view) {
            if (level == engine::LogLevel::Error) ++errorLines();
        });
    }
    // The error_code overload keeps a failed removal from throwing out of the destructor.
    ~FuzzFolder() {
        std::error_code ignored;
        fs::remove_all(path_, ignored);
    }
    // A copy would delete the shared folder when it was destroyed.
    FuzzFolder(const FuzzFolder&) = delete;
    FuzzFolder& operator=(const FuzzFolder&) = delete;

    const fs::path& path() const { return path_; }

private:
    fs::path path_;
};

const fs::path& fuzzFolder() {
    static const FuzzFolder folder;
    return folder.path();
}

void emptyFolder(const fs::path& folder) {
    std::error_code ignored;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder, ignored)) fs::remove_all(entry, ignored);
}

// The stream closes on return, so the bytes are in the file before a store opens it.
void writeFile(const fs::path& path, const std::uint8_t* data, std::size_t size) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
}

/// The stored type and exact value, found through the getters alone: a getter that ignores two different
/// defaults is reading a value of its own type.
std::string describe(const PreferenceStore& store, const std::string& key) {
    // A stored int 7 answers 7 to both probes and is an int. A missing key answers 1 and 2, then
    // fails the float and string probes the same way and ends as "missing".
    if (store.getInt(key, kIntProbeA) == store.getInt(key, kIntProbeB)) {
        return "int " + std::to_string(store.getInt(key));
    }
    const float a = store.getFloat(key, kFloatProbeA);
    // Bits are compared because a NaN is unequal even to itself, and they are printed so that 0
    // and -0 stay apart; 1.0f becomes 1065353216. All NaNs share one text, so a changed payload is
    // no mismatch.
    if (std::bit_cast<std::uint32_t>(a) == std::bit_cast<std::uint32_t>(store.getFloat(key, kFloatProbeB))) {
        return std::isnan(a) ? "float nan" : "float " + std::to_string(std::bit_cast<std::uint32_t>(a));
    }
    if (store.getString(key, "a") == store.getString(key, "b")) return "string " + store.getString(key);
    return "missing";
}

std::vector<std::string> describeAll(const PreferenceStore& store) {
    std::vector<std::string> described;
    for (const std::string& key : store.keys()) described.push_back(key + " = " + describe(store, key));
    return described;
}

/// The input also feeds the setters, so that whatever text they accept is proven writable.
void setFromInput(PreferenceStore& store, const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    // substr() clamps: 20 bytes give a 16-byte key and a 4-byte value, while 16 or fewer give an
    // empty value.
    const std::string_view key = bytes.substr(0, kFuzzKeyBytes);
    store.setString(key, bytes.substr(key.size()));
    std::uint32_t bits = 0;
    // Copies four bytes at most; a shorter input leaves the remaining bytes of `bits` zero. The
    // same pattern then feeds both the float and the int setter.
    std::memcpy(&bits, data, size < sizeof bits ? size : sizeof bits);
    store.setFloat("fuzz-float", std::bit_cast<float>(bits));
    store.setInt("fuzz-int", static_cast<int>(bits));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const fs::path& folder = fuzzFolder();
    emptyFolder(folder);
    const fs::path file = folder / PreferenceStore::fileName;
    writeFile(file, data, size);

    std::vector<std::string> saved;
    {
        // The scope destroys this store before the file is opened again.
        PreferenceStore store(file);
        (void)store.getInt("CurrentLevel", 1);
        (void)store.getFloat("AudioSourceVolume", 0.5f);
        (void)store.getString("selected-locale", "en");
        setFromInput(store, data, size);
        // Taken from memory before saving, as the expected result for the reopened store.
        saved = describeAll(store);
        if (!store.save()) std::abort();
    }
    // Arbitrary bytes may log errors on the first load, so counting restarts here: only the file
    // the store itself wrote has to load silently.
    errorLines() = 0;
    const PreferenceStore reopened(file);
    // The vectors must match in key order as well as in types and values.
    if (errorLines() != 0 || reopened.dirty() || describeAll(reopened) != saved) std::abort();
    return 0;
}
