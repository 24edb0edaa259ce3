#pragma once
// Image bytes for unit tests, and the dump of an image as text in memory.

#include <cstdint>
#include <string>

namespace orvane::test {

// A 32-bit word as the image holds it, least significant byte first.
std::string word(std::uint32_t value);

inline const std::string kHeader = word(0xA5A5A5A5);
inline const std::string kEnd = word(0xFFFFFFFF);

// The dump of `image` as the command reads it back in text mode: CR LF arrives as LF.
std::string dump_to_text(const std::string& image, std::uint32_t offset_u32 = 0);

}  // namespace orvane::test
