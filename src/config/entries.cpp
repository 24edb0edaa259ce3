#include "config/entries.h"

#include <cstring>
#include <memory>
#include <utility>

#include "base/text_mode.h"
#include "base/vector.h"
#include "image/layout.h"

namespace orvane {

TextEntries read_text_entries(const ImageSettings& settings, std::span<const std::uint8_t> text, bool explain) {
    TextEntries result;
    Translation compiled = compile(settings, text, explain, &result.starts);
    result.verdict = compiled.verdict;
    result.messages = std::move(compiled.messages);
    result.source = std::move(compiled.source);
    if (result.verdict != Verdict::accepted) return result;
    // The words between the header ID and the end marker, two to an entry.
    const std::size_t words_at = settings.offset_u32 + kHeaderSize;
    result.image = std::move(compiled.bytes);
    result.entries = {result.image.data() + words_at, (result.image.size() - words_at - kWordSize) / kEntrySize};
    return result;
}

namespace {

// The line feeds among `count` characters, sixteen at a time where the host
// has vectors.
std::uint32_t line_feeds(const std::uint8_t* chars, std::size_t count) {
    std::uint32_t found = 0;
    std::size_t k = 0;
#if defined(ORVANE_VECTOR_SSE2)
    const __m128i line_feed = _mm_set1_epi8('\n');
    const __m128i one = _mm_set1_epi8(1);
    while (k + 16 <= count) {
        // Up to 255 blocks a byte lane can count before it is summed.
        __m128i lanes = _mm_setzero_si128();
        for (int block = 0; block < 255 && k + 16 <= count; ++block, k += 16) {
            lanes = _mm_add_epi8(lanes, _mm_and_si128(_mm_cmpeq_epi8(load16(chars + k), line_feed), one));
        }
        const __m128i sums = _mm_sad_epu8(lanes, _mm_setzero_si128());
        found += static_cast<std::uint32_t>(_mm_cvtsi128_si32(sums) + _mm_extract_epi16(sums, 4));
    }
#endif
    for (; k < count; ++k) found += chars[k] == '\n' ? 1 : 0;
    return found;
}

}  // namespace

std::vector<EntryPlace> places_of(std::span<const std::uint8_t> text, std::span<const std::uint32_t> starts,
                                  bool with_offsets) {
    // Not cleared: text mode writes every character it delivers.
    const std::unique_ptr<std::uint8_t[]> chars(new std::uint8_t[text.size() + 1]);
    const std::size_t count = text_mode(text.data(), text.size(), chars.get());
    const OffsetMap offsets = with_offsets ? OffsetMap(collapsed_line_ends(text.data(), text.size())) : OffsetMap();
    std::vector<EntryPlace> places;
    places.reserve(starts.size() + 1);
    std::uint32_t line = 1;
    std::size_t counted = 0;  // the line feeds before here are in `line`
    const auto place_at = [&](std::size_t position) {
        line += line_feeds(chars.get() + counted, position - counted);
        counted = position;
        std::size_t line_start = position;
        while (line_start > 0 && chars[line_start - 1] != '\n') --line_start;
        return EntryPlace{{line, static_cast<std::uint32_t>(position - line_start) + 1},
                          with_offsets ? offsets.file_offset(static_cast<std::int64_t>(position)) : 0};
    };
    for (const std::uint32_t start : starts) places.push_back(place_at(start));
    // Past a last line break is on no line: the end's place is that line break.
    places.push_back(place_at(count > 0 && chars[count - 1] == '\n' ? count - 1 : count));
    return places;
}

bool ends_with_terminator(Records entries) {
    return !entries.empty() && entry_at(entries, entries.size() - 1) == Entry{kEndMarker, kEndMarker};
}

}  // namespace orvane
