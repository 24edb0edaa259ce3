// The C face of the converter: argument checks, the command's limits, and the
// bytes handed out, over the same compile and dump stages the command runs.
// Nothing here prints, opens a file or keeps state; every failure, an
// allocation's included, comes back as a status.

#include "orvane.h"

#include <cstdlib>
#include <cstring>
#include <span>

#include "api/diagnostics_adapter.h"
#include "base/limits.h"
#include "base/translation.h"
#include "config/compile.h"
#include "image/dump.h"
#include "image/layout.h"
#include "version.h"

namespace {

using orvane::api::Reporter;

constexpr orvane_bytes kNoBytes{nullptr, 0};

// Hands `size` bytes to the caller in memory that orvane_bytes_free releases.
orvane_status give(const std::uint8_t* data, std::size_t size, orvane_bytes* out) {
    if (size == 0) return ORVANE_OK;
    auto* copy = static_cast<std::uint8_t*>(std::malloc(size));
    if (copy == nullptr) return ORVANE_NO_MEMORY;
    std::memcpy(copy, data, size);
    *out = {copy, size};
    return ORVANE_OK;
}

// The checks every call makes first; the output is empty from here on.
orvane_status check(const orvane_settings* s, const void* input, std::size_t size, orvane_bytes* out) {
    if (out != nullptr) *out = kNoBytes;
    if (s == nullptr || out == nullptr || (input == nullptr && size != 0)) return ORVANE_BAD_ARGUMENT;
    return ORVANE_OK;
}

// The stage's verdict and bytes as the caller gets them.
orvane_status hand_over(const orvane::Translation& made, orvane_bytes* out) {
    if (made.verdict != orvane::Verdict::accepted) return ORVANE_REFUSED;
    return give(made.bytes.data(), made.bytes.size(), out);
}

std::span<const std::uint8_t> bytes_of(const void* data, std::size_t size) {
    return {static_cast<const std::uint8_t*>(data), size};
}

orvane_status compile(const orvane_settings& s, const void* text, std::size_t size, orvane_bytes* image,
                      const Reporter& reporter) {
    if (s.shift_count > orvane::kMaxShiftBytes) return ORVANE_BAD_ARGUMENT;
    if (size > orvane::kLoadLimit) return ORVANE_TOO_LARGE;
    const orvane::Translation compiled =
        orvane::compile({s.header_id, s.shift_count, s.fill}, bytes_of(text, size), reporter.on());
    orvane::api::report(compiled.messages, size, reporter);
    return hand_over(compiled, image);
}

orvane_status dump(const orvane_settings& s, const void* image, std::size_t size, orvane_bytes* text,
                   const Reporter& reporter) {
    if (size > orvane::kLoadLimit) return ORVANE_TOO_LARGE;
    const orvane::Translation dumped = orvane::dump({s.header_id, s.shift_count}, bytes_of(image, size), reporter.on());
    orvane::api::report(dumped.messages, size, reporter);
    return hand_over(dumped, text);
}

}  // namespace

extern "C" {

void orvane_settings_init(orvane_settings* s) {
    if (s == nullptr) return;
    *s = {orvane::kDefaultHeaderId, 0, 0xFF};
}

void orvane_bytes_free(orvane_bytes* b) {
    if (b == nullptr) return;
    std::free(b->data);
    *b = kNoBytes;
}

orvane_status orvane_compile(const orvane_settings* s, const void* text, size_t size, orvane_bytes* image,
                             orvane_diagnostic_fn fn, void* context) {
    const orvane_status checked = check(s, text, size, image);
    if (checked != ORVANE_OK) return checked;
    try {
        return compile(*s, text, size, image, {fn, context});
    } catch (...) {
        // Nothing in the core throws but the allocator.
        return ORVANE_NO_MEMORY;
    }
}

orvane_status orvane_dump(const orvane_settings* s, const void* image, size_t size, orvane_bytes* text,
                          orvane_diagnostic_fn fn, void* context) {
    const orvane_status checked = check(s, image, size, text);
    if (checked != ORVANE_OK) return checked;
    try {
        return dump(*s, image, size, text, {fn, context});
    } catch (...) {
        return ORVANE_NO_MEMORY;
    }
}

const char* orvane_version(void) { return orvane::kVersionText; }

}  // extern "C"
