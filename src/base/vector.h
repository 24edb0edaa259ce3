#pragma once
// Which vector instructions the build may use. SSE2 is part of every x86-64,
// so 64-bit x86 builds (the MinGW exe included) have it without asking; any
// other host keeps the scalar paths. No instruction set is chosen at run time:
// there is nothing to pick, and so no state that several threads could race on.

#if defined(__SSE2__) || defined(_M_X64)
#include <emmintrin.h>
#define ORVANE_VECTOR_SSE2 1
#endif

#include <cstdint>

namespace orvane {

#if defined(ORVANE_VECTOR_SSE2)
inline constexpr bool kVectorPathsBuilt = true;

inline __m128i load16(const std::uint8_t* p) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p)); }
inline void store16(std::uint8_t* p, __m128i v) { _mm_storeu_si128(reinterpret_cast<__m128i*>(p), v); }
// One bit per byte lane, lane 0 lowest.
inline unsigned lane_bits(__m128i v) { return static_cast<unsigned>(_mm_movemask_epi8(v)); }
#else
inline constexpr bool kVectorPathsBuilt = false;
#endif

}  // namespace orvane
