#include "config/scan.h"

#include <array>

#include "base/limits.h"
#include "base/numbers.h"
#include "config/explain.h"
#include "config/scan_entry_vector.h"

namespace orvane {
namespace {

// Character classes, one bit each, looked up by byte value.
enum Class : std::uint16_t {
    kNone = 0,
    kSpace = 1 << 0,
    kNewline = 1 << 1,
    kBlank = kSpace | kNewline,  // tab and CR are not blank
    kDecimal = 1 << 2,
    kHex = 1 << 3,
    kValueRun = 1 << 4,  // space, hex digits, x and X
    kNul = 1 << 5,
    kOpenBrace = 1 << 6,
    kCloseBrace = 1 << 7,
    kOpenBracket = 1 << 8,
    kCloseBracket = 1 << 9,
    kComma = 1 << 10,
    kSemicolon = 1 << 11,
    // Everything the scan dispatches on inside an entry; any other byte is a
    // token character.
    kTokenStop = kBlank | kNul | kOpenBrace | kCloseBrace | kOpenBracket | kCloseBracket | kComma,
};

constexpr std::array<std::uint16_t, 256> make_class_table() {
    std::array<std::uint16_t, 256> table{};
    table[0] = kNul;
    table[' '] = kSpace | kValueRun;
    table['\n'] = kNewline;
    for (int c = '0'; c <= '9'; ++c) table[c] = kDecimal | kHex | kValueRun;
    for (int c = 'a'; c <= 'f'; ++c) table[c] = kHex | kValueRun;
    for (int c = 'A'; c <= 'F'; ++c) table[c] = kHex | kValueRun;
    table['x'] = kValueRun;
    table['X'] = kValueRun;
    table['{'] = kOpenBrace;
    table['}'] = kCloseBrace;
    table['['] = kOpenBracket;
    table[']'] = kCloseBracket;
    table[','] = kComma;
    table[';'] = kSemicolon;
    return table;
}

constexpr std::array<std::uint16_t, 256> kClassOf = make_class_table();

// The value of each hexadecimal digit, and 2^32 for every other byte.
constexpr std::array<std::uint64_t, 256> kFlaggedHexDigits = [] {
    std::array<std::uint64_t, 256> values{};
    for (std::size_t c = 0; c < values.size(); ++c) {
        values[c] = kHexDigitValues[c] == kNotHexDigit ? std::uint64_t{1} << 32 : kHexDigitValues[c];
    }
    return values;
}();

// `count` bytes of the text as one number, the first byte lowest, to compare
// several characters at once with text_bytes of the characters expected.
template <int count>
std::uint32_t bytes_at(const std::uint8_t* p) {
    std::uint32_t bytes = 0;
    for (int k = count - 1; k >= 0; --k) bytes = bytes << 8 | p[k];
    return bytes;
}

template <std::size_t size>
constexpr std::uint32_t text_bytes(const char (&text)[size]) {
    std::uint32_t bytes = 0;
    for (std::size_t k = size - 1; k-- > 0;) bytes = bytes << 8 | static_cast<std::uint8_t>(text[k]);
    return bytes;
}

// Where a check's position starts.
enum class From {
    text_start,    // position 0
    before,        // i - 1, moving back
    after,         // i + 1
    past_found,    // one past where the previous check stopped
    past_digit_x,  // two past it: over the first digit and its "x"
};

// What the stopping character must be, and how the ends of the text count.
enum class Edge {
    tested,          // the stopping character is always tested (NUL past the end)
    end_passes,      // reaching the end of text passes
    start_passes,    // reaching position 0 passes without testing it
    start_is_blank,  // at position 0 a space or newline passes too
    reaches_end,     // passes only when the skip reached the end of text
};

struct Check {
    From from;
    std::uint16_t skip_first;
    std::uint16_t skip_then;
    std::uint16_t expect;
    Edge edge;
    bool clears_first_brace;
};

// Indexed by check number, which is also the number its trace prints.
constexpr std::array<Check, 17> kChecks = {{
    /* 0 */ {From::text_start, kBlank, kNone, kOpenBrace, Edge::tested, false},
    /* 1 */ {From::past_found, kBlank, kNone, kOpenBrace, Edge::tested, false},
    /* 2 */ {From::past_found, kBlank | kNul, kNone, kNone, Edge::reaches_end, false},
    /* 3 */ {From::before, kBlank, kNone, kComma, Edge::tested, false},
    /* 4 */ {From::after, kValueRun, kNone, kCloseBracket, Edge::end_passes, true},
    /* 5 */ {From::after, kSpace, kNone, kDecimal, Edge::end_passes, false},
    /* 6 */ {From::past_digit_x, kHex, kSpace, kCloseBracket, Edge::end_passes, false},
    /* 7 */ {From::past_found, kDecimal, kSpace, kCloseBracket, Edge::end_passes, false},
    /* 8 */ {From::after, kBlank, kNone, kCloseBrace, Edge::tested, false},
    /* 9 */ {From::before, kValueRun, kNone, kOpenBracket, Edge::start_passes, false},
    /* 10 */ {From::before, kSpace, kNone, kNewline, Edge::start_is_blank, true},
    /* 11 */ {From::after, kSpace, kNone, kSemicolon | kComma, Edge::tested, false},
    /* 12 */ {From::before, kBlank, kNone, kComma, Edge::start_passes, false},
    /* 13 */ {From::after, kValueRun, kNone, kComma, Edge::end_passes, true},
    /* 14 */ {From::after, kSpace, kNone, kDecimal, Edge::end_passes, false},
    /* 15 */ {From::past_digit_x, kHex, kSpace, kComma, Edge::end_passes, false},
    /* 16 */ {From::past_found, kDecimal, kSpace, kComma, Edge::end_passes, false},
}};

class Scanner {
public:
    Scanner(TextView text, ScanEvents& events, Diagnostics& log, ScanPaths paths)
        : text_(text), size_(static_cast<std::int32_t>(text.size < kLoadLimit ? text.size : kLoadLimit)),
          events_(events), log_(log), fast_(paths != ScanPaths::reference),
          vectors_(kVectorPathsBuilt && (paths == ScanPaths::fast || paths == ScanPaths::sse2)),
          read_lines_(paths == ScanPaths::fast ? read_dump_lines_vector : read_dump_lines_sse2),
          // Explained runs take each entry's events one by one, for the places of its values.
          whole_entries_(fast_ && !log.on()) {}

