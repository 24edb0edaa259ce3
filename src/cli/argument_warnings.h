#pragma once
// What the command explains about its own command line: words that look like
// option words and are none, and an output that names the input file.

#include "base/diagnostics.h"
#include "cli/option_values.h"
#include "cli/settings.h"

namespace orvane {

// Warns about every argument that looks like an option word, is none, and does
// not stand after an option word as its value; names the option words it is
// close to (another case, a doubled dash, a letter added, dropped or changed).
void warn_unknown_words(Arguments args, Diagnostics& explain);

// Warns when the output names the input file itself.
void warn_output_is_input(const char* input, const char* output, Direction direction, Diagnostics& explain);

}  // namespace orvane
