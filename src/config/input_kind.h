#pragma once
// What a file holds, told from its first bytes: for an input whose kind no
// option word names (the "before" side of a comparison).

#include <cstdint>
#include <span>

namespace orvane {

enum class InputKind : std::uint8_t { intel_hex, s_record, config_text, image };

// The first kind whose test the bytes pass, in this order: Intel HEX (the
// first byte other than space, CR or LF is ':'), S-record (there, 'S' and a
// digit), config text (empty, or beginning with a UTF-8 or UTF-16 byte order
// mark, a space, CR, LF, tab, '#' or '{'), else an autoload image.
InputKind recognise_kind(std::span<const std::uint8_t> bytes);

// "Intel HEX", "S-record", "config text", "autoload image".
const char* kind_name(InputKind kind);

// Why the bytes were taken for `kind`, for an explanation: "its first byte
// other than space, CR or LF is ':'", ...
const char* kind_reason(InputKind kind);

}  // namespace orvane
