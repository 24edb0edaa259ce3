#pragma once
// The one place where the core's records become orvane_diagnostic values:
// each explanation is one diagnostic, in the order the records hold them. The
// console lines (the traces and the value errors as the command prints them)
// are the command's words for scripts and are not handed on; each trace's
// explanation carries its check number instead.

#include <cstddef>

#include "base/diagnostics.h"
#include "orvane.h"

namespace orvane::api {

struct Reporter {
    orvane_diagnostic_fn fn;  // null: no explanations are made at all
    void* context;

    bool on() const { return fn != nullptr; }
};

// Hands every explanation of `messages` about an input of `size` bytes to the
// reporter. A byte past the input (an image's shift bytes that run past its
// end) is named as the end of the input.
void report(const Messages& messages, std::size_t size, const Reporter& reporter);

}  // namespace orvane::api
