#pragma once
// The dump's entry lines made two entries at a time on vectors: each word's
// digits split, put in print order and turned into upper-case hexadecimal in a
// few operations, and laid into the line's shape with two stores a line. With
// AVX2's instructions a table in a register gives the digits' characters, and
// one shuffle a store puts them in place. The bodies of the dump_lines kernel
// (base/kernels.h); the dump's own line making by its rules stays beside them
// as the reference, and makes every line the kernel leaves.

#include <cstddef>
#include <cstdint>

#include "base/vector.h"

namespace orvane {

// Entry lines "{0x%08X,[0x%08X]}," with CR LF for the entries from `entries` on,
// two at a time while at least two of the `count` are left, stopping after the
// first entry that holds a 0xFFFFFFFF word (`ended` is then set). Gives how many
// lines it wrote at `text`, 28 bytes each; the caller makes the rest.
#if defined(ORVANE_VECTOR_SSE2)
std::size_t dump_lines_avx2(const std::uint8_t* entries, std::size_t count, std::uint8_t* text, bool& ended);
std::size_t dump_lines_sse2(const std::uint8_t* entries, std::size_t count, std::uint8_t* text, bool& ended);
#endif

// The reference's kernel: no line; the dump's rules make them all.
std::size_t dump_no_lines(const std::uint8_t* entries, std::size_t count, std::uint8_t* text, bool& ended);

}  // namespace orvane
