#include "config/finding.h"

#include <cstdio>
#include <cstring>

#include "base/diagnostics.h"

namespace orvane {
namespace {

bool is_blank(std::uint8_t c) { return c == ' ' || c == '\n'; }
bool is_decimal(std::uint8_t c) { return c >= '0' && c <= '9'; }
bool is_hex(std::uint8_t c) { return is_decimal(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }
bool is_word(std::uint8_t c) { return is_hex(c) || (c >= 'g' && c <= 'z') || (c >= 'G' && c <= 'Z') || c == '_'; }
bool is_delimiter(std::uint8_t c) { return c != 0 && std::strchr("{}[],;", c) != nullptr; }

// The characters of a text, every position outside it reading as NUL.
struct Chars {
    const std::uint8_t* bytes;
    std::int64_t length;
    std::uint8_t operator[](std::int64_t p) const { return p >= 0 && p < length ? bytes[p] : 0; }
};

// The last position before `p` that is not blank, or -1.
std::int64_t previous_mark(Chars c, std::int64_t p) {
    --p;
    while (p >= 0 && is_blank(c[p])) --p;
    return p;
}

// Whether a value begins at `p`: after spaces, the '{', '[' or ',' before it.
bool value_begins(Chars c, std::int64_t p) {
    --p;
    while (p >= 0 && c[p] == ' ') --p;
    return p < 0 || c[p] == '{' || c[p] == '[' || c[p] == ',';
}

Found classify(TextView text, std::uint32_t loaded, std::int64_t tmp) {
    if (tmp < 0 || tmp >= loaded) return Found::end_of_text;
    const std::uint8_t c = text.bytes[tmp];
    if (tmp == 0 && utf16_form(text, loaded) != Utf16::none && (c == 0xFF || c == 0xFE)) return Found::utf16;
    switch (c) {
        case 0: return utf16_form(text, loaded) != Utf16::none ? Found::utf16 : Found::nul_byte;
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
        default: {
            if (is_decimal(c)) return Found::digit;
            if (is_hex(c)) return Found::hex_letter;
            const Character character = character_at(text.bytes + tmp, loaded - tmp);
            if (character.code == 0xFEFF) return Found::byte_order_mark;
            if (character.utf8 && character.length > 1 && stands_for(character.code) == 0 &&
                cells_of(character.code) > 0 && character.code != 0x2212) {
                return Found::non_ascii;
            }
            return Found::other;
        }
    }
    // A line break is told by what comes after it and the blanks that follow.
    std::int64_t next = tmp + 1;
    while (next < loaded && is_blank(text.bytes[next])) ++next;
    if (next >= loaded) return Found::line_break_at_end;
    const std::uint8_t after = text.bytes[next];
    if (after == '{') return Found::line_break_before_entry;
    if (after == ',' || after == ';') return Found::line_break_before_separator;
    return Found::line_break;
}

// A value written the way other languages write it, and the same value as
// this syntax writes it, from where the value begins. Each gives false when the
// characters around `at` are not of its shape.
using Notation = bool (*)(Chars c, std::int64_t at, Finding& finding);

// 10h, 0FFh: hex digits and an 'h' after them.
bool hex_suffix(Chars c, std::int64_t at, Finding& finding) {
    if (c[at] != 'h' && c[at] != 'H') return false;
    std::int64_t first = at;
    while (first > 0 && is_hex(c[first - 1])) --first;
    if (first == at || is_word(c[first - 1]) || is_word(c[at + 1]) || at - first > 30) return false;
    const int digits = static_cast<int>(at - first);
    const char* written = reinterpret_cast<const char*>(c.bytes + first);
    std::snprintf(finding.value, sizeof finding.value, "%.*s%c", digits, written, c[at]);
    std::snprintf(finding.rewritten, sizeof finding.rewritten, "0x%.*s", digits, written);
    finding.start = first;
    return true;
}

// 0b1010: binary digits after 0b; the fix writes them as hex.
bool binary_prefix(Chars c, std::int64_t at, Finding& finding) {
    if ((c[at] != 'b' && c[at] != 'B') || c[at - 1] != '0' || !value_begins(c, at - 1)) return false;
    std::int64_t end = at + 1;
    std::uint32_t value = 0;
    while (c[end] == '0' || c[end] == '1') value = value << 1 | static_cast<std::uint32_t>(c[end++] - '0');
    if (end == at + 1 || is_word(c[end]) || end - at > 33) return false;
    std::snprintf(finding.value, sizeof finding.value, "0%.*s", static_cast<int>(end - at),
                  reinterpret_cast<const char*>(c.bytes + at));
    std::snprintf(finding.rewritten, sizeof finding.rewritten, "0x%X", static_cast<unsigned>(value));
    finding.start = at - 1;
    return true;
}

// -1, +5, and the minus sign U+2212: a word holds a negative value as its
// two's complement.
bool signed_value(Chars c, std::int64_t at, Finding& finding) {
    const bool minus_sign = c[at] == 0xE2 && c[at + 1] == 0x88 && c[at + 2] == 0x92;
    const bool negative = c[at] == '-' || minus_sign;
    if ((!negative && c[at] != '+') || !value_begins(c, at)) return false;
    const std::int64_t digits = at + (minus_sign ? 3 : 1);
    std::int64_t end = digits;
    std::uint32_t value = 0;
    const bool hex = c[digits] == '0' && (c[digits + 1] == 'x' || c[digits + 1] == 'X');
    if (hex) {
        for (end = digits + 2; is_hex(c[end]); ++end) {
            const std::uint8_t d = c[end];
            value = value << 4 | static_cast<std::uint32_t>(is_decimal(d) ? d - '0' : (d | 0x20) - 'a' + 10);
        }
    } else {
        for (; is_decimal(c[end]); ++end) value = value * 10 + static_cast<std::uint32_t>(c[end] - '0');
    }
    if (end == digits + (hex ? 2 : 0) || is_word(c[end]) || end - at > 30) return false;
    std::snprintf(finding.value, sizeof finding.value, "%.*s", static_cast<int>(end - at),
                  reinterpret_cast<const char*>(c.bytes + at));
    const std::uint32_t word = negative ? 0u - value : value;
    if (negative || hex) {
        std::snprintf(finding.rewritten, sizeof finding.rewritten, "0x%08X", static_cast<unsigned>(word));
    } else {
        std::snprintf(finding.rewritten, sizeof finding.rewritten, "%u", static_cast<unsigned>(word));
    }
    return true;
}

// The letter O among digits, as in 0x1234O678.
bool letter_o(Chars c, std::int64_t at, Finding& /*finding*/) {
    if (c[at] != 'O' && c[at] != 'o') return false;
    const std::uint8_t before = c[at - 1];
    return is_hex(before) || before == 'x' || before == 'X' || (is_hex(c[at + 1]) && value_begins(c, at));
}

struct NotationRow {
    Found found;
    Notation matches;
};

constexpr NotationRow kNotations[] = {
    {Found::hex_suffix, hex_suffix},
    {Found::binary_prefix, binary_prefix},
    {Found::signed_value, signed_value},
    {Found::letter_o, letter_o},
};

// A comment of another language on the line of `at`, before it or at it: the
// found character is part of it or comes right after it.
Found comment_before(Chars c, std::int64_t at, std::int64_t& start) {
    std::int64_t line = at;
    while (line > 0 && c[line - 1] != '\n') --line;
    for (std::int64_t p = line; p <= at && p + 1 < c.length; ++p) {
        if (c[p] != '/') continue;
        if (c[p + 1] == '/') {
            start = p;
            return Found::line_comment;
        }
        if (c[p + 1] != '*') continue;
        start = p;
        // What stands after the '*/' on its line would be hidden by a '#' in place of the '/*'.
        std::int64_t end = p + 2;
        while (end < c.length && c[end] != '\n' && !(c[end] == '*' && c[end + 1] == '/')) ++end;
        if (c[end] != '*') return Found::block_comment;  // no '*/' on this line
        for (end += 2; end < c.length && c[end] != '\n'; ++end) {
            if (c[end] != ' ') return Found::block_comment_inline;
        }
        return Found::block_comment;
    }
    return Found::other;
}

// A delimiter right after the same one: what the forward checks find when a
// key was hit twice. The checks that look back stop before their own character.
bool doubled(int check, Chars c, std::int64_t at) {
    constexpr int kForward[] = {1, 2, 4, 8, 11, 13};
    bool forward = false;
    for (const int n : kForward) forward = forward || n == check;
    if (!forward || !is_delimiter(c[at])) return false;
    const std::int64_t before = previous_mark(c, at);
    return before >= 0 && c[before] == c[at];
}

// The 'x' of `{0 x10`: the hex value's '0' stands alone before spaces.
bool split_prefix(Chars c, std::int64_t at) {
    if (c[at] != 'x' && c[at] != 'X') return false;
    std::int64_t p = at - 1;
    if (c[p] != ' ') return false;
    while (p >= 0 && c[p] == ' ') --p;
    return c[p] == '0' && value_begins(c, p);
}

}  // namespace

Utf16 utf16_form(TextView text, std::uint32_t loaded) {
    const std::uint8_t* b = text.bytes;
    if (loaded >= 2 && b[0] == 0xFF && b[1] == 0xFE) return Utf16::little_endian;
    if (loaded >= 2 && b[0] == 0xFE && b[1] == 0xFF) return Utf16::big_endian;
    if (loaded >= 4 && b[0] != 0 && b[1] == 0 && b[2] != 0 && b[3] == 0) return Utf16::little_endian;
    if (loaded >= 4 && b[0] == 0 && b[1] != 0 && b[2] == 0 && b[3] != 0) return Utf16::big_endian;
    if (loaded == 2 || loaded == 3) {
        if (b[0] != 0 && b[1] == 0) return Utf16::little_endian;
        if (b[0] == 0 && b[1] != 0) return Utf16::big_endian;
    }
    return Utf16::none;
}

bool is_line_break(Found found) {
    return found == Found::line_break || found == Found::line_break_before_entry || found == Found::line_break_at_end ||
           found == Found::line_break_before_separator;
}

Finding find_at(TextView text, std::uint32_t loaded, int check, std::int64_t tmp) {
    Finding finding{classify(text, loaded, tmp), tmp, "", ""};
    if (finding.found == Found::end_of_text || is_line_break(finding.found)) return finding;
    const Chars c{text.bytes, loaded};
    std::int64_t start = tmp;
    const Found comment = comment_before(c, tmp, start);
    if (comment != Found::other) {
        finding.found = comment;
        finding.start = start;
        return finding;
    }
    if (doubled(check, c, tmp)) {
        finding.found = Found::doubled;
        return finding;
    }
    if (split_prefix(c, tmp)) {
        finding.found = Found::split_prefix;
        return finding;
    }
    for (const NotationRow& row : kNotations) {
        if (row.matches(c, tmp, finding)) {
            finding.found = row.found;
            return finding;
        }
    }
    return finding;
}

}  // namespace orvane
