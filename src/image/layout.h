#pragma once
// The autoload image, for a shift count N and k entries:
//   N shift bytes (the fill value), the header ID (4 bytes), k entries of two
//   words (field 0, field 1; 8 bytes), the end marker FF FF FF FF.
// Every word is little-endian, whatever the host; these helpers are the only
// place that orders bytes.

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace orvane {

inline constexpr std::uint32_t kDefaultHeaderId = 0xA5A5A5A5u;  // the Quelm family
inline constexpr std::uint32_t kEndMarker = 0xFFFFFFFFu;
inline constexpr std::uint32_t kMaxFillValue = 0xFF;  // a shift byte holds one byte
inline constexpr std::size_t kWordSize = 4;
inline constexpr std::size_t kHeaderSize = kWordSize;
inline constexpr std::size_t kEntrySize = 2 * kWordSize;
// The writer counts shift bytes in 16 bits, so larger counts are refused up front.
inline constexpr std::uint32_t kMaxShiftBytes = 0xFFFF;

// An image whose size is no multiple of 8 gets the alignment warning.
inline bool is_entry_aligned(std::uint64_t file_size) { return file_size % kEntrySize == 0; }

inline std::uint32_t read_le32(const std::uint8_t* bytes) {
    return static_cast<std::uint32_t>(bytes[0]) | static_cast<std::uint32_t>(bytes[1]) << 8 |
           static_cast<std::uint32_t>(bytes[2]) << 16 | static_cast<std::uint32_t>(bytes[3]) << 24;
}

// The word at `bytes` where only `size` bytes are there: the missing ones read as zero.
inline std::uint32_t read_le32_padded(const std::uint8_t* bytes, std::uint64_t size) {
    if (size >= kWordSize) return read_le32(bytes);
    std::uint8_t word[kWordSize] = {};
    for (std::uint64_t k = 0; k < size; ++k) word[k] = bytes[k];
    return read_le32(word);
}

inline void write_le32(std::uint32_t word, std::uint8_t* bytes) {
    bytes[0] = static_cast<std::uint8_t>(word);
    bytes[1] = static_cast<std::uint8_t>(word >> 8);
    bytes[2] = static_cast<std::uint8_t>(word >> 16);
    bytes[3] = static_cast<std::uint8_t>(word >> 24);
}

// `count` words one after another, as write_le32 would put each; a plain copy
// where the host's own order is little-endian.
inline void write_le32_words(const std::uint32_t* words, std::size_t count, std::uint8_t* bytes) {
    if constexpr (std::endian::native == std::endian::little) {
        std::memcpy(bytes, words, count * sizeof *words);
    } else {
        for (std::size_t k = 0; k < count; ++k) write_le32(words[k], bytes + kWordSize * k);
    }
}

}  // namespace orvane
