#pragma once
// Config text to autoload image, in memory: the compile stage. It takes the
// bytes of a config text file as stored, reads them as text mode delivers them
// and blanks the comments, writes the shift bytes and the header ID, runs the
// syntax check, turns each value into a little-endian word at its value end,
// and closes the image with the end marker.

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "base/kernels.h"
#include "base/translation.h"
#include "config/scan.h"

namespace orvane {

struct ImageSettings {
    std::uint32_t header_ID;
    std::uint32_t offset_u32;  // at most kMaxShiftBytes; the driver refuses more
    std::uint8_t fill_byte;
};

// Compiles `text`, the bytes of a config text file as stored: at most
// kLoadLimit of them (loading and the library refuse a larger input before
// this; a larger one is scanned up to the limit). `explain` adds the
// explanations (and the source their places count in). With `entry_starts`,
// the position of each entry's "{" among the characters text mode delivers is
// added there; for an accepted text, one for each entry of the image. The
// result is the same with every row of kernels.
Translation compile(const ImageSettings& settings, std::span<const std::uint8_t> text, bool explain,
                    std::vector<std::uint32_t>* entry_starts = nullptr, const Kernels& kernels = chosen_kernels());

}  // namespace orvane
