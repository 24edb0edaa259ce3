#pragma once
// Limits that more than one room of the command knows.

#include <cstdint>

namespace orvane {

// The largest input loading accepts, in bytes on disk; the load buffer holds
// this many characters and a guard byte.
inline constexpr std::uint32_t kLoadLimit = 20480;

// The largest programmer file (Intel HEX, S-record) read; the image it holds
// is still at most kLoadLimit bytes.
inline constexpr std::uint32_t kRecordFileLimit = 1048576;

}  // namespace orvane
