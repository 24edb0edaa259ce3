/*
 * Checks what a caller passed before a call does its work, and turns each refusal into one
 * formatted diagnostic. take_arguments fills the CallSettings that the later steps read, and
 * take_entries builds on it for calls that are given entries. The two limit checks stand apart, so
 * a call can run them only where they apply. Refusals go through tell to the caller's callback,
 * and the status returned is the same whether or not a callback is set.
 */
#include "api/arguments.h"

#include <cinttypes>
#include <cstdarg>
#include <cstdio>

#include "base/limits.h"
#include "image/layout.h"

namespace orvane::api {

namespace {

// Messages are cut to fit: of a 400-character text the first 319 characters and a terminator
// remain. Both the diagnostic and its words live on this stack frame, so they are valid only until
// the callback returns.
void tell(const Reporter& reporter, Spot spot, const char* format, std::va_list args) {
    char words[320];
    std::vsnprintf(words, sizeof words, format, args);
    const orvane_diagnostic d{ORVANE_ERROR, spot.line, spot.column, spot.offset, -1, words};
    reporter.fn(reporter.context, &d);
}

}  // namespace

void tell_argument(const Reporter& reporter, const char* format, ...) {
    if (!reporter.on()) return;
    std::va_list args;
    va_start(args, format);
    tell(reporter, {}, format, args);
    va_end(args);
}

void tell_error(const Reporter& reporter, Spot spot, const char* format, ...) {
    if (!reporter.on()) return;
    std::va_list args;
    va_start(args, format);
    tell(reporter, spot, format, args);
    va_end(args);
}

orvane_status take_arguments(const orvane_settings* s, const void* input, std::size_t size, orvane_bytes* out,
                             const ArgumentNames& names, const Reporter& reporter, CallSettings& settings) {
    // Emptied before the first check, so every refusal below leaves the caller with a null pointer
    // and size 0.
    if (out != nullptr) *out = {nullptr, 0};
    if (s == nullptr) {
        tell_argument(reporter, "s is NULL: the settings are required (orvane_settings_init sets them up)");
        return ORVANE_BAD_ARGUMENT;
    }
    // This has to precede the reads of header_id, shift_count and fill: a smaller struct may end
    // before them.
    if (s->size < kFirstSettingsSize) {
        tell_argument(reporter,
                      "s->size is %" PRIu64 ", less than the %" PRIu64
                      " bytes of the smallest orvane_settings: set the settings up with orvane_settings_init",
                      static_cast<std::uint64_t>(s->size), static_cast<std::uint64_t>(kFirstSettingsSize));
        return ORVANE_BAD_ARGUMENT;
    }
    if (out == nullptr) {
        tell_argument(reporter, "%s is NULL: it receives the %s", names.output, names.output);
        return ORVANE_BAD_ARGUMENT;
    }
    if (input == nullptr && size != 0) {
        tell_argument(reporter, "%s is NULL with %s %" PRIu64 ": it may be NULL only with %s 0", names.input,
                      names.size, static_cast<std::uint64_t>(size), names.size);
        return ORVANE_BAD_ARGUMENT;
    }
    // Every field of the first 1.0 header lies within kFirstSettingsSize; a
    // later one is read only where the caller's struct holds it.
    const bool has_flags = s->size >= offsetof(orvane_settings, flags) + sizeof s->flags;
    // A struct that ends partway through `flags` counts as having none, since has_flags asks for
    // the whole field.
    settings = {s->header_id, s->shift_count, s->fill, has_flags ? s->flags : 0u};
    return ORVANE_OK;
}

orvane_status take_entries(const orvane_settings* s, const orvane_entry* entries, std::size_t count, orvane_bytes* out,
                           const Reporter& reporter, CallSettings& settings) {
    // The entries are checked as an input of `count` entries would be.
    const orvane_status taken =
        take_arguments(s, entries, count, out, {"entries", "image", "count"}, reporter, settings);
    // The order decides the status when several things are wrong: a shift count over its limit
    // gives ORVANE_BAD_ARGUMENT even if count would also give ORVANE_TOO_LARGE.
    if (taken != ORVANE_OK) return taken;
    if (const orvane_status checked = check_shift_count(settings.shift_count, reporter); checked != ORVANE_OK) {
        return checked;
    }
    if (count <= ORVANE_MAX_ENTRIES) return ORVANE_OK;
    tell_argument(reporter,
                  "count is %" PRIu64 " entries, over ORVANE_MAX_ENTRIES (%u): an image of more is too large to read",
                  static_cast<std::uint64_t>(count), ORVANE_MAX_ENTRIES);
    return ORVANE_TOO_LARGE;
}

// The limit itself is allowed: kLoadLimit bytes pass, one more is refused.
orvane_status check_input_size(std::size_t size, const Reporter& reporter) {
    if (size <= kLoadLimit) return ORVANE_OK;
    tell_argument(reporter, "size is %" PRIu64 " bytes, over ORVANE_MAX_INPUT_SIZE (%u bytes)",
                  static_cast<std::uint64_t>(size), static_cast<unsigned>(kLoadLimit));
    return ORVANE_TOO_LARGE;
}

orvane_status check_shift_count(std::uint32_t shift_count, const Reporter& reporter) {
    if (shift_count <= kMaxShiftBytes) return ORVANE_OK;
    tell_argument(reporter, "shift_count is %u, over ORVANE_MAX_SHIFT_COUNT (%u): no more shift bytes are written",
                  static_cast<unsigned>(shift_count), static_cast<unsigned>(kMaxShiftBytes));
    return ORVANE_BAD_ARGUMENT;
}

}  // namespace orvane::api
