/*
 * Turns the point where a compilation stopped, or a value it cannot use as written, into messages
 * for the person who wrote the text. An error or warning goes to the place to edit and says what
 * to change; a note goes to the place the rule belongs to and says what was found. For a failed
 * syntax check, the finding at the stopping point picks a row of the cause table, and that row
 * gives the words, the id and the aim that turns the stopping point into the place to edit. The
 * functions for values, entries and the end marker re-read the scanned text or the token they are
 * given, since they get positions and no parsed entry. Where a trace was already reported, the
 * value functions add a note to it and no second error.
 */
#include "config/explain.h"

#include <algorithm>
#include <cinttypes>
#include <cstring>
#include <string>
#include <vector>

#include "image/layout.h"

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

// These texts are shared between rows of the table below, mostly so that a fault in field 0 and
// the same fault in field 1 are explained in the same words. A change here shows in both.
constexpr const char* kSpaceInValue = "remove the space inside the value";
constexpr const char* kSecondX = "remove the second 'x'";
constexpr const char* kHexNeedsPrefix =
    "write 0x before the value to make it hex (as in 0x12AB), or use decimal digits only";
constexpr const char* kOnlyZeroX = "only 0x or 0X begins a hex value: write 0x and the hex digits";
constexpr const char* kZeroBeforeX = "write '0' before the 'x': a hex value begins with 0x";
constexpr const char* kPrefixForHex = "write 0x before hex digits";
constexpr const char* kNoValueCharacter = "remove that character: a value holds decimal digits, or 0x and hex digits";
constexpr const char* kCloseBeforeSeparator = "add the '}' that closes the entry before the ',' or ';'";
constexpr const char* kExtraValue = "remove the extra value, or write it as field 1 in brackets";
constexpr const char* kSplitPrefix = "remove the space between the '0' and the 'x'";

// The order of rows matters, because cause_for() takes the first that matches. Within a check the
// narrow line break rows stand before the plain one, which matches them all: with check 4's
// line_break row moved up, the advice to add ']', '}' and ',' would not be reached. Rows with
// check -1 apply to a finding that the check has no row for.
constexpr CauseWords kCauseWords[] = {
    {0, Found::end_of_text, Aim::usual,
     "write at least one entry, or leave the file empty: an empty file gives an image without entries"},
    {1, Found::end_of_text, Aim::previous, "this is the last entry: end it with ';' instead of ','"},
    {1, Found::semicolon, Aim::previous, "remove the ',' before the ';'"},
    {1, Found::doubled, Aim::found, "remove the doubled ','"},
    {1, Found::digit, Aim::found, "start this entry with '{'"},
    {2, Found::open_brace, Aim::previous, "more entries follow: write ',' instead of the ';' before them"},
    {2, Found::doubled, Aim::found, "remove the doubled ';'"},
    {3, Found::digit, Aim::run_start, kExtraValue},
    {3, Found::hex_letter, Aim::run_start, kExtraValue},
    {3, Found::letter_x, Aim::run_start, kExtraValue},
    {4, Found::line_break_before_entry, Aim::usual, "add ']', '}' and ',' after field 1"},
    {4, Found::line_break_at_end, Aim::usual, "add ']', '}' and ';' after field 1"},
    {4, Found::line_break, Aim::usual, "close field 1 with ']' on the line of its '['"},
    {4, Found::close_brace, Aim::after_previous, "add the missing ']' after field 1"},
    {4, Found::doubled, Aim::found, "remove the doubled '['"},
    {4, Found::other, Aim::found, kNoValueCharacter},
    {5, Found::close_bracket, Aim::found, "the brackets are empty: write field 1 in them, for instance [0x0]"},
    {5, Found::letter_x, Aim::found, kZeroBeforeX},
    {5, Found::hex_letter, Aim::found, kPrefixForHex},
    {6, Found::digit, Aim::space_before, kSpaceInValue},
    {6, Found::hex_letter, Aim::space_before, kSpaceInValue},
    {6, Found::letter_x, Aim::found, kSecondX},
    {7, Found::split_prefix, Aim::space_before, kSplitPrefix},
    {7, Found::hex_letter, Aim::found, kHexNeedsPrefix},
    {7, Found::letter_x, Aim::found, kOnlyZeroX},
    {7, Found::digit, Aim::space_before, kSpaceInValue},
    {8, Found::open_brace, Aim::after_previous, "add '}' and ',' after the ']'"},
    {8, Found::doubled, Aim::found, "remove the doubled ']'"},
    {8, Found::comma, Aim::after_previous, kCloseBeforeSeparator},
    {8, Found::semicolon, Aim::after_previous, kCloseBeforeSeparator},
    {8, Found::end_of_text, Aim::usual, "add '}' and ';' after the ']'"},
    {9, Found::comma, Aim::value_after, "add the missing '[' before field 1"},
    {9, Found::non_ascii, Aim::found, "write '[' in place of this character"},
    {11, Found::line_break_before_entry, Aim::usual, "more entries follow: add ',' right after the '}', on its line"},
    {11, Found::line_break_at_end, Aim::usual,
     "this is the last entry: end it with ';' right after the '}', on its line"},
    {11, Found::line_break_before_separator, Aim::usual, "move the ',' or ';' up to the line of the '}'"},
    {11, Found::end_of_text, Aim::usual, "this is the last entry: add ';' after the '}'"},
    {11, Found::open_brace, Aim::after_previous, "add ',' between the '}' and the next '{'"},
    {11, Found::doubled, Aim::found, "remove the doubled '}'"},
    {13, Found::line_break, Aim::usual, "keep field 0 and its ',' on the line of the '{'"},
    {13, Found::open_bracket, Aim::after_previous, "add the missing ',' after field 0, before the '['"},
    {13, Found::close_brace, Aim::after_previous, "the entry has no ',' and no field 1: write it as {field0,[field1]}"},
    {13, Found::doubled, Aim::found, "remove the doubled '{'"},
    {13, Found::other, Aim::found, kNoValueCharacter},
    {14, Found::comma, Aim::found, "write field 0 before the ','"},
    {14, Found::letter_x, Aim::found, kZeroBeforeX},
    {14, Found::hex_letter, Aim::found, kPrefixForHex},
    {15, Found::digit, Aim::space_before, kSpaceInValue},
    {15, Found::hex_letter, Aim::space_before, kSpaceInValue},
    {15, Found::letter_x, Aim::found, kSecondX},
    {16, Found::split_prefix, Aim::space_before, kSplitPrefix},
    {16, Found::hex_letter, Aim::found, kHexNeedsPrefix},
    {16, Found::letter_x, Aim::found, kOnlyZeroX},
    {16, Found::digit, Aim::space_before, kSpaceInValue},
    // For every check: the characters that look blank but are not, texts
    // saved in another form, and what other languages write.
    {-1, Found::tab, Aim::found, "replace the tab with spaces: a tab is not a blank"},
    {-1, Found::lone_cr, Aim::found,
     "remove the carriage return: only CR LF ends a line, and a lone CR is not a blank"},
    {-1, Found::nul_byte, Aim::found, "remove the NUL byte: config text is plain text"},
    {-1, Found::byte_order_mark, Aim::found, "a byte order mark: save the file without it"},
    {-1, Found::utf16, Aim::found, "the text is UTF-16: save it as UTF-8 or ASCII"},
    {-1, Found::hex_suffix, Aim::shape_start, "a hex value begins with 0x and has no 'h' after it"},
    {-1, Found::binary_prefix, Aim::shape_start, "there are no binary values, only decimal and 0x hex ones"},
    {-1, Found::signed_value, Aim::shape_start, "values have no sign"},
    {-1, Found::letter_o, Aim::found, "the letter O: write the digit 0"},
    {-1, Found::line_comment, Aim::shape_start, "a comment begins with '#': write '#' in place of '//'"},
    {-1, Found::block_comment, Aim::shape_start,
     "a comment begins with '#' and ends with its line: write '#' in place of '/*', without '*/'"},
    {-1, Found::block_comment_inline, Aim::shape_start,
     "a comment begins with '#' and ends with its line: move this one after a '#' at the line's end"},
};

