#include "image/dump_line_vector.h"

#include "base/vector.h"

namespace orvane {

#if defined(ORVANE_VECTOR_SSE2)

namespace {

struct LineShapes {
    // "{0x", the digits of field 0, ",[0x"; the last lane is written again by the tail.
    __m128i head = _mm_setr_epi8('{', '0', 'x', 0, 0, 0, 0, 0, 0, 0, 0, ',', '[', '0', 'x', 0);
    // From the "[": "[0x", the digits of field 1, "]},", CR LF.
    __m128i tail = _mm_setr_epi8('[', '0', 'x', 0, 0, 0, 0, 0, 0, 0, 0, ']', '}', ',', '\r', '\n');
    __m128i low_nibble = _mm_set1_epi8(0x0F);
    __m128i nine = _mm_set1_epi8(9);
    __m128i zero_digit = _mm_set1_epi8('0');
    __m128i past_nine = _mm_set1_epi8('A' - '0' - 10);
    __m128i end_marker = _mm_set1_epi32(-1);
};

// The sixteen digit values of one entry, in print order, as characters.
inline __m128i hex_characters(const LineShapes& k, __m128i nibbles) {
    const __m128i letters = _mm_and_si128(_mm_cmpgt_epi8(nibbles, k.nine), k.past_nine);
    return _mm_add_epi8(_mm_add_epi8(nibbles, k.zero_digit), letters);
}

inline void put_line(const LineShapes& k, __m128i digits, std::uint8_t* line) {
    const __m128i zero = _mm_setzero_si128();
    // Each field's eight characters at lanes 3 to 10 of its store; the tail's
    // store overwrites the head's last four lanes.
    store16(line, _mm_or_si128(k.head, _mm_slli_si128(_mm_unpacklo_epi64(digits, zero), 3)));
    store16(line + 12, _mm_or_si128(k.tail, _mm_slli_si128(_mm_unpackhi_epi64(digits, zero), 3)));
}

}  // namespace

std::size_t dump_lines_vector(const std::uint8_t* entries, std::size_t count, std::uint8_t* text, bool& ended) {
    constexpr std::size_t kLine = 28;
    const LineShapes k;
    std::size_t lines = 0;
    for (; count - lines >= 2; lines += 2) {
        const __m128i words = load16(entries + 8 * lines);  // two entries, four little-endian words
        // Each byte's high digit, then its low one, in 16-bit lanes.
        const __m128i high = _mm_and_si128(_mm_srli_epi16(words, 4), k.low_nibble);
        const __m128i low = _mm_and_si128(words, k.low_nibble);
        // A word's first byte holds its last two digits: its four pairs reversed.
        constexpr int kReverse = 0x1B;
        const __m128i first =
            _mm_shufflehi_epi16(_mm_shufflelo_epi16(_mm_unpacklo_epi8(high, low), kReverse), kReverse);
        const __m128i second =
            _mm_shufflehi_epi16(_mm_shufflelo_epi16(_mm_unpackhi_epi8(high, low), kReverse), kReverse);
        put_line(k, hex_characters(k, first), text + kLine * lines);
        const unsigned markers = lane_bits(_mm_cmpeq_epi32(words, k.end_marker));
        if ((markers & 0x00FFu) != 0) {
            ended = true;
            return lines + 1;
        }
        put_line(k, hex_characters(k, second), text + kLine * (lines + 1));
        if (markers != 0) {
            ended = true;
            return lines + 2;
        }
    }
    return lines;
}

#else

std::size_t dump_lines_vector(const std::uint8_t* /*entries*/, std::size_t /*count*/, std::uint8_t* /*text*/,
                              bool& /*ended*/) {
    return 0;
}

#endif

}  // namespace orvane
