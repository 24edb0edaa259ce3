// Image to config text in memory (lines end in LF here; the output file adds the CR).

#include "image/dump.h"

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
// It takes 27 characters, as many as an entry line, and differs in form only by ending in "};"
// instead of "},". The size sums in AFullImageIsReadWhole rest on that equal length.
const std::string kTerminator = "{0xFFFFFFFF,[0xFFFFFFFF]};\n";

std::string dump(const std::string& image, std::uint32_t offset = 0) { return test::dump_to_text(image, offset); }

// The terminator line depends on whether any byte is left after the last entry, not on what that
// byte holds. One stray 0x01 is enough, while an image that stops exactly after an entry gets
// none.
TEST(Dump, WritesOneLinePerEntryAndTheTerminator) {
    // The end marker is left off so that each case can choose what follows the two entries.
    const std::string two = kHeader + word(0x10) + word(0x12345678) + word(0x20) + word(0x9ABCDEF0);
    const std::string lines = "{0x00000010,[0x12345678]},\n{0x00000020,[0x9ABCDEF0]},\n";
    struct Case {
        const char* name;
        std::string image;
        std::uint32_t offset;
        std::string text;
    };
    // Entries are read in pairs of words, so with an odd count the word 3 pairs with the end
    // marker: the marker becomes field 1, nothing is left over, and no terminator follows. With
    // shift count 2, entries begin at byte 6, after the shift bytes and the header word. For
    // 0xFFFFFFFC, adding the four header bytes in 32 bits would give 0 and list the image from its
    // first byte; the expected text is empty instead.
    const Case cases[] = {
        {"two entries and the end marker", two + kEnd, 0, lines + kTerminator},
        {"no end marker: no terminator line", two, 0, lines},
        {"one byte instead of the end marker", two + "\x01", 0, lines + kTerminator},
        {"one byte after the end marker", two + kEnd + "\x01", 0, lines + kTerminator},
        {"0xFFFFFFFF in field 1 ends the entries",
         kHeader + word(1) + word(2) + word(3) + word(0xFFFFFFFF) + word(5) + word(6) + kEnd, 0,
         "{0x00000001,[0x00000002]},\n{0x00000003,[0xFFFFFFFF]},\n" + kTerminator},
        {"0xFFFFFFFF in field 0 ends the entries", kHeader + word(0xFFFFFFFF) + word(7) + word(3) + word(4), 0,
         "{0xFFFFFFFF,[0x00000007]},\n" + kTerminator},
        {"an image ending right after an entry of two 0xFFFFFFFF", kHeader + word(0xFFFFFFFF) + word(0xFFFFFFFF), 0,
         "{0xFFFFFFFF,[0xFFFFFFFF]},\n"},
        {"an odd number of words", kHeader + word(1) + word(2) + word(3) + kEnd, 0,
         "{0x00000001,[0x00000002]},\n{0x00000003,[0xFFFFFFFF]},\n"},
        {"only the header", kHeader, 0, ""},
        {"two shift bytes", std::string("\x00\x11", 2) + word(0x12345678) + word(0xAB) + word(0xCD) + kEnd, 2,
         "{0x000000AB,[0x000000CD]},\n" + kTerminator},
        {"shift count past the end", two + kEnd, 100, ""},
        {"shift count near 2^32 does not wrap", two + kEnd, 0xFFFFFFFC, ""},
        {"shift count 0x80000000", two + kEnd, 0x80000000, ""},
    };
    for (const Case& c : cases) EXPECT_EQ(dump(c.image, c.offset), c.text) << c.name;
}

// The size is 4 header bytes, 2559 entries of 8 bytes and 4 bytes of end marker, 20480 in all,
// which must equal kLoadLimit. If the limit changes, the entry count and the sums below change
// with it.
TEST(Dump, AFullImageIsReadWhole) {
    std::string image = kHeader;
    // Plain ~k would be 0xFFFFFFFF for k = 0 and end the entries at the first one. Subtracting 1
    // gives 0xFFFFFFFE there and stays below the end word for every k used.
    for (std::uint32_t k = 0; k < 2559; ++k) image += word(k) + word(~k - 1);
    image += kEnd;
    ASSERT_EQ(image.size(), kLoadLimit);
    const std::string text = dump(image);
    // 2559 entry lines and the terminator, 27 characters each.
    EXPECT_EQ(text.size(), 2560u * 27);
    EXPECT_EQ(text.substr(0, 27), "{0x00000000,[0xFFFFFFFE]},\n");
    // The last entry has k = 2558 = 0x9FE, and ~k - 1 = 0xFFFFF600.
    EXPECT_EQ(text.substr(2558 * 27), "{0x000009FE,[0xFFFFF600]},\n" + kTerminator);
}