// Where a check points when no cause of its own says otherwise. The checks
// that look back from a '{' or ']' stop at the last character before it that
// is wrong; what is missing goes right after that. So does the '}' that check
// 8 finds missing after a ']', also when what it found stands lines later.
constexpr Aim kCheckAim[] = {
    /* 0 */ Aim::usual,          /* 1 */ Aim::usual,        /* 2 */ Aim::usual,  /* 3 */ Aim::usual,
    /* 4 */ Aim::usual,          /* 5 */ Aim::usual,        /* 6 */ Aim::usual,  /* 7 */ Aim::usual,
    /* 8 */ Aim::after_previous, /* 9 */ Aim::after_found,  /* 10 */ Aim::usual,
    /* 11 */ Aim::usual,         /* 12 */ Aim::after_found, /* 13 */ Aim::usual,
    /* 14 */ Aim::usual,         /* 15 */ Aim::usual,       /* 16 */ Aim::usual,
};
// explain_check() tests the check number against kCheckWords alone and then indexes kCheckAim with
// it, so a shorter table here would be read past its end. A new check needs a row in both, at the
// same position.
static_assert(std::size(kCheckAim) == std::size(kCheckWords));

// The id of each finding as a cause, in the order of Found.
constexpr const char* kFoundIds[] = {
    "end-of-text",
    "nul-byte",
    "line-break",
    "line-break-before-entry",
    "line-break-at-end",
    "line-break-before-separator",
    "tab",
    "lone-cr",
    "digit",
    "hex-letter",
    "letter-x",
    "open-brace",
    "close-brace",
    "open-bracket",
    "close-bracket",
    "comma",
    "semicolon",
    "byte-order-mark",
    "utf16",
    "other",
    "non-ascii",
    "doubled",
    "split-prefix",
    "hex-suffix",
    "binary-prefix",
    "signed-value",
    "line-comment",
    "block-comment",
    "block-comment-inline",
    "letter-o",
};
// The ids are looked up by the number of the Found value. The assertion compares the counts, not
// the order, so a new value put in the middle of Found needs its id in the middle of this list
// too.
static_assert(std::size(kFoundIds) == static_cast<std::size_t>(Found::letter_o) + 1);

// The test is not symmetric: a row may be wider than the finding, but not the other way round. A
// line_break row takes a line_break_at_end finding, while a line_break_at_end row does not take a
// plain line_break. In the same way a row for other takes non_ascii, and a row for non_ascii does
// not take other.
bool matches(Found row, Found found) {
    if (row == found) return true;
    if (row == Found::other) return found == Found::non_ascii;
    return row == Found::line_break && is_line_break(found);
}

// Gives 0 for a position outside the text, so a caller may ask without testing the range first. A
// NUL byte inside the text gives 0 as well, so the result does not tell the two apart.
std::uint8_t byte_at(TextView text, std::uint32_t loaded, std::int64_t position) {
    return position >= 0 && position < loaded && position < text.size ? text.bytes[position] : 0;
}

