#pragma once
// The syntax check of config text: one pass over the loaded text that tests each
// structural character against its neighbours, prints a diagnostic trace for
// every failed check, and raises the events on which the compilation collects
// values. The scan knows nothing about values; the compilation knows nothing
// about the checks.

#include <cstddef>
#include <cstdint>

#include "image/dump.h"

namespace orvane {

class Diagnostics;

// The text as text mode delivers it, comments blanked: `size` is the size of the
// bytes it came from (at most 20480), and every position at or past the
// characters delivered reads as NUL, up to and including `size`.
struct TextView {
    const std::uint8_t* bytes;
    std::uint32_t size;
};

class ScanEvents {
public:
    // A "{": a new entry begins at `position`.
    virtual void entry_start(std::int32_t position) = 0;
    // A "[" inside an entry: field 1 begins.
    virtual void bracket_open() = 0;
    // A non-blank character inside an entry that is no structural character.
    virtual void token_char(std::uint8_t c) = 0;
    // `count` token characters in a row, the same as one token_char for each.
    virtual void token_chars(const std::uint8_t* chars, std::size_t count) {
        for (std::size_t k = 0; k < count; ++k) token_char(chars[k]);
    }
    // A "," or "]" inside an entry: the value collected so far ends. Gives true
    // to stop the scan (a value error or an unsupported field).
    virtual bool value_end() = 0;
    // A value the scan has found well formed and read, and its value end: the
    // same as token_chars(chars, count) and then value_end(), with `value` what
    // number reading gives for the characters. Raised only where a value begins,
    // right after entry_start or bracket_open, so no token is collected yet.
    virtual bool number_end(const std::uint8_t* chars, std::size_t count, std::uint32_t value) {
        static_cast<void>(value);
        token_chars(chars, count);
        return value_end();
    }
    // The open entry is closed, by its "}" or by the "{" of another entry, while
    // the text is still sound. Gives true to stop the scan.
    virtual bool entry_end() = 0;
    // A value the scan has read: its characters and what number reading gives
    // for them.
    struct Number {
        const std::uint8_t* chars;
        std::size_t count;
        std::uint32_t value;
    };
    // A whole entry whose checks the scan knows to pass, its "{" at `position`
    // and no other entry open: the same as entry_start, number_end for field 0,
    // bracket_open, number_end for field 1 and entry_end, stopping at the first
    // of them that asks to. Gives true to stop the scan.
    virtual bool whole_entry(std::int32_t position, const Number& field0, const Number& field1) {
        entry_start(position);
        if (number_end(field0.chars, field0.count, field0.value)) return true;
        bracket_open();
        if (number_end(field1.chars, field1.count, field1.value)) return true;
        return entry_end();
    }
    // `count` whole entries one after another as the dump writes them, each a
    // line of 27 characters ("{0x", eight hexadecimal digits, ",[0x", eight more,
    // "]},", LF), the first "{" at `position` of the text at `line`: the same as
    // whole_entry for each in turn, with `values` their two values each,
    // stopping at the first that asks to. Gives true to stop the scan.
    virtual bool dump_lines(std::int32_t position, const std::uint8_t* line, const std::uint32_t* values,
                            std::size_t count) {
        for (std::size_t k = 0; k < count;
             ++k, position += static_cast<std::int32_t>(kDumpLineChars), line += kDumpLineChars) {
            if (whole_entry(position, {line + 1, 10, values[2 * k]}, {line + 13, 10, values[2 * k + 1]})) return true;
        }
        return false;
    }
    // The text ended while an entry was still open and the text still sound.
    virtual void text_ended_in_entry() = 0;

protected:
    ~ScanEvents() = default;
};

struct ScanResult {
    bool syntax_ok;  // no check failed
    bool stopped;    // the events asked to stop
};

// Which ways through the scan may be taken. The fast paths take the shapes most
// texts are made of (whole entries as the dump writes them, plain values, runs
// of token characters) in one step; the reference makes every check one by one
// and raises every token character on its own. `fast` takes the best vectors
// the host runs, `sse2` the ones every x86-64 runs, and `scalar` the same fast
// paths without vectors (hosts without vectors take it for all three). All give
// the same traces, events and verdict for every text.
enum class ScanPaths { fast, sse2, scalar, reference };

// Records the traces (and, when `log` is on, their explanations) in `log`.
ScanResult scan_config(TextView text, ScanEvents& events, Diagnostics& log, ScanPaths paths = ScanPaths::fast);

}  // namespace orvane
