#pragma once
// The syntax check of config text: one pass over the loaded text that tests each
// structural character against its neighbours, prints a diagnostic trace for
// every failed check, and raises the events on which the compilation collects
// values. The scan knows nothing about values; the compilation knows nothing
// about the checks.

#include <cstddef>
#include <cstdint>
#include <cstdio>

namespace orvane {

class Diagnostics;

// The text as loading left it: `size` is the file size (at most 20480), and every
// position at or past the characters loaded reads as NUL.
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
    // number reading gives for the characters.
    virtual bool number_end(const std::uint8_t* chars, std::size_t count, std::uint32_t value) {
        static_cast<void>(value);
        token_chars(chars, count);
        return value_end();
    }
    // The open entry is closed, by its "}" or by the "{" of another entry, while
    // the text is still sound. Gives true to stop the scan.
    virtual bool entry_end() = 0;
    // The text ended while an entry was still open and the text still sound.
    virtual void text_ended_in_entry() = 0;

protected:
    ~ScanEvents() = default;
};

struct ScanResult {
    bool syntax_ok;  // no check failed
    bool stopped;    // the events asked to stop
};

// Each trace is explained on `explain` when that is given.
ScanResult scan_config(TextView text, ScanEvents& events, std::FILE* console, Diagnostics* explain = nullptr);

}  // namespace orvane
