#pragma once
// Config text to autoload image. The compilation writes the shift bytes and the
// header ID, runs the syntax check, turns each value into a little-endian word at
// its value end, and closes the image with the end marker. The command writes
// into the temporary image "tmp.1st" and copies that to the output only when the
// text was accepted, so a refused text never touches the output.

#include <cstdint>
#include <cstdio>

#include "config/scan.h"
#include "io/byte_sink.h"

namespace orvane {

inline constexpr const char* kTempImageName = "tmp.1st";

struct ImageSettings {
    std::uint32_t header_ID;
    std::uint32_t offset_u32;  // at most kMaxShiftBytes; the driver refuses more
    std::uint8_t fill_byte;
};

// Writes the whole image for `text` into `image` (the end marker also after a
// refused text) and prints the diagnostics, explained on `explain` when that is
// given. Gives whether the text was accepted.
bool compile_config(const ImageSettings& settings, TextView text, ByteSink& image, std::FILE* console,
                    Diagnostics* explain = nullptr);

struct CompileRequest {
    ImageSettings settings;
    TextView text;
    const char* output_filename;
};

// The whole text-to-image direction after loading. Gives the exit status.
int run_compile(const CompileRequest& request, std::FILE* console, Diagnostics* explain = nullptr);

}  // namespace orvane