// Tabs and carriage returns are left out on purpose: the syntax does not take them for blanks, and
// the backward walks below must stop at them as at any other wrong character.
bool is_blank(std::uint8_t c) { return c == ' ' || c == '\n'; }

// What the scan hands over as a token character: anything but blanks, NUL and
// the characters the syntax is made of.
bool is_token_byte(std::uint8_t c) { return c != 0 && !is_blank(c) && std::strchr("{}[],;", c) == nullptr; }

// The characters loaded, as far as the scanned text holds them.
std::uint32_t loaded_length(const Diagnostics& explain, TextView text) {
    // The smaller of the two lengths bounds the loops below, so that a position is valid both in
    // the scanned text and in the source that places are counted in.
    return std::min(explain.source_length(), text.size);
}

// A token as an explanation shows it: control bytes escaped, a long one cut.
struct Shown {
    // A control byte takes four characters, as in \x1B, so 40 bytes need at most 160. The last 4
    // hold the three dots and the terminating zero.
    char text[4 * 40 + 4];  // four characters at most for each byte shown, then the dots
};

// Shows at most 40 bytes of the token. One of exactly 40 appears whole; one of 41 appears as its
// first 40 and three dots.
Shown show_token(const char* token, std::size_t length) {
    constexpr std::size_t kMost = 40;
    // The zero fill ends the string: the branch that copies a plain character writes no terminator
    // after it.
    Shown shown{};
    std::size_t out = 0;
    static_assert(sizeof shown.text >= 4 * kMost + 4);
    for (std::size_t k = 0; k < length && k < kMost; ++k) {
        // Without the cast, a byte from 0x80 up would be negative where char is signed, would
        // count as below 0x20, and the letters of a UTF-8 character would come out as escapes.
        const auto c = static_cast<unsigned char>(token[k]);
        if (c < 0x20 || c == 0x7F) {
            // The value added to out leaves out the terminator that snprintf writes, so the next
            // character goes over that zero and the string continues.
            out += static_cast<std::size_t>(std::snprintf(shown.text + out, sizeof shown.text - out, "\\x%02X", c));
        } else {
            shown.text[out++] = static_cast<char>(c);
        }
    }
    if (length > kMost) std::snprintf(shown.text + out, sizeof shown.text - out, "...");
    return shown;
}

// Looks for a row of the check itself first and for a row of every check second, so a check can
// override the common words. The result is null when neither pass matches; the caller then uses
// the general words of the check.
const CauseWords* cause_for(int check, Found found) {
    for (const CauseWords& cause : cause_words()) {
        if (cause.check == check && matches(cause.found, found)) return &cause;
    }
    for (const CauseWords& cause : cause_words()) {
        // By this pass the check has no row for the finding. A tab, for example, has no row under
        // a check number, so whichever check stopped at it, its words come from here.
        if (cause.check == -1 && matches(cause.found, found)) return &cause;
    }
    return nullptr;
}

// Just after the last character before `position` that is not blank (comments
// are blanks in the scanned text): where something missing goes.
std::int64_t after_previous(TextView text, std::uint32_t loaded, std::int64_t position) {
    // The clamp lets callers pass a position before the start or past the end. The loop then reads
    // bytes inside the loaded text only, and stops at 0 when nothing but blanks stands before the
    // position. For "{1" with two spaces after it, position 4 gives 2, right after the digit.
    std::int64_t p = std::clamp<std::int64_t>(position, 0, loaded);
    while (p > 0 && is_blank(text.bytes[p - 1])) --p;
    return p;
}

// The position that `aim` picks for a finding at `tmp` (a character's first byte).
std::int64_t aimed(Aim aim, const Finding& finding, TextView text, std::uint32_t loaded, std::int64_t tmp) {
    const Found found = finding.found;
    // The usual aim is settled before the switch. At a line break or the end of the text something
    // is missing, so the place is after the last character that is there; with any other finding
    // the wrong character itself is the place.
    if (aim == Aim::usual) aim = is_line_break(found) || found == Found::end_of_text ? Aim::after_previous : Aim::found;
    const std::int64_t at = std::clamp<std::int64_t>(tmp, 0, loaded);
    switch (aim) {
        case Aim::usual:
        case Aim::found: {
            // A check that looks back stops at the last tab of a run; the fix starts at the first.
            if (found != Found::tab) return at;
            // The walk back crosses spaces as well as tabs, because a run may mix them, and so it
            // can end on spaces that are no part of the fault. The walk forward drops those. In
            // "1", space, tab, tab, a stop at position 3 goes back to 1 and then forward to 2, the
            // first tab.
            std::int64_t p = at;
            while (p > 0 && (text.bytes[p - 1] == '\t' || text.bytes[p - 1] == ' ')) --p;
            while (p < at && text.bytes[p] == ' ') ++p;
            return p;
        }
        case Aim::after_previous: return after_previous(text, loaded, at);
        // Gives the last non-blank character itself, where after_previous() gives the position
        // behind it. For "}, ;" with the stop at the ';' in position 3, that is 2 - 1 = 1, the ','
        // to change. The lower bound covers a text with nothing before the stop.
        case Aim::previous: return std::max<std::int64_t>(after_previous(text, loaded, at) - 1, 0);
        // The step is the length of the whole character, so that the place does not fall between
        // the bytes of a UTF-8 character. At the end of the text there is nothing to step over.
        case Aim::after_found: return at < loaded ? at + character_at(text.bytes + at, loaded - at).length : at;
        case Aim::run_start: {
            // Goes back to the first character of the value the stop lies in. For "{1,25[" with
            // the stop at the '5' in position 4, the ',' ends the walk and the place is 3, where
            // the extra value begins.
            std::int64_t p = at;
            while (p > 0 && is_token_byte(text.bytes[p - 1])) --p;
            return p;
        }
        case Aim::space_before: {
            // The fault is the gap and not the character after it, so the place is the first of
            // the spaces. For "12 34" with the stop at the '3' in position 3, it is 2.
            std::int64_t p = at;
            while (p > 0 && text.bytes[p - 1] == ' ') --p;
            return p;
        }
        case Aim::shape_start: return finding.start;
        case Aim::value_after: {
            // Here the stop is the separator before a value, so the walk steps over it and the
            // spaces that follow. For "{1, 2]" with the stop at the ',' in position 2, the place
            // is 4, where the missing '[' belongs.
            std::int64_t p = at < loaded ? at + 1 : at;
            while (p < loaded && text.bytes[p] == ' ') ++p;
            return p;
        }
    }
    return at;
}

