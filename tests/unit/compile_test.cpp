// Config text to image in memory: the bytes written and the messages printed.

#include "config/compile.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/limits.h"
#include "support/images.h"
#include "support/stages.h"

namespace orvane {
namespace {

using test::kEnd;
using test::kHeader;
using test::word;
// The first value must stay equal to the word in kHeader, since the expected images are built from
// it.
constexpr ImageSettings kDefaults{0xA5A5A5A5, 0, 0xFF};

struct Result {
    std::string image;
    std::string console;
    bool accepted;
};

// Reduces a run to what the tables compare. The image is kept for a refused text too, because the
// cases check what was written before the refusal.
Result compile(const std::string& text, const ImageSettings& settings = kDefaults) {
    const test::Translated got = test::compile_text(text, settings);
    return {got.bytes, got.console, got.verdict == Verdict::accepted};
}

// One row of a table: the text goes in, and the image, the console text and the verdict must all
// match, also when the text is refused.
struct CompileCase {
    const char* name;
    std::string text;
    std::string image;
    std::string console;
    bool accepted;
};

// Values go into the image as the scan reaches their ends, so a refusal does not take back earlier
// ones: {1,2,[3]} leaves 1, 2 and 3 behind the header, and the end word still follows.
TEST(Compile, WritesEachValueAtItsValueEnd) {
    const std::string zeros30 = std::string(30, '0');
    const std::string gs = std::string(30, 'g');
    // Values keep their low 32 bits: 0x123456789 becomes 0x23456789, and 4294967296, which is
    // 2^32, becomes 0. Positions in the messages count from 0 over the whole text, so in
    // "{1,[2]},\n{3,4};" the LF is at 8 and the second entry at 9.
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
        // The checks in the loop are EXPECTs that name their case, so one failing row does not
        // hide the rows after it.
        const Result got = compile(c.text);
        EXPECT_EQ(got.image, c.image) << c.name;
        EXPECT_EQ(got.console, c.console) << c.name;
        EXPECT_EQ(got.accepted, c.accepted) << c.name;
    }
}

TEST(Compile, ShiftBytesAndHeaderComeFromTheSettings) {
    const std::string text = "{0x00000010,[0x12345678]};";
    const std::string entry = word(0x10) + word(0x12345678);
    // The shift bytes come before the header and take the fill value. They are built by count
    // here, since a literal of NULs would convert to an empty string.
    EXPECT_EQ(compile(text, {0x0000AA55, 3, 0x00}).image, std::string(3, '\0') + word(0xAA55) + entry + kEnd);
    EXPECT_EQ(compile(text, {0xA5A5A5A5, 2, 0xFF}).image, "\xFF\xFF" + kHeader + entry + kEnd);
    const Result most = compile(text, {0xA5A5A5A5, 65534, 0x5A});
    // 65534 shift bytes, 4 for the header, 8 for the entry and 4 for the end word make 65550. The
    // size is asserted because substr throws when its start lies beyond the end.
    ASSERT_EQ(most.image.size(), 65550u);
    EXPECT_EQ(most.image.substr(0, 65534), std::string(65534, '\x5A'));
    EXPECT_EQ(most.image.substr(65534), kHeader + entry + kEnd);
}

std::string dump(const std::string& image) { return test::dump_to_text(image); }

// Dumping an image and compiling the text gives the image back followed by eight
// 0xFF bytes (the terminator line is an ordinary entry there); from the second
// round on, text and image reproduce each other unchanged.
TEST(Compile, ADumpCompilesBackIntoItsImage) {
    // An image without entries, an ordinary one, and one with values at the edges: 0, and
    // 0xFFFFFFFE, which is one below the end word and must not be taken for it.
    const std::vector<std::string> images = {
        kHeader + kEnd,
        kHeader + word(0x10) + word(0x12345678) + word(0x20) + word(0x9ABCDEF0) + kEnd,
        kHeader + word(0) + word(0) + word(0xFFFFFFFE) + word(1) + kEnd,
    };
    for (const std::string& image : images) {
        const Result first = compile(dump(image));
        ASSERT_TRUE(first.accepted) << first.console;
        // The smallest image has 8 bytes, header and end word. Its terminator line compiles to an
        // entry of two 0xFFFFFFFF words and a new end word follows, which makes 16 bytes.
        EXPECT_EQ(first.image, image + std::string(8, '\xFF'));

        const std::string text = dump(first.image);
        const Result second = compile(text);
        ASSERT_TRUE(second.accepted) << second.console;
        // The second round must reproduce the text, and one more compilation must reproduce the
        // image.
        EXPECT_EQ(dump(second.image), text);
        EXPECT_EQ(compile(dump(second.image)).image, second.image);
    }
}

// The compilation takes the bytes of the file as stored: it reads them in text
// mode and blanks the comments itself, so positions count characters.
TEST(Compile, ReadsTheBytesAsTextModeDeliversThem) {
    const std::string entries = kHeader + word(1) + word(2) + word(3) + word(4) + kEnd;
    // In the trace case the x is byte 16 of the file but character 15, because CR LF counts as one
    // character. In the last case the CR has no LF after it, so it reaches the scan as character
    // 11 and is refused there.
    const CompileCase cases[] = {
        {"CR LF line ends", "{1,[2]},\r\n{3,[4]};\r\n", entries, "", true},
        {"the first 0x1A ends the text", "{1,[2]},\n{3,[4]};\x1A{5,[6]}", entries, "", true},
        {"a comment with a CR LF after it", "{1,[2]}, # one\r\n{3,[4]}; # two\r\n", entries, "", true},
        {"a trace counts characters, not bytes", "{1,[2]},\r\n{3,[4]x};", entries,
         ">8>i=14, tmp=15\n15==>0x78('x')\nError !!!\n", false},
        {"a lone CR stays and is no blank", "{0x10,[0x1]\r};", kHeader + word(0x10) + word(1) + kEnd,
         ">8>i=10, tmp=11\n11==>0x0D('\r')\nError !!!\n", false},
    };
    for (const CompileCase& c : cases) {
        const Result got = compile(c.text);
        EXPECT_EQ(got.image, c.image) << c.name;
        EXPECT_EQ(got.console, c.console) << c.name;
        EXPECT_EQ(got.accepted, c.accepted) << c.name;
    }
}

// The load (and the library) refuse a larger input before the stage.
TEST(Compile, ATextOfTheLoadLimitIsCompiledWhole) {
    // Each line is 28 bytes long, CR LF included, and lines are added while a whole one still
    // fits.
    std::string full;
    while (full.size() + 28 <= kLoadLimit) full += "{0x00000010,[0x12345678]},\r\n";
    // The third byte from the end is the comma before the last CR LF; it becomes the semicolon
    // that closes the list.
    full.replace(full.size() - 3, 1, ";");
    // Fewer than 28 spaces fill the text up to exactly kLoadLimit.
    full += std::string(kLoadLimit - full.size(), ' ');
    const test::Translated whole = test::compile_text(full);
    EXPECT_EQ(whole.verdict, Verdict::accepted);
    // The padding is shorter than a line, so the division gives the number of entries. Each takes
    // 8 bytes, between a header and an end word of 4 bytes each.
    EXPECT_EQ(whole.bytes.size(), 4 + 8 * (full.size() / 28) + 4);
}

// Each record keeps its place for a caller that prints it in its own way: the
// line and column of the characters, the byte of the file, the trace.
TEST(Compile, RecordsCarryTheirPlaceTheirByteAndTheirTrace) {
    const test::Translated run = test::compile_text("{1,[2]},\r\n{3,[4]x};", kDefaults, {.explain = true});
    std::vector<Message> places;
    for (const Message& message : run.messages) {
        if (message.subject == Subject::place) places.push_back(message);
        // Only console lines that begin with '>' are traces; the closing "Error !!!" line is
        // passed over.
        if (message.subject == Subject::console && message.text[0] == '>') {
            EXPECT_EQ(message.trace, 8);
        }
    }
    // The loop below indexes the expected table by these places, so a different count has to stop
    // the test here.
    ASSERT_EQ(places.size(), 2u) << test::console_text(run.messages);
    struct Expected {
        Severity severity;
        std::uint32_t line;
        std::uint32_t column;
        std::uint64_t offset;
    };
    const Expected expected[] = {{Severity::error, 2, 7, 16}, {Severity::note, 2, 6, 15}};
    for (std::size_t k = 0; k < places.size(); ++k) {
        EXPECT_EQ(places[k].severity, expected[k].severity) << k;
        EXPECT_EQ(places[k].line, expected[k].line) << k;
        EXPECT_EQ(places[k].column, expected[k].column) << k;
        EXPECT_EQ(places[k].offset, expected[k].offset) << k;
        EXPECT_EQ(places[k].trace, 8) << k;
    }
    // Without explanations only the console lines are kept, the same ones.
    const test::Translated plain = test::compile_text("{1,[2]},\r\n{3,[4]x};");
    // Asking for explanations may add records, but it must not change the console text.
    EXPECT_EQ(plain.console, run.console);
    for (const Message& message : plain.messages) EXPECT_EQ(message.subject, Subject::console);
}

}  // namespace
}  // namespace orvane