    ScanResult run() {
        const std::uint8_t* bytes = text_.bytes;
        if (size_ > 0 && bytes[0] != 0) check<0>();  // before the first character is dispatched
        for (i_ = 0; i_ < size_ && bytes[i_] != 0; ++i_) {
            if (!dispatch(bytes[i_])) return {syntax_ok_, stopped_};
            if (stopped_) return {syntax_ok_, stopped_};
        }
        if (syntax_ok_ && in_entry_) events_.text_ended_in_entry();
        return {syntax_ok_, stopped_};
    }

private:
    std::uint8_t at(std::int32_t position) const {
        return position >= 0 && position < size_ ? text_.bytes[position] : 0;
    }
    bool is(std::int32_t position, std::uint16_t mask) const { return (kClassOf[at(position)] & mask) != 0; }
    // For a position known to lie within the text.
    bool in_class(std::int32_t position, std::uint16_t mask) const {
        return (kClassOf[text_.bytes[position]] & mask) != 0;
    }

    // The first position from `tmp` on whose byte is (`in` true) not, or (`in`
    // false) is, of `mask`, or the end of text. Values are runs of about ten, so
    // four bytes are tested per bound check.
    template <bool in>
    std::int32_t skip_on(std::int32_t tmp, std::uint16_t mask) const {
        for (; tmp + 4 <= size_; tmp += 4) {
            if (in_class(tmp, mask) != in) return tmp;
            if (in_class(tmp + 1, mask) != in) return tmp + 1;
            if (in_class(tmp + 2, mask) != in) return tmp + 2;
            if (in_class(tmp + 3, mask) != in) return tmp + 3;
        }
        while (tmp < size_ && in_class(tmp, mask) == in) ++tmp;
        return tmp;
    }

