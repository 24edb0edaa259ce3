#include "api/arguments.h"

#include <cstdarg>
#include <cstdio>

#include "base/limits.h"
#include "image/layout.h"

namespace orvane::api {

void tell_argument(const Reporter& reporter, const char* format, ...) {
    if (!reporter.on()) return;
    char words[256];
    std::va_list args;
    va_start(args, format);
    std::vsnprintf(words, sizeof words, format, args);
    va_end(args);
    const orvane_diagnostic d{ORVANE_ERROR, 0, 0, 0, -1, words};
    reporter.fn(reporter.context, &d);
}

orvane_status take_arguments(const orvane_settings* s, const void* input, std::size_t size, orvane_bytes* out,
                             const ArgumentNames& names, const Reporter& reporter, CallSettings& settings) {
    if (out != nullptr) *out = {nullptr, 0};
    if (s == nullptr) {
        tell_argument(reporter, "s is NULL: the settings are required (orvane_settings_init sets them up)");
        return ORVANE_BAD_ARGUMENT;
    }
    if (s->size < kFirstSettingsSize) {
        tell_argument(reporter,
                      "s->size is %zu, less than the %zu bytes of the smallest orvane_settings: set the settings up "
                      "with orvane_settings_init",
                      s->size, kFirstSettingsSize);
        return ORVANE_BAD_ARGUMENT;
    }
    if (out == nullptr) {
        tell_argument(reporter, "%s is NULL: it receives the %s", names.output, names.output);
        return ORVANE_BAD_ARGUMENT;
    }
    if (input == nullptr && size != 0) {
        tell_argument(reporter, "%s is NULL with size %zu: only the empty %s (size 0) may be NULL", names.input, size,
                      names.input);
        return ORVANE_BAD_ARGUMENT;
    }
    // Every field of the first 1.0 header lies within kFirstSettingsSize.
    settings = {s->header_id, s->shift_count, s->fill};
    return ORVANE_OK;
}

orvane_status check_input_size(std::size_t size, const Reporter& reporter) {
    if (size <= kLoadLimit) return ORVANE_OK;
    tell_argument(reporter, "size is %zu bytes, over ORVANE_MAX_INPUT_SIZE (%u bytes)", size,
                  static_cast<unsigned>(kLoadLimit));
    return ORVANE_TOO_LARGE;
}

orvane_status check_shift_count(std::uint32_t shift_count, const Reporter& reporter) {
    if (shift_count <= kMaxShiftBytes) return ORVANE_OK;
    tell_argument(reporter, "shift_count is %u, over ORVANE_MAX_SHIFT_COUNT (%u): no more shift bytes are written",
                  static_cast<unsigned>(shift_count), static_cast<unsigned>(kMaxShiftBytes));
    return ORVANE_BAD_ARGUMENT;
}

}  // namespace orvane::api
