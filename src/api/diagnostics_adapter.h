#pragma once
// The one place where the core's findings become orvane_diagnostic values.
// The core tells its findings as console lines (the traces) and explanations;
// here both are caught in memory, never on a stream of the process, and read
// back: each explanation is one diagnostic, and the trace before it gives its
// check number.

#include <cstdint>
#include <vector>

#include "api/text_input.h"
#include "base/byte_sink.h"
#include "config/compile.h"
#include "image/dump.h"
#include "orvane.h"

namespace orvane::api {

struct Reporter {
    orvane_diagnostic_fn fn;  // null: no diagnostics are made at all
    void* context;
};

// The compilation of `text`, its diagnostics handed to `reporter`. Gives whether
// the text was accepted.
bool compile_reported(const ImageSettings& settings, TextInput& text, MemorySink& image, const Reporter& reporter);

// The dump of `image`, whose bytes are followed by zeros as loading leaves them.
// Gives false when the header is refused; `text` is then empty.
bool dump_reported(ImageView image, std::uint32_t offset_u32, std::uint32_t header_ID, std::vector<std::uint8_t>& text,
                   const Reporter& reporter);

}  // namespace orvane::api
