#pragma once
// Which vector instructions the build may use. SSE2 is part of every x86-64,
// so 64-bit x86 builds (the MinGW exe included) have it without asking; any
// other host keeps the scalar paths. A kernel with an SSSE3 body as well is
// compiled for it with ORVANE_TARGET_SSSE3 and picks its body once, by
// host_has_ssse3(), into a constant: nothing changes after that, so calls from
// several threads stay safe.

#if defined(__SSE2__) || defined(_M_X64)
#include <emmintrin.h>
#include <tmmintrin.h>
#define ORVANE_VECTOR_SSE2 1
#if defined(__GNUC__)
#include <cpuid.h>
#define ORVANE_TARGET_SSSE3 __attribute__((target("ssse3")))
#else
#include <intrin.h>
#define ORVANE_TARGET_SSSE3
#endif
#endif

#include <cstdint>

namespace orvane {

#if defined(ORVANE_VECTOR_SSE2)
inline constexpr bool kVectorPathsBuilt = true;

inline __m128i load16(const std::uint8_t* p) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p)); }
inline void store16(std::uint8_t* p, __m128i v) { _mm_storeu_si128(reinterpret_cast<__m128i*>(p), v); }
// One bit per byte lane, lane 0 lowest.
inline unsigned lane_bits(__m128i v) { return static_cast<unsigned>(_mm_movemask_epi8(v)); }

// Whether the processor runs SSSE3 (byte shuffles by a table in a register).
inline bool host_has_ssse3() {
    constexpr unsigned kSsse3 = 1u << 9;  // leaf 1, ECX
#if defined(__GNUC__)
    unsigned eax = 0;
    unsigned ebx = 0;
    unsigned ecx = 0;
    unsigned edx = 0;
    if (__get_cpuid(1, &eax, &ebx, &ecx, &edx) == 0) return false;
    return (ecx & kSsse3) != 0;
#else
    int registers[4] = {};
    __cpuid(registers, 1);
    return (static_cast<unsigned>(registers[2]) & kSsse3) != 0;
#endif
}
#else
inline constexpr bool kVectorPathsBuilt = false;
#endif

}  // namespace orvane
