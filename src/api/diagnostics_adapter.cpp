#include "api/diagnostics_adapter.h"

namespace orvane::api {
namespace {

orvane_severity severity_of(Severity severity) {
    switch (severity) {
        case Severity::error: return ORVANE_ERROR;
        case Severity::warning: return ORVANE_WARNING;
        case Severity::note: return ORVANE_NOTE;
    }
    return ORVANE_ERROR;
}

}  // namespace

void report(const Messages& messages, std::size_t size, const Reporter& reporter) {
    if (!reporter.on()) return;
    for (const Message& m : messages) {
        if (m.subject == Subject::console) continue;
        // Only a place of a text has a line; the input as a whole (an image) has its byte alone.
        const bool placed = m.subject == Subject::place;
        const orvane_diagnostic d{severity_of(m.severity),
                                  placed ? std::size_t{m.line} : 0,
                                  placed ? std::size_t{m.column} : 0,
                                  m.offset < size ? static_cast<std::size_t>(m.offset) : size,
                                  m.trace,
                                  m.text.c_str()};
        reporter.fn(reporter.context, &d);
    }
}

}  // namespace orvane::api
