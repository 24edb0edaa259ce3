#include "config/scan_entry_vector.h"

namespace orvane {

#if defined(ORVANE_VECTOR_SSE2)

namespace {

using LinesKernel = std::size_t (*)(const std::uint8_t*, std::size_t, std::uint32_t*, std::size_t);

// The words with AVX2's instructions (SSSE3's among them, in three-operand
// form): each pair of digits weighed 16 and 1 and added in one step, and each
// value's four bytes picked in little-endian order in another.
ORVANE_TARGET_AVX2 inline void store_words_avx2(__m128i nibbles, std::uint32_t* fields) {
    const __m128i pairs = _mm_maddubs_epi16(nibbles, _mm_set1_epi16(0x0110));
    const __m128i words =
        _mm_shuffle_epi8(pairs, _mm_setr_epi8(6, 4, 2, 0, 14, 12, 10, 8, -1, -1, -1, -1, -1, -1, -1, -1));
    _mm_storel_epi64(reinterpret_cast<__m128i*>(fields), words);
}

// Two lines side by side, one in each half of a 256-bit register: the same
// steps as for one line, since every step stays within its half.
ORVANE_TARGET_AVX2 inline __m256i load_two(const std::uint8_t* first, const std::uint8_t* second) {
    return _mm256_inserti128_si256(_mm256_castsi128_si256(load16(first)), load16(second), 1);
}

ORVANE_TARGET_AVX2 std::size_t read_dump_lines_avx2(const std::uint8_t* text, std::size_t room, std::uint32_t* values,
                                                    std::size_t most) {
    const entry_vector::Shapes k;
    const __m256i head_fold = _mm256_broadcastsi128_si256(k.head_fold);
    const __m256i head_shape = _mm256_broadcastsi128_si256(k.head_shape);
    const __m256i tail_fold = _mm256_broadcastsi128_si256(k.tail_fold_line);
    const __m256i tail_shape = _mm256_broadcastsi128_si256(k.tail_shape_line);
    const __m256i zero_digit = _mm256_set1_epi8('0');
    const __m256i nine = _mm256_set1_epi8(9);
    const __m256i lower_case = _mm256_set1_epi8(0x20);
    const __m256i letter_a = _mm256_set1_epi8('a');
    const __m256i five = _mm256_set1_epi8(5);
    const __m256i low_nibble = _mm256_set1_epi8(0x0F);
    const __m256i weights = _mm256_set1_epi16(0x0110);
    const __m256i little_endian =
        _mm256_broadcastsi128_si256(_mm_setr_epi8(6, 4, 2, 0, 14, 12, 10, 8, -1, -1, -1, -1, -1, -1, -1, -1));
    std::size_t count = 0;
    // The second line reaches kEntryVectorReach bytes past its "{".
    for (; most - count >= 2 && room >= kDumpLineChars + std::size_t{kEntryVectorReach}; count += 2) {
        const __m256i head = load_two(text, text + kDumpLineChars);
        const __m256i tail = load_two(text + 12, text + kDumpLineChars + 12);
        const __m256i shape = _mm256_and_si256(_mm256_cmpeq_epi8(_mm256_or_si256(head, head_fold), head_shape),
                                               _mm256_cmpeq_epi8(_mm256_or_si256(tail, tail_fold), tail_shape));
        const __m256i digits = _mm256_unpacklo_epi64(_mm256_srli_si256(head, 3), _mm256_srli_si256(tail, 3));
        const __m256i decimal = _mm256_sub_epi8(digits, zero_digit);
        const __m256i is_decimal = _mm256_cmpeq_epi8(_mm256_min_epu8(decimal, nine), decimal);
        const __m256i letter = _mm256_sub_epi8(_mm256_or_si256(digits, lower_case), letter_a);
        const __m256i is_letter = _mm256_cmpeq_epi8(_mm256_min_epu8(letter, five), letter);
        const __m256i valid = _mm256_and_si256(shape, _mm256_or_si256(is_decimal, is_letter));
        if (_mm256_movemask_epi8(valid) != -1) break;  // the lines one at a time below
        const __m256i nibbles =
            _mm256_add_epi8(_mm256_and_si256(digits, low_nibble), _mm256_and_si256(is_letter, nine));
        const __m256i words = _mm256_shuffle_epi8(_mm256_maddubs_epi16(nibbles, weights), little_endian);
        // Each half's words are its low eight bytes: both into the low half.
        store16(reinterpret_cast<std::uint8_t*>(values + 2 * count),
                _mm256_castsi256_si128(_mm256_permute4x64_epi64(words, 0x08)));
        text += 2 * kDumpLineChars;
        room -= 2 * kDumpLineChars;
    }
    for (; count < most && room >= kEntryVectorReach; ++count) {
        __m128i nibbles;
        if (!entry_vector::entry_nibbles(k, text, k.tail_fold_line, k.tail_shape_line, nibbles)) break;
        store_words_avx2(nibbles, values + 2 * count);
        text += kDumpLineChars;
        room -= kDumpLineChars;
    }
    return count;
}

}  // namespace

std::size_t read_dump_lines_vector(const std::uint8_t* text, std::size_t room, std::uint32_t* values,
                                   std::size_t most) {
    static const LinesKernel kernel = host_has_avx2() ? read_dump_lines_avx2 : read_dump_lines_sse2;
    return kernel(text, room, values, most);
}

std::size_t read_dump_lines_sse2(const std::uint8_t* text, std::size_t room, std::uint32_t* values, std::size_t most) {
    const entry_vector::Shapes k;
    std::size_t count = 0;
    for (; count < most && room >= kEntryVectorReach; ++count) {
        if (!entry_vector::read_entry(k, text, k.tail_fold_line, k.tail_shape_line, values + 2 * count)) break;
        text += kDumpLineChars;
        room -= kDumpLineChars;
    }
    return count;
}

#else

std::size_t read_dump_lines_vector(const std::uint8_t* /*text*/, std::size_t /*room*/, std::uint32_t* /*values*/,
                                   std::size_t /*most*/) {
    return 0;
}

std::size_t read_dump_lines_sse2(const std::uint8_t* /*text*/, std::size_t /*room*/, std::uint32_t* /*values*/,
                                 std::size_t /*most*/) {
    return 0;
}

#endif

}  // namespace orvane
