#pragma once
// The two words that change how a run reports and not what it converts:
// "-explain" (explanations on standard error; also on whenever standard error
// is a terminal, so scripts and CI, with standard error in a file or a pipe,
// get an empty one) and "-check" (a run that writes no file, for editors'
// on-save checkers and hooks). Both are taken out of the arguments before
// anything else looks at them, so they are never option values and change
// nothing else. The word "-explain=sarif" writes the explanations as one
// SARIF log instead, for services that show findings on a change; it wins
// over "-explain".

#include <cstdint>
#include <cstdio>
#include <vector>

#include "cli/option_values.h"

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

}  // namespace orvane
