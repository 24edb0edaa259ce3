// The C face of the converter: argument checks, the command's limits, and the
// bytes handed out, over the same compile and dump stages the command runs.
// Nothing here prints, opens a file or keeps state; every failure, an
// allocation's included, comes back as a status.

#include "orvane.h"

#include <cstdlib>
#include <cstring>
#include <span>

#include "api/arguments.h"
#include "api/diagnostics_adapter.h"
#include "api/entries.h"
#include "base/limits.h"
#include "base/translation.h"
#include "config/compile.h"
#include "image/dump.h"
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
static_assert(ORVANE_MAX_ENTRIES ==
              (orvane::kLoadLimit - orvane::kHeaderSize - orvane::kWordSize) / orvane::kEntrySize);

// The stage's verdict and bytes as the caller gets them.
orvane_status hand_over(const orvane::Translation& made, orvane_bytes* out) {
    if (made.verdict != orvane::Verdict::accepted) return ORVANE_REFUSED;
    return orvane::api::give_bytes(made.bytes.data(), made.bytes.size(), out);
}

std::span<const std::uint8_t> bytes_of(const void* data, std::size_t size) {
    return {static_cast<const std::uint8_t*>(data), size};
}

orvane_status compile(const CallSettings& s, const void* text, std::size_t size, orvane_bytes* image,
                      const Reporter& reporter) {
    if (const orvane_status checked = orvane::api::check_shift_count(s.shift_count, reporter); checked != ORVANE_OK) {
        return checked;
    }
    if (const orvane_status checked = orvane::api::check_input_size(size, reporter); checked != ORVANE_OK) {
        return checked;
    }
    if (s.strict()) {
        // The entries strict reading leaves, in the image they make.
        std::vector<orvane::Entry> entries;
        std::vector<orvane::EntryPlace> places;
        const orvane_status read = orvane::api::text_entries(s, bytes_of(text, size), reporter, entries, places);
        return read == ORVANE_OK ? orvane::api::give_image(s, entries, image) : read;
    }
    const orvane::Translation compiled =
        orvane::compile({s.header_id, s.shift_count, s.fill}, bytes_of(text, size), reporter.on());
    orvane::api::report(compiled.messages, size, reporter);
    return hand_over(compiled, image);
}

orvane_status dump(const CallSettings& s, const void* image, std::size_t size, orvane_bytes* text,
                   const Reporter& reporter) {
    if (const orvane_status checked = orvane::api::check_input_size(size, reporter); checked != ORVANE_OK) {
        return checked;
    }
    const orvane::DumpSettings settings{s.header_id, s.shift_count, &orvane::kFieldWords};
    if (s.strict()) {
        // Strict reading's checks, with the dump's own and their words; the
        // text then needs no words again.
        orvane::ImageEntries read;
        const orvane_status checked = orvane::api::image_entries(s, bytes_of(image, size), reporter, read);
        if (checked != ORVANE_OK) return checked;
        return hand_over(orvane::dump(settings, bytes_of(image, size), false), text);
    }
    const orvane::Translation dumped = orvane::dump(settings, bytes_of(image, size), reporter.on());
    orvane::api::report(dumped.messages, size, reporter);
    return hand_over(dumped, text);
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
        orvane::api::take_arguments(s, text, size, image, {"text", "image", "size"}, reporter, settings);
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
        orvane::api::take_arguments(s, image, size, text, {"image", "text", "size"}, reporter, settings);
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
