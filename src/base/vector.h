#pragma once
// Which vector instructions the build may use. SSE2 is part of every x86-64,
// so 64-bit x86 builds (the MinGW exe included) have it without asking; any
// other host has the reference row of the kernel table alone. An AVX2 body
// (which may use every instruction up to AVX2, SSSE3's byte shuffles among
// them) is compiled with ORVANE_TARGET_AVX2, and its row is taken only where
// host_has_avx2() (base/kernels.h).

#if defined(__SSE2__) || defined(_M_X64)
#include <emmintrin.h>
#define ORVANE_VECTOR_SSE2 1
#include <immintrin.h>
#if defined(__GNUC__)
#include <cpuid.h>
#define ORVANE_TARGET_AVX2 __attribute__((target("avx2")))
#else
#include <intrin.h>
#define ORVANE_TARGET_AVX2
#endif
#endif

#include <cstdint>

namespace orvane {

#if defined(ORVANE_VECTOR_SSE2)
inline __m128i load16(const std::uint8_t* p) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p)); }
inline void store16(std::uint8_t* p, __m128i v) { _mm_storeu_si128(reinterpret_cast<__m128i*>(p), v); }
// One bit per byte lane, lane 0 lowest.
inline unsigned lane_bits(__m128i v) { return static_cast<unsigned>(_mm_movemask_epi8(v)); }

// What the processor reports for `leaf` (and `subleaf`): EAX, EBX, ECX, EDX.
struct CpuidRegisters {
    unsigned eax = 0;
    unsigned ebx = 0;
    unsigned ecx = 0;
    unsigned edx = 0;
};

inline CpuidRegisters cpuid(unsigned leaf, unsigned subleaf = 0) {
    CpuidRegisters r;
#if defined(__GNUC__)
    // GCC's header gives the highest leaf unsigned, clang's as an int.
    if (leaf > static_cast<unsigned>(__get_cpuid_max(leaf & 0x80000000u, nullptr))) return r;
    __cpuid_count(leaf, subleaf, r.eax, r.ebx, r.ecx, r.edx);
#else
    int registers[4] = {};
    __cpuidex(registers, static_cast<int>(leaf), static_cast<int>(subleaf));
    r = {static_cast<unsigned>(registers[0]), static_cast<unsigned>(registers[1]), static_cast<unsigned>(registers[2]),
         static_cast<unsigned>(registers[3])};
#endif
    return r;
}

// Whether the processor runs AVX2 and the system keeps the 256-bit registers
// across task switches (XGETBV: the SSE and AVX state are both enabled).
inline bool host_has_avx2() {
    constexpr unsigned kOsxsave = 1u << 27;
    constexpr unsigned kAvx = 1u << 28;
    if ((cpuid(1).ecx & (kOsxsave | kAvx)) != (kOsxsave | kAvx)) return false;
#if defined(__GNUC__)
    unsigned low = 0;
    unsigned high = 0;
    __asm__("xgetbv" : "=a"(low), "=d"(high) : "c"(0));
    static_cast<void>(high);
#else
    const auto low = static_cast<unsigned>(_xgetbv(0));
#endif
    if ((low & 6u) != 6u) return false;
    return (cpuid(7, 0).ebx & 1u << 5) != 0;
}
#endif

}  // namespace orvane
