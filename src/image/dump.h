#pragma once
// Image to config text, in memory: one line "{0x%08lX,[0x%08lX]}," per entry,
// closed by the terminator line {0xFFFFFFFF,[0xFFFFFFFF]}; , every line ending in
// CR LF as the text is on disk, whatever the host.

#include <cstddef>
#include <cstdint>

#include "base/byte_sink.h"

namespace orvane {

struct ImageView {
    const std::uint8_t* bytes;  // followed by zero bytes up to at least 4 past `size`
    std::uint64_t size;
};

// With shift count 0 the first word must be the header ID; a shorter image
// compares as if its missing bytes were zero. Any other shift count is not checked.
bool header_accepted(ImageView image, std::uint32_t offset_u32, std::uint32_t header_ID);

// The length of one dump line with its CR LF.
inline constexpr std::size_t kDumpLineLength = 28;

// The most bytes the dump of `image` can take: a line for every entry its data
// can hold, and the terminator line.
std::size_t dump_capacity(ImageView image, std::uint32_t offset_u32);

// Which way the lines are made: on vectors where the build has them, or one
// digit pair at a time. Both give the same bytes for every image.
enum class DumpPaths { fast, scalar };

// Writes the entry lines and, where the rules ask for it, the terminator line at
// `text`, which has room for dump_capacity() bytes. Gives the length written.
std::size_t dump_into(ImageView image, std::uint32_t offset_u32, std::uint8_t* text, DumpPaths paths = DumpPaths::fast);

// The same, handed to a sink in one write.
void dump_entries(ImageView image, std::uint32_t offset_u32, ByteSink& text, DumpPaths paths = DumpPaths::fast);

}  // namespace orvane
