#include "base/text_mode.h"

#include <bit>
#include <cstring>

#include "base/vector.h"

namespace orvane {
namespace {

constexpr std::uint8_t kCr = 0x0D;
constexpr std::uint8_t kLf = 0x0A;

// The bytes before the first 0x1A.
std::size_t text_length(const std::uint8_t* bytes, std::size_t size) {
    const void* end = size == 0 ? nullptr : std::memchr(bytes, kTextEnd, size);
    return end == nullptr ? size : static_cast<std::size_t>(static_cast<const std::uint8_t*>(end) - bytes);
}

// CR LF becomes LF from `from` up to `end` (the text's end), written from `to`
// on, which lies at or before `from` in the same buffer or in another one; gives
// where the characters end. memchr finds the CRs, so a line costs a search and
// a move.
std::uint8_t* collapse_line_ends(const std::uint8_t* from, const std::uint8_t* const end, std::uint8_t* to) {
    while (from != end) {
        const void* found = std::memchr(from, kCr, static_cast<std::size_t>(end - from));
        if (found == nullptr) break;
        const auto* cr = static_cast<const std::uint8_t*>(found);
        const auto run = static_cast<std::size_t>(cr - from);
        std::memmove(to, from, run);
        to += run;
        // A CR that is the last byte, or stands before the 0x1A, has no LF after it.
        if (cr + 1 != end && cr[1] == kLf) {
            *to++ = kLf;
            from = cr + 2;
        } else {
            *to++ = kCr;
            from = cr + 1;
        }
    }
    const auto rest = static_cast<std::size_t>(end - from);
    if (rest != 0) std::memmove(to, from, rest);
    return to + rest;
}

}  // namespace

std::size_t text_mode_scalar(const std::uint8_t* bytes, std::size_t size, std::uint8_t* chars) {
    return static_cast<std::size_t>(collapse_line_ends(bytes, bytes + text_length(bytes, size), chars) - chars);
}

#if defined(ORVANE_VECTOR_SSE2)

namespace {

// Moves the `count` bytes at `from` to `to`, at or before it in the same buffer
// or in another: each load is made before any store that could reach its bytes.
void move_run(std::uint8_t* to, const std::uint8_t* from, std::size_t count) {
    if (count < 16) {
        if (count != 0) std::memmove(to, from, count);
        return;
    }
    const __m128i last = load16(from + count - 16);
    if (count <= 32) {  // a line as the dump writes it
        store16(to, load16(from));
    } else {
        for (std::size_t k = 0; k + 16 < count; k += 16) store16(to + k, load16(from + k));
    }
    store16(to + count - 16, last);
}

// Where the text is when a run of 64-byte windows ends.
struct Progress {
    const std::uint8_t* from;  // the first byte whose characters are not written yet
    std::uint8_t* to;          // where they go
};

// The CR LFs among the CRs of the window at `window` (one bit each, the first
// byte lowest): each ends a run of bytes that is moved as a whole. The window's
// last CR has the byte after it within the bytes.
inline void take_line_ends(const std::uint8_t* window, std::uint64_t crs, Progress& at) {
    for (; crs != 0; crs &= crs - 1) {
        const std::uint8_t* const cr = window + std::countr_zero(crs);
        if (cr[1] != kLf) continue;  // a lone CR is a character of its own
        const auto run = static_cast<std::size_t>(cr - at.from);
        move_run(at.to, at.from, run);
        at.to += run;
        *at.to++ = kLf;
        at.from = cr + 2;
    }
}

// After the windows: the rest of the text a line at a time, up to its 0x1A.
inline std::size_t finish(const std::uint8_t* window, const std::uint8_t* end, Progress at, std::uint8_t* chars) {
    const std::uint8_t* const text = window + text_length(window, static_cast<std::size_t>(end - window));
    return static_cast<std::size_t>(collapse_line_ends(at.from, text, at.to) - chars);
}

ORVANE_TARGET_AVX2 std::size_t text_mode_avx2(const std::uint8_t* bytes, std::size_t size, std::uint8_t* chars) {
    const __m256i cr = _mm256_set1_epi8(static_cast<char>(kCr));
    const __m256i text_end = _mm256_set1_epi8(static_cast<char>(kTextEnd));
    const std::uint8_t* const end = bytes + size;
    Progress at{bytes, chars};
    const std::uint8_t* window = bytes;
    for (; end - window > 64; window += 64) {
        const __m256i first = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(window));
        const __m256i second = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(window + 32));
        const __m256i ends = _mm256_or_si256(_mm256_cmpeq_epi8(first, text_end), _mm256_cmpeq_epi8(second, text_end));
        if (_mm256_movemask_epi8(ends) != 0) break;  // finish() finds the 0x1A, and the text ends there
        const auto low = static_cast<std::uint32_t>(_mm256_movemask_epi8(_mm256_cmpeq_epi8(first, cr)));
        const auto high = static_cast<std::uint32_t>(_mm256_movemask_epi8(_mm256_cmpeq_epi8(second, cr)));
        take_line_ends(window, std::uint64_t{high} << 32 | low, at);
    }
    return finish(window, end, at, chars);
}

}  // namespace

std::size_t text_mode_sse2(const std::uint8_t* bytes, std::size_t size, std::uint8_t* chars) {
    const __m128i cr = _mm_set1_epi8(static_cast<char>(kCr));
    const __m128i text_end = _mm_set1_epi8(static_cast<char>(kTextEnd));
    const std::uint8_t* const end = bytes + size;
    Progress at{bytes, chars};
    const std::uint8_t* window = bytes;
    // 64 bytes at a time: a mask of their CRs, and whether a 0x1A is among them.
    for (; end - window > 64; window += 64) {
        __m128i ends = _mm_setzero_si128();
        std::uint64_t crs = 0;
        for (int part = 0; part < 4; ++part) {
            const __m128i block = load16(window + 16 * part);
            ends = _mm_or_si128(ends, _mm_cmpeq_epi8(block, text_end));
            crs |= std::uint64_t{lane_bits(_mm_cmpeq_epi8(block, cr))} << (16 * part);
        }
        if (lane_bits(ends) != 0) break;  // finish() finds the 0x1A, and the text ends there
        take_line_ends(window, crs, at);
    }
    return finish(window, end, at, chars);
}

std::size_t text_mode(const std::uint8_t* bytes, std::size_t size, std::uint8_t* chars) {
    using Pass = std::size_t (*)(const std::uint8_t*, std::size_t, std::uint8_t*);
    static const Pass pass = host_has_avx2() ? text_mode_avx2 : text_mode_sse2;
    return pass(bytes, size, chars);
}

#else

std::size_t text_mode(const std::uint8_t* bytes, std::size_t size, std::uint8_t* chars) {
    return text_mode_scalar(bytes, size, chars);
}

std::size_t text_mode_sse2(const std::uint8_t* bytes, std::size_t size, std::uint8_t* chars) {
    return text_mode_scalar(bytes, size, chars);
}

#endif

std::vector<std::uint32_t> collapsed_line_ends(const std::uint8_t* bytes, std::size_t size) {
    std::vector<std::uint32_t> at;
    const std::size_t length = text_length(bytes, size);
    for (std::size_t k = 0; k + 1 < length; ++k) {
        if (bytes[k] == kCr && bytes[k + 1] == kLf) {
            at.push_back(static_cast<std::uint32_t>(k - at.size()));
            ++k;
        }
    }
    return at;
}

}  // namespace orvane