    // Moves back from `tmp` (below the end of text) over bytes of `mask`,
    // stopping at position 0 without testing it.
    std::int32_t skip_back(std::int32_t tmp, std::uint16_t mask) const {
        for (; tmp >= 4; tmp -= 4) {
            if (!in_class(tmp, mask)) return tmp;
            if (!in_class(tmp - 1, mask)) return tmp - 1;
            if (!in_class(tmp - 2, mask)) return tmp - 2;
            if (!in_class(tmp - 3, mask)) return tmp - 3;
        }
        while (tmp > 0 && in_class(tmp, mask)) --tmp;
        return tmp;
    }

    // A value that fills the whole space between its "{" or "[" and the "," or
    // "]" that ends it: "0x" or "0X" and hexadecimal digits, or decimal digits
    // only, with no blank on either side. That is the shape of nearly every
    // value, and for it the value checks at the opening character all pass: the
    // value run stops at `close`, the first character is a digit, and the digits
    // of its kind reach `close`. So does the backward check at a "]" right after
    // it. One pass here finds such a value and reads it as number reading would;
    // any other shape goes through the checks.
    struct PlainValue {
        std::int32_t close = 0;  // where `close` stands; 0 when the value has another shape
        std::uint32_t value = 0;
    };

    PlainValue plain_value(std::int32_t from, std::uint8_t close) const {
        const std::uint8_t* const start = text_.bytes + from;
        const std::uint8_t* const end = text_.bytes + size_;
        const std::uint8_t* p = start;
        std::uint32_t value = 0;
        if (starts_hex_form(p, end)) {
            p = add_hex_digits(p + 2, end, value);
        } else {
            p = add_decimal_digits(p, end, value);
            if (p == start) return {};
        }
        if (p == end || *p != close) return {};
        return {static_cast<std::int32_t>(p - text_.bytes), value};
    }

    // Eight digits from `p` on, without a test per digit: a byte that is no
    // hexadecimal digit adds a bit above the 32 that eight digits fill, and the
    // shifts of the later digits keep it there. Gives false (and leaves `value`)
    // when one is not.
    static bool eight_hex_digits(const std::uint8_t* p, std::uint32_t& value) {
        std::uint64_t number = 0;
        for (int k = 0; k < 8; ++k) number = number << 4 | kFlaggedHexDigits[p[k]];
        if ((number >> 32) != 0) return false;
        value = static_cast<std::uint32_t>(number);
        return true;
    }

    // Hands a plain value over with its value end, which is due at once at the
    // "," that closes field 0 and after the forward check at a "]"; the scan
    // goes on after that character.
    void take_plain_value(const PlainValue& plain) {
        const std::int32_t from = i_ + 1;
        i_ = plain.close;
        if (text_.bytes[i_] == ']') check<8>();
        stopped_ = events_.number_end(text_.bytes + from, static_cast<std::size_t>(i_ - from), plain.value);
    }

    // An entry in the shape the dump writes: "{", a plain value, ",[", a plain
    // value, "]}", then "," with blanks up to the next "{", or ";" with blanks
    // and NUL up to the end of text. At its "{" (the text sound, no entry open,
    // the checks back from the "{" made) every check the entry meets passes:
    // the value checks as for any plain value; at the "[" the check back finds
    // the "," right before it; at the "]" the check ahead finds the "}" right
    // after it and the check back the "[" before the value; at the "}" the ","
    // or ";" comes right after it, and then the next "{" past blanks, or only
    // blanks and NUL up to the end of text. The next "{" meets no first-brace
    // check (the value cleared `first_brace`), and its check back passes over
    // the blanks to the ",".
    struct WholeEntry {
        ScanEvents::Number field0;
        ScanEvents::Number field1;
        std::int32_t separator;  // the "," or ";" after the "}"
        std::int32_t next;       // the next entry's "{"; 0 after a ";"
    };

