/*
 * Collects messages and works out where in a text each one points and how to name the character
 * found there. For a message about the text, set_source comes first; at() then moves the position
 * to the start of its character, has add() format and store the message, and fills in line, column
 * and file offset from that same position. The other reporting calls also go through add(), which
 * stamps each message with the current trace and cause. Positions index the text as loaded, while
 * offsets count the bytes of the file, which differ by the CRs dropped in loading. The free
 * functions decode UTF-8, name characters and give their screen width.
 */
#include "base/diagnostics.h"

#include <algorithm>
#include <array>
#include <cstdarg>
#include <cstdio>
#include <span>
#include <utility>

namespace orvane {
namespace {

// Keeps a position within 0 to length, with length itself allowed as the end of the text. For a
// length of 10, -1 becomes 0 and 12 becomes 10.
std::int64_t clamp(std::int64_t position, std::uint32_t length) {
    if (position < 0) return 0;
    return position > length ? length : position;
}

// A range of code points and what it takes on the screen.
struct CellRange {
    // Both ends belong to the range, so a single code point is written twice, as in {0x0670,
    // 0x0670}.
    std::uint32_t first;
    std::uint32_t last;
};

// East Asian wide and full-width characters, and the wide emoji blocks.
constexpr CellRange kWide[] = {
    {0x1100, 0x115F},   {0x231A, 0x231B},   {0x2329, 0x232A},   {0x23E9, 0x23EC},   {0x2614, 0x2615},
    {0x2648, 0x2653},   {0x2E80, 0x303E},   {0x3041, 0x33FF},   {0x3400, 0x4DBF},   {0x4E00, 0x9FFF},
    {0xA000, 0xA4CF},   {0xA960, 0xA97F},   {0xAC00, 0xD7A3},   {0xF900, 0xFAFF},   {0xFE10, 0xFE19},
    {0xFE30, 0xFE6F},   {0xFF00, 0xFF60},   {0xFFE0, 0xFFE6},   {0x16FE0, 0x16FE4}, {0x17000, 0x18AFF},
    {0x1B000, 0x1B2FF}, {0x1F300, 0x1F64F}, {0x1F680, 0x1F6FF}, {0x1F900, 0x1F9FF}, {0x20000, 0x2FFFD},
    {0x30000, 0x3FFFD},
};

// Combining marks and characters of no width (zero-width space and joiners,
// the byte order mark, variation selectors).
constexpr CellRange kNoWidth[] = {
    {0x0300, 0x036F}, {0x0483, 0x0489}, {0x0591, 0x05BD},   {0x05BF, 0x05BF}, {0x05C1, 0x05C2}, {0x05C4, 0x05C5},
    {0x05C7, 0x05C7}, {0x0610, 0x061A}, {0x064B, 0x065F},   {0x0670, 0x0670}, {0x06D6, 0x06DC}, {0x06DF, 0x06E4},
    {0x0E31, 0x0E31}, {0x0E34, 0x0E3A}, {0x0E47, 0x0E4E},   {0x1AB0, 0x1AFF}, {0x1DC0, 0x1DFF}, {0x200B, 0x200F},
    {0x202A, 0x202E}, {0x2060, 0x2064}, {0x20D0, 0x20FF},   {0x302A, 0x302D}, {0x3099, 0x309A}, {0xFE00, 0xFE0F},
    {0xFE20, 0xFE2F}, {0xFEFF, 0xFEFF}, {0xE0100, 0xE01EF},
};

// Looks at the ranges one by one, so the tables need not be sorted.
bool in_ranges(std::uint32_t code, std::span<const CellRange> ranges) {
    return std::ranges::any_of(ranges, [code](const CellRange& r) { return code >= r.first && code <= r.last; });
}

// Characters that hide in config text: invisible ones, and look-alikes of the
// characters the syntax is made of.
struct Hidden {
    std::uint32_t code;
    bool visible;  // shown by itself after its name
    char ascii;    // the character of the syntax it looks like, ' ' for a blank, 0 for none
    const char* name;
};

constexpr Hidden kHidden[] = {
    {0x00A0, false, ' ', "a no-break space"},
    {0x00AD, false, 0, "a soft hyphen"},
    {0x2002, false, ' ', "an en space"},
    {0x2003, false, ' ', "an em space"},
    {0x2009, false, ' ', "a thin space"},
    {0x200B, false, 0, "a zero-width space"},
    {0x200C, false, 0, "a zero-width non-joiner"},
    {0x200D, false, 0, "a zero-width joiner"},
    {0x2010, true, 0, "a hyphen"},
    {0x2011, true, 0, "a non-breaking hyphen"},
    {0x2012, true, 0, "a figure dash"},
    {0x2013, true, 0, "an en dash"},
    {0x2014, true, 0, "an em dash"},
    {0x2018, true, 0, "a left curly quote"},
    {0x2019, true, 0, "a right curly quote"},
    {0x201C, true, 0, "a left curly double quote"},
    {0x201D, true, 0, "a right curly double quote"},
    {0x202F, false, ' ', "a narrow no-break space"},
    {0x2060, false, 0, "a word joiner"},
    {0x2212, true, 0, "a minus sign"},
    {0x3000, false, ' ', "an ideographic space"},
    {0xFEFF, false, 0, "a byte order mark"},
    {0xFF0C, true, ',', "a full-width comma"},
    {0xFF1B, true, ';', "a full-width semicolon"},
    {0xFF3B, true, '[', "a full-width '['"},
    {0xFF3D, true, ']', "a full-width ']'"},
    {0xFF5B, true, '{', "a full-width '{'"},
    {0xFF5D, true, '}', "a full-width '}'"},
    {0xFF58, true, 'x', "a full-width 'x'"},
    {0x3001, true, ',', "an ideographic comma"},
};

// The bytes named by words, looked up by value.
constexpr std::array<const char*, 256> kByteNames = [] {
    // Bytes that get no word stay nullptr, which is how name_char knows to show them in another
    // way.
    std::array<const char*, 256> names{};
    names['\n'] = "a line break";
    names['\t'] = "a tab";
    names['\r'] = "a carriage return";
    names[' '] = "a space";
    names[0] = "a NUL byte";
    return names;
}();

// The first row with the code wins and the order of the rows is otherwise free. The pointer is
// into the constant table, so it stays valid.
const Hidden* hidden(std::uint32_t code) {
    for (const Hidden& h : kHidden) {
        if (h.code == code) return &h;
    }
    return nullptr;
}

}  // namespace

// Decodes the character at `bytes`, of which at least one must be readable. Anything malformed or
// cut off comes back as its first byte alone with length 1, so a caller stepping by the length
// always moves on.
Character character_at(const std::uint8_t* bytes, std::int64_t left) {
    const std::uint8_t lead = bytes[0];
    // C0, C1 and F5 upwards get 0 because they cannot start a valid character, as do the
    // continuation bytes 80 to BF. ASCII gets 0 as well and is returned as a single byte that
    // counts as UTF-8.
    const std::uint32_t length = lead >= 0xC2 && lead <= 0xDF   ? 2
                                 : lead >= 0xE0 && lead <= 0xEF ? 3
                                 : lead >= 0xF0 && lead <= 0xF4 ? 4
                                                                : 0;
    const Character byte{lead, 1, lead < 0x80};
    // The length is compared before the loop, so a sequence cut off by the end of the text is not
    // read past it.
    if (length == 0 || length > left) return byte;
    // The mask keeps the lead's payload bits, and each further byte adds six. For E2 82 AC, 0x7F
    // >> 3 is 0x0F and leaves 2, then 0x82, then 0x20AC.
    std::uint32_t code = lead & (0x7F >> length);
    for (std::uint32_t k = 1; k < length; ++k) {
        if ((bytes[k] & 0xC0) != 0x80) return byte;
        code = code << 6 | (bytes[k] & 0x3F);
    }
    // Overlong forms and surrogates are no characters.
    const std::uint32_t least = length == 2 ? 0x80 : length == 3 ? 0x800 : 0x10000;
    // E0 80 AF decodes to 0x2F, under the 0x800 that three bytes must reach, and ED A0 80 gives
    // the surrogate 0xD800. Both fall back to the single byte.
    if (code < least || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return byte;
    return {code, length, true};
}

// Moves a position inside a multi-byte character back to its first byte. Positions at or before 0,
// or at or past the end, come back unchanged, so callers still have to clamp them.
std::int64_t character_start(const std::uint8_t* text, std::uint32_t length, std::int64_t position) {
    if (position <= 0 || position >= length) return position;
    // Steps back over at most three bytes, since a character has no more than four.
    for (std::int64_t lead = position; lead >= 0 && lead > position - 4; --lead) {
        if ((text[lead] & 0xC0) != 0x80) {
            const Character c = character_at(text + lead, length - lead);
            // The character found must reach past the position, or the byte there is a stray. With
            // 'a' E2 82 AC, position 3 goes back to 1, as 1 + 3 is over 3; with 'a' 80, position 1
            // stays, as 'a' ends before it.
            return c.utf8 && lead + c.length > position ? lead : position;
        }
    }
    return position;
}

// The result is '\0' both for a code that is not in the table and for one that is there without a
// look-alike.
char stands_for(std::uint32_t code) {
    const Hidden* h = hidden(code);
    return h != nullptr ? h->ascii : '\0';
}

int cells_of(std::uint32_t code) {
    // Has to come before the wide test, because the tables overlap: U+3099 is a combining mark
    // within the wide range 0x3041 to 0x33FF and must take no cell.
    if (in_ranges(code, kNoWidth)) return 0;
    return in_ranges(code, kWide) ? 2 : 1;
}

CharName name_character(const std::uint8_t* bytes, std::int64_t left) {
    const Character c = character_at(bytes, left);
    // Length 1 covers ASCII and bytes that are no valid UTF-8, so no broken sequence is copied
    // into a message.
    if (c.length == 1) return name_char(bytes[0]);
    CharName name{};
    const auto code = static_cast<unsigned>(c.code);
    const Hidden* h = hidden(c.code);
    const int length = static_cast<int>(c.length);
    const char* raw = reinterpret_cast<const char*>(bytes);
    if (h == nullptr) {
        // The precision is needed because the character stands in the middle of the text with no
        // NUL after it.
        std::snprintf(name.text, sizeof name.text, "'%.*s' (U+%04X)", length, raw, code);
    } else if (h->visible) {
        std::snprintf(name.text, sizeof name.text, "%s '%.*s' (U+%04X)", h->name, length, raw, code);
    } else {
        // An invisible character is not printed, since the reader would see nothing between the
        // quotes: U+200B becomes "a zero-width space (U+200B)".
        std::snprintf(name.text, sizeof name.text, "%s (U+%04X)", h->name, code);
    }
    return name;
}

Place place_of(const std::uint8_t* text, std::uint32_t length, std::int64_t position) {
    const std::int64_t end = clamp(position, length);
    Place place{1, 1};
    for (std::int64_t k = 0; k < end; ++k) {
        if (text[k] == '\n') {
            ++place.line;
            place.column = 1;
        } else {
            ++place.column;
        }
    }
    return place;
}

CharName name_char(std::uint8_t c) {
    CharName name{};
    const char* word = kByteNames[c];
    if (word != nullptr) {
        std::snprintf(name.text, sizeof name.text, "%s", word);
    } else if (c < 0x20 || c >= 0x7F) {
        // From 0x80 up a lone byte is no character in UTF-8, so it is shown by number, like the
        // control bytes the table has no word for.
        std::snprintf(name.text, sizeof name.text, "the byte 0x%02X", static_cast<unsigned>(c));
    } else {
        std::snprintf(name.text, sizeof name.text, "'%c'", static_cast<char>(c));
    }
    return name;
}

// Turns a position in the loaded text into an offset in the file. `collapsed_at_` must be in
// ascending order for the binary search.
std::uint64_t OffsetMap::file_offset(std::int64_t position) const {
    if (position < 0) return 0;
    const auto at = static_cast<std::uint64_t>(position);
    // Each collapse before the position is one CR of the file that no character shows.
    const auto before = std::lower_bound(collapsed_at_.begin(), collapsed_at_.end(), at,
                                         [](std::uint32_t lf, std::uint64_t p) { return lf < p; });
    // An LF's own CR is not counted, as the search compares with "less than". For a file "a\r\nb"
    // loaded as "a\nb", the collapse is at 1: position 1 stays 1, the CR, and position 2 becomes
    // 3, the b.
    return at + static_cast<std::uint64_t>(before - collapsed_at_.begin());
}

// Unlike the other reporting calls, this one does not ask on() and adds its message in any case.
void Diagnostics::console(const char* format, ...) {
    va_list args;
    va_start(args, format);
    add(Subject::console, Severity::error, format, args);
    va_end(args);
}

void Diagnostics::set_source(std::span<const std::uint8_t> text, OffsetMap offsets) {
    if (!on()) return;
    source_ = text;
    offsets_ = std::move(offsets);
}

// Walks back from the position to the start of its line and keeps the leftmost '#', or returns -1
// if there is none. In "x # a # b" position 8 gives 2. The byte at the position itself is not
// looked at.
std::int64_t Diagnostics::comment_before(std::int64_t position) const {
    std::int64_t hash = -1;
    for (std::int64_t k = clamp(position, source_length()) - 1; k >= 0 && source_[k] != '\n'; --k) {
        if (source_[k] == '#') hash = k;
    }
    return hash;
}

// A trace below 0 means that the message has none.
bool Diagnostics::traced() const {
    return std::ranges::any_of(out_, [](const Message& message) { return message.trace >= 0; });
}

// The text is formatted as printf would print it, NUL bytes of a %c included.
Message& Diagnostics::add(Subject subject, Severity severity, const char* format, std::va_list args) {
    // The message is stored before its place is known; callers fill in the rest through the
    // returned reference, before they add another.
    Message& message = out_.emplace_back();
    message.subject = subject;
    message.severity = severity;
    message.trace = trace_;
    message.cause = cause_;
    char small[256];
    std::va_list again;
    // The first vsnprintf uses `args` up, so a second pass for a long text needs a copy made
    // beforehand.
    va_copy(again, args);
    const int length = std::vsnprintf(small, sizeof small, format, args);
    // The length leaves out the final NUL, so 255 characters still fit in `small`. At 256 the text
    // is sized to 257, formatted again, and the NUL is popped off. A length of 0 or a formatting
    // error leaves the text empty.
    if (length > 0 && static_cast<std::size_t>(length) < sizeof small) {
        message.text.assign(small, static_cast<std::size_t>(length));
    } else if (length > 0) {
        message.text.resize(static_cast<std::size_t>(length) + 1);
        std::vsnprintf(message.text.data(), message.text.size(), format, again);
        message.text.pop_back();
    }
    va_end(again);
    return message;
}

std::int64_t Diagnostics::edit_position(std::int64_t position) const {
    const std::uint32_t length = source_length();
    if (position >= length && length > 0 && source_[length - 1] == '\n') return length - 1;
    return character_start(source_.data(), length, position);
}

void Diagnostics::at(Severity severity, std::int64_t position, const char* format, ...) {
    if (!on()) return;
    // Adjusted once, before anything is derived from it, so that line, column and offset all
    // describe the same byte.
    position = edit_position(position);
    va_list args;
    va_start(args, format);
    Message& message = add(Subject::place, severity, format, args);
    va_end(args);
    const Place where = place(position);
    message.line = where.line;
    message.column = where.column;
    // Clamped here because edit_position can return a value outside the text, and file_offset sets
    // no upper bound.
    message.offset = offsets_.file_offset(clamp(position, source_length()));
}

// The offset already counts the input's bytes, so it is stored as given and does not go through
// `offsets_`.
void Diagnostics::about_input(Severity severity, std::uint64_t offset, const char* format, ...) {
    if (!on()) return;
    va_list args;
    va_start(args, format);
    add(Subject::input, severity, format, args).offset = offset;
    va_end(args);
}

void Diagnostics::about(Severity severity, const char* name, const char* format, ...) {
    if (!on()) return;
    va_list args;
    va_start(args, format);
    add(Subject::file, severity, format, args).file = name;
    va_end(args);
}

void Diagnostics::general(Severity severity, const char* format, ...) {
    if (!on()) return;
    va_list args;
    va_start(args, format);
    add(Subject::command_line, severity, format, args);
    va_end(args);
}

}  // namespace orvane
