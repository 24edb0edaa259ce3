#pragma once
// Every row that is one plain conversion of an input file runs once more
// through liborvane's C calls, on the same bytes and settings: the status must
// be what the command's run means (done, refused, too large, a shift count out
// of range), the bytes those of the command's output file, and, with
// "-explain", the diagnostics those of its explanations, in order.

#include <string>

#include "e2e/harness.h"

namespace orvane::e2e {

// `explained` is the command's standard error of a run with "-explain", or
// empty when the row ran without it.
void check_row_through_library(const Case& c, const std::string& explained);

}  // namespace orvane::e2e
