#pragma once
// "-diff FILE": the run that compares two configurations entry by entry instead
// of converting. The input named as for a conversion ("-if", "-ib", "-ih",
// "-is") is the after side, FILE the before side, its kind told from its first
// bytes. Each side is loaded and read as its conversion reads it, with that
// conversion's lines; then a line per change and a summary line. No file is
// written.

#include <cstdio>
#include <functional>

#include "cli/driver.h"
#include "cli/printer.h"

namespace orvane {

inline constexpr int kSameStatus = 0;
inline constexpr int kDifferStatus = 1;

struct DiffNames {
    const char* before;       // the value of "-diff"
    const char* after;        // the input's name
    const char* offset_text;  // the value of "-off" as given, for its refusal
};

// The after side is chosen in `state.settings`; `load_after` loads it into
// `state` as a conversion does, with its lines, and gives false when the run
// must end. Gives 0 when the two are the same, 1 when they differ, -1 when a
// side is refused.
int run_diff(const DiffNames& names, RunState& state, std::FILE* console, Printer& printer,
             const std::function<bool()>& load_after);

}  // namespace orvane
