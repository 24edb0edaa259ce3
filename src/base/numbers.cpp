#include "base/numbers.h"

#include <cstring>

namespace orvane {

// The value is stored only when the whole text is digits of its form.
NumberRead read_number(const char* text, std::uint32_t& value) {
    const auto* p = reinterpret_cast<const std::uint8_t*>(text);
    const std::uint8_t* const end = p + std::strlen(text);
    std::uint32_t number = 0;
    if (starts_hex_form(p, end)) {
        if (add_hex_digits(p + 2, end, number) != end) return NumberRead::hex_refused;
    } else if (add_decimal_digits(p, end, number) != end) {
        return NumberRead::decimal_refused;
    }
    value = number;
    return NumberRead::ok;
}

}  // namespace orvane
