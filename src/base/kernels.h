#pragma once
// The implementations of the kernels that have vector bodies, in one table:
// each row is one instruction set with a body for every kernel, the last row
// the reference, which has none (its kernel does no work, and the general
// path beside it does all of it). The row is chosen once per process, the
// best the processor runs; nothing changes after that, so calls from several
// threads stay safe. Tests and fuzz targets walk every row the processor runs
// and hold the results equal.
//
// Text mode itself has one body (base/text_mode.h): on vectors it made no
// 1.5-fold difference. Its work on lines as the dump writes them is part of
// read_lines, which delivers their characters while it reads their values.

#include <cstddef>
#include <cstdint>
#include <span>

namespace orvane {

using ReadLines = std::size_t (*)(const std::uint8_t* from, std::size_t room, std::size_t line_bytes,
                                  std::uint8_t* chars, std::uint32_t* words);
using DumpLines = std::size_t (*)(const std::uint8_t* entries, std::size_t count, std::uint8_t* text, bool& ended);

struct Kernels {
    const char* name;  // "avx2", "sse2", "reference"
    // Reads the lines as the dump writes them from `from` on (`room` bytes of
    // the text there), each of `line_bytes` (27: ending in LF, or 28: in CR
    // LF) and followed by the next line's "{": writes the characters text mode
    // delivers for each (27, the last byte an LF) at `chars`, and its two
    // values at `words`. Gives how many lines it read (config/bulk_lines.h).
    ReadLines read_lines;
    // Writes the dump's entry lines for the `count` entries at `entries`, up to
    // and including the first that holds a word 0xFFFFFFFF (`ended` is then
    // set), as many as it takes; gives how many (image/dump_line_vector.h).
    DumpLines dump_lines;
};

// Every row the processor runs, the best first and the reference last.
std::span<const Kernels> kernels_here();

// The best of them, chosen once. Defined beside the table in
// config/kernels.cpp, the lowest room that sees every body; the stages take it
// as a default argument, so only their callers refer to it.
const Kernels& chosen_kernels();

}  // namespace orvane