    bool whole_entry_at(std::int32_t open, WholeEntry& entry) const {
        if (!dump_line_at(open, entry) && !plain_entry_at(open, entry)) return false;
        const std::int32_t separator = entry.separator;
        const std::uint8_t* const bytes = text_.bytes;
        if (bytes[separator] == ',') {
            // The dump puts one LF between entries.
            if (separator + 2 < size_ && bytes[separator + 1] == '\n' && bytes[separator + 2] == '{') {
                entry.next = separator + 2;
                return true;
            }
            const std::int32_t next = skip_on<true>(separator + 1, kBlank);
            if (next >= size_ || bytes[next] != '{') return false;
            entry.next = next;
            return true;
        }
        entry.next = 0;
        if (bytes[separator] != ';') return false;
        if (vectors_) {
            return only_blanks_vector(bytes + separator + 1, static_cast<std::size_t>(size_ - separator - 1));
        }
        return skip_on<true>(separator + 1, kBlank | kNul) == size_;
    }

    // "{0x", eight hexadecimal digits, ",[0x", eight more, "]}": the dump's own
    // entry, whose values are plain ones, found at fixed places.
    bool dump_line_at(std::int32_t open, WholeEntry& entry) const {
        constexpr auto kLine = static_cast<std::int32_t>(kDumpLineChars) - 1;  // up to the "," or ";" after the "}"
        if (size_ - open < kLine) return false;
        const std::uint8_t* const p = text_.bytes + open;
        std::uint32_t field0 = 0;
        std::uint32_t field1 = 0;
        if (vectors_ && size_ - open >= kEntryVectorReach) {
            if (!read_dump_entry_vector(p, field0, field1)) return false;
        } else if (!dump_line_scalar(p, field0, field1)) {
            return false;
        }
        entry.field0 = {p + 1, 10, field0};
        entry.field1 = {p + 13, 10, field1};
        entry.separator = open + 25;
        return true;
    }

    static bool dump_line_scalar(const std::uint8_t* p, std::uint32_t& field0, std::uint32_t& field1) {
        // Only 'x' and 'X' give 'x' with 0x20 or-ed in.
        if ((bytes_at<2>(p + 1) | 0x2000u) != text_bytes("0x") ||
            (bytes_at<4>(p + 11) | 0x20000000u) != text_bytes(",[0x") || bytes_at<2>(p + 23) != text_bytes("]}")) {
            return false;
        }
        return eight_hex_digits(p + 3, field0) && eight_hex_digits(p + 15, field1);
    }

    // Any other entry of two plain values, "{" value ",[" value "]}".
    bool plain_entry_at(std::int32_t open, WholeEntry& entry) const {
        const PlainValue field0 = plain_value(open + 1, ',');
        if (field0.close == 0 || field0.close + 1 >= size_ || text_.bytes[field0.close + 1] != '[') return false;
        const PlainValue field1 = plain_value(field0.close + 2, ']');
        if (field1.close == 0 || field1.close + 2 >= size_ || text_.bytes[field1.close + 1] != '}') return false;
        entry.field0 = number(open + 1, field0);
        entry.field1 = number(field0.close + 2, field1);
        entry.separator = field1.close + 2;
        return true;
    }

    ScanEvents::Number number(std::int32_t from, const PlainValue& plain) const {
        return {text_.bytes + from, static_cast<std::size_t>(plain.close - from), plain.value};
    }

