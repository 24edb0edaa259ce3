// The C face of the converter: argument checks, the command's limits, and the
// bytes handed out. Nothing here prints, opens a file or keeps state; every
// failure, an allocation's included, comes back as a status.

#include "orvane.h"

#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "api/diagnostics_adapter.h"
#include "api/text_input.h"
#include "base/limits.h"
#include "image/layout.h"
#include "io/load.h"
#include "version.h"

namespace {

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

// A conversion's own checks, in the order the status list gives them.
orvane_status check(const orvane_settings* s, const void* input, std::size_t size, orvane_bytes* out) {
    if (out != nullptr) *out = kNoBytes;
    if (s == nullptr || out == nullptr || (input == nullptr && size != 0)) return ORVANE_BAD_ARGUMENT;
    return ORVANE_OK;
}

orvane_status compile(const orvane_settings& s, const void* text, std::size_t size, orvane_bytes* image,
                      const orvane::api::Reporter& reporter) {
    if (s.shift_count > orvane::kMaxShiftBytes) return ORVANE_BAD_ARGUMENT;
    if (size > orvane::kLoadLimit) return ORVANE_TOO_LARGE;
    orvane::api::TextInput input(static_cast<const std::uint8_t*>(text), static_cast<std::uint32_t>(size));
    orvane::MemorySink bytes(s.shift_count + 2 * orvane::kWordSize + orvane::kWordSize * input.length());
    if (!orvane::api::compile_reported({s.header_id, s.shift_count, s.fill}, input, bytes, reporter)) {
        return ORVANE_REFUSED;
    }
    return give(bytes.bytes().data(), bytes.bytes().size(), image);
}

orvane_status dump(const orvane_settings& s, const void* image, std::size_t size, orvane_bytes* text,
                   const orvane::api::Reporter& reporter) {
    if (size > orvane::kLoadLimit) return ORVANE_TOO_LARGE;
    // Followed by zeros, as the load buffer is, so a short image's header reads as the command reads it.
    const auto loaded = std::make_unique<orvane::LoadBuffer>();
    if (size != 0) std::memcpy(loaded->bytes.data(), image, size);
    std::vector<std::uint8_t> lines;
    if (!orvane::api::dump_reported({loaded->bytes.data(), size}, s.shift_count, s.header_id, lines, reporter)) {
        return ORVANE_REFUSED;
    }
    return give(lines.data(), lines.size(), text);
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
