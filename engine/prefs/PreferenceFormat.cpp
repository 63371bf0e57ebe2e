// PreferenceFormat.cpp: reading and writing the preference file's JSON, with exact floats and strict UTF-8.
#include "engine/prefs/PreferenceFormat.hpp"

#include <array>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>

#include <nlohmann/json.hpp>

#include "engine/assets/JsonPosition.hpp"

namespace engine {
namespace {

using Json = nlohmann::json;

// Converts preference values to JSON text and back. Writing builds the text by hand, one entry per
// line, with float text chosen so that the reader's route through double gives the same bits.
// Reading parses the whole document, checks the version, then turns each tagged entry into a typed
// value; the first failure ends it with a message that outer steps may prefix. The UTF-8 check
// stands apart from both: callers run it on keys and strings before they are stored, because
// quoting throws on invalid text.
constexpr std::string_view kVersionMember = "version";
constexpr std::string_view kValuesMember = "values";
constexpr std::string_view kIntTag = "int";
constexpr std::string_view kFloatTag = "float";
constexpr std::string_view kStringTag = "string";
constexpr std::string_view kInfinityText = "inf";
constexpr std::string_view kNegativeInfinityText = "-inf";
constexpr std::string_view kNanText = "nan";
constexpr std::size_t kNumberTextCapacity = 64;

// ---- UTF-8 ----------------------------------------------------------------------------------------------

struct Utf8Lead {
    // The mask picks the marker bits of a first byte and the pattern is what they must equal; the
    // bits outside the mask start the code point.
    unsigned char mask;
    unsigned char pattern;
    std::size_t length;
    std::uint32_t smallestCodePoint;  // anything below is an overlong form
};

constexpr std::array<Utf8Lead, 4> kUtf8Leads{{
    {0x80, 0x00, 1, 0x0},
    {0xE0, 0xC0, 2, 0x80},
    {0xF0, 0xE0, 3, 0x800},
    {0xF8, 0xF0, 4, 0x10000},
}};
constexpr unsigned char kContinuationMask = 0xC0;
constexpr unsigned char kContinuationPattern = 0x80;
constexpr unsigned kContinuationPayloadBits = 6;
constexpr unsigned char kContinuationPayloadMask = 0x3F;
constexpr std::uint32_t kFirstSurrogate = 0xD800;
constexpr std::uint32_t kLastSurrogate = 0xDFFF;
constexpr std::uint32_t kLastCodePoint = 0x10FFFF;

// Returns null for a byte that cannot start a sequence. 0xC3 & 0xE0 is 0xC0, so it leads two
// bytes; a continuation byte such as 0x80 matches no row.
const Utf8Lead* leadFor(unsigned char byte) {
    for (const Utf8Lead& lead : kUtf8Leads) {
        if ((byte & lead.mask) == lead.pattern) return &lead;
    }
    return nullptr;
}

bool isAllowedCodePoint(std::uint32_t codePoint, const Utf8Lead& lead) {
    const bool surrogate = codePoint >= kFirstSurrogate && codePoint <= kLastSurrogate;
    // The lower bound catches overlong forms: 0xC0 0x80 decodes to 0, below the 0x80 that two
    // bytes must reach.
    return codePoint >= lead.smallestCodePoint && codePoint <= kLastCodePoint && !surrogate;
}

/// Length of the well-formed sequence starting at `at`, or 0 when it is not one.
std::size_t sequenceLength(std::string_view text, std::size_t at) {
    const auto first = static_cast<unsigned char>(text[at]);
    const Utf8Lead* lead = leadFor(first);
    // `at` must lie inside the text, so the subtraction cannot wrap. The length test comes before
    // the loop, which then reads no byte past the end.
    if (lead == nullptr || text.size() - at < lead->length) return 0;
    // Three-byte example: 0xE2 keeps 0x2, 0x82 makes it 0x82, and 0xAC makes it 0x20AC.
    std::uint32_t codePoint = first & static_cast<unsigned char>(~lead->mask);
    for (std::size_t i = 1; i < lead->length; ++i) {
        const auto next = static_cast<unsigned char>(text[at + i]);
        if ((next & kContinuationMask) != kContinuationPattern) return 0;
        codePoint = (codePoint << kContinuationPayloadBits) | (next & kContinuationPayloadMask);
    }
    return isAllowedCodePoint(codePoint, *lead) ? lead->length : 0;
}

// ---- Writing --------------------------------------------------------------------------------------------

/// Throws nlohmann's type_error on invalid UTF-8; the store rejects such text before it gets here.
std::string quoteJson(std::string_view text) { return Json(text).dump(); }

// Without a precision, to_chars gives the fewest digits that identify the value in its own type,
// so the argument's type matters: 0.1f gives "0.1", but the same value as a double gives
// "0.10000000149011612". The buffer is larger than such text can be, and its end comes from
// `result.ptr` because no terminator is written.
std::string shortestText(auto value) {
    std::array<char, kNumberTextCapacity> buffer{};
    const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value);
    return std::string(buffer.data(), result.ptr);
}

/// The reader parses numbers as doubles and narrows them, which for a handful of floats lands on a neighbour.
bool narrowsBackTo(const std::string& text, float value) {
    double parsed = 0.0;
    std::from_chars(text.data(), text.data() + text.size(), parsed);
    // Comparing bits rather than values keeps -0.0 apart from 0.0.
    return std::bit_cast<std::uint32_t>(static_cast<float>(parsed)) == std::bit_cast<std::uint32_t>(value);
}

std::string nonFiniteText(float value) {
    // NaN must be tested first: its comparison with zero is false, which would turn it into
    // "-inf". The caller passes non-finite values here.
    if (std::isnan(value)) return std::string(kNanText);
    return std::string(value > 0.0f ? kInfinityText : kNegativeInfinityText);
}

// The tag keeps types apart that would look alike in plain JSON: an int 3 becomes "int": 3 and a
// float 3 becomes "float": 3.0.
std::string typedText(const PreferenceValue& value) {
    if (const int* number = std::get_if<int>(&value)) {
        return quoteJson(kIntTag) + ": " + std::to_string(*number);
    }
    if (const float* number = std::get_if<float>(&value)) {
        return quoteJson(kFloatTag) + ": " + PreferenceFormat::formatFloat(*number);
    }
    return quoteJson(kStringTag) + ": " + quoteJson(std::get<std::string>(value));
}

// ---- Reading --------------------------------------------------------------------------------------------

bool parseJson(std::string_view text, Json& document, std::string& error) {
    try {
        document = Json::parse(text.begin(), text.end());
        return true;
    } catch (const Json::out_of_range& failure) {
        // Said with its place, as the parser says its syntax errors ("parse error at line 1, column 5: ...").
        const std::optional<JsonPosition> where = JsonPosition::ofNumberOverflow(text);
        // A number such as 1e999 is too large for a double and ends up here. This handler must
        // precede the general one, whose type is its base class. When no position is found, the
        // message goes out without one.
        error = (where ? "parse error at line " + std::to_string(where->line()) + ", column " +
                             std::to_string(where->column()) + ": "
                       : std::string()) +
                withoutJsonExceptionTag(failure.what());
        return false;
    } catch (const Json::exception& failure) {
        error = withoutJsonExceptionTag(failure.what());
        return false;
    }
}

// The pointer refers into `object` and is valid while that lives unchanged; null means the member
// is absent.
const Json* findMember(const Json& object, std::string_view name) {
    const auto it = object.find(name);
    return it == object.end() ? nullptr : &*it;
}

// `error` must arrive empty, since the result is read from it.
bool checkVersion(const Json& document, std::string& error) {
    const Json* version = findMember(document, kVersionMember);
    if (version == nullptr) {
        error = "missing \"version\"";
    } else if (!version->is_number_integer()) {
        error = "\"version\" is not a whole number";
    } else if (version->is_number_unsigned() ? version->get<std::uint64_t>() != PreferenceFormat::currentVersion
                                             : version->get<std::int64_t>() != PreferenceFormat::currentVersion) {
        error = "unsupported version " + version->dump();
    }
    return error.empty();
}

bool readInt(const Json& json, PreferenceValue& value, std::string& error) {
    constexpr auto kMin = std::numeric_limits<int>::min();
    constexpr auto kMax = std::numeric_limits<int>::max();
    // 2147483647 is accepted here. 2147483648 fails this test and the signed one, and is reported
    // as out of range; 3.0 is a float to the parser and is reported as not whole.
    if (json.is_number_unsigned() && json.get<std::uint64_t>() <= static_cast<std::uint64_t>(kMax)) {
        value = static_cast<int>(json.get<std::uint64_t>());
    } else if (json.is_number_integer() && !json.is_number_unsigned() && json.get<std::int64_t>() >= kMin &&
               json.get<std::int64_t>() <= kMax) {
        value = static_cast<int>(json.get<std::int64_t>());
    } else {
        error = json.is_number_integer() ? "int out of range: " + json.dump() : "not a whole number: " + json.dump();
        return false;
    }
    return true;
}

bool readNonFiniteFloat(const std::string& text, PreferenceValue& value, std::string& error) {
    if (text == kNanText) {
        value = std::numeric_limits<float>::quiet_NaN();
    } else if (text == kInfinityText) {
        value = std::numeric_limits<float>::infinity();
    } else if (text == kNegativeInfinityText) {
        value = -std::numeric_limits<float>::infinity();
    } else {
        error = "not a number: " + quoteJson(text);
        return false;
    }
    return true;
}

bool readFloat(const Json& json, PreferenceValue& value, std::string& error) {
    if (json.is_string()) return readNonFiniteFloat(json.get_ref<const std::string&>(), value, error);
    if (json.is_number_unsigned()) {
        // Whole numbers beyond a float's precision are rounded, not refused: 16777217 becomes
        // 16777216.
        value = static_cast<float>(json.get<std::uint64_t>());
    } else if (json.is_number_integer()) {
        value = static_cast<float>(json.get<std::int64_t>());
    } else if (json.is_number_float() && std::isfinite(static_cast<float>(json.get<double>()))) {
        value = static_cast<float>(json.get<double>());
    } else {
        error = json.is_number() ? "float out of range: " + json.dump() : "not a number: " + json.dump();
        return false;
    }
    return true;
}

bool readString(const Json& json, PreferenceValue& value, std::string& error) {
    if (!json.is_string()) {
        error = "not a string: " + json.dump();
        return false;
    }
    value = json.get<std::string>();
    return true;
}

bool readEntry(const Json& entry, PreferenceValue& value, std::string& error) {
    // Exactly one member is required, so begin() below is valid and the type is unambiguous.
    if (!entry.is_object() || entry.size() != 1) {
        error = "expected an object with one member, \"int\", \"float\" or \"string\"";
        return false;
    }
    const std::string& tag = entry.begin().key();
    const Json& payload = entry.begin().value();
    if (tag == kIntTag) return readInt(payload, value, error);
    if (tag == kFloatTag) return readFloat(payload, value, error);
    if (tag == kStringTag) return readString(payload, value, error);
    error = "unknown type " + quoteJson(tag);
    return false;
}

bool readValues(const Json& document, PreferenceValues& values, std::string& error) {
    const Json* members = findMember(document, kValuesMember);
    if (members == nullptr || !members->is_object()) {
        error = members == nullptr ? "missing \"values\"" : "\"values\" is not an object";
        return false;
    }
    // Entries are collected aside and moved over at the end, so a bad entry leaves the caller's
    // map untouched.
    PreferenceValues read;
    for (const auto& [key, entry] : members->items()) {
        PreferenceValue value;
        if (!readEntry(entry, value, error)) {
            error = "value " + quoteJson(key) + ": " + error;
            return false;
        }
        read.insert_or_assign(key, std::move(value));
    }
    values = std::move(read);
    return true;
}

}  // namespace

