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

// How many of the `size` bytes at `bytes` come before the first 0x1A.
std::size_t text_length(const std::uint8_t* bytes, std::size_t size);

// Writes the characters of the `size` bytes at `bytes` to `chars`, which has
// room for `size` bytes (text mode never delivers more characters than bytes),
// a line at a time: a search for each CR and a move of the run before it.
// Gives how many were written. `chars` may be `bytes` itself.
std::size_t text_mode(const std::uint8_t* bytes, std::size_t size, std::uint8_t* chars);

// Where each CR LF of `bytes` collapsed, as the position of its LF among the
// characters text_mode delivers: the map from a character back to its byte.
std::vector<std::uint32_t> collapsed_line_ends(const std::uint8_t* bytes, std::size_t size);

}  // namespace orvane
