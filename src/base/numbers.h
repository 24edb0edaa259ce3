#pragma once
// Number texts: decimal digits, or "0x"/"0X" and hexadecimal digits, read into a
// 32-bit word modulo 2^32. Used by the option values and by the config text; the
// functions print nothing and hand refusals back to the caller.

#include <array>
#include <cstddef>
#include <cstdint>

namespace orvane {

// The value of each hexadecimal digit by byte, kNotHexDigit for every other byte.
inline constexpr std::uint8_t kNotHexDigit = 0xFF;
inline constexpr std::array<std::uint8_t, 256> kHexDigitValues = [] {
    std::array<std::uint8_t, 256> values{};
    for (auto& v : values) v = kNotHexDigit;
    for (int c = '0'; c <= '9'; ++c) values[static_cast<std::size_t>(c)] = static_cast<std::uint8_t>(c - '0');
    for (int c = 'a'; c <= 'f'; ++c) values[static_cast<std::size_t>(c)] = static_cast<std::uint8_t>(c - 'a' + 10);
    for (int c = 'A'; c <= 'F'; ++c) values[static_cast<std::size_t>(c)] = static_cast<std::uint8_t>(c - 'A' + 10);
    return values;
}();

// The digit parser that number reading and the scan share. Each adds the run of
// digits from `p` on (up to `end`) to `value` and gives where the run stops.
// Unsigned arithmetic wraps, so a run of any length keeps the low 32 bits of its
// number: for hexadecimal digits, the last eight.
inline const std::uint8_t* add_hex_digits(const std::uint8_t* p, const std::uint8_t* end, std::uint32_t& value) {
    // One bound check per four digits: a value usually has eight.
    for (; end - p >= 4; p += 4) {
        for (int k = 0; k < 4; ++k) {
            const std::uint32_t digit = kHexDigitValues[p[k]];
            if (digit == kNotHexDigit) return p + k;
            value = value << 4 | digit;
        }
    }
    for (; p != end && kHexDigitValues[*p] != kNotHexDigit; ++p) value = value << 4 | kHexDigitValues[*p];
    return p;
}

inline const std::uint8_t* add_decimal_digits(const std::uint8_t* p, const std::uint8_t* end, std::uint32_t& value) {
    for (; end - p >= 4; p += 4) {
        for (int k = 0; k < 4; ++k) {
            const std::uint32_t digit = p[k] - unsigned{'0'};
            if (digit > 9) return p + k;
            value = value * 10u + digit;
        }
    }
    for (; p != end && *p - unsigned{'0'} <= 9; ++p) value = value * 10u + (*p - unsigned{'0'});
    return p;
}

// True when `p` starts the hexadecimal form, "0x" or "0X".
inline bool starts_hex_form(const std::uint8_t* p, const std::uint8_t* end) {
    return end - p >= 2 && p[0] == '0' && (p[1] == 'x' || p[1] == 'X');
}

enum class NumberRead { ok, hex_refused, decimal_refused };

// Reads a zero-terminated number text whole. On a refusal `value` is left as it was.
NumberRead read_number(const char* text, std::uint32_t& value);

}  // namespace orvane
