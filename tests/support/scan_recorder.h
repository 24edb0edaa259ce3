#pragma once
// A scan listener that records the events as text (tokens raw, the others in
// angle brackets), and the trace lines the scan prints, for the scan's tests.

#include <cstdint>
#include <string>
#include <vector>

#include "config/scan.h"

namespace orvane::test {

class ScanRecorder final : public ScanEvents {
public:
    std::string events;
    int stop_at_value = 0;  // stop the scan at this value end (1 = the first); 0 = never
    bool stop_at_entry_end = false;

    void entry_start(std::int32_t position) override;
    void bracket_open() override;
    void token_char(std::int32_t position, std::uint8_t c) override;
    bool value_end() override;
    bool entry_end() override;
    void text_ended_in_entry() override;

private:
    int values_ = 0;
};

// The scan over `chars` as the compilation hands them over: zeros after them up
// to the guard byte, `size` the size of the file they came from (the length of
// `chars` when 0).
struct ScanRun {
    ScanResult result;
    std::string console;
};
ScanRun scan_text(const std::string& chars, ScanEvents& events, std::uint32_t size = 0);

// A trace as the scan prints it: the check, i and tmp, then the byte at tmp.
std::string trace(int check, int i, int tmp, char byte);

}  // namespace orvane::test
