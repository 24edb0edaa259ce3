/*
 * Runs tables of texts through two levels of number reading: read_number, which judges a whole
 * zero-terminated text, and the digit-run parsers, which take a begin and an end pointer and
 * return where they stopped. Both expect values modulo 2^32 instead of an overflow error. They
 * differ on a bad character: read_number refuses the text and leaves the destination alone, while
 * a digit run stops there and keeps the value so far.
 */
#include "base/numbers.h"

#include <gtest/gtest.h>

#include <string>

namespace orvane {
namespace {

struct NumberCase {
    std::string text;
    NumberRead result;
    std::uint32_t value;  // what the destination holds afterwards (it starts at 0xDEADBEEF)
};

TEST(ReadNumber, AcceptsAndRefusesNumberTexts) {
    const std::string hundred_digits = std::string(99, '0') + "7";
    // A prefix without digits, or no text at all, reads as 0. Larger numbers wrap: 99999999999
    // less 23 times 2^32 leaves 1215752191, which is 0x4876E7FF. The refusal names the base the
    // text was read in, so "5x1F" is a decimal refusal.
    const NumberCase cases[] = {
        {"", NumberRead::ok, 0},
        {"0x", NumberRead::ok, 0},
        {"0X", NumberRead::ok, 0},
        {"0010", NumberRead::ok, 10},
        {"0xFFFFFFFF", NumberRead::ok, 0xFFFFFFFF},
        {"0x100000000", NumberRead::ok, 0},
        {"0x123456789", NumberRead::ok, 0x23456789},
        {"4294967295", NumberRead::ok, 0xFFFFFFFF},
        {"4294967296", NumberRead::ok, 0},
        {"99999999999", NumberRead::ok, 0x4876E7FF},
        {"0XaBc", NumberRead::ok, 0xABC},
        {"0xAA55", NumberRead::ok, 0xAA55},
        {hundred_digits, NumberRead::ok, 7},
        {"0x" + std::string(200, 'f'), NumberRead::ok, 0xFFFFFFFF},
        {"0x0x1", NumberRead::hex_refused, 0xDEADBEEF},
        {"0x1G", NumberRead::hex_refused, 0xDEADBEEF},
        {"0x 1", NumberRead::hex_refused, 0xDEADBEEF},
        {"x10", NumberRead::decimal_refused, 0xDEADBEEF},
        {"1.5", NumberRead::decimal_refused, 0xDEADBEEF},
        {" 1", NumberRead::decimal_refused, 0xDEADBEEF},
        {"1 ", NumberRead::decimal_refused, 0xDEADBEEF},
        {"-5", NumberRead::decimal_refused, 0xDEADBEEF},
        {"+5", NumberRead::decimal_refused, 0xDEADBEEF},
        {"5x1F", NumberRead::decimal_refused, 0xDEADBEEF},
        {"A5", NumberRead::decimal_refused, 0xDEADBEEF},
        {"1\xB9", NumberRead::decimal_refused, 0xDEADBEEF},
        {"0x1\xC1", NumberRead::hex_refused, 0xDEADBEEF},
    };
    for (const NumberCase& c : cases) {
        std::uint32_t value = 0xDEADBEEF;
        EXPECT_EQ(read_number(c.text.c_str(), value), c.result) << '"' << c.text << '"';
        EXPECT_EQ(value, c.value) << '"' << c.text << '"';
    }
}

// The parser the scan shares: where a run of digits stops, and its value.
TEST(DigitRuns, StopAtTheFirstNonDigitAndKeepTheLow32Bits) {
    struct RunCase {
        std::string text;
        bool hex;
        std::size_t stop;
        std::uint32_t value;
    };
    // In the third row 15 hex digits are consumed but only the last eight remain in the value. In
    // the last, 4294967297 is 2^32 + 1, so 1 remains and the stop is at the comma.
    const RunCase cases[] = {
        {"", true, 0, 0},
        {"1fz9", true, 2, 0x1F},
        {"123456789abcdefG", true, 15, 0x89ABCDEF},
        {"12345678", true, 8, 0x12345678},
        {"0123456789abcdefABCDEF", true, 22, 0xEFABCDEF},
        {"\xFF", true, 0, 0},
        {"123abc", false, 3, 123},
        {"abc", false, 0, 0},
        {"4294967297,", false, 10, 1},
    };
    for (const RunCase& c : cases) {
        const auto* begin = reinterpret_cast<const std::uint8_t*>(c.text.data());
        std::uint32_t value = 0;
        const std::uint8_t* stop = c.hex ? add_hex_digits(begin, begin + c.text.size(), value)
                                         : add_decimal_digits(begin, begin + c.text.size(), value);
        EXPECT_EQ(static_cast<std::size_t>(stop - begin), c.stop) << c.text;
        EXPECT_EQ(value, c.value) << c.text;
    }
}

}  // namespace
}  // namespace orvane
