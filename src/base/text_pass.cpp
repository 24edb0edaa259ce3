#include "base/text_pass.h"

#include <array>
#include <bit>
#include <cstring>

#include "base/vector.h"

namespace orvane {
namespace {

constexpr std::uint8_t kCr = 0x0D;
constexpr std::uint8_t kLf = 0x0A;
constexpr std::uint8_t kEof = 0x1A;

// CR LF becomes LF from `from` up to `end`, written from `to` on (never past
// `from`); gives where the written text ends. memchr finds the CRs, so a line
// costs a search and a move.
std::uint8_t* collapse_crlf(std::uint8_t* to, const std::uint8_t* from, const std::uint8_t* end) {
    while (const void* found = std::memchr(from, kCr, static_cast<std::size_t>(end - from))) {
        const auto* cr = static_cast<const std::uint8_t*>(found);
        if (cr + 1 == end) break;
        const auto run = static_cast<std::size_t>(cr - from);
        std::memmove(to, from, run);
        to += run;
        if (cr[1] == kLf) {
            *to++ = kLf;
            from = cr + 2;
        } else {
            *to++ = kCr;
            from = cr + 1;
        }
    }
    const auto rest = static_cast<std::size_t>(end - from);
    std::memmove(to, from, rest);
    return to + rest;
}

}  // namespace

TextPass text_pass_scalar(std::uint8_t* bytes, std::size_t size) {
    if (size == 0) return {0, false};  // `bytes` may then be null, which memchr must not see
    bool ended = false;
    if (const void* eof = std::memchr(bytes, kEof, size)) {
        size = static_cast<std::size_t>(static_cast<const std::uint8_t*>(eof) - bytes);
        ended = true;
    }
    return {static_cast<std::size_t>(collapse_crlf(bytes, bytes, bytes + size) - bytes), ended};
}

#if defined(ORVANE_VECTOR_SSE2)

namespace {

// Moves the `count` bytes at `from` to `to`, which lies before it: each load is
// made before any store that could reach its bytes.
void move_down(std::uint8_t* to, const std::uint8_t* from, std::size_t count) {
    if (count < 16) {
        std::memmove(to, from, count);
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

}  // namespace

TextPass text_pass(std::uint8_t* bytes, std::size_t size) {
    if (size == 0) return {0, false};
    const __m128i cr = _mm_set1_epi8(static_cast<char>(kCr));
    const __m128i eof = _mm_set1_epi8(static_cast<char>(kEof));
    std::uint8_t* to = bytes;          // where the text delivered so far ends
    const std::uint8_t* from = bytes;  // the first byte not yet delivered
    const std::uint8_t* end = bytes + size;
    const std::uint8_t* window = bytes;
    bool ended = false;
    // 64 bytes at a time: a mask of their CRs, and whether a 0x1A is among them.
    // Each CR before an LF then ends a run of bytes that moves down as a whole.
    // The window's last CR has the byte after it within the text.
    for (; end - window > 64; window += 64) {
        __m128i eofs = _mm_setzero_si128();
        std::uint64_t crs = 0;
        for (int part = 0; part < 4; ++part) {
            const __m128i block = load16(window + 16 * part);
            eofs = _mm_or_si128(eofs, _mm_cmpeq_epi8(block, eof));
            crs |= std::uint64_t{lane_bits(_mm_cmpeq_epi8(block, cr))} << (16 * part);
        }
        if (lane_bits(eofs) != 0) break;  // the scalar pass below finds the 0x1A and ends there
        for (; crs != 0; crs &= crs - 1) {
            const std::uint8_t* const at = window + std::countr_zero(crs);
            if (at[1] != kLf) continue;  // a lone CR stays
            const auto run = static_cast<std::size_t>(at - from);
            move_down(to, from, run);  // in place too, before the first CR LF
            to += run;
            *to++ = kLf;
            from = at + 2;
        }
    }
    if (const void* found = std::memchr(window, kEof, static_cast<std::size_t>(end - window))) {
        end = static_cast<const std::uint8_t*>(found);
        ended = true;
    }
    return {static_cast<std::size_t>(collapse_crlf(to, from, end) - bytes), ended};
}

#else

TextPass text_pass(std::uint8_t* bytes, std::size_t size) { return text_pass_scalar(bytes, size); }

#endif

}  // namespace orvane
