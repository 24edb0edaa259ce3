#pragma once
// The arguments of a call as the library takes them: the settings read up to
// the size the caller's header gave them, and every argument and size checked
// before any work, each refusal with a diagnostic that names the argument and
// the limit.

#include <cstddef>
#include <cstdint>

#include "api/diagnostics_adapter.h"
#include "orvane.h"

namespace orvane::api {

// The settings of a call. A field that lies past the caller's size (a caller
// built against an earlier header) keeps the default orvane_settings_init gives.
struct CallSettings {
    std::uint32_t header_id;
    std::uint32_t shift_count;
    std::uint8_t fill;
    std::uint32_t flags;  // 0 for a caller whose header has no `flags`

    bool strict() const { return (flags & ORVANE_STRICT) != 0; }
};

// The smallest size orvane_settings_init gives: the fields of the first 1.0
// header, through `fill`.
inline constexpr std::size_t kFirstSettingsSize = offsetof(orvane_settings, fill) + sizeof(std::uint8_t);

// The names of a call's arguments, as orvane.h declares them.
struct ArgumentNames {
    const char* input;   // "text" or "image"
    const char* output;  // "image" or "text"
    const char* size;    // "size" or "count"
};

// Checks the settings, the input and the output and reads the settings into
// `settings`; the output is emptied first. Anything but ORVANE_OK has been
// told to the reporter.
orvane_status take_arguments(const orvane_settings* s, const void* input, std::size_t size, orvane_bytes* out,
                             const ArgumentNames& names, const Reporter& reporter, CallSettings& settings);

// ORVANE_TOO_LARGE, told, for an input over the load limit; ORVANE_OK otherwise.
orvane_status check_input_size(std::size_t size, const Reporter& reporter);

// ORVANE_BAD_ARGUMENT, told, for more shift bytes than the image can be
// written with; ORVANE_OK otherwise.
orvane_status check_shift_count(std::uint32_t shift_count, const Reporter& reporter);

// Tells one diagnostic about the call's arguments (line, column and offset 0).
void tell_argument(const Reporter& reporter, const char* format, ...) ORVANE_PRINTF(2, 3);

// Where a diagnostic of the library's own points.
struct Spot {
    std::size_t line = 0;  // a text's, from 1; 0 for an image
    std::size_t column = 0;
    std::size_t offset = 0;  // into the bytes given
};

// Tells one error of the library's own at `spot`.
void tell_error(const Reporter& reporter, Spot spot, const char* format, ...) ORVANE_PRINTF(3, 4);

// Checks the entries given to orvane_build_image, as take_arguments checks an input.
orvane_status take_entries(const orvane_settings* s, const orvane_entry* entries, std::size_t count, orvane_bytes* out,
                           const Reporter& reporter, CallSettings& settings);

}  // namespace orvane::api
