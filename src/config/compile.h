#pragma once
// Config text to autoload image, in memory. The compilation writes the shift
// bytes and the header ID, runs the syntax check, turns each value into a
// little-endian word at its value end, and closes the image with the end marker.

#include <cstdint>
#include <cstdio>

#include "base/byte_sink.h"
#include "config/scan.h"

namespace orvane {

struct ImageSettings {
    std::uint32_t header_ID;
    std::uint32_t offset_u32;  // at most kMaxShiftBytes; the driver refuses more
    std::uint8_t fill_byte;
};

// Writes the whole image for `text` into `image` (the end marker also after a
// refused text) and prints the diagnostics. Gives whether the text was accepted.
// `options` chooses the scan's ways through the text (the image and the messages
// are the same either way) and where the diagnostics are explained.
bool compile_config(const ImageSettings& settings, TextView text, ByteSink& image, std::FILE* console,
                    ScanOptions options = {});

}  // namespace orvane
