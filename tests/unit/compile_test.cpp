// Config text to image in memory: the bytes written and the messages printed.

#include "config/compile.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/images.h"
#include "support/stages.h"

namespace orvane {
namespace {

using test::kEnd;
using test::kHeader;
using test::word;
constexpr ImageSettings kDefaults{0xA5A5A5A5, 0, 0xFF};

struct Result {
    std::string image;
    std::string console;
    bool accepted;
};

Result compile(const std::string& text, const ImageSettings& settings = kDefaults) {
    const test::Translated got = test::compile_text(text, settings);
    return {got.bytes, got.console, got.verdict == Verdict::accepted};
}

struct CompileCase {
    const char* name;
    std::string text;
    std::string image;
    std::string console;
    bool accepted;
};

TEST(Compile, WritesEachValueAtItsValueEnd) {
    const std::string zeros30 = std::string(30, '0');
    const std::string gs = std::string(30, 'g');
    const CompileCase cases[] = {
        {"one entry", "{0x00000010,[0x12345678]};\n", kHeader + word(0x10) + word(0x12345678) + kEnd, "", true},
        {"empty text", "", kHeader + kEnd, "", true},
        {"decimal values", "{ 31 , [ 5 ] };", kHeader + word(31) + word(5) + kEnd, "", true},
        {"hex without digits is 0", "{0x,[0x]};", kHeader + word(0) + word(0) + kEnd, "", true},
        {"nine hex digits keep the last eight", "{0x123456789,[4294967296]};",
         kHeader + word(0x23456789) + word(0) + kEnd, "", true},
        {"long tokens are read whole", "{" + zeros30 + "1,[0x" + zeros30 + "5]};", kHeader + word(1) + word(5) + kEnd,
         "", true},
        {"a digit, x and hex digits is no decimal", "{5x1F,[0x1]};", kHeader + kEnd, "It isn't a Dec(5x1F).\n", false},
        {"a hex refusal prints the whole token", "{1,2,0x" + gs + ",[3]};", kHeader + word(1) + word(2) + kEnd,
         "It isn't a Hex(0x" + gs + ").\n", false},
        {"a third value is written, then refused", "{1,2,[3]};", kHeader + word(1) + word(2) + word(3) + kEnd,
         "No supported this field 2.\n", false},
        {"an entry without field 1", "{0x1,0x2};", kHeader + word(1) + kEnd, "The entry at 0 has no field 1.\n", false},
        {"an empty field 1 place", "{0x1,};", kHeader + word(1) + kEnd, "The entry at 0 has no field 1.\n", false},
        {"a '{' inside an entry with field 0 only", "{0x1,{0x2,[0x3]};", kHeader + word(1) + kEnd,
         "The entry at 0 has no field 1.\n", false},
        {"the second entry without field 1", "{1,[2]},\n{3,4};", kHeader + word(1) + word(2) + word(3) + kEnd,
         "The entry at 9 has no field 1.\n", false},
        {"a text that ends in field 1", "{0x1,[0x2", kHeader + word(1) + kEnd, "The entry at 0 is not closed.\n",
         false},
        {"a text that ends in field 0", "{1,[2]},{0x1", kHeader + word(1) + word(2) + kEnd,
         "The entry at 8 is not closed.\n", false},
        {"a lone '{'", "{", kHeader + kEnd, "The entry at 0 is not closed.\n", false},
        {"a syntax error keeps what was written", "{1,[2]},\n{3,[4]x};",
         kHeader + word(1) + word(2) + word(3) + word(4) + kEnd, ">8>i=14, tmp=15\n15==>0x78('x')\nError !!!\n", false},
    };
    for (const CompileCase& c : cases) {
        const Result got = compile(c.text);
        EXPECT_EQ(got.image, c.image) << c.name;
        EXPECT_EQ(got.console, c.console) << c.name;
        EXPECT_EQ(got.accepted, c.accepted) << c.name;
    }
}

TEST(Compile, ShiftBytesAndHeaderComeFromTheSettings) {
    const std::string text = "{0x00000010,[0x12345678]};";
    const std::string entry = word(0x10) + word(0x12345678);
    EXPECT_EQ(compile(text, {0x0000AA55, 3, 0x00}).image, std::string(3, '\0') + word(0xAA55) + entry + kEnd);
    EXPECT_EQ(compile(text, {0xA5A5A5A5, 2, 0xFF}).image, "\xFF\xFF" + kHeader + entry + kEnd);
    const Result most = compile(text, {0xA5A5A5A5, 65534, 0x5A});
    ASSERT_EQ(most.image.size(), 65550u);
    EXPECT_EQ(most.image.substr(0, 65534), std::string(65534, '\x5A'));
    EXPECT_EQ(most.image.substr(65534), kHeader + entry + kEnd);
}

std::string dump(const std::string& image) { return test::dump_to_text(image); }

// Dumping an image and compiling the text gives the image back followed by eight
// 0xFF bytes (the terminator line is an ordinary entry there); from the second
// round on, text and image reproduce each other unchanged.
TEST(Compile, ADumpCompilesBackIntoItsImage) {
    const std::vector<std::string> images = {
        kHeader + kEnd,
        kHeader + word(0x10) + word(0x12345678) + word(0x20) + word(0x9ABCDEF0) + kEnd,
        kHeader + word(0) + word(0) + word(0xFFFFFFFE) + word(1) + kEnd,
    };
    for (const std::string& image : images) {
        const Result first = compile(dump(image));
        ASSERT_TRUE(first.accepted) << first.console;
        EXPECT_EQ(first.image, image + std::string(8, '\xFF'));

        const std::string text = dump(first.image);
        const Result second = compile(text);
        ASSERT_TRUE(second.accepted) << second.console;
        EXPECT_EQ(dump(second.image), text);
        EXPECT_EQ(compile(dump(second.image)).image, second.image);
    }
}

}  // namespace
}  // namespace orvane