// Exactly the bytes of the image and nothing after them, so that a read past
// its end is a sanitizer's finding.
bool accepted(const std::string& image, std::uint32_t offset, std::uint32_t header_ID) {
    // A std::string keeps a NUL after its characters, so reading one byte too far in it would go
    // unnoticed; the copy has no such byte.
    const std::vector<std::uint8_t> bytes(image.begin(), image.end());
    return header_accepted({bytes.data(), bytes.size()}, offset, header_ID);
}

TEST(HeaderCheck, OnlyWithShiftCountZero) {
    // Words are stored low byte first, so this is 55 AA 00 00, which is why the two bytes 55 AA
    // alone match the same header ID below.
    const std::string tarsk = word(0x0000AA55);
    EXPECT_FALSE(accepted(tarsk, 0, 0xA5A5A5A5));
    EXPECT_TRUE(accepted(tarsk, 0, 0x0000AA55));
    // The same image and header ID are refused with shift count 0; any other header passes here
    // because the shift count is not zero.
    EXPECT_TRUE(accepted(tarsk, 2, 0xA5A5A5A5));
    EXPECT_FALSE(accepted("", 0, 0xA5A5A5A5));
    EXPECT_TRUE(accepted("", 0, 0));                   // missing bytes compare as zero
    EXPECT_TRUE(accepted("\x55\xAA", 0, 0x0000AA55));  // a short image reads no byte past its end
}

TEST(DumpStage, GivesTheVerdictTheTextAndTheRecords) {
    struct Case {
        const char* name;
        std::string image;
        DumpSettings settings;
        Verdict verdict;
        std::string text;
        std::string console;
    };
    // Unlike the text from dump(), the stage's bytes end lines in CR LF. A refused image gives no
    // text, only the console line; an accepted empty image gives neither.
    const Case cases[] = {
        {"accepted",
         kHeader + word(1) + word(2) + kEnd,
         {0xA5A5A5A5, 0},
         Verdict::accepted,
         "{0x00000001,[0x00000002]},\r\n{0xFFFFFFFF,[0xFFFFFFFF]};\r\n",
         ""},
        {"another header ID",
         word(0xAA55) + kEnd,
         {0xA5A5A5A5, 0},
         Verdict::refused,
         "",
         "It isn't an binary autoload file.\n"},
        {"an empty image", "", {0xA5A5A5A5, 0}, Verdict::refused, "", "It isn't an binary autoload file.\n"},
        {"an empty image with header ID 0", "", {0, 0}, Verdict::accepted, "", ""},
    };
    for (const Case& c : cases) {
        const test::Translated got = test::dump_image(c.image, c.settings);
        EXPECT_EQ(got.verdict, c.verdict) << c.name;
        EXPECT_EQ(got.bytes, c.text) << c.name;
        EXPECT_EQ(got.console, c.console) << c.name;
    }
}

TEST(DumpStage, ExplainsOnlyWhenAsked) {
    const std::string other = word(0xAA55) + kEnd;
    // Without explanations, the refusal leaves a single message.
    EXPECT_EQ(test::dump_image(other).messages.size(), 1u);
    const Messages explained = test::dump_image(other, test::kDefaultDumpSettings, true).messages;
    // The fix in an error, then what the first bytes read in a note.
    ASSERT_EQ(explained.size(), 3u);
    EXPECT_EQ(explained[1].subject, Subject::input);
    EXPECT_EQ(explained[1].severity, Severity::error);
    // Offset 0 is where the mismatched header word begins.
    EXPECT_EQ(explained[1].offset, 0u);
    // The suggested option must carry the word the image really starts with, not the expected
    // header ID.
    EXPECT_NE(explained[1].text.find("-chd 0x0000AA55"), std::string::npos) << explained[1].text;
    EXPECT_EQ(explained[2].severity, Severity::note);
}

}  // namespace
}  // namespace orvane
