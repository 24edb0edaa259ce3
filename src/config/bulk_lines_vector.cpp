// The read_lines kernel on vectors: each line checked against its shape and
// its sixteen digits turned into two words in a few operations, 16 bytes at a
// time (SSE2) or two lines side by side in 256-bit registers (AVX2, whose
// byte shuffles and multiply-adds also make the words in two steps).

#include "config/bulk_lines.h"

#include "image/dump.h"

namespace orvane {

#if defined(ORVANE_VECTOR_SSE2)

namespace {

// A line is read by two loads: the head from its "{" ("{0x", field 0's digits,
// ",[0x" and field 1's first digit) and the tail from `kTail` on (field 1's
// digits, "]},", the line end and the next "{"). `cr` is 1 for lines in CR LF.
template <int cr>
struct LineShapes {
    static constexpr int kTail = 12 + cr;
    // Lanes or-ed to 0xFF are left out of the shape; 0x20 or-ed in makes "X" an "x".
    __m128i head_fold = _mm_setr_epi8(0, 0, 0x20, -1, -1, -1, -1, -1, -1, -1, -1, 0, 0, 0, 0x20, -1);
    __m128i head_shape = _mm_setr_epi8('{', '0', 'x', -1, -1, -1, -1, -1, -1, -1, -1, ',', '[', '0', 'x', -1);
    __m128i tail_fold = cr == 0 ? _mm_setr_epi8(0, 0, 0x20, -1, -1, -1, -1, -1, -1, -1, -1, 0, 0, 0, 0, 0)
                                : _mm_setr_epi8(0, 0x20, -1, -1, -1, -1, -1, -1, -1, -1, 0, 0, 0, 0, 0, 0);
    __m128i tail_shape = cr == 0
                             ? _mm_setr_epi8('[', '0', 'x', -1, -1, -1, -1, -1, -1, -1, -1, ']', '}', ',', '\n', '{')
                             : _mm_setr_epi8('0', 'x', -1, -1, -1, -1, -1, -1, -1, -1, ']', '}', ',', '\r', '\n', '{');
    // The tail as characters: its CR becomes the LF that text mode delivers.
    __m128i tail_chars =
        cr == 0 ? _mm_setzero_si128() : _mm_setr_epi8(0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, '\r' ^ '\n', 0, 0);
    __m128i zero_digit = _mm_set1_epi8('0');
    __m128i nine = _mm_set1_epi8(9);
    __m128i lower_case = _mm_set1_epi8(0x20);
    __m128i letter_a = _mm_set1_epi8('a');
    __m128i five = _mm_set1_epi8(5);
    __m128i low_nibble = _mm_set1_epi8(0x0F);
    __m128i low_bytes = _mm_set1_epi16(0x00FF);
};

// True when the line of `head` and `tail` has its shape and its sixteen digits
// are hexadecimal; their values then in `nibbles`, field 0's first.
template <int cr>
inline bool line_nibbles(const LineShapes<cr>& k, __m128i head, __m128i tail, __m128i& nibbles) {
    const __m128i shape = _mm_and_si128(_mm_cmpeq_epi8(_mm_or_si128(head, k.head_fold), k.head_shape),
                                        _mm_cmpeq_epi8(_mm_or_si128(tail, k.tail_fold), k.tail_shape));
    // Both values' digits side by side.
    const __m128i digits = _mm_unpacklo_epi64(_mm_srli_si128(head, 3), _mm_srli_si128(tail, 3 - cr));
    // Unsigned ranges by the minimum: a byte is within 0..n when min(byte, n) is itself.
    const __m128i decimal = _mm_sub_epi8(digits, k.zero_digit);
    const __m128i is_decimal = _mm_cmpeq_epi8(_mm_min_epu8(decimal, k.nine), decimal);
    const __m128i letter = _mm_sub_epi8(_mm_or_si128(digits, k.lower_case), k.letter_a);
    const __m128i is_letter = _mm_cmpeq_epi8(_mm_min_epu8(letter, k.five), letter);
    if (lane_bits(_mm_and_si128(shape, _mm_or_si128(is_decimal, is_letter))) != 0xFFFF) return false;
    // A digit's low four bits are its value, and a letter's are 1 to 6 for 10 to 15.
    nibbles = _mm_add_epi8(_mm_and_si128(digits, k.low_nibble), _mm_and_si128(is_letter, k.nine));
    return true;
}

// The line's 27 characters at `chars`; the tail's store reaches two bytes past
// them, which the characters after the line overwrite.
template <int cr>
inline void put_chars(const LineShapes<cr>& k, __m128i head, __m128i tail, std::uint8_t* chars) {
    store16(chars, head);
    store16(chars + LineShapes<cr>::kTail, _mm_xor_si128(tail, k.tail_chars));
}

// The two values' words from their sixteen digit values, at `words`.
template <int cr>
inline void store_words(const LineShapes<cr>& k, __m128i nibbles, std::uint32_t* words) {
    // Each pair of digits to one byte, the first digit high: in a 16-bit lane the
    // first digit is the low byte.
    const __m128i pairs =
        _mm_and_si128(_mm_or_si128(_mm_slli_epi16(nibbles, 4), _mm_srli_epi16(nibbles, 8)), k.low_bytes);
    // A value's last pair is its lowest byte: each value's four pairs reversed
    // give its word in little-endian order, the host's own.
    constexpr int kReverse = 0x1B;
    const __m128i reversed = _mm_shufflehi_epi16(_mm_shufflelo_epi16(pairs, kReverse), kReverse);
    _mm_storel_epi64(reinterpret_cast<__m128i*>(words), _mm_packus_epi16(reversed, reversed));
}

template <int cr>
std::size_t lines_sse2(const std::uint8_t* from, std::size_t room, std::uint8_t* chars, std::uint32_t* words) {
    constexpr std::size_t kLine = kDumpLineChars + cr;
    const LineShapes<cr> k;
    std::size_t count = 0;
    // A line's loads reach the "{" after it.
    for (; room > kLine; ++count, from += kLine, room -= kLine, chars += kDumpLineChars) {
        const __m128i head = load16(from);
        const __m128i tail = load16(from + LineShapes<cr>::kTail);
        __m128i nibbles;
        if (!line_nibbles(k, head, tail, nibbles)) break;
        store_words(k, nibbles, words + 2 * count);
        put_chars(k, head, tail, chars);
    }
    return count;
}

// Two lines side by side, one in each half of a 256-bit register: every step
// stays within its half.
ORVANE_TARGET_AVX2 inline __m256i load_two(const std::uint8_t* first, const std::uint8_t* second) {
    return _mm256_inserti128_si256(_mm256_castsi128_si256(load16(first)), load16(second), 1);
}

ORVANE_TARGET_AVX2 inline __m256i both(__m128i v) { return _mm256_broadcastsi128_si256(v); }

template <int cr>
ORVANE_TARGET_AVX2 std::size_t lines_avx2(const std::uint8_t* from, std::size_t room, std::uint8_t* chars,
                                          std::uint32_t* words) {
    constexpr std::size_t kLine = kDumpLineChars + cr;
    constexpr int kTail = LineShapes<cr>::kTail;
    const LineShapes<cr> k;
    const __m256i head_fold = both(k.head_fold);
    const __m256i head_shape = both(k.head_shape);
    const __m256i tail_fold = both(k.tail_fold);
    const __m256i tail_shape = both(k.tail_shape);
    const __m256i tail_chars = both(k.tail_chars);
    const __m256i zero_digit = both(k.zero_digit);
    const __m256i nine = both(k.nine);
    const __m256i lower_case = both(k.lower_case);
    const __m256i letter_a = both(k.letter_a);
    const __m256i five = both(k.five);
    const __m256i low_nibble = both(k.low_nibble);
    const __m256i weights = _mm256_set1_epi16(0x0110);  // each pair of digits: 16 times the first, plus the second
    const __m256i little_endian = both(_mm_setr_epi8(6, 4, 2, 0, 14, 12, 10, 8, -1, -1, -1, -1, -1, -1, -1, -1));
    std::size_t count = 0;
    for (; room > 2 * kLine; count += 2, from += 2 * kLine, room -= 2 * kLine, chars += 2 * kDumpLineChars) {
        const __m256i head = load_two(from, from + kLine);
        const __m256i tail = load_two(from + kTail, from + kLine + kTail);
        const __m256i shape = _mm256_and_si256(_mm256_cmpeq_epi8(_mm256_or_si256(head, head_fold), head_shape),
                                               _mm256_cmpeq_epi8(_mm256_or_si256(tail, tail_fold), tail_shape));
        const __m256i digits = _mm256_unpacklo_epi64(_mm256_srli_si256(head, 3), _mm256_srli_si256(tail, 3 - cr));
        const __m256i decimal = _mm256_sub_epi8(digits, zero_digit);
        const __m256i is_decimal = _mm256_cmpeq_epi8(_mm256_min_epu8(decimal, nine), decimal);
        const __m256i letter = _mm256_sub_epi8(_mm256_or_si256(digits, lower_case), letter_a);
        const __m256i is_letter = _mm256_cmpeq_epi8(_mm256_min_epu8(letter, five), letter);
        const __m256i valid = _mm256_and_si256(shape, _mm256_or_si256(is_decimal, is_letter));
        if (_mm256_movemask_epi8(valid) != -1) break;  // the lines one at a time below
        const __m256i nibbles =
            _mm256_add_epi8(_mm256_and_si256(digits, low_nibble), _mm256_and_si256(is_letter, nine));
        const __m256i values = _mm256_shuffle_epi8(_mm256_maddubs_epi16(nibbles, weights), little_endian);
        // Each half's words are its low eight bytes: both into the low half.
        store16(reinterpret_cast<std::uint8_t*>(words + 2 * count),
                _mm256_castsi256_si128(_mm256_permute4x64_epi64(values, 0x08)));
        const __m256i tail_out = _mm256_xor_si256(tail, tail_chars);
        store16(chars, _mm256_castsi256_si128(head));
        store16(chars + kTail, _mm256_castsi256_si128(tail_out));
        store16(chars + kDumpLineChars, _mm256_extracti128_si256(head, 1));
        store16(chars + kDumpLineChars + kTail, _mm256_extracti128_si256(tail_out, 1));
    }
    // A last line, or the lines from one whose shape the pair did not have.
    return count + lines_sse2<cr>(from, room, chars, words + 2 * count);
}

}  // namespace

ORVANE_TARGET_AVX2 std::size_t read_lines_avx2(const std::uint8_t* from, std::size_t room, std::size_t line_bytes,
                                               std::uint8_t* chars, std::uint32_t* words) {
    return line_bytes == kDumpLineBytes ? lines_avx2<1>(from, room, chars, words)
                                        : lines_avx2<0>(from, room, chars, words);
}

std::size_t read_lines_sse2(const std::uint8_t* from, std::size_t room, std::size_t line_bytes, std::uint8_t* chars,
                            std::uint32_t* words) {
    return line_bytes == kDumpLineBytes ? lines_sse2<1>(from, room, chars, words)
                                        : lines_sse2<0>(from, room, chars, words);
}

#endif

}  // namespace orvane