// Combining accents, which sit on the character before them.
bool is_combining_accent(std::uint32_t code) { return code >= 0x0300 && code <= 0x036F; }

// What was found, as a person sees it: a combining accent with the character it sits on.
struct FoundName {
    // The words put before the name of the base character take 31 characters with a four-digit
    // code, so 40 more than a plain name leave room. Longer words in found_name() need a larger
    // number here.
    char text[sizeof(CharName::text) + 40];
};

// The position must lie inside the loaded text and at the first byte of a character.
// explain_check() keeps to this by moving back to the character's start and by not calling at the
// end of the text.
FoundName found_name(TextView text, std::uint32_t loaded, std::int64_t at) {
    const Character c = character_at(text.bytes + at, loaded - at);
    FoundName name{};
    // An accent at position 0 has no character before it to sit on, so it is named like any other
    // character.
    if (!c.utf8 || !is_combining_accent(c.code) || at == 0) {
        std::snprintf(name.text, sizeof name.text, "%s", name_character(text.bytes + at, loaded - at).text);
        return name;
    }
    // The byte before the accent may be the last of a longer character, so its first byte is
    // looked up before it is named.
    const std::int64_t base = character_start(text.bytes, loaded, at - 1);
    std::snprintf(name.text, sizeof name.text, "a combining accent (U+%04X) on %s", static_cast<unsigned>(c.code),
                  name_character(text.bytes + base, loaded - base).text);
    return name;
}

// The fix for a character that only looks like another, or looks like none.
struct Fix {
    char text[200];
};

// Writes the fix and returns true when the character has a look-alike in ASCII, is a combining
// accent on another character, or takes up no width. Otherwise it returns false with the fix
// untouched, and the caller must find other words.
bool hidden_fix(TextView text, std::uint32_t loaded, std::int64_t at, Fix& fix) {
    const std::uint8_t* bytes = text.bytes + at;
    const std::int64_t left = loaded - at;
    const Character c = character_at(bytes, left);
    // Single-byte characters and bytes that are no UTF-8 are not look-alikes. A byte order mark is
    // invisible too, but is left to its own row in the cause table, which says how to save the
    // file.
    if (!c.utf8 || c.length == 1 || c.code == 0xFEFF) return false;
    const char looks = stands_for(c.code);
    const FoundName name = found_name(text, loaded, at);
    if (looks == ' ') {
        std::snprintf(fix.text, sizeof fix.text, "%s only looks blank: replace it with a space", name.text);
    } else if (looks != 0) {
        std::snprintf(fix.text, sizeof fix.text, "%s only looks like '%c': write '%c' in its place", name.text, looks,
                      looks);
    } else if (is_combining_accent(c.code) && at > 0) {
        // Cutting two characters relies on found_name() having chosen its accent form. It does so
        // under the same conditions that hold here: valid UTF-8, an accent, and a position above
        // 0. If one of the two places changes, the other must follow.
        std::snprintf(fix.text, sizeof fix.text, "remove the %s", name.text + 2);  // the name begins with "a "
    } else if (cells_of(c.code) == 0) {
        std::snprintf(fix.text, sizeof fix.text, "%s cannot be seen: remove it", name.text);
    } else {
        return false;
    }
    return true;
}

// The position in the text of the `index`th character of the token that begins
// at `start`: tokens hold the non-blank characters of their value.
std::int64_t token_position(TextView text, std::uint32_t loaded, std::int64_t start, std::size_t index) {
    // The index counts non-blank characters, because a token has lost the blanks its value had in
    // the text. For "1 2x" from position 0, index 2 is the 'x' at position 3, not 2. With too few
    // characters left, the result is the end of the loaded text.
    std::int64_t p = start;
    for (std::size_t seen = 0; p < loaded; ++p) {
        if (is_blank(text.bytes[p])) continue;
        if (seen++ == index) return p;
    }
    return p;
}

// The values of an entry as the compilation takes them: each ends at a ',' or
// ']', and a '[' begins field 1.
struct Piece {
    std::int64_t start;  // the first character that is not blank, or the end when there is none
    std::int64_t end;    // the ',' or ']' that ends it
    // Set by a '[' since the last separator. It tells field 1 from a value that only stands in its
    // place.
    bool bracketed;
    bool empty;
};

