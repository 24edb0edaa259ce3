#pragma once
// Text mode, on bytes in memory: what reading a config text file delivers. The
// first 0x1A ends the text (neither it nor any byte after it is delivered), each
// CR LF arrives as one LF, and every other byte, a CR that no LF follows
// included, arrives unchanged. The same on every host, and for bytes that were
// never in a file.

#include <cstddef>
#include <cstdint>
#include <vector>

namespace orvane {

inline constexpr std::uint8_t kTextEnd = 0x1A;

// Writes the characters of the `size` bytes at `bytes` to `chars`, which has
// room for `size` bytes (text mode never delivers more characters than bytes),
// in one pass, on the best vectors the host runs (AVX2, else SSE2, else none).
// Gives how many were written. `chars` may be `bytes` itself.
std::size_t text_mode(const std::uint8_t* bytes, std::size_t size, std::uint8_t* chars);

// The same on SSE2, which every x86-64 runs.
std::size_t text_mode_sse2(const std::uint8_t* bytes, std::size_t size, std::uint8_t* chars);

// The same a line at a time: a search for each CR and a copy of the run before
// it. The reference for the vector pass.
std::size_t text_mode_scalar(const std::uint8_t* bytes, std::size_t size, std::uint8_t* chars);

// Where each CR LF of `bytes` collapsed, as the position of its LF among the
// characters text_mode delivers: the map from a character back to its byte.
std::vector<std::uint32_t> collapsed_line_ends(const std::uint8_t* bytes, std::size_t size);

}  // namespace orvane
