/*
 * Sorts bytes into a kind by running a table of tests in order, the first that passes deciding.
 * The same table holds each kind's name and reason, so a test and the wording that explains it
 * must change together. The first two tests look past leading blanks while the config text test
 * takes those same blanks as its own sign, so it has to come after them: LF, 'S', '1' is an
 * S-record, not config text.
 */
#include "config/input_kind.h"

#include <array>
#include <cstddef>

namespace orvane {
namespace {

// The bytes from the first that is not a space, CR or LF.
std::span<const std::uint8_t> after_line_blanks(std::span<const std::uint8_t> bytes) {
    // A tab is not skipped, so a tab before ':' ends as config text. Input of blanks alone gives
    // an empty span, which both callers rule out before they read a byte.
    std::size_t k = 0;
    while (k < bytes.size() && (bytes[k] == ' ' || bytes[k] == '\r' || bytes[k] == '\n')) ++k;
    return bytes.subspan(k);
}

bool looks_intel_hex(std::span<const std::uint8_t> bytes) {
    const auto rest = after_line_blanks(bytes);
    return !rest.empty() && rest[0] == ':';
}

bool looks_s_record(std::span<const std::uint8_t> bytes) {
    const auto rest = after_line_blanks(bytes);
    return rest.size() >= 2 && rest[0] == 'S' && rest[1] >= '0' && rest[1] <= '9';
}

bool looks_config_text(std::span<const std::uint8_t> bytes) {
    if (bytes.empty()) return true;
    const std::uint8_t first = bytes[0];
    const bool utf8_mark = bytes.size() >= 3 && first == 0xEF && bytes[1] == 0xBB && bytes[2] == 0xBF;
    const bool utf16_mark =
        bytes.size() >= 2 && ((first == 0xFF && bytes[1] == 0xFE) || (first == 0xFE && bytes[1] == 0xFF));
    return utf8_mark || utf16_mark || first == ' ' || first == '\r' || first == '\n' || first == '\t' || first == '#' ||
           first == '{';
}

bool looks_image(std::span<const std::uint8_t> /*bytes*/) { return true; }

struct KindRule {
    InputKind kind;
    bool (*test)(std::span<const std::uint8_t>);
    const char* name;
    const char* reason;
};

// In the order the kinds are tried; the last takes whatever is left.
constexpr std::array<KindRule, 4> kRules = {{
    {InputKind::intel_hex, looks_intel_hex, "Intel HEX", "its first byte other than space, CR or LF is ':'"},
    {InputKind::s_record, looks_s_record, "S-record",
     "its first byte other than space, CR or LF is 'S' and a digit follows"},
    {InputKind::config_text, looks_config_text, "config text",
     "it is empty or begins with a byte order mark, a space, CR, LF, tab, '#' or '{'"},
    {InputKind::image, looks_image, "autoload image", "it is neither Intel HEX, S-record nor config text"},
}};

const KindRule& rule_of(InputKind kind) {
    for (const KindRule& rule : kRules) {
        if (rule.kind == kind) return rule;
    }
    // Reached only for a value without a row, which then gets the image's texts.
    return kRules.back();
}

}  // namespace

InputKind recognise_kind(std::span<const std::uint8_t> bytes) {
    for (const KindRule& rule : kRules) {
        if (rule.test(bytes)) return rule.kind;
    }
    // The last row's test accepts everything, so the loop has already returned by here.
    return InputKind::image;
}

const char* kind_name(InputKind kind) { return rule_of(kind).name; }

const char* kind_reason(InputKind kind) { return rule_of(kind).reason; }

}  // namespace orvane
