#pragma once
// The explanations of a run as one SARIF 2.1.0 log, for the services and
// editors that read findings in that form. Each error, warning and note that
// stands alone is a result; a note that follows an error or a warning (or its
// notes) is a related location of that result. Columns count
// characters (code points), as run.columnKind says, and each region gives the
// byte of the file too.

#include <cstdint>
#include <cstdio>
#include <span>
#include <string>
#include <vector>

#include "base/diagnostics.h"

namespace orvane {

// The log for `explanations` (as a Printer keeps them, each with its file's
// name), whose places count in `source`, the input's characters. `cwd` is the
// working directory with '/' between its parts: names in it are given relative
// to it, under the base %SRCROOT%.
std::string sarif_log(const Messages& explanations, std::span<const std::uint8_t> source, const std::string& cwd);

// The same, with the process's working directory, written on `out`.
void write_sarif_log(std::FILE* out, const Messages& explanations, std::span<const std::uint8_t> source);

// A file name as a URI reference: relative to `cwd` when it lies in it (the
// bytes percent-encoded, '/' between the parts), an absolute "file:" URI when
// it lies elsewhere. `relative` tells which.
std::string file_uri(const std::string& name, const std::string& cwd, bool& relative);

}  // namespace orvane