// Splits an entry again from the text, starting at the position of its '{'. For "{1,,[2]}" it
// gives three pieces: the '1', an empty one that ends at position 3, and a bracketed '2'.
// Characters after the last ',' or ']' make no piece, so an unfinished value is not in the result.
std::vector<Piece> pieces_of(TextView text, std::uint32_t loaded, std::int64_t entry) {
    std::vector<Piece> pieces;
    std::int64_t start = entry + 1;
    bool bracketed = false;
    for (std::int64_t p = entry + 1; p < loaded; ++p) {
        const std::uint8_t c = text.bytes[p];
        // A brace or a NUL ends the entry, so that pieces of the next entry are not counted to
        // this one when the '}' is missing.
        if (c == '{' || c == '}' || c == 0) break;
        if (c == '[') {
            // The start moves behind the '[' and what stood between the last separator and the
            // bracket is dropped. "{1,2[3]}" therefore gives two pieces, '1' and '3', and the '2'
            // is in neither.
            start = p + 1;
            bracketed = true;
        } else if (c == ',' || c == ']') {
            std::int64_t first = start;
            while (first < p && is_blank(text.bytes[first])) ++first;
            pieces.push_back({first, p, bracketed, first == p});
            start = p + 1;
            bracketed = false;
        }
    }
    return pieces;
}

// A piece's characters as the explanation shows them, without the blanks after them.
Shown shown_piece(TextView text, const Piece& piece) {
    // The test against the start keeps an empty piece from being trimmed past its own beginning,
    // which would make the length below wrap round.
    std::int64_t end = piece.end;
    while (end > piece.start && is_blank(text.bytes[end - 1])) --end;
    return show_token(reinterpret_cast<const char*>(text.bytes + piece.start),
                      static_cast<std::size_t>(end - piece.start));
}

constexpr const char* kHidingComment = "remove the '#': the comment it starts hides the rest of the line";

// What each check looks for where it stopped.
constexpr const char* kExpected[] = {
    /* 0 */ "{",  /* 1 */ "{",  /* 2 */ "",
    /* 3 */ ",",  /* 4 */ "]",  /* 5 */ "0123456789",
    /* 6 */ "]",  /* 7 */ "]",  /* 8 */ "}",
    /* 9 */ "[",  /* 10 */ "",  /* 11 */ ",;",
    /* 12 */ ",", /* 13 */ ",", /* 14 */ "0123456789",
    /* 15 */ ",", /* 16 */ ",",
};
// hides_syntax() indexes this table with a number tested against kCheckWords, so it must have as
// many rows.
static_assert(std::size(kExpected) == std::size(kCheckWords));

// Whether the comment that the '#' at `hash` starts begins with what check
// `check` looks for: then the '#' stands where it hides the rest of the line.
bool hides_syntax(const Diagnostics& explain, std::int64_t hash, int check) {
    // Reads the source and not the scanned text, where the comment has already been turned into
    // blanks. With check 4, a '#' followed by spaces and ']' hides the bracket that was looked for
    // and gives true; one followed by ordinary words gives false.
    const std::uint8_t* source = explain.source();
    std::int64_t p = hash + 1;
    while (p < explain.source_length() && source[p] == ' ') ++p;
    const char* expected = kExpected[check];
    // The test for a NUL byte has to come before strchr, which also finds the terminator of its
    // string and would take a NUL in the source for an expected character.
    return p < explain.source_length() && source[p] != 0 && expected[0] != '\0' &&
           std::strchr(expected, source[p]) != nullptr;
}

constexpr const char* kTwoValues = "an entry holds two values, field 0 before the ',' and field 1 between '[' and ']'";

}  // namespace

std::span<const CheckWords> check_words() { return kCheckWords; }
std::span<const CauseWords> cause_words() { return kCauseWords; }

