#pragma once
// The words for the image direction: a header ID that does not match, a header
// that a shift count skips unchecked, and what the dump does with an image whose
// size is not a multiple of 8, about the input as a whole (each with the byte of
// the image it is about). Each does nothing when explanations are off.

#include <cstdint>

#include "base/diagnostics.h"
#include "image/dump.h"

namespace orvane {

// With shift count 0: the first four bytes are not `header_ID`.
// The settings are named by their words (the command's options by default).
void explain_header_mismatch(Diagnostics& explain, ImageView image, const DumpSettings& settings);

// With a shift count other than 0: warns when the four bytes after the shift
// bytes are not `header_ID`, or when the image ends before them.
void warn_unchecked_header(Diagnostics& explain, ImageView image, const DumpSettings& settings);

// Warns when the dump stops at an entry that holds 0xFFFFFFFF while bytes other
// than such words follow it, which the dump leaves out. An image whose size is
// not a multiple of 8 has this told by explain_alignment.
void warn_bytes_after_end(Diagnostics& explain, ImageView image, std::uint32_t offset_u32);

// After the alignment warning: what the dump reads and where it stops (nothing
// when the header is refused, which is explained on its own).
void explain_alignment(Diagnostics& explain, ImageView image, std::uint32_t offset_u32, std::uint32_t header_ID);

}  // namespace orvane
