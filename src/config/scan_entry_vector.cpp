#include "config/scan_entry_vector.h"

namespace orvane {

#if defined(ORVANE_VECTOR_SSE2)

namespace {

using LinesKernel = std::size_t (*)(const std::uint8_t*, std::size_t, std::uint32_t*, std::size_t);

// The words with SSSE3: each pair of digits weighed 16 and 1 and added in one
// step, and each value's four bytes picked in little-endian order in another.
ORVANE_TARGET_SSSE3 inline void store_words_ssse3(__m128i nibbles, std::uint32_t* fields) {
    const __m128i pairs = _mm_maddubs_epi16(nibbles, _mm_set1_epi16(0x0110));
    const __m128i words =
        _mm_shuffle_epi8(pairs, _mm_setr_epi8(6, 4, 2, 0, 14, 12, 10, 8, -1, -1, -1, -1, -1, -1, -1, -1));
    _mm_storel_epi64(reinterpret_cast<__m128i*>(fields), words);
}

ORVANE_TARGET_SSSE3 std::size_t read_dump_lines_ssse3(const std::uint8_t* text, std::size_t room, std::uint32_t* values,
                                                      std::size_t most) {
    const entry_vector::Shapes k;
    std::size_t count = 0;
    for (; count < most && room >= kEntryVectorReach; ++count) {
        __m128i nibbles;
        if (!entry_vector::entry_nibbles(k, text, k.tail_fold_line, k.tail_shape_line, nibbles)) break;
        store_words_ssse3(nibbles, values + 2 * count);
        text += kDumpLineChars;
        room -= kDumpLineChars;
    }
    return count;
}

}  // namespace

std::size_t read_dump_lines_vector(const std::uint8_t* text, std::size_t room, std::uint32_t* values,
                                   std::size_t most) {
    static const LinesKernel kernel = host_has_ssse3() ? read_dump_lines_ssse3 : read_dump_lines_sse2;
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