// Here i is the position the check was made at and tmp the one where it stopped. The result is one
// error at the place to edit and one note with the finding and the rule. The fix is chosen in this
// order: a hidden character, then a rewritten value with its cause, then the cause alone, then the
// general words of the check.
void explain_check(Diagnostics& explain, TextView text, int check, std::int32_t i, std::int32_t tmp) {
    if (!explain.on() || check < 0 || check >= static_cast<int>(check_words().size())) return;
    const CheckWords& words = check_words()[static_cast<std::size_t>(check)];
    const std::uint32_t loaded = loaded_length(explain, text);
    // A check that looks back may stop inside a UTF-8 character.
    const std::int64_t found_at = character_start(text.bytes, loaded, tmp);
    const Finding finding = find_at(text, loaded, check, found_at);
    const Found found = finding.found;
    char what[200];
    // Some checks have no words of their own for the end of the text. Those fall through to the
    // general sentence, with "the end of the text" as the name of what was found.
    if (found == Found::end_of_text && words.at_end != nullptr) {
        std::snprintf(what, sizeof what, "%s", words.at_end);
    } else {
        FoundName name{"the end of the text"};
        // The bytes of the mark are shown in hex only when the finding is at the very start and
        // the first byte is not NUL. UTF-16 found in another way is named by the character at the
        // stop.
        if (found == Found::utf16 && found_at == 0 && byte_at(text, loaded, 0) != 0) {
            std::snprintf(name.text, sizeof name.text, "a UTF-16 byte order mark (%02X %02X)", text.bytes[0],
                          text.bytes[1]);
        } else if (found != Found::end_of_text) {
            name = found_name(text, loaded, found_at);
        }
        // The table's text is itself the format here, so each row needs exactly one %s, and a
        // percent sign meant as text would have to be doubled.
        std::snprintf(what, sizeof what, words.found, name.text);
    }
    const CauseWords* cause = cause_for(check, found);
    Fix fix{};
    const bool hidden = (found == Found::other || found == Found::doubled) && hidden_fix(text, loaded, found_at, fix);
    // Nothing is left to do in this branch: hidden_fix() has already written the text.
    if (hidden) {
    } else if (cause != nullptr && finding.rewritten[0] != '\0') {
        // Used when the finding brings a corrected form of the value. With "20h" as the value and
        // "0x20" as its corrected form, the message reads "write 0x20 for 20h:", followed by the
        // words of the cause.
        std::snprintf(fix.text, sizeof fix.text, "write %s for %s: %s", finding.rewritten, finding.value, cause->fix);
    } else {
        std::snprintf(fix.text, sizeof fix.text, "%s", cause != nullptr ? cause->fix : words.fix);
    }
    // A look-alike is the character to replace, wherever the check stopped.
    const Aim aim = hidden ? Aim::found : cause != nullptr ? cause->aim : kCheckAim[check];
    // With no cause and no hidden character, the cause has no id and the rule of the check stands
    // as its explanation.
    Cause why{nullptr, words.belongs};
    if (hidden) {
        why = {"hidden-character", "a character that only looks like one of the syntax, or cannot be seen"};
    } else if (cause != nullptr) {
        // The id comes from the matched row, not from the finding. A line break at the end of the
        // text that matches check 13's plain line_break row is therefore reported as "line-break".
        why = {kFoundIds[static_cast<std::size_t>(cause->found)], cause->fix};
    }
    // The scope must be a named object made before the first message: it lives until the function
    // returns and so covers both the error and the note.
    const Diagnostics::CauseScope scope(explain, why);
    const std::int64_t place = aimed(aim, finding, text, loaded, found_at);
    char comment[128] = "";
    const std::int64_t hash = explain.comment_before(tmp);
    std::int64_t edit = place;
    // A comment matters only where something is missing from the line. If the check stopped at a
    // character, that character is the fault and the '#' before it is not mentioned.
    if ((is_line_break(found) || found == Found::end_of_text) && hash >= 0) {
        std::snprintf(comment, sizeof comment,
                      "; the '#' at column %u starts a comment that runs to the end of the line, and hides the rest",
                      static_cast<unsigned>(explain.place(hash).column));
        if (hides_syntax(explain, hash, check)) {
            // The missing character is there, but inside the comment. Adding another would be the
            // wrong advice, so both the place and the words of the fix move to the '#', while the
            // note keeps what the check found.
            edit = hash;
            std::snprintf(fix.text, sizeof fix.text, "%s", kHidingComment);
        }
    }
    explain.at(Severity::error, edit, "%s", fix.text);
    // The rule belongs to the character the check was made at; check 0 is made
    // at the start of the text, which is no character to point at.
    explain.at(Severity::note, check == 0 ? place : i, "%s; %s%s", what, words.belongs, comment);
}

// The token is the value without its blanks, and hex says that it begins with 0x. The first
// character that is no digit of that base is looked up once, and the message then depends on the
// case: a note after a trace, an extra value, or a plain wrong value.
void explain_value_refused(Diagnostics& explain, TextView text, std::int32_t position, const char* token, bool hex,
                           bool extra) {
    if (!explain.on()) return;
    const Diagnostics::CauseScope scope(explain,
                                        hex ? Cause{"hex-value", "a value that begins with 0x holds hex digits only"}
                                            : Cause{"decimal-value", "a value without 0x holds decimal digits only"});
    const std::size_t length = std::strlen(token);
    const Shown shown = show_token(token, length);
    const std::uint32_t loaded = loaded_length(explain, text);
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(token);
    // A hex token is searched from behind its prefix, since the 'x' would otherwise be the first
    // wrong character. "0x1G" stops at index 3, the 'G', and the decimal "12AB" at index 2, the
    // 'A'.
    std::size_t bad = hex ? 2 : 0;
    while (bad < length && (hex ? std::strchr("0123456789abcdefABCDEF", token[bad]) != nullptr
                                : token[bad] >= '0' && token[bad] <= '9')) {
        ++bad;
    }
    const CharName name = name_character(bytes + bad, static_cast<std::int64_t>(length - bad));
    // A trace at the same ']' has explained the fault that left this value.
    if (explain.traced()) {
        explain.at(Severity::note, position, "so the value read here is %s, which is no %s number", shown.text,
                   hex ? "hex" : "decimal");
        return;
    }
    if (extra) {
        explain.at(Severity::error, position, "remove the extra value %s, or write it as field 1 in brackets",
                   shown.text);
        explain.at(Severity::note, position, "%s; %s is a third, and no %s number either: %s is no %s digit",
                   kTwoValues, shown.text, hex ? "hex" : "decimal", name.text, hex ? "hex" : "decimal");
        return;
    }
    // The index counts in the token and must be turned into a place in the text, which may have
    // blanks inside the value. A negative position means that no place is known, and -1 is handed
    // on.
    const std::int64_t at = position >= 0 ? token_position(text, loaded, position, bad) : -1;
    if (hex) {
        explain.at(Severity::error, at, "after 0x write only hex digits: 0 to 9, a to f, A to F");
        explain.at(Severity::note, position, "the value %s begins with 0x, but %s is no hex digit", shown.text,
                   name.text);
    } else {
        // An index of 1 means that one decimal digit stands before the wrong character. "1x20" is
        // such a value: its prefix looks like hex, so the advice is about 0x and not about decimal
        // digits.
        const bool zero_x = bad == 1 && (token[1] == 'x' || token[1] == 'X');
        explain.at(Severity::error, at, "%s",
                   zero_x ? "only 0x or 0X begins a hex value: write 0x and the hex digits"
                          : "write decimal digits only, or 0x and hex digits");
        explain.at(Severity::note, position, "the value %s is no decimal number: %s is no decimal digit", shown.text,
                   name.text);
    }
}

