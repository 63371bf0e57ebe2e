// AdSettings.cpp: reading "settings/ads.json" field by field, keeping the default of every field that is wrong.
#include "engine/ads/AdSettings.hpp"

#include <cmath>
#include <functional>
#include <limits>
#include <string_view>
#include <vector>

#include "engine/assets/AssetFiles.hpp"
#include "engine/assets/JsonFile.hpp"
#include "engine/core/Log.hpp"

namespace engine {
namespace {

/// Reads one value into the settings; returns what is wrong with it, if anything.
using FieldReader = std::function<std::optional<std::string>(const Json&, AdSettings&)>;

// Ties a key of the file to the reader that checks its value. A reader writes to the settings only
// after every check has passed, which is what keeps the default in place when it returns a
// problem.
struct SettingField {
    const char* name;
    FieldReader read;
};

// Strings and numbers are quoted as JSON, while other values are named by type only, so a large
// array or object cannot flood the message. The replace handler matters because dump would
// otherwise throw on invalid UTF-8.
std::string describeValue(const Json& value) {
    if (value.is_string() || value.is_number()) return value.dump(-1, ' ', false, Json::error_handler_t::replace);
    return describeJsonType(value);
}

// The member pointer is captured, so one function serves every text setting. An empty string is
// accepted like any other.
FieldReader textField(std::string AdSettings::*member) {
    return [member](const Json& value, AdSettings& settings) -> std::optional<std::string> {
        if (!value.is_string()) return "expected a string, got " + describeValue(value);
        settings.*member = value.get<std::string>();
        return std::nullopt;
    };
}

// Only the JSON literals pass: 0, 1 and "true" in quotes are refused.
FieldReader switchField(bool AdSettings::*member) {
    return [member](const Json& value, AdSettings& settings) -> std::optional<std::string> {
        if (!value.is_boolean()) return "expected true or false, got " + describeValue(value);
        settings.*member = value.get<bool>();
        return std::nullopt;
    };
}

// Both ends of the range are allowed: 0 and 3600 are stored, while 3600.5 gives "expected seconds
// from 0 to 3600, got 3600.5".
FieldReader secondsField(double AdSettings::*member) {
    return [member](const Json& value, AdSettings& settings) -> std::optional<std::string> {
        const std::string expected = "expected seconds from 0 to " +
                                     std::to_string(static_cast<int>(AdSettings::maximumSeconds)) + ", got ";
        if (!value.is_number()) return expected + describeValue(value);
        const double seconds = value.get<double>();
        // Written as a negated range test so that NaN, for which every comparison is false, is
        // refused too.
        if (!(seconds >= 0.0 && seconds <= AdSettings::maximumSeconds)) return expected + describeValue(value);
        settings.*member = seconds;
        return std::nullopt;
    };
}

// Sets no range, so negative amounts and zero are stored; only values that are not finite are
// turned away.
FieldReader amountField(double AdSettings::*member) {
    return [member](const Json& value, AdSettings& settings) -> std::optional<std::string> {
        if (!value.is_number()) return "expected a number, got " + describeValue(value);
        const double amount = value.get<double>();
        if (!std::isfinite(amount)) return "expected a finite number, got " + describeValue(value);
        settings.*member = amount;
        return std::nullopt;
    };
}

// The JSON library keeps non-negative and negative integers as different types, hence two
// branches. The parser's unsigned values are checked first, as they alone can exceed the signed
// range.
FieldReader wholeNumberField(std::int64_t AdSettings::*member) {
    return [member](const Json& value, AdSettings& settings) -> std::optional<std::string> {
        if (value.is_number_unsigned()) {
            const auto n = value.get<std::uint64_t>();
            // 9223372036854775807 still fits; one more is reported instead of wrapping to a
            // negative number.
            if (n > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) {
                return "integer out of range, got " + describeValue(value);
            }
            settings.*member = static_cast<std::int64_t>(n);
            return std::nullopt;
        }
        // A number written with a fraction counts as floating point, so even 10.0 is refused here.
        if (!value.is_number_integer()) return "expected an integer, got " + describeValue(value);
        settings.*member = value.get<std::int64_t>();
        return std::nullopt;
    };
}

// The table is built on the first call and never changes afterwards, so pointers to its entries
// stay valid. A new setting needs a row here, or its key is reported as unknown.
const std::vector<SettingField>& settingFields() {
    static const std::vector<SettingField> fields = {
        {"bannerAdUnitId", textField(&AdSettings::bannerAdUnitId)},
        {"rewardedAdUnitId", textField(&AdSettings::rewardedAdUnitId)},
        {"bannerFills", switchField(&AdSettings::bannerFills)},
        {"rewardedFills", switchField(&AdSettings::rewardedFills)},
        {"loadDelaySeconds", secondsField(&AdSettings::loadDelaySeconds)},
        {"bannerPaysOnImpression", switchField(&AdSettings::bannerPaysOnImpression)},
        {"rewardedPaysOnImpression", switchField(&AdSettings::rewardedPaysOnImpression)},
        {"paidValue", wholeNumberField(&AdSettings::paidValue)},
        {"currencyCode", textField(&AdSettings::currencyCode)},
        {"rewardType", textField(&AdSettings::rewardType)},
        {"rewardAmount", amountField(&AdSettings::rewardAmount)},
        {"rewardedShowSeconds", secondsField(&AdSettings::rewardedShowSeconds)},
        {"rewardedClosesItself", switchField(&AdSettings::rewardedClosesItself)},
        {"showFailsToOpen", switchField(&AdSettings::showFailsToOpen)},
        {"loadError", textField(&AdSettings::loadError)},
        {"showError", textField(&AdSettings::showError)},
        {"responseText", textField(&AdSettings::responseText)},
    };
    return fields;
}

// Compares exactly, including case, and returns nullptr for a name that is not in the table.
const SettingField* findField(std::string_view name) {
    for (const SettingField& field : settingFields()) {
        if (name == field.name) return &field;
    }
    return nullptr;
}

// Gathers problems as one text, a line each, with no newline at the end. The text stays nullopt
// until the first problem, which lets callers tell success from failure.
class ProblemList {
public:
    // Builds lines such as: settings/ads.json: paidValue: expected an integer, got 10.5; default
    // kept.
    void add(std::string_view place, std::string_view what) {
        if (text_) *text_ += "\n";
        else text_.emplace();
        *text_ += std::string(AdSettings::path) + ": " + std::string(place) + ": " + std::string(what);
    }
    // For problems with the file as a whole, whose line already names the file.
    void addWhole(std::string line) {
        if (text_) *text_ += "\n" + line;
        else text_ = std::move(line);
    }
    // Moves the text out, so call it once, after the last problem has been added.
    std::optional<std::string> take() { return std::move(text_); }

private:
    std::optional<std::string> text_;
};

// One bad entry does not stop the loop: the fields before and after it are still read.
void readFields(const Json& root, AdSettings& settings, ProblemList& problems) {
    for (const auto& item : root.items()) {
        // Writing the key as JSON escapes control characters, so a key containing a newline still
        // takes a single line of the report.
        const std::string quotedKey = Json(item.key()).dump(-1, ' ', false, Json::error_handler_t::replace);
        const SettingField* field = findField(item.key());
        if (!field) {
            problems.add(quotedKey, "unknown setting; ignored");
            continue;
        }
        if (auto problem = field->read(item.value(), settings)) problems.add(field->name, *problem + "; default kept");
    }
}

}  // namespace

// Each step runs only if the one before it succeeded: read, parse, check for an object, then read
// the fields. A failure in the first three leaves all the defaults and reports one problem.
AdSettings readAdSettings(const AssetFiles& files, std::optional<std::string>& error) {
    AdSettings settings;
    ProblemList problems;
    if (files.exists(AdSettings::path)) {
        std::string text;
        Json root;
        if (auto problem = files.read(AdSettings::path, text)) {
            problems.addWhole(std::string(AdSettings::path) + ": " + *problem);
        } else if (auto syntax = JsonFile::parse(AdSettings::path, text, root)) {
            problems.addWhole(*syntax);
        } else if (!root.is_object()) {
            problems.addWhole(std::string(AdSettings::path) + ": expected an object of settings, got " +
                              describeJsonType(root));
        } else {
            readFields(root, settings, problems);
        }
    }
    // Assigned on every path, so an error left over from an earlier call is cleared when there is
    // no problem.
    error = problems.take();
    return settings;
}

AdSettings readAdSettings(const AssetFiles& files) {
    std::optional<std::string> error;
    AdSettings settings = readAdSettings(files, error);
    if (error) Log::error(*error);
    return settings;
}

}  // namespace engine
