/*
 * Turns a scan into text that a test can compare. The listener appends one mark for each event in
 * the order the scan raises them, and scan_text pads the characters, runs the scan with that
 * listener and returns its result beside the console text.
 */
#include "support/scan_recorder.h"

#include <algorithm>

#include "base/diagnostics.h"
#include "base/limits.h"
#include "support/stages.h"

#include <cstdio>

namespace orvane::test {

void ScanRecorder::entry_start(std::int32_t position) { events += "<S" + std::to_string(position) + ">"; }

void ScanRecorder::bracket_open() { events += "<B>"; }

void ScanRecorder::token_char(std::int32_t /*position*/, std::uint8_t c) { events += static_cast<char>(c); }

bool ScanRecorder::value_end() {
    events += "<V>";
    // Counted before the comparison, so the first value end is 1 and a stop_at_value of 0 is never
    // met.
    return ++values_ == stop_at_value;
}

bool ScanRecorder::entry_end() {
    events += "<E>";
    return stop_at_entry_end;
}

void ScanRecorder::text_ended_in_entry() { events += "<U>"; }

std::string trace(int check, int i, int tmp, char byte) {
    // Four 32-bit numbers of at most 11 characters and 24 other characters make 68, so the line
    // fits.
    char line[96];
    const int length = std::snprintf(line, sizeof line, ">%d>i=%d, tmp=%d\n%d==>0x%02X('%c')\n", check, i, tmp, tmp,
                                     static_cast<unsigned char>(byte), byte);
    return std::string(line, static_cast<std::size_t>(length));
}

ScanRun scan_text(const std::string& chars, ScanEvents& events, std::uint32_t size) {
    // The text may hold at most kLoadLimit characters, which leaves the last byte zero as the
    // guard.
    std::vector<std::uint8_t> buffer(kLoadLimit + 1, 0);
    std::copy(chars.begin(), chars.end(), buffer.begin());
    Messages messages;
    Diagnostics log(messages, false);
    const ScanResult result =
        scan_config({buffer.data(), size != 0 ? size : static_cast<std::uint32_t>(chars.size())}, events, log);
    return {result, console_text(messages)};
}

}  // namespace orvane::test
