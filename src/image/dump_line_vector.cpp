#include "image/dump_line_vector.h"

#include "base/vector.h"
#include "image/dump.h"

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

struct TableShapes {
    __m128i characters = _mm_setr_epi8('0', '1', '2', '3', '4', '5', '6', '7', '8', '9', 'A', 'B', 'C', 'D', 'E', 'F');
    __m128i low_nibble = _mm_set1_epi8(0x0F);
    __m128i end_marker = _mm_set1_epi32(-1);
    __m128i head = _mm_setr_epi8('{', '0', 'x', 0, 0, 0, 0, 0, 0, 0, 0, ',', '[', '0', 'x', 0);
    __m128i tail = _mm_setr_epi8('[', '0', 'x', 0, 0, 0, 0, 0, 0, 0, 0, ']', '}', ',', '\r', '\n');
    // An entry's characters, each byte's high digit then its low one, little-endian
    // words: field 0's digits come from pairs 3, 2, 1, 0 and field 1's from 7 to 4.
    // Lanes of -1 take no character: the shape stands there.
    __m128i field0_at = _mm_setr_epi8(-1, -1, -1, 6, 7, 4, 5, 2, 3, 0, 1, -1, -1, -1, -1, -1);
    __m128i field1_at = _mm_setr_epi8(-1, -1, -1, 14, 15, 12, 13, 10, 11, 8, 9, -1, -1, -1, -1, -1);
};

ORVANE_TARGET_AVX2 inline void put_table_line(const TableShapes& k, __m128i digits, std::uint8_t* line) {
    // The tail's store overwrites the head's last four lanes.
    store16(line, _mm_or_si128(k.head, _mm_shuffle_epi8(digits, k.field0_at)));
    store16(line + 12, _mm_or_si128(k.tail, _mm_shuffle_epi8(digits, k.field1_at)));
}

// Two lines of the same 256-bit register: one from each half.
ORVANE_TARGET_AVX2 inline void put_two_lines(const TableShapes& k, __m256i digits, std::uint8_t* first,
                                             std::uint8_t* second) {
    const __m256i heads = _mm256_or_si256(_mm256_broadcastsi128_si256(k.head),
                                          _mm256_shuffle_epi8(digits, _mm256_broadcastsi128_si256(k.field0_at)));
    const __m256i tails = _mm256_or_si256(_mm256_broadcastsi128_si256(k.tail),
                                          _mm256_shuffle_epi8(digits, _mm256_broadcastsi128_si256(k.field1_at)));
    store16(first, _mm256_castsi256_si128(heads));
    store16(first + 12, _mm256_castsi256_si128(tails));
    store16(second, _mm256_extracti128_si256(heads, 1));
    store16(second + 12, _mm256_extracti128_si256(tails, 1));
}

}  // namespace

ORVANE_TARGET_AVX2 std::size_t dump_lines_avx2(const std::uint8_t* entries, std::size_t count, std::uint8_t* text,
                                               bool& ended) {
    const TableShapes k;
    const __m256i characters = _mm256_broadcastsi128_si256(k.characters);
    const __m256i low_nibble = _mm256_set1_epi8(0x0F);
    const __m256i end_marker = _mm256_set1_epi32(-1);
    std::size_t lines = 0;
    // Four entries at a time while none holds an end-marker word; the half of a
    // register that each step stays within holds two of them.
    for (; count - lines >= 4; lines += 4) {
        const __m256i words = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(entries + 8 * lines));
        if (_mm256_movemask_epi8(_mm256_cmpeq_epi32(words, end_marker)) != 0) break;
        const __m256i high = _mm256_shuffle_epi8(characters, _mm256_and_si256(_mm256_srli_epi16(words, 4), low_nibble));
        const __m256i low = _mm256_shuffle_epi8(characters, _mm256_and_si256(words, low_nibble));
        std::uint8_t* const line = text + kDumpLineBytes * lines;
        // Entries 0 and 2, then 1 and 3.
        put_two_lines(k, _mm256_unpacklo_epi8(high, low), line, line + 2 * kDumpLineBytes);
        put_two_lines(k, _mm256_unpackhi_epi8(high, low), line + kDumpLineBytes, line + 3 * kDumpLineBytes);
    }
    for (; count - lines >= 2; lines += 2) {
        const __m128i words = load16(entries + 8 * lines);  // two entries, four little-endian words
        const __m128i high = _mm_shuffle_epi8(k.characters, _mm_and_si128(_mm_srli_epi16(words, 4), k.low_nibble));
        const __m128i low = _mm_shuffle_epi8(k.characters, _mm_and_si128(words, k.low_nibble));
        put_table_line(k, _mm_unpacklo_epi8(high, low), text + kDumpLineBytes * lines);
        const unsigned markers = lane_bits(_mm_cmpeq_epi32(words, k.end_marker));
        if ((markers & 0x00FFu) != 0) {
            ended = true;
            return lines + 1;
        }
        put_table_line(k, _mm_unpackhi_epi8(high, low), text + kDumpLineBytes * (lines + 1));
        if (markers != 0) {
            ended = true;
            return lines + 2;
        }
    }
    return lines;
}

std::size_t dump_lines_sse2(const std::uint8_t* entries, std::size_t count, std::uint8_t* text, bool& ended) {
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
        put_line(k, hex_characters(k, first), text + kDumpLineBytes * lines);
        const unsigned markers = lane_bits(_mm_cmpeq_epi32(words, k.end_marker));
        if ((markers & 0x00FFu) != 0) {
            ended = true;
            return lines + 1;
        }
        put_line(k, hex_characters(k, second), text + kDumpLineBytes * (lines + 1));
        if (markers != 0) {
            ended = true;
            return lines + 2;
        }
    }
    return lines;
}

#endif

std::size_t dump_no_lines(const std::uint8_t* /*entries*/, std::size_t /*count*/, std::uint8_t* /*text*/,
                          bool& /*ended*/) {
    return 0;
}

}  // namespace orvane
