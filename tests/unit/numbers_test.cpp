#include "cli/numbers.h"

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

TEST(DigitChecks, FindTheFirstNonDigit) {
    EXPECT_FALSE(has_non_decimal(""));
    EXPECT_FALSE(has_non_hex(""));
    EXPECT_FALSE(has_non_decimal("0123456789"));
    EXPECT_TRUE(has_non_decimal("12a"));
    EXPECT_FALSE(has_non_hex("0123456789abcdefABCDEF"));
    EXPECT_TRUE(has_non_hex("abcg"));
    EXPECT_TRUE(has_non_hex("\xFF"));
}

TEST(Conversions, TakeTheLeadingRunOfDigits) {
    EXPECT_EQ(decimal_value("123abc"), 123u);
    EXPECT_EQ(decimal_value("abc"), 0u);
    EXPECT_EQ(hex_value("1fz9"), 0x1Fu);
    EXPECT_EQ(hex_value(""), 0u);
}

}  // namespace
}  // namespace orvane
