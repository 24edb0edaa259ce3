#pragma once
// The one place where the core's records become orvane_diagnostic values:
// each explanation is one diagnostic, in the order the records hold them. The
// console lines (the traces and the value errors as the command prints them)
// are the command's words for scripts and are not handed on; each trace's
// explanation carries its check number instead.

#include "base/diagnostics.h"
#include "orvane.h"

namespace orvane::api {

struct Reporter {
    orvane_diagnostic_fn fn;  // null: no explanations are made at all
    void* context;

    bool on() const { return fn != nullptr; }
};

// Hands every explanation of `messages` to the reporter.
void report(const Messages& messages, const Reporter& reporter);

}  // namespace orvane::api
