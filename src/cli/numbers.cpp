#include "cli/numbers.h"

namespace orvane {
namespace {

bool starts_hex_form(const char* text) { return text[0] == '0' && (text[1] == 'x' || text[1] == 'X'); }

}  // namespace

bool is_decimal_digit(unsigned char c) { return c >= '0' && c <= '9'; }

bool is_hex_digit(unsigned char c) { return kHexDigitValues[c] != kNotHexDigit; }

bool has_non_decimal(const char* text) {
    for (; *text != '\0'; ++text) {
        if (!is_decimal_digit(static_cast<unsigned char>(*text))) return true;
    }
    return false;
}

bool has_non_hex(const char* text) {
    for (; *text != '\0'; ++text) {
        if (!is_hex_digit(static_cast<unsigned char>(*text))) return true;
    }
    return false;
}

// A plain loop rather than one call per digit: unsigned arithmetic wraps, so the
// result is the run's number modulo 2^32 however long the run is.
std::uint32_t decimal_value(const char* text) {
    std::uint32_t value = 0;
    for (; is_decimal_digit(static_cast<unsigned char>(*text)); ++text) {
        value = value * 10u + static_cast<std::uint32_t>(*text - '0');
    }
    return value;
}

std::uint32_t hex_value(const char* text) {
    std::uint32_t value = 0;
    for (; is_hex_digit(static_cast<unsigned char>(*text)); ++text) {
        value = (value << 4) | kHexDigitValues[static_cast<unsigned char>(*text)];
    }
    return value;
}

// One pass per form: each character is tested and added at once, and the value
// is stored only when the whole text passed.
NumberRead read_number(const char* text, std::uint32_t& value) {
    std::uint32_t number = 0;
    if (starts_hex_form(text)) {
        for (const char* p = text + 2; *p != '\0'; ++p) {
            const unsigned digit = kHexDigitValues[static_cast<unsigned char>(*p)];
            if (digit == kNotHexDigit) return NumberRead::hex_refused;
            number = (number << 4) | digit;
        }
    } else {
        for (const char* p = text; *p != '\0'; ++p) {
            const unsigned digit = static_cast<unsigned char>(*p) - unsigned{'0'};
            if (digit > 9) return NumberRead::decimal_refused;
            number = number * 10u + digit;
        }
    }
    value = number;
    return NumberRead::ok;
}

}  // namespace orvane