    // Takes whole entries from the "{" at `i_` on. Gives true when the scan is
    // done with them (stopped, or the last entry taken: the general loop then
    // only passes over blanks); false when the "{" at `i_`, maybe one further
    // on, has another shape and goes through the checks.
    bool whole_entries() {
        WholeEntry entry{};
        for (;;) {
            if (vectors_ && dump_lines()) return true;
            if (!whole_entry_at(i_, entry)) return false;
            first_brace_ = false;
            if (events_.whole_entry(i_, entry.field0, entry.field1)) {
                stopped_ = true;
                return true;
            }
            if (entry.next == 0) {
                i_ = entry.separator;
                return true;
            }
            i_ = entry.next;
        }
    }

    // Runs of the dump's lines, each followed by the next, taken on vectors a
    // batch at a time; the scan goes on at the "{" after them. Gives true when
    // the events asked to stop.
    bool dump_lines() {
        constexpr std::size_t kBatch = 64;
        std::uint32_t values[2 * kBatch] = {};
        for (;;) {
            const std::size_t count =
                read_lines_(text_.bytes + i_, static_cast<std::size_t>(size_ - i_), values, kBatch);
            if (count == 0) return false;
            first_brace_ = false;
            if (events_.dump_lines(i_, text_.bytes + i_, values, count)) {
                stopped_ = true;
                return true;
            }
            i_ += static_cast<std::int32_t>(count * kDumpLineChars);
            if (count < kBatch) return false;
        }
    }

    // Gives false when the scan must end at once ("Error !!!").
    bool dispatch(std::uint8_t c) {
        switch (c) {
            case '{': open_brace(); return true;
            case '}': close_brace(); return true;
            default: break;
        }
        const bool blank = (kClassOf[c] & kBlank) != 0;
        if (!syntax_ok_) {
            if (blank) return true;
            log_.console("Error !!!\n");
            return false;
        }
        if (!in_entry_) return true;
        switch (c) {
            case '[': open_bracket(); break;
            case ']': close_bracket(); break;
            case ',': stopped_ = events_.value_end(); break;
            default:
                if (!blank) token_run();
                break;
        }
        return true;
    }

    // A token character and those right after it that would each be one too are
    // handed over at once; the scan goes on at the last of them.
    void token_run() {
        if (!fast_) {
            // One at a time, but where it stands, so the token's place is known as on the fast path.
            events_.token_chars(text_.bytes + i_, 1);
            return;
        }
        const std::int32_t end = skip_on<false>(i_ + 1, kTokenStop);
        events_.token_chars(text_.bytes + i_, static_cast<std::size_t>(end - i_));
        i_ = end - 1;
    }

    void open_brace() {
        if (i_ == 0) {
            first_brace_ = false;
        } else if (first_brace_) {
            check<10>();
        }
        if (syntax_ok_) check<12>();
        if (whole_entries_ && syntax_ok_ && !in_entry_ && whole_entries()) return;
        const PlainValue plain = value_checks<13, 14, 15, 16>(',');
        // Another "{" inside an open entry closes that entry first.
        if (in_entry_ && syntax_ok_ && events_.entry_end()) {
            stopped_ = true;
            return;
        }
        in_entry_ = true;
        events_.entry_start(i_);
        if (plain.close != 0) take_plain_value(plain);
    }

    void close_brace() {
        const bool was_open = in_entry_ && syntax_ok_;
        if (!check<11>()) return;
        const bool closed = at(tmp_) == ',' ? check<1>(tmp_) : check<2>(tmp_);
        if (!closed) return;
        in_entry_ = false;
        if (was_open && events_.entry_end()) stopped_ = true;
    }

    void open_bracket() {
        if (syntax_ok_) check<3>();
        const PlainValue plain = value_checks<4, 5, 6, 7>(']');
        events_.bracket_open();
        if (plain.close != 0) take_plain_value(plain);
    }

    void close_bracket() {
        check<8>();
        check<9>();
        stopped_ = events_.value_end();
    }

