#include "config/entries.h"

#include <algorithm>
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

constexpr std::uint8_t kLf = '\n';
constexpr std::uint8_t kCr = '\r';

// A walk over a text's bytes as stored that counts the characters text mode
// delivers (a CR that an LF follows is none: the pair is one LF) and the lines,
// so that no copy of the text in text mode is made.
class PlaceWalk {
public:
    PlaceWalk(const std::uint8_t* bytes, std::size_t length) : bytes_(bytes), length_(length) {}

    // Up to where character `position` begins (at the CR of a CR LF). Bytes
    // deliver a character each but a CR that goes, so the next `position -
    // chars_` bytes are all before it: counted sixteen at a time, then the
    // few that are left one by one.
    void to_char(std::size_t position) {
        while (chars_ < position && at_ < length_) {
            const std::size_t span = std::min(position - chars_, length_ - at_ - 1) / 16 * 16;
            if (span != 0) {
                take_blocks(span);
                continue;
            }
            if (!(bytes_[at_] == kCr && at_ + 1 < length_ && bytes_[at_ + 1] == kLf)) ++chars_;
            take_byte();
        }
    }

    // Up to the byte `offset`.
    void to_byte(std::size_t offset) {
        const std::size_t span = (offset - std::min(offset, at_ + 1)) / 16 * 16;
        if (span != 0) take_blocks(span);
        while (at_ < offset) take_byte();
    }

    EntryPlace place(bool with_offset) const {
        return {{lines_ + 1, static_cast<std::uint32_t>(at_ - line_start_) + 1}, with_offset ? at_ : 0};
    }

private:
    void take_byte() {
        if (bytes_[at_] == kLf) {
            ++lines_;
            line_start_ = at_ + 1;
        }
        ++at_;
    }
    // `span` bytes, a multiple of 16 with one more byte after them.
    void take_blocks(std::size_t span) {
        const std::size_t from = at_;
        std::size_t feeds = 0;
        std::size_t gone = 0;
#if defined(ORVANE_VECTOR_SSE2)
        while (at_ < from + span) {
            // Up to 255 blocks a byte lane can count before it is summed.
            __m128i feed_lanes = _mm_setzero_si128();
            __m128i gone_lanes = _mm_setzero_si128();
            for (int block = 0; block < 255 && at_ < from + span; ++block, at_ += 16) {
                const __m128i feed = _mm_cmpeq_epi8(load16(bytes_ + at_), _mm_set1_epi8(kLf));
                const __m128i next_feed = _mm_cmpeq_epi8(load16(bytes_ + at_ + 1), _mm_set1_epi8(kLf));
                feed_lanes = _mm_sub_epi8(feed_lanes, feed);
                gone_lanes = _mm_sub_epi8(
                    gone_lanes, _mm_and_si128(_mm_cmpeq_epi8(load16(bytes_ + at_), _mm_set1_epi8(kCr)), next_feed));
            }
            const __m128i feed_sums = _mm_sad_epu8(feed_lanes, _mm_setzero_si128());
            const __m128i gone_sums = _mm_sad_epu8(gone_lanes, _mm_setzero_si128());
            feeds += static_cast<std::size_t>(_mm_cvtsi128_si32(feed_sums) + _mm_extract_epi16(feed_sums, 4));
            gone += static_cast<std::size_t>(_mm_cvtsi128_si32(gone_sums) + _mm_extract_epi16(gone_sums, 4));
        }
#else
        for (; at_ < from + span; ++at_) {
            feeds += bytes_[at_] == kLf ? 1 : 0;
            gone += bytes_[at_] == kCr && bytes_[at_ + 1] == kLf ? 1 : 0;
        }
#endif
        chars_ += span - gone;
        lines_ += static_cast<std::uint32_t>(feeds);
        if (feeds == 0) return;
        // The last line feed among them begins the line.
        std::size_t k = at_;
        while (bytes_[k - 1] != kLf) --k;
        line_start_ = k;
    }

    const std::uint8_t* bytes_;
    std::size_t length_;
    std::size_t at_ = 0;          // the next byte
    std::size_t chars_ = 0;       // the characters before it
    std::uint32_t lines_ = 0;     // the line feeds before it
    std::size_t line_start_ = 0;  // the first byte of its line
};

}  // namespace

std::vector<EntryPlace> places_of(std::span<const std::uint8_t> text, std::span<const std::uint32_t> starts,
                                  bool with_offsets) {
    const std::size_t length = text_length(text.data(), text.size());
    PlaceWalk walk(text.data(), length);
    std::vector<EntryPlace> places;
    places.reserve(starts.size() + 1);
    for (const std::uint32_t start : starts) {
        walk.to_char(start);
        places.push_back(walk.place(with_offsets));
    }
    // Past a last line break is on no line: the end's place is that line break
    // (at its CR, for a CR LF).
    std::size_t end = length;
    if (end > 0 && text[end - 1] == kLf) end -= end > 1 && text[end - 2] == kCr ? 2 : 1;
    walk.to_byte(end);
    places.push_back(walk.place(with_offsets));
    return places;
}

bool ends_with_terminator(Records entries) {
    return !entries.empty() && entry_at(entries, entries.size() - 1) == Entry{kEndMarker, kEndMarker};
}

}  // namespace orvane
