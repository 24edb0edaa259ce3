#pragma once
// The dump's own entry, "{0x", eight hexadecimal digits, ",[0x", eight more and
// "]}", checked against its shape and read 16 bytes at a time. Nearly every
// entry of a dumped text is of this shape, so the whole-entry fast path of the
// scan asks here first; the check at fixed places byte by byte stays beside it
// for hosts without vectors and for entries too near the end of the text.

#include <cstddef>
#include <cstdint>

#include "base/vector.h"
#include "config/scan.h"

namespace orvane {

// The kernel reads this many bytes from the "{": the entry, the "," or ";" after
// it, and two more.
inline constexpr std::int32_t kEntryVectorReach = 28;

#if defined(ORVANE_VECTOR_SSE2)

namespace entry_vector {

// The constants of the check, loaded once for a run of lines.
struct Shapes {
    // Lanes or-ed to 0xFF are left out of the shape; 0x20 or-ed in makes "X" an "x".
    __m128i head_fold = _mm_setr_epi8(0, 0, 0x20, -1, -1, -1, -1, -1, -1, -1, -1, 0, 0, 0, 0x20, -1);
    __m128i head_shape = _mm_setr_epi8('{', '0', 'x', -1, -1, -1, -1, -1, -1, -1, -1, ',', '[', '0', 'x', -1);
    // The tail's last three lanes are the "," or ";" and the two bytes after it.
    __m128i tail_fold = _mm_setr_epi8(0, 0, 0x20, -1, -1, -1, -1, -1, -1, -1, -1, 0, 0, -1, -1, -1);
    __m128i tail_shape = _mm_setr_epi8('[', '0', 'x', -1, -1, -1, -1, -1, -1, -1, -1, ']', '}', -1, -1, -1);
    // A line followed by the next one: ",", LF and "{" after the "}".
    __m128i tail_fold_line = _mm_setr_epi8(0, 0, 0x20, -1, -1, -1, -1, -1, -1, -1, -1, 0, 0, 0, 0, 0);
    __m128i tail_shape_line = _mm_setr_epi8('[', '0', 'x', -1, -1, -1, -1, -1, -1, -1, -1, ']', '}', ',', '\n', '{');
    __m128i zero_digit = _mm_set1_epi8('0');
    __m128i nine = _mm_set1_epi8(9);
    __m128i lower_case = _mm_set1_epi8(0x20);
    __m128i letter_a = _mm_set1_epi8('a');
    __m128i five = _mm_set1_epi8(5);
    __m128i low_nibble = _mm_set1_epi8(0x0F);
    __m128i low_bytes = _mm_set1_epi16(0x00FF);
};

// The entry from `line` on against `tail_fold` and `tail_shape`; true when it
// matches and its sixteen digits are hexadecimal, their values then in
// `nibbles`, field 0's first.
inline bool entry_nibbles(const Shapes& k, const std::uint8_t* line, __m128i tail_fold, __m128i tail_shape,
                          __m128i& nibbles) {
    const __m128i head = load16(line);       // "{0x" 8 digits ",[0x" digit
    const __m128i tail = load16(line + 12);  // "[0x" 8 digits "]}" and three bytes
    const __m128i shape = _mm_and_si128(_mm_cmpeq_epi8(_mm_or_si128(head, k.head_fold), k.head_shape),
                                        _mm_cmpeq_epi8(_mm_or_si128(tail, tail_fold), tail_shape));
    // Both values' digits side by side, each at lanes 3 to 10 of its load.
    const __m128i digits = _mm_unpacklo_epi64(_mm_srli_si128(head, 3), _mm_srli_si128(tail, 3));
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

// The two values' words from their sixteen digit values, at `fields`.
inline void store_words(const Shapes& k, __m128i nibbles, std::uint32_t* fields) {
    // Each pair of digits to one byte, the first digit high: in a 16-bit lane the
    // first digit is the low byte.
    const __m128i pairs =
        _mm_and_si128(_mm_or_si128(_mm_slli_epi16(nibbles, 4), _mm_srli_epi16(nibbles, 8)), k.low_bytes);
    // A value's last pair is its lowest byte: each value's four pairs reversed
    // give its word in little-endian order, the host's own.
    constexpr int kReverse = 0x1B;
    const __m128i words = _mm_shufflehi_epi16(_mm_shufflelo_epi16(pairs, kReverse), kReverse);
    _mm_storel_epi64(reinterpret_cast<__m128i*>(fields), _mm_packus_epi16(words, words));
}

inline bool read_entry(const Shapes& k, const std::uint8_t* line, __m128i tail_fold, __m128i tail_shape,
                       std::uint32_t* fields) {
    __m128i nibbles;
    if (!entry_nibbles(k, line, tail_fold, tail_shape, nibbles)) return false;
    store_words(k, nibbles, fields);
    return true;
}

}  // namespace entry_vector

// True when the 25 bytes from `line` on are the dump's entry ("X" counts as "x");
// then `field0` and `field1` hold its values. `line` has kEntryVectorReach bytes.
inline bool read_dump_entry_vector(const std::uint8_t* line, std::uint32_t& field0, std::uint32_t& field1) {
    const entry_vector::Shapes k;
    std::uint32_t fields[2] = {};
    if (!entry_vector::read_entry(k, line, k.tail_fold, k.tail_shape, fields)) return false;
    field0 = fields[0];
    field1 = fields[1];
    return true;
}

#endif

// Lines from `text` on (`room` bytes to read), each the dump's entry followed by
// "," and LF and the next line's "{", at most `most` of them: gives how many,
// with their values in `values`, two a line. The last line of a run, whatever
// follows it, is left to the caller. With the AVX2 body where the processor
// runs it; none at all on hosts without vectors.
std::size_t read_dump_lines_vector(const std::uint8_t* text, std::size_t room, std::uint32_t* values, std::size_t most);

// The same with the SSE2 body, which every x86-64 processor runs.
std::size_t read_dump_lines_sse2(const std::uint8_t* text, std::size_t room, std::uint32_t* values, std::size_t most);

#if defined(ORVANE_VECTOR_SSE2)

// True when the `count` bytes from `p` on are all spaces, LFs and NULs: what
// may follow the ";" of the last entry.
inline bool only_blanks_vector(const std::uint8_t* p, std::size_t count) {
    const __m128i space = _mm_set1_epi8(' ');
    const __m128i lf = _mm_set1_epi8('\n');
    const __m128i zero = _mm_setzero_si128();
    for (; count >= 16; p += 16, count -= 16) {
        const __m128i block = load16(p);
        const __m128i blank = _mm_or_si128(_mm_cmpeq_epi8(block, space),
                                           _mm_or_si128(_mm_cmpeq_epi8(block, lf), _mm_cmpeq_epi8(block, zero)));
        if (lane_bits(blank) != 0xFFFF) return false;
    }
    for (; count != 0; ++p, --count) {
        if (*p != ' ' && *p != '\n' && *p != 0) return false;
    }
    return true;
}

#else

// Never called: the scan asks only where kVectorPathsBuilt.
inline bool read_dump_entry_vector(const std::uint8_t* /*line*/, std::uint32_t& /*field0*/, std::uint32_t& /*field1*/) {
    return false;
}
inline bool only_blanks_vector(const std::uint8_t* /*p*/, std::size_t /*count*/) { return false; }

#endif

}  // namespace orvane