// The entry is the position of its '{'; a negative value position means that the third value has
// no place of its own, and the messages then go to the entry. The causes are tried from the most
// exact to the least: a doubled ',', an unbracketed value, and then the general words.
void explain_third_value(Diagnostics& explain, TextView text, std::int32_t entry, std::int32_t value) {
    if (!explain.on()) return;
    const Diagnostics::CauseScope scope(explain, {"third-value", "an entry holds two values"});
    const std::uint32_t loaded = loaded_length(explain, text);
    const std::vector<Piece> pieces = pieces_of(text, loaded, entry);
    if (explain.traced()) {
        explain.at(Severity::note, value >= 0 ? value : entry, "so this entry holds a third value; %s", kTwoValues);
        return;
    }
    // The values taken before the third one ended.
    const std::size_t taken = std::min<std::size_t>(pieces.size(), 3);
    // Starts at 1 because the first piece is field 0. Empty brackets are passed over, as they are
    // no doubled ','. In "{1,,[2]}" the empty piece ends at position 3, so the error points at the
    // second ',', the one to delete.
    for (std::size_t k = 1; k < taken; ++k) {
        if (!pieces[k].empty || pieces[k].bracketed) continue;
        explain.at(Severity::error, pieces[k].end, "remove the doubled ','");
        explain.at(Severity::note, entry, "%s; an empty value stands between the two ',', so field 1 is a third",
                   kTwoValues);
        return;
    }
    // A second pass, so that a doubled ',' anywhere among the three wins over an extra value
    // before it. In "{1,5,[2]}" the '5' at position 3 is named as the one to remove.
    for (std::size_t k = 1; k < taken; ++k) {
        if (pieces[k].bracketed) continue;
        const Shown shown = shown_piece(text, pieces[k]);
        explain.at(Severity::error, pieces[k].start, "remove the extra value %s, or write it as field 1 in brackets",
                   shown.text);
        explain.at(Severity::note, entry, "%s; %s stands between field 0 and '[', a third", kTwoValues, shown.text);
        return;
    }
    // Reached when no piece after the first stands without brackets, as in "{1,[2][3]}". The text
    // then does not show which value was meant, so the message names none.
    explain.at(Severity::error, value >= 0 ? value : entry, "remove the extra value");
    explain.at(Severity::note, entry, "%s; this entry holds a third", kTwoValues);
}

// A value position of 0 or more says that something stood after the ',' without brackets; a
// negative one says that the entry had nothing there. The two cases get different advice: to
// bracket the value, or to write it.
void explain_no_field_1(Diagnostics& explain, TextView text, std::int32_t entry, std::int32_t unbracketed_value) {
    if (!explain.on()) return;
    const Diagnostics::CauseScope scope(explain, {"no-field-1", "an entry has field 1 in brackets"});
    const std::uint32_t loaded = loaded_length(explain, text);
    if (unbracketed_value >= 0) {
        // Brackets that only look like '[' and ']' leave the value without them.
        std::int64_t look_alike[2] = {-1, -1};
        int seen = 0;
        // Looks through the rest of the entry for at most two characters that resemble brackets,
        // in the order they stand. A brace, a ',' or a NUL ends the search, so a look-alike in the
        // next entry is not blamed for this one.
        for (std::int64_t p = unbracketed_value; p < loaded && seen < 2; ++p) {
            const std::uint8_t c = text.bytes[p];
            if (c == '{' || c == '}' || c == ',' || c == 0) break;
            const Character character = character_at(text.bytes + p, loaded - p);
            const char looks = character.utf8 ? stands_for(character.code) : '\0';
            if (looks == '[' || looks == ']') look_alike[seen++] = p;
            // Together with the loop's own step this moves on by one whole character, so the later
            // bytes of a UTF-8 character are not examined as characters of their own.
            p += character.length - 1;
        }
        Fix fix{};
        if (look_alike[0] >= 0 && hidden_fix(text, loaded, look_alike[0], fix)) {
            explain.at(Severity::error, look_alike[0], "%s", fix.text);
            // The second look-alike is given as a note and not as an error: both belong to one
            // fault, and the entry gets one error for it.
            if (look_alike[1] >= 0 && hidden_fix(text, loaded, look_alike[1], fix)) {
                explain.at(Severity::note, look_alike[1], "%s", fix.text);
            }
            explain.at(Severity::note, entry, "field 1 stands between '[' and ']', and this entry has none");
            return;
        }
        explain.at(Severity::error, unbracketed_value, "write field 1 in brackets, as in {0x10,[0x20]}");
        explain.at(Severity::note, entry,
                   "this entry has no field 1 in brackets: the value after its ',' stands "
                   "without '[' and ']'");
        return;
    }
    // Nothing between an entry's "{" and what closed it is a brace.
    std::int64_t closer = entry + 1;
    while (closer < loaded && text.bytes[closer] != '{' && text.bytes[closer] != '}') ++closer;
    // The place is right after the last thing written in the entry. For "{0x10 }" the '}' is at 6,
    // the space before it is skipped, and the result is 5.
    const std::int64_t missing = after_previous(text, loaded, closer);
    if (byte_at(text, loaded, closer) == '{') {
        explain.at(Severity::error, missing,
                   "finish the entry with '[', field 1, ']', '}' and ',' before the next one");
        explain.at(Severity::note, entry, "this entry ends at the next '{', after field 0 and with no field 1");
        return;
    }
    explain.at(Severity::error, missing, "write field 1 in brackets before the '}'");
    explain.at(Severity::note, entry, "this entry is closed after field 0, with no field 1");
}

