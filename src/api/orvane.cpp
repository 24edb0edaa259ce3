// The C face of the converter: argument checks, the command's limits, and the
// bytes handed out, over the same compile and dump stages the command runs.
// Nothing here prints, opens a file or keeps state; every failure, an
// allocation's included, comes back as a status.

#include "orvane.h"

#include <cstdlib>
#include <cstring>
#include <memory>

#include "api/arguments.h"
#include "api/diagnostics_adapter.h"
#include "base/limits.h"
#include "base/verdict.h"
#include "config/compile.h"
#include "image/dump.h"
#include "image/explain.h"
#include "image/layout.h"
#include "version.h"

namespace {

using orvane::api::CallSettings;
using orvane::api::Reporter;

constexpr orvane_bytes kNoBytes{nullptr, 0};

// orvane.h names the core's own numbers.
static_assert(ORVANE_VERSION_NUMBER == orvane::kLibraryVersionNumber, "orvane.h's version is not project()'s");
static_assert(ORVANE_MAX_INPUT_SIZE == orvane::kLoadLimit);
static_assert(ORVANE_MAX_SHIFT_COUNT == orvane::kMaxShiftBytes);
static_assert(ORVANE_MAX_ENTRIES == (orvane::kLoadLimit - orvane::kHeaderSize - orvane::kWordSize) / orvane::kEntrySize);

// Hands `size` bytes to the caller in memory that orvane_bytes_free releases.
orvane_status give(const std::uint8_t* data, std::size_t size, orvane_bytes* out) {
    if (size == 0) return ORVANE_OK;
    auto* copy = static_cast<std::uint8_t*>(std::malloc(size));
    if (copy == nullptr) return ORVANE_NO_MEMORY;
    std::memcpy(copy, data, size);
    *out = {copy, size};
    return ORVANE_OK;
}

orvane_status status_of(orvane::Verdict verdict) {
    switch (verdict) {
        case orvane::Verdict::accepted: return ORVANE_OK;
        case orvane::Verdict::refused: return ORVANE_REFUSED;
        case orvane::Verdict::too_large: return ORVANE_TOO_LARGE;
    }
    return ORVANE_REFUSED;
}

orvane_status compile(const CallSettings& s, const void* text, std::size_t size, orvane_bytes* image,
                      const Reporter& reporter) {
    if (const orvane_status checked = orvane::api::check_shift_count(s.shift_count, reporter); checked != ORVANE_OK) {
        return checked;
    }
    if (const orvane_status checked = orvane::api::check_input_size(size, reporter); checked != ORVANE_OK) {
        return checked;
    }
    const orvane::ImageSettings settings{s.header_id, s.shift_count, s.fill};
    const std::size_t capacity = orvane::image_capacity(settings, size);
    // Not cleared first: the compilation writes every byte it hands on.
    const std::unique_ptr<std::uint8_t[]> bytes(new std::uint8_t[capacity]);
    const orvane::Compiled compiled = orvane::compile(settings, {static_cast<const std::uint8_t*>(text), size},
                                                      {bytes.get(), capacity}, {.explain = reporter.on()});
    orvane::api::report(compiled.messages, size, reporter);
    const orvane_status status = status_of(compiled.verdict);
    return status == ORVANE_OK ? give(bytes.get(), compiled.size, image) : status;
}

orvane_status dump(const CallSettings& s, const void* image, std::size_t size, orvane_bytes* text,
                   const Reporter& reporter) {
    if (const orvane_status checked = orvane::api::check_input_size(size, reporter); checked != ORVANE_OK) {
        return checked;
    }
    const orvane::ImageView view{static_cast<const std::uint8_t*>(image), size};
    // The command tells of a ragged image as it loads it, before the dump.
    if (reporter.on() && !orvane::is_entry_aligned(size)) {
        orvane::Messages alignment;
        orvane::Diagnostics log(alignment, true);
        orvane::explain_alignment(log, view, s.shift_count, s.header_id);
        orvane::api::report(alignment, size, reporter);
    }
    const std::size_t capacity = orvane::dump_capacity(view, s.shift_count);
    const std::unique_ptr<std::uint8_t[]> lines(new std::uint8_t[capacity]);
    const orvane::Dumped dumped =
        orvane::dump({s.header_id, s.shift_count}, view, {lines.get(), capacity}, reporter.on());
    orvane::api::report(dumped.messages, size, reporter);
    const orvane_status status = status_of(dumped.verdict);
    return status == ORVANE_OK ? give(lines.get(), dumped.size, text) : status;
}

}  // namespace

extern "C" {

void orvane_settings_init_size(orvane_settings* s, size_t size) {
    if (s == nullptr || size < sizeof s->size) return;
    // Fields a later header adds past ours are 0, which keeps what 1.0 does.
    std::memset(static_cast<void*>(s), 0, size);
    s->size = size;
    if (size < orvane::api::kFirstSettingsSize) return;  // refused by every call, which says why
    s->header_id = orvane::kDefaultHeaderId;
    s->shift_count = 0;
    s->fill = 0xFF;
}

void orvane_bytes_free(orvane_bytes* b) {
    if (b == nullptr) return;
    std::free(b->data);
    *b = kNoBytes;
}

orvane_status orvane_compile(const orvane_settings* s, const void* text, size_t size, orvane_bytes* image,
                             orvane_diagnostic_fn fn, void* context) {
    const Reporter reporter{fn, context};
    CallSettings settings{};
    const orvane_status taken =
        orvane::api::take_arguments(s, text, size, image, {"text", "image"}, reporter, settings);
    if (taken != ORVANE_OK) return taken;
    try {
        return compile(settings, text, size, image, reporter);
    } catch (...) {
        // Nothing in the core throws but the allocator.
        return ORVANE_NO_MEMORY;
    }
}

orvane_status orvane_dump(const orvane_settings* s, const void* image, size_t size, orvane_bytes* text,
                          orvane_diagnostic_fn fn, void* context) {
    const Reporter reporter{fn, context};
    CallSettings settings{};
    const orvane_status taken =
        orvane::api::take_arguments(s, image, size, text, {"image", "text"}, reporter, settings);
    if (taken != ORVANE_OK) return taken;
    try {
        return dump(settings, image, size, text, reporter);
    } catch (...) {
        return ORVANE_NO_MEMORY;
    }
}

const char* orvane_status_string(orvane_status status) {
    switch (status) {
        case ORVANE_OK: return "the output holds the bytes";
        case ORVANE_REFUSED: return "the input was refused";
        case ORVANE_TOO_LARGE: return "the input is over ORVANE_MAX_INPUT_SIZE bytes";
        case ORVANE_BAD_ARGUMENT: return "an argument is NULL or out of range";
        case ORVANE_NO_MEMORY: return "an allocation failed";
    }
    return "no status of liborvane";
}

const char* orvane_version(void) { return orvane::kVersionText; }

uint32_t orvane_version_number(void) { return ORVANE_VERSION_NUMBER; }

}  // extern "C"