    // The checks of the value after a "{" or "[" (while the text is still
    // sound): the value run up to `close`, its first digit, then its hex or
    // decimal digits. A plain value passes them all, and clears `first_brace` as
    // the value-run check does; it is read in one pass instead.
    template <int run_check, int digit_check, int hex_check, int decimal_check>
    PlainValue value_checks(std::uint8_t close) {
        if (!syntax_ok_) return {};
        const PlainValue plain = fast_ ? plain_value(i_ + 1, close) : PlainValue{};
        if (plain.close != 0) {
            first_brace_ = false;
            return plain;
        }
        if (check<run_check>() && check<digit_check>()) check_value_end<hex_check, decimal_check>();
        return plain;
    }

    // After the first digit of a value: "x" or "X" picks the hex check, anything
    // else (NUL past the end included) the decimal one.
    template <int hex_check, int decimal_check>
    void check_value_end() {
        const std::int32_t digit = tmp_;
        if (at(digit + 1) == 'x' || at(digit + 1) == 'X') {
            check<hex_check>(digit);
        } else {
            check<decimal_check>(digit);
        }
    }

    // Runs check `number` from the position the previous check stopped at
    // (`found`), prints its trace when it fails, and gives whether it passed.
    // A template, so that each check's rule is known where it is made.
    template <int number>
    bool check(std::int32_t found = 0) {
        constexpr Check rule = kChecks[static_cast<std::size_t>(number)];
        std::int32_t tmp = 0;
        switch (rule.from) {
            case From::text_start: tmp = 0; break;
            case From::before: tmp = i_ - 1; break;
            case From::after: tmp = i_ + 1; break;
            case From::past_found: tmp = found + 1; break;
            case From::past_digit_x: tmp = found + 2; break;
        }
        // Positions inside the loops lie within the text, so they read it directly.
        if constexpr (rule.from == From::before) {
            tmp = skip_back(tmp, rule.skip_first);
        } else {
            tmp = skip_on<true>(tmp, rule.skip_first);
            if constexpr (rule.skip_then != kNone) tmp = skip_on<true>(tmp, rule.skip_then);
        }
        tmp_ = tmp;
        bool passed = false;
        switch (rule.edge) {
            case Edge::tested: passed = is(tmp, rule.expect); break;
            case Edge::end_passes: passed = tmp >= size_ || is(tmp, rule.expect); break;
            case Edge::start_passes: passed = tmp <= 0 || is(tmp, rule.expect); break;
            case Edge::start_is_blank: passed = tmp > 0 ? is(tmp, rule.expect) : is(0, kBlank); break;
            case Edge::reaches_end: passed = tmp == size_; break;
        }
        if (!passed) {
            trace(number, tmp);
        } else if (rule.clears_first_brace) {
            first_brace_ = false;
        }
        return passed;
    }

    void trace(int number, std::int32_t tmp) {
        syntax_ok_ = false;
        const unsigned byte = at(tmp);
        log_.set_trace(number);
        log_.console(">%d>i=%d, tmp=%d\n", number, static_cast<int>(i_), static_cast<int>(tmp));
        log_.console("%d==>0x%02X('%c')\n", static_cast<int>(tmp), byte, static_cast<int>(byte));
        explain_check(log_, text_, number, i_, tmp);
        log_.set_trace(-1);
    }

    TextView text_;
    std::int32_t size_;
    ScanEvents& events_;
    Diagnostics& log_;
    std::int32_t i_ = 0;
    std::int32_t tmp_ = 0;
    bool syntax_ok_ = true;
    bool in_entry_ = false;
    bool first_brace_ = true;
    bool stopped_ = false;
    bool fast_;
    bool vectors_;
    std::size_t (*read_lines_)(const std::uint8_t*, std::size_t, std::uint32_t*, std::size_t);
    bool whole_entries_;
};

}  // namespace

ScanResult scan_config(TextView text, ScanEvents& events, Diagnostics& log, ScanPaths paths) {
    return Scanner(text, events, log, paths).run();
}

}  // namespace orvane
