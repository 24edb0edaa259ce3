#include "image/entries.h"

#include <bit>
#include <cstring>

#include "base/vector.h"
#include "image/layout.h"

namespace orvane {
namespace {

constexpr std::uint8_t kMarkerBytes[kWordSize] = {0xFF, 0xFF, 0xFF, 0xFF};

// How many of `room` entries the dump reads: up to and including the first
// that holds a word 0xFFFFFFFF. Four words at a time where the host has vectors.
std::size_t entries_to_end(const std::uint8_t* entries, std::size_t room) {
    const std::size_t words = 2 * room;
    std::size_t word = 0;
#if defined(ORVANE_VECTOR_SSE2)
    const __m128i marker = _mm_set1_epi32(-1);
    for (; word + 4 <= words; word += 4) {
        const unsigned bits = lane_bits(_mm_cmpeq_epi32(load16(entries + kWordSize * word), marker));
        if (bits != 0) return (word + static_cast<std::size_t>(std::countr_zero(bits)) / kWordSize) / 2 + 1;
    }
#endif
    for (; word < words; ++word) {
        if (read_le32(entries + kWordSize * word) == kEndMarker) return word / 2 + 1;
    }
    return room;
}

}  // namespace

Entry entry_at(Records entries, std::size_t k) {
    const std::uint8_t* at = entries.bytes + kEntrySize * k;
    return {read_le32(at), read_le32(at + kWordSize)};
}

ImageEntries read_image_entries(const DumpSettings& settings, ImageView image, bool explain) {
    ImageEntries result;
    Diagnostics log(result.messages, explain);
    if (!check_image(settings, image, log)) {
        result.verdict = Verdict::refused;
        return result;
    }
    // The dump's rules, in its order: the data ends at an entry boundary, fewer
    // than 8 bytes are left, or the entry before held a word 0xFFFFFFFF.
    std::uint64_t position = static_cast<std::uint64_t>(settings.offset_u32) + kHeaderSize;
    const std::size_t room = position < image.size ? static_cast<std::size_t>((image.size - position) / kEntrySize) : 0;
    const std::uint8_t* first = image.bytes + (room != 0 ? position : 0);
    const std::size_t count = room != 0 ? entries_to_end(first, room) : 0;
    result.entries = {first, count};
    position += kEntrySize * count;
    if (position >= image.size) {
        result.end_at = image.size;
        return result;
    }
    result.end_at = position;
    std::uint64_t left = image.size - position;
    const std::uint8_t* tail = image.bytes + position;
    if (left >= kWordSize && std::memcmp(tail, kMarkerBytes, kWordSize) == 0) {
        tail += kWordSize;
        left -= kWordSize;
    }
    if (left != 0) result.after_end = {tail, left};
    return result;
}

bool word_after_shift(ImageView image, std::uint32_t offset_u32, std::uint32_t& word) {
    const std::uint64_t at = offset_u32;
    if (at > image.size || image.size - at < kWordSize) return false;
    word = read_le32(image.bytes + at);
    return true;
}

}  // namespace orvane
