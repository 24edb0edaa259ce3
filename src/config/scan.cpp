#include "config/scan.h"

#include <array>
#include <cstring>

#include "base/limits.h"
#include "config/bulk_lines.h"
#include "config/explain.h"
#include "image/dump.h"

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
    Scanner(TextView text, ScanEvents& events, Diagnostics& log, BulkPath bulk)
        : text_(text), size_(static_cast<std::int32_t>(text.size < kLoadLimit ? text.size : kLoadLimit)),
          events_(events), log_(log), bulk_(bulk) {}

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

    // The first position from `tmp` on whose byte is not of `mask`, or the end
    // of text. A text in CR LF has a NUL past its characters for each line
    // end, which the check after a ";" skips: eight of them at a time.
    std::int32_t skip_on(std::int32_t tmp, std::uint16_t mask) const {
        while (tmp < size_ && in_class(tmp, mask)) {
            ++tmp;
            if ((mask & kNul) == 0) continue;
            while (size_ - tmp >= 8 && zero_word(tmp)) tmp += 8;
        }
        return tmp;
    }

    bool zero_word(std::int32_t position) const {
        std::uint64_t word = 0;
        std::memcpy(&word, text_.bytes + position, sizeof word);
        return word == 0;
    }

    // Moves back from `tmp` (below the end of text) over bytes of `mask`,
    // stopping at position 0 without testing it.
    std::int32_t skip_back(std::int32_t tmp, std::uint16_t mask) const {
        while (tmp > 0 && in_class(tmp, mask)) --tmp;
        return tmp;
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
                if (!blank) events_.token_char(i_, c);
                break;
        }
        return true;
    }

    void open_brace() {
        if (i_ == 0) {
            first_brace_ = false;
        } else if (first_brace_) {
            check<10>();
        }
        if (syntax_ok_) check<12>();
        if (bulk_.runs != nullptr && syntax_ok_ && !in_entry_) take_run();
        value_checks<13, 14, 15, 16>();
        // Another "{" inside an open entry closes that entry first.
        if (in_entry_ && syntax_ok_ && events_.entry_end()) {
            stopped_ = true;
            return;
        }
        in_entry_ = true;
        events_.entry_start(i_);
    }

    // At a "{" where the bulk path's entry assumptions hold (config/bulk_lines.h):
    // the run that begins here, if any, is its words, and the scan goes on at
    // the "{" after it, whose checks back pass.
    void take_run() {
        const std::int32_t taken = bulk_.runs->take(i_, size_, *bulk_.words);
        if (taken == 0) return;
        // Each line of a run is one entry, its "{" first.
        if (bulk_.starts != nullptr) {
            for (std::int32_t line = 0; line < taken; line += static_cast<std::int32_t>(kDumpLineChars)) {
                bulk_.starts->push_back(static_cast<std::uint32_t>(i_ + line));
            }
        }
        i_ += taken;
        first_brace_ = false;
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
        value_checks<4, 5, 6, 7>();
        events_.bracket_open();
    }

    void close_bracket() {
        check<8>();
        check<9>();
        stopped_ = events_.value_end();
    }

    // The checks of the value after a "{" or "[" (while the text is still
    // sound): the value run up to its "," or "]", its first digit, then its hex
    // or decimal digits.
    template <int run_check, int digit_check, int hex_check, int decimal_check>
    void value_checks() {
        if (!syntax_ok_) return;
        if (check<run_check>() && check<digit_check>()) check_value_end<hex_check, decimal_check>();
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
            tmp = skip_on(tmp, rule.skip_first);
            if constexpr (rule.skip_then != kNone) tmp = skip_on(tmp, rule.skip_then);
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
    BulkPath bulk_;
};

}  // namespace

ScanResult scan_config(TextView text, ScanEvents& events, Diagnostics& log, BulkPath bulk) {
    return Scanner(text, events, log, bulk).run();
}

}  // namespace orvane
