#pragma once
// The syntax check of config text: one pass over the loaded text that tests each
// structural character against its neighbours, prints a diagnostic trace for
// every failed check, and raises the events on which the compilation collects
// values. The scan knows nothing about values; the compilation knows nothing
// about the checks.

#include <cstdint>
#include <vector>

namespace orvane {

class Diagnostics;

// The text as text mode delivers it, comments blanked: `size` is the size of the
// bytes it came from (at most 20480), and every position at or past the
// characters delivered reads as NUL, up to and including `size`.
struct TextView {
    const std::uint8_t* bytes;
    std::uint32_t size;
};

// The events of the scan: the one way the compilation hears of the text
// (besides the bulk path's words, config/bulk_lines.h).
class ScanEvents {
public:
    // A "{": a new entry begins at `position`.
    virtual void entry_start(std::int32_t position) = 0;
    // A "[" inside an entry: field 1 begins.
    virtual void bracket_open() = 0;
    // A non-blank character inside an entry that is no structural character,
    // `c`, at `position`.
    virtual void token_char(std::int32_t position, std::uint8_t c) = 0;
    // A "," or "]" inside an entry: the value collected so far ends. Gives true
    // to stop the scan (a value error or an unsupported field).
    virtual bool value_end() = 0;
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

class LineRuns;
struct WordSink;

// The bulk path, where it is taken: the runs read with the text, and the sink
// their words go to. Without it every character goes through the checks.
struct BulkPath {
    LineRuns* runs = nullptr;
    WordSink* words = nullptr;
    std::vector<std::uint32_t>* starts = nullptr;  // where each entry of a run begins, when asked
};

// Records the traces (and, when `log` is on, their explanations) in `log`.
ScanResult scan_config(TextView text, ScanEvents& events, Diagnostics& log, BulkPath bulk = {});

}  // namespace orvane
