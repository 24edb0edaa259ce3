#pragma once
// "-diff FILE": the run that compares two configurations entry by entry instead
// of converting. The input named as for a conversion ("-if", "-ib") is the
// after side, FILE the before side, its kind told from its first bytes. Each
// side is loaded and read as its conversion reads it, with that conversion's
// lines; then a line per change and a summary line. No file is written.

#include <cstdio>

#include "base/diagnostics.h"
#include "cli/driver.h"
#include "cli/option_values.h"

namespace orvane {

inline constexpr int kSameStatus = 0;
inline constexpr int kDifferStatus = 1;

// The after side is chosen and named in `state.settings`; `before` names the
// before side. Gives 0 when the two are the same, 1 when they differ, -1 when
// a side is refused.
int run_diff(Arguments args, const char* before, RunState& state, std::FILE* console, Printer& printer);

}  // namespace orvane
