#pragma once
// When the command explains itself on standard error, and what it says about
// its command line. Explanations are on with the word "-explain" anywhere among
// the arguments, or whenever standard error is a terminal; scripts and CI, with
// standard error in a file or a pipe, get an empty standard error. The word
// "-check" makes a run that writes no file, for editors' on-save checkers and
// hooks. Both words are taken out of the arguments before anything else looks
// at them, so they are never option values and change nothing else. The word
// "-explain=sarif" writes the explanations as one SARIF log instead, for
// services that show findings on a change; it wins over "-explain".

#include <cstdint>
#include <cstdio>
#include <vector>

#include "base/diagnostics.h"
#include "cli/option_values.h"
#include "cli/settings.h"

namespace orvane {

inline constexpr const char* kExplainWord = "-explain";
inline constexpr const char* kCheckWord = "-check";
inline constexpr const char* kSarifWord = "-explain=sarif";

enum class ExplainForm : std::uint8_t { none, text, sarif };

bool is_terminal(std::FILE* stream);

// How explanations go to `errors`: a SARIF log with "-explain=sarif" among the
// arguments; else text with "-explain", or when `errors` is a terminal; none
// without `errors`.
ExplainForm explain_form(int argc, const char* const* argv, std::FILE* errors);

// "-check" among the arguments.
bool check_wanted(int argc, const char* const* argv);

// The arguments without any "-explain", "-explain=sarif" or "-check": `argv` itself when it
// holds none, otherwise a copy in `storage`, the program's name first and a
// null entry last.
Arguments without_channel_words(int argc, const char* const* argv, std::vector<const char*>& storage);

// Warns about every argument that looks like an option word, is none, and does
// not stand after an option word as its value; names the option words it is
// close to (another case, a doubled dash, a letter added, dropped or changed).
void warn_unknown_words(Arguments args, Diagnostics& explain);

// Warns when the output names the input file itself.
void warn_output_is_input(const char* input, const char* output, Direction direction, Diagnostics& explain);

}  // namespace orvane
