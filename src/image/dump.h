#pragma once
// Image to config text: one line "{0x%08lX,[0x%08lX]}," per entry, closed by the
// terminator line {0xFFFFFFFF,[0xFFFFFFFF]}; . Lines end in LF here; the text-mode
// output file turns them into CR LF.

#include <cstdint>
#include <cstdio>

#include "io/byte_sink.h"

namespace orvane {

class Diagnostics;

struct ImageView {
    const std::uint8_t* bytes;  // followed by zero bytes up to at least 4 past `size`
    std::uint64_t size;
};

// With shift count 0 the first word must be the header ID; a shorter image
// compares as if its missing bytes were zero. Any other shift count is not checked.
bool header_accepted(ImageView image, std::uint32_t offset_u32, std::uint32_t header_ID);

// Writes the entry lines and, where the rules ask for it, the terminator line.
void dump_entries(ImageView image, std::uint32_t offset_u32, ByteSink& text);

struct DumpRequest {
    ImageView image;
    std::uint32_t offset_u32;
    std::uint32_t header_ID;
    const char* output_filename;
};

// The whole image-to-text direction after loading: header check, output file,
// lines, "\nOkay!!\n", explained on `explain` when that is given. Gives the
// exit status.
int run_dump(const DumpRequest& request, std::FILE* console, Diagnostics* explain = nullptr);

}  // namespace orvane