void explain_not_closed(Diagnostics& explain, TextView text, std::int32_t entry) {
    if (!explain.on()) return;
    const Diagnostics::CauseScope scope(explain, {"entry-not-closed", "the text ends inside an entry"});
    const std::uint32_t loaded = loaded_length(explain, text);
    bool comma = false;
    bool open = false;
    bool close = false;
    for (std::int64_t k = entry + 1; k < loaded; ++k) {
        const std::uint8_t c = text.bytes[k];
        // The flags are collected up to the end of the text with no stop at a brace, since this is
        // the last entry and nothing closes it.
        comma = comma || c == ',';
        open = open || c == '[';
        close = close || c == ']';
    }
    // The parts of an entry come in a fixed order, so the first one missing decides the whole
    // list. A text that ends after "{0x10," has its ',' but no '[', and is told to add '[', field
    // 1, ']', '}' and ';'.
    const char* missing = !comma   ? "',', '[', field 1, ']', '}' and ';'"
                          : !open  ? "'[', field 1, ']', '}' and ';'"
                          : !close ? "']', '}' and ';'"
                                   : "'}' and ';'";
    explain.at(Severity::error, after_previous(text, loaded, loaded), "finish the entry with %s", missing);
    explain.at(Severity::note, entry, "the text ends inside this entry");
}

// Expects a token already accepted as a number, since it counts digits without testing them. The
// value is the word that the caller writes, and is shown so that the reader sees what became of
// the number.
void warn_if_wide(Diagnostics& explain, std::int32_t position, const char* token, std::size_t length,
                  std::uint32_t value) {
    if (!explain.on()) return;
    const Diagnostics::CauseScope scope(explain, {"wide-value", "a value wider than 32 bits"});
    const bool hex = length >= 2 && token[0] == '0' && (token[1] == 'x' || token[1] == 'X');
    std::size_t first = hex ? 2 : 0;
    while (first < length && token[first] == '0') ++first;
    // Leading zeros are not counted, so a long but small value gives no warning: 0x000000001 has
    // nine digits after its prefix and counts as one.
    const std::size_t digits = length - first;
    bool wide = false;
    if (hex) {
        // Eight hex digits fill 32 bits exactly, so a ninth that counts makes the value too wide.
        wide = digits > 8;
    } else {
        // With the same number of digits, comparing the characters gives the same order as
        // comparing the numbers. 4294967295 still fits; 4294967296 differs in its last digit, 6
        // against 5, and is wide. Ten digits are thus the one length where the digits must be
        // looked at.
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

void warn_if_nul_start(Diagnostics& explain, TextView text) {
    const std::uint32_t loaded = loaded_length(explain, text);
    // A text that is a single NUL byte gives no warning, since nothing follows it that could be
    // lost.
    if (!explain.on() || loaded < 2 || text.bytes[0] != 0) return;
    const Diagnostics::CauseScope scope(explain, {"nul-start", "a text that begins with a NUL byte"});
    // The advice depends on the form of the text. In big-endian UTF-16 an ASCII character begins
    // with a NUL byte, and deleting that byte would not help; the file has to be saved in another
    // encoding.
    explain.at(Severity::warning, 0, "%s: nothing after it is read, so the image has no entries",
               utf16_form(text, loaded) == Utf16::big_endian
                   ? "save the text as UTF-8: as UTF-16 it begins with a NUL byte"
                   : "remove the NUL byte at the start");
}

void note_final_terminator(Diagnostics& explain, std::int32_t position, bool alone) {
    if (!explain.on()) return;
    // A finding of its own, not a word on the warning before it.
    const Diagnostics::CauseScope scope(
        explain, {kFinalTerminatorCause, "a text whose last entry is a dump's terminator line", true});
    // A note and not a warning, because the entry is valid and is compiled as written. When it is
    // the only entry, the last words are left out: there is no entry before it whose ',' would
    // have to become ';'.
    explain.at(Severity::note, position,
               "this final {0xFFFFFFFF,[0xFFFFFFFF]}, the terminator line a dump ends with, is compiled as one more "
               "entry: it adds 8 bytes before the end marker, so the image is not the one the text was dumped from; "
               "to get that image back, delete this entry%s",
               alone ? "" : " and end the one before it with ';'");
}

// The words are those of all entries, with length in bytes, and entry is the index of the one that
// reads as the end marker. It warns only if other data would be lost behind it.
void warn_end_word_inside(Diagnostics& explain, std::int32_t position, std::size_t entry, const std::uint8_t* words,
                          std::size_t length) {
    if (!explain.on()) return;
    const Diagnostics::CauseScope scope(explain,
                                        {"end-word-inside", "an entry that the dump takes for the end marker"});
    const std::size_t entries = length / kEntrySize;
    // Nothing stands after the last entry, so nothing can be lost there.
    if (entry + 1 >= entries) return;
    // The terminator line and end marker that a round trip adds are words of 0xFFFFFFFF too.
    const std::size_t after = (entry + 1) * kEntrySize;
    // If all that follows is 0xFF bytes, cutting the dump here drops no value of the text but more
    // end words, so there is no warning.
    if (std::all_of(words + after, words + length, [](std::uint8_t b) { return b == 0xFF; })) return;
    // Counts the entries behind this one: with 5 entries and index 1, those at 2, 3 and 4 are
    // lost, and 5 - 1 - 1 = 3. The return above keeps the result at 1 or more.
    const std::size_t lost = entries - entry - 1;
    explain.at(Severity::warning, position,
               "0xFFFFFFFF ends the dump of this image here: %" PRIu64
               " entr%s after it would be lost on the way back to text",
               static_cast<std::uint64_t>(lost), lost == 1 ? "y" : "ies");
}

}  // namespace orvane
