#include "image/entries.h"

#include <cstring>

#include "image/layout.h"

namespace orvane {
namespace {

constexpr std::uint8_t kMarkerBytes[kWordSize] = {0xFF, 0xFF, 0xFF, 0xFF};

}  // namespace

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
    if (position < image.size) result.entries.reserve(static_cast<std::size_t>((image.size - position) / kEntrySize));
    bool ended = false;
    while (position < image.size && image.size - position >= kEntrySize && !ended) {
        const Entry entry{read_le32(image.bytes + position), read_le32(image.bytes + position + kWordSize)};
        result.entries.push_back(entry);
        ended = entry.field0 == kEndMarker || entry.field1 == kEndMarker;
        position += kEntrySize;
    }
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