bool PreferenceFormat::parse(std::string_view text, PreferenceValues& values, std::string& error) {
    Json document;
    if (!parseJson(text, document, error)) return false;
    if (!document.is_object()) {
        error = "the file does not hold a JSON object";
        return false;
    }
    // The version is checked first, so a file of another version is reported as that and not by a
    // difference in its values.
    return checkVersion(document, error) && readValues(document, values, error);
}

std::string PreferenceFormat::serialise(const PreferenceValues& values) {
    std::string text = "{\n  " + quoteJson(kVersionMember) + ": " + std::to_string(currentVersion) + ",\n  " +
                       quoteJson(kValuesMember) + ": {";
    // The separator goes before each entry and changes after the first, so no comma follows the
    // last. An empty map closes on the same line as "values": {}, and even then the text is not
    // empty.
    const char* separator = "\n";
    for (const auto& [key, value] : values) {
        text += separator;
        text += "    " + quoteJson(key) + ": {" + typedText(value) + "}";
        separator = ",\n";
    }
    text += values.empty() ? "}\n}\n" : "\n  }\n}\n";
    return text;
}

std::string PreferenceFormat::formatFloat(float value) {
    if (!std::isfinite(value)) return quoteJson(nonFiniteText(value));
    std::string text = shortestText(value);
    // The double's own shortest text reads back as that exact double, which narrows to the
    // original float. It is longer, so it is used just when the float's text fails.
    if (!narrowsBackTo(text, value)) text = shortestText(static_cast<double>(value));
    // Without a point or exponent the reader would take it as a whole number, and "-0" would lose its sign.
    if (text.find_first_of(".e") == std::string::npos) text += ".0";
    return text;
}

bool PreferenceFormat::isValidUtf8(std::string_view text) {
    for (std::size_t at = 0; at < text.size();) {
        // Advancing by a whole sequence means the next turn starts at a lead byte or fails. Empty
        // text is valid.
        const std::size_t length = sequenceLength(text, at);
        if (length == 0) return false;
        at += length;
    }
    return true;
}

std::string PreferenceFormat::quoteForLog(std::string_view text) {
    // The -1 keeps the output on one line, and line breaks inside the text are escaped. The
    // replace handler makes this usable on text that failed isValidUtf8(), where quoteJson() would
    // throw.
    return Json(text).dump(-1, ' ', false, Json::error_handler_t::replace);
}

}  // namespace engine
