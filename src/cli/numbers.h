#pragma once
// Number texts: decimal digits, or "0x"/"0X" and hexadecimal digits, read into a
// 32-bit word modulo 2^32. Pure functions on zero-terminated byte strings; they
// print nothing and hand refusals back to the caller.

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

bool is_decimal_digit(unsigned char c);
bool is_hex_digit(unsigned char c);

// True when some character before the terminating zero is not a digit of that
// kind; false otherwise, also for the empty text.
bool has_non_decimal(const char* text);
bool has_non_hex(const char* text);

// Value of the leading run of digits, modulo 2^32; an empty run gives 0.
std::uint32_t decimal_value(const char* text);
std::uint32_t hex_value(const char* text);

enum class NumberRead { ok, hex_refused, decimal_refused };

// Reads a number text whole. On a refusal `value` is left as it was.
NumberRead read_number(const char* text, std::uint32_t& value);

}  // namespace orvane
