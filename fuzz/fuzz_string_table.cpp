// fuzz_string_table.cpp: any string-table file reads or is told, and the texts it yields are the ones looked up.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "engine/assets/AssetFiles.hpp"
#include "engine/core/Log.hpp"
#include "engine/localization/LocalizationService.hpp"
#include "engine/localization/StringTableFile.hpp"

namespace {

using engine::LocalizationService;
using engine::StringTableFile;

constexpr std::size_t kLookedUpEntries = 64;
constexpr const char* kTable = "MainTable";

void silenceLog() {
    static const bool silenced = [] {
        engine::Log::setSink([](engine::LogLevel, std::string_view) {});
        return true;
    }();
    (void)silenced;
}

/// What was kept must write out as a table file that reads back the same, without a word.
void checkRoundTrip(const StringTableFile::Entries& entries) {
    nlohmann::json object = nlohmann::json::object();
    for (const auto& [key, text] : entries) object[key] = text;
    const StringTableFile::Result again = StringTableFile::parse("again.json", object.dump());
    if (again.error || again.entries != entries) std::abort();
}

/// The service, reading the same bytes as the English main table, gives each kept text for its key.
void checkLookups(std::string_view bytes, const StringTableFile::Entries& entries) {
    auto files = std::make_shared<engine::AssetFiles>();
    files->addFile(LocalizationService::tableFilePath(kTable, LocalizationService::fallbackLocaleCode),
                   std::string(bytes));
    LocalizationService service(files, "", {kTable});
    std::size_t looked = 0;
    for (const auto& [key, text] : entries) {
        if (++looked > kLookedUpEntries) break;
        if (service.getLocalizedString(kTable, key) != text) std::abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    silenceLog();
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const StringTableFile::Result result = StringTableFile::parse("strings/MainTable.en.json", bytes);
    if (result.error && !result.error->starts_with("strings/MainTable.en.json")) std::abort();
    checkRoundTrip(result.entries);
    checkLookups(bytes, result.entries);
    return 0;
}
