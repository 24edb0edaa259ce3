#include "config/explain.h"

#include <algorithm>
#include <cstring>

namespace orvane {
namespace {

// What each check's trace means. No text ends in a line break: none of them is
// console text.
constexpr CheckWords kCheckWords[] = {
    /* 0 */ {"the text begins with %s", "the text holds nothing but blanks and comments",
             "a config text begins with '{': before it only blanks and comments may stand",
             "add the missing '{', or remove what stands before it"},
    /* 1 */
    {"after '},' comes %s", "the text ends after '},'",
     "the ',' after '}' promises another entry: its '{' comes next, after blanks",
     "start the next entry with '{', or end the last entry with ';' instead of ','"},
    /* 2 */
    {"after '};' comes %s", nullptr,
     "the ';' after '}' ends the last entry: after it only blanks and comments may follow",
     "remove what follows the ';', or make it a comment with '#'"},
    /* 3 */
    {"between the ',' after field 0 and '[' stands %s", nullptr,
     "'[' follows the ',' that ends field 0, with only blanks between them",
     "remove the extra value or character between that ',' and '['"},
    /* 4 */
    {"after '[' and field 1 comes %s", nullptr,
     "after '[' come field 1 and ']' on the same line, with only spaces around the value",
     "close field 1 with ']' on the same line, and remove other characters between '[' and ']'"},
    /* 5 */
    {"after '[' comes %s", nullptr, "field 1 begins with a digit, right after '[' and any spaces",
     "write field 1: decimal digits, or 0x and hex digits"},
    /* 6 */
    {"after the hex digits of field 1 comes %s", nullptr, "after the hex digits of field 1 and any spaces comes ']'",
     "remove the space inside the value, or the second 'x'"},
    /* 7 */
    {"after the decimal digits of field 1 comes %s", nullptr,
     "after the decimal digits of field 1 and any spaces comes ']'",
     "write 0x before hex digits (as in 0x12AB), and remove spaces inside the value"},
    /* 8 */
    {"after ']' comes %s", "the text ends after ']'", "after ']' and any blanks comes the '}' that closes the entry",
     "close the entry with '}' after the ']'"},
    /* 9 */
    {"before the value of this ']' stands %s", nullptr,
     "field 1 stands between '[' and ']': before its value comes the '['",
     "add the missing '[' before field 1, or remove the stray ']'"},
    /* 10 */
    {"before the first '{' stands %s", nullptr,
     "the first '{' begins its line: before it on that line only spaces may stand",
     "remove what stands before the first '{'"},
    /* 11 */
    {"a '}' is followed by %s", "the text ends after '}'",
     "after '}' comes ',' (more entries follow) or ';' (the last entry) on the same line",
     "write ',' or ';' right after the '}'"},
    /* 12 */
    {"before this '{' stands %s", nullptr,
     "a '{' begins an entry only after the ',' that ends the entry before it, or at the start of the text",
     "finish the entry before it: '[', field 1, ']', '}' and ','"},
    /* 13 */
    {"after '{' and field 0 comes %s", nullptr,
     "after '{' come field 0 and ',' on the same line, with only spaces around the value",
     "add the ',' after field 0, and remove other characters between '{' and that ','"},
    /* 14 */
    {"after '{' comes %s", nullptr, "field 0 begins with a digit, right after '{' and any spaces",
     "write field 0: decimal digits, or 0x and hex digits"},
    /* 15 */
    {"after the hex digits of field 0 comes %s", nullptr, "after the hex digits of field 0 and any spaces comes ','",
     "remove the space inside the value, or the second 'x'"},
    /* 16 */
    {"after the decimal digits of field 0 comes %s", nullptr,
     "after the decimal digits of field 0 and any spaces comes ','",
     "write 0x before hex digits (as in 0x12AB), and remove spaces inside the value"},
};

constexpr const char* kSpaceInValue = "remove the space inside the value";
constexpr const char* kSecondX = "remove the second 'x'";
constexpr const char* kHexNeedsPrefix =
    "write 0x before the value to make it hex (as in 0x12AB), or use decimal digits only";
constexpr const char* kOnlyZeroX = "only 0x or 0X begins a hex value: write 0x and the hex digits";
constexpr const char* kZeroBeforeX = "write '0' before the 'x': a hex value begins with 0x";
constexpr const char* kPrefixForHex = "write 0x before hex digits";
constexpr const char* kNoValueCharacter = "remove that character: a value holds decimal digits, or 0x and hex digits";
constexpr const char* kCloseBeforeSeparator = "add the '}' that closes the entry before the ',' or ';'";

constexpr CauseWords kCauseWords[] = {
    {0, Found::end_of_text,
     "write at least one entry, or leave the file empty: an empty file gives an image without entries"},
    {1, Found::end_of_text, "this is the last entry: end it with ';' instead of ','"},
    {1, Found::semicolon, "remove the ',' before the ';'"},
    {2, Found::open_brace, "more entries follow: write ',' instead of the ';' before them"},
    {2, Found::semicolon, "remove the second ';'"},
    {4, Found::line_break, "close field 1 with ']' on the line of its '['"},
    {4, Found::close_brace, "add the missing ']' after field 1"},
    {4, Found::other, kNoValueCharacter},
    {5, Found::close_bracket, "the brackets are empty: write field 1 in them, for instance [0x0]"},
    {5, Found::letter_x, kZeroBeforeX},
    {5, Found::hex_letter, kPrefixForHex},
    {6, Found::digit, kSpaceInValue},
    {6, Found::hex_letter, kSpaceInValue},
    {6, Found::letter_x, kSecondX},
    {7, Found::hex_letter, kHexNeedsPrefix},
    {7, Found::letter_x, kOnlyZeroX},
    {7, Found::digit, kSpaceInValue},
    {8, Found::comma, kCloseBeforeSeparator},
    {8, Found::semicolon, kCloseBeforeSeparator},
    {8, Found::end_of_text, "add '}' and ';' after the ']'"},
    {9, Found::comma, "add the missing '[' before field 1"},
    {11, Found::line_break_before_entry, "more entries follow: add ',' right after the '}', on its line"},
    {11, Found::line_break_at_end, "this is the last entry: end it with ';' right after the '}', on its line"},
    {11, Found::line_break_before_separator, "move the ',' or ';' up to the line of the '}'"},
    {11, Found::end_of_text, "this is the last entry: add ';' after the '}'"},
    {11, Found::open_brace, "add ',' between the '}' and the next '{'"},
    {13, Found::line_break, "keep field 0 and its ',' on the line of the '{'"},
    {13, Found::open_bracket, "add the missing ',' after field 0, before the '['"},
    {13, Found::close_brace, "the entry has no ',' and no field 1: write it as {field0,[field1]}"},
    {13, Found::other, kNoValueCharacter},
    {14, Found::comma, "write field 0 before the ','"},
    {14, Found::letter_x, kZeroBeforeX},
    {14, Found::hex_letter, kPrefixForHex},
    {15, Found::digit, kSpaceInValue},
    {15, Found::hex_letter, kSpaceInValue},
    {15, Found::letter_x, kSecondX},
    {16, Found::hex_letter, kHexNeedsPrefix},
    {16, Found::letter_x, kOnlyZeroX},
    {16, Found::digit, kSpaceInValue},
    // For every check: the characters that look blank but are not.
    {-1, Found::tab, "replace the tab with spaces: a tab is not a blank"},
    {-1, Found::lone_cr, "remove the carriage return: only CR LF ends a line, and a lone CR is not a blank"},
    {-1, Found::nul_byte, "remove the NUL byte: config text is plain text"},
};

bool matches(Found row, Found found) {
    if (row == found) return true;
    return row == Found::line_break && (found == Found::line_break_before_entry || found == Found::line_break_at_end ||
                                        found == Found::line_break_before_separator);
}

bool is_line_break(Found found) { return matches(Found::line_break, found); }

std::uint8_t byte_at(TextView text, std::uint32_t loaded, std::int64_t position) {
    return position >= 0 && position < loaded && position < text.size ? text.bytes[position] : 0;
}

// A token as an explanation shows it: control bytes escaped, a long one cut.
struct Shown {
    char text[4 * 40 + 4];  // four characters at most for each byte shown, then the dots
};

Shown show_token(const char* token, std::size_t length) {
    constexpr std::size_t kMost = 40;
    Shown shown{};
    std::size_t out = 0;
    static_assert(sizeof shown.text >= 4 * kMost + 4);
    for (std::size_t k = 0; k < length && k < kMost; ++k) {
        const auto c = static_cast<unsigned char>(token[k]);
        if (c < 0x20 || c == 0x7F) {
            out += static_cast<std::size_t>(std::snprintf(shown.text + out, sizeof shown.text - out, "\\x%02X", c));
        } else {
            shown.text[out++] = static_cast<char>(c);
        }
    }
    if (length > kMost) std::snprintf(shown.text + out, sizeof shown.text - out, "...");
    return shown;
}

// The finding at `tmp` in the scanned text of `loaded` characters, as the
// words tell causes apart (a line break by what follows it).
Found classify(TextView text, std::uint32_t loaded, std::int32_t tmp) {
    if (loaded > text.size) loaded = text.size;
    if (tmp < 0 || static_cast<std::uint32_t>(tmp) >= loaded) return Found::end_of_text;
    const std::uint8_t c = byte_at(text, loaded, tmp);
    switch (c) {
        case 0: return Found::nul_byte;
        case '\t': return Found::tab;
        case '\r': return Found::lone_cr;
        case '{': return Found::open_brace;
        case '}': return Found::close_brace;
        case '[': return Found::open_bracket;
        case ']': return Found::close_bracket;
        case ',': return Found::comma;
        case ';': return Found::semicolon;
        case 'x':
        case 'X': return Found::letter_x;
        case '\n': break;
        default:
            if (c >= '0' && c <= '9') return Found::digit;
            if ((c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F')) return Found::hex_letter;
            return Found::other;
    }
    // A line break is told by what comes after it and the blanks that follow.
    std::int64_t next = tmp + 1;
    while (next < loaded && (text.bytes[next] == ' ' || text.bytes[next] == '\n')) ++next;
    if (next >= loaded) return Found::line_break_at_end;
    const std::uint8_t after = text.bytes[next];
    if (after == '{') return Found::line_break_before_entry;
    if (after == ',' || after == ';') return Found::line_break_before_separator;
    return Found::line_break;
}

// The fix for check `check` having found `found`.
const char* fix_for(int check, Found found) {
    for (const CauseWords& cause : kCauseWords) {
        if (cause.check == check && matches(cause.found, found)) return cause.fix;
    }
    for (const CauseWords& cause : kCauseWords) {
        if (cause.check == -1 && matches(cause.found, found)) return cause.fix;
    }
    return kCheckWords[check].fix;
}

}  // namespace

std::span<const CheckWords> check_words() { return kCheckWords; }
std::span<const CauseWords> cause_words() { return kCauseWords; }

void explain_check(Diagnostics& explain, TextView text, int check, std::int32_t i, std::int32_t tmp) {
    if (!explain.on() || check < 0 || check >= static_cast<int>(std::size(kCheckWords))) return;
    const CheckWords& words = kCheckWords[check];
    const std::uint32_t loaded = explain.source_length();
    const Found found = classify(text, loaded, tmp);
    char what[160];
    if (found == Found::end_of_text && words.at_end != nullptr) {
        std::snprintf(what, sizeof what, "%s", words.at_end);
    } else {
        const CharName name =
            found == Found::end_of_text ? CharName{"the end of the text"} : name_char(byte_at(text, loaded, tmp));
        std::snprintf(what, sizeof what, words.found, name.text);
    }
    char comment[128] = "";
    const std::int64_t hash = explain.comment_before(tmp);
    if ((is_line_break(found) || found == Found::end_of_text) && hash >= 0) {
        std::snprintf(comment, sizeof comment,
                      "; the '#' at column %u starts a comment that runs to the end of the line, and hides the rest",
                      static_cast<unsigned>(explain.place(hash).column));
    }
    explain.at(Severity::error, tmp, "%s; %s; %s%s", what, words.belongs, fix_for(check, found), comment);
    // Check 0 starts from the start of the text, which is no character to point at.
    if (check != 0 && i != tmp) {
        explain.at(Severity::note, i, "the check started at this %s", name_char(byte_at(text, loaded, i)).text);
    }
}

void explain_value_refused(Diagnostics& explain, std::int32_t position, const char* token, bool hex) {
    if (!explain.on()) return;
    const std::size_t length = std::strlen(token);
    const Shown shown = show_token(token, length);
    if (hex) {
        std::size_t bad = 2;
        while (bad < length && std::strchr("0123456789abcdefABCDEF", token[bad]) != nullptr) ++bad;
        explain.at(Severity::error, position,
                   "the value %s begins with 0x, but %s is no hex digit; after 0x come only the digits 0 to 9, a to f "
                   "and A to F",
                   shown.text, name_char(static_cast<std::uint8_t>(token[bad])).text);
        return;
    }
    std::size_t bad = 0;
    while (bad < length && token[bad] >= '0' && token[bad] <= '9') ++bad;
    const char* hint = bad == 1 && (token[1] == 'x' || token[1] == 'X')
                           ? "only 0x or 0X begins a hex value: write 0x and the hex digits"
                           : "a decimal value holds the digits 0 to 9 only; a hex value begins with 0x";
    explain.at(Severity::error, position, "the value %s is no decimal number: %s is no decimal digit; %s", shown.text,
               name_char(static_cast<std::uint8_t>(token[bad])).text, hint);
}

void explain_third_value(Diagnostics& explain, std::int32_t entry, std::int32_t value) {
    if (!explain.on()) return;
    explain.at(Severity::error, entry,
               "this entry holds a third value; an entry holds two, field 0 before the ',' and field 1 between '[' and "
               "']'; remove the extra value");
    if (value >= 0) explain.at(Severity::note, value, "the third value begins here");
}

void explain_no_field_1(Diagnostics& explain, TextView text, std::int32_t entry, bool unbracketed_value) {
    if (!explain.on()) return;
    if (unbracketed_value) {
        explain.at(Severity::error, entry,
                   "this entry has no field 1 in brackets: the value after its ',' stands without '[' and ']'; write "
                   "field 1 in brackets, as in {0x10,[0x20]}");
        return;
    }
    // Nothing between an entry's "{" and what closed it is a brace.
    std::int64_t closer = entry + 1;
    const std::uint32_t loaded = std::min(explain.source_length(), text.size);
    while (closer < loaded && text.bytes[closer] != '{' && text.bytes[closer] != '}') ++closer;
    if (byte_at(text, loaded, closer) == '{') {
        explain.at(Severity::error, entry,
                   "this entry ends at the next '{', after field 0 and with no field 1; finish it with '[', field 1, "
                   "']', '}' and ',' before the next entry");
        explain.at(Severity::note, closer, "the next entry begins here");
        return;
    }
    explain.at(Severity::error, entry,
               "this entry is closed after field 0, with no field 1; write field 1 in brackets before its '}'");
    explain.at(Severity::note, closer, "the entry is closed here");
}

void explain_not_closed(Diagnostics& explain, TextView text, std::int32_t entry) {
    if (!explain.on()) return;
    const std::uint32_t loaded = std::min(explain.source_length(), text.size);
    bool comma = false;
    bool open = false;
    bool close = false;
    for (std::int64_t k = entry + 1; k < loaded; ++k) {
        const std::uint8_t c = text.bytes[k];
        comma = comma || c == ',';
        open = open || c == '[';
        close = close || c == ']';
    }
    const char* missing = !comma   ? "',', '[', field 1, ']', '}' and ';'"
                          : !open  ? "'[', field 1, ']', '}' and ';'"
                          : !close ? "']', '}' and ';'"
                                   : "'}' and ';'";
    explain.at(Severity::error, entry, "the text ends inside this entry; finish it with %s", missing);
    explain.at(Severity::note, loaded, "the text ends here");
}

void warn_if_wide(Diagnostics& explain, std::int32_t position, const char* token, std::size_t length,
                  std::uint32_t value) {
    if (!explain.on()) return;
    const bool hex = length >= 2 && token[0] == '0' && (token[1] == 'x' || token[1] == 'X');
    std::size_t first = hex ? 2 : 0;
    while (first < length && token[first] == '0') ++first;
    const std::size_t digits = length - first;
    bool wide = false;
    if (hex) {
        wide = digits > 8;
    } else {
        wide = digits > 10 || (digits == 10 && std::memcmp(token + first, "4294967295", 10) > 0);
    }
    if (!wide) return;
    const Shown shown = show_token(token, length);
    if (hex) {
        explain.at(Severity::warning, position, "%s is wider than 32 bits; 0x%X is written", shown.text,
                   static_cast<unsigned>(value));
    } else {
        explain.at(Severity::warning, position, "%s is wider than 32 bits; %u is written", shown.text,
                   static_cast<unsigned>(value));
    }
}

}  // namespace orvane
