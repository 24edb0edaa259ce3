// The entry readers: an image as the dump reads it, a text as the compilation
// reads it, each entry of a text with the place of its "{".

#include "config/entries.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "base/kernels.h"
#include "image/entries.h"
#include "support/images.h"

namespace orvane {
namespace {

using test::kEnd;
using test::kHeader;
using test::word;

ImageView view(const std::string& bytes) { return {reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()}; }

std::vector<Entry> listed(Records entries) {
    std::vector<Entry> out;
    for (std::size_t k = 0; k < entries.size(); ++k) out.push_back(entry_at(entries, k));
    return out;
}

std::string tail_of(const ImageEntries& read) {
    return {reinterpret_cast<const char*>(read.after_end.bytes), static_cast<std::size_t>(read.after_end.size)};
}

struct ImageCase {
    const char* name;
    std::string image;
    std::uint32_t offset_u32;
    std::vector<Entry> entries;
    std::uint64_t end_at;
    std::string after_end;
};

TEST(ImageEntries, TheEntriesTheDumpWritesAndWhatItLeavesOut) {
    const std::string two = word(0x10) + word(0x12345678) + word(0x20) + word(0x9ABCDEF0);
    const std::vector<Entry> both{{0x10, 0x12345678}, {0x20, 0x9ABCDEF0}};
    const ImageCase cases[] = {
        {"well formed", kHeader + two + kEnd, 0, both, 20, ""},
        {"no entries", kHeader + kEnd, 0, {}, 4, ""},
        {"no end marker", kHeader + two, 0, both, 20, ""},
        {"one byte after the end marker", kHeader + two + kEnd + "\x01", 0, both, 20, "\x01"},
        {"a short end marker is left out whole", kHeader + two + "\xFF\xFF", 0, both, 20, "\xFF\xFF"},
        {"an end marker of another value", kHeader + two + word(0), 0, both, 20, word(0)},
        {"an entry holding the end word is the last",
         kHeader + word(1) + kEnd + two + kEnd,
         0,
         {{1, 0xFFFFFFFF}},
         12,
         two + kEnd},
        {"a dump compiled back",
         kHeader + two + kEnd + kEnd + kEnd,
         0,
         {both[0], both[1], {0xFFFFFFFF, 0xFFFFFFFF}},
         28,
         ""},
        {"shift bytes", std::string(2, '\0') + word(0x1234) + two + kEnd, 2, both, 22, ""},
        {"a shift count past the end", kHeader + two + kEnd, 100, {}, 24, ""},
    };
    for (const ImageCase& c : cases) {
        SCOPED_TRACE(c.name);
        const ImageEntries read = read_image_entries({0xA5A5A5A5, c.offset_u32}, view(c.image), false);
        EXPECT_EQ(read.verdict, Verdict::accepted);
        EXPECT_EQ(listed(read.entries), c.entries);
        EXPECT_EQ(read.end_at, c.end_at);
        EXPECT_EQ(tail_of(read), c.after_end);
        EXPECT_TRUE(read.messages.empty());
    }
}

TEST(ImageEntries, RefusedAsTheDumpRefuses) {
    const std::string image = word(0x0000AA55) + word(1) + word(2) + kEnd;
    const ImageEntries read = read_image_entries({0xA5A5A5A5, 0}, view(image), true);
    EXPECT_EQ(read.verdict, Verdict::refused);
    EXPECT_TRUE(read.entries.empty());
    ASSERT_GE(read.messages.size(), 2u);
    EXPECT_EQ(read.messages[0].text, "It isn't an binary autoload file.\n");
    EXPECT_EQ(read.messages[1].subject, Subject::input);
    EXPECT_EQ(listed(read_image_entries({0x0000AA55, 0}, view(image), false).entries), (std::vector<Entry>{{1, 2}}));
}

TEST(ImageEntries, TheWordAfterTheShiftBytes) {
    std::uint32_t word_read = 0;
    const std::string image = std::string(1, '\xFF') + word(0x0000AA55) + kEnd;
    EXPECT_TRUE(word_after_shift(view(image), 1, word_read));
    EXPECT_EQ(word_read, 0x0000AA55u);
    EXPECT_FALSE(word_after_shift(view(image), 6, word_read));
    EXPECT_FALSE(word_after_shift(view(image), 0xFFFFFFFF, word_read));
}

std::span<const std::uint8_t> bytes_of(const std::string& text) {
    return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

constexpr ImageSettings kDefaults{0xA5A5A5A5, 0, 0xFF};

TEST(TextEntries, EachEntryWithThePlaceOfItsBrace) {
    // CR LF is one line end, and one character; a brace in a comment is none.
    const std::string text = "# {0x1,[0x2]},\r\n  {0x10,[0x12345678]},\r\n{ 31 , [ 5 ] },{0x20,\n[0x9]};\r\n";
    const TextEntries read = read_text_entries(kDefaults, bytes_of(text), false);
    ASSERT_EQ(read.verdict, Verdict::accepted);
    EXPECT_EQ(listed(read.entries), (std::vector<Entry>{{0x10, 0x12345678}, {31, 5}, {0x20, 9}}));
    EXPECT_EQ(read.starts, (std::vector<std::uint32_t>{17, 38, 53}));
    // Each place counts CR LF as one line end; its offset is the byte of the
    // file. Last comes the end of the text, on its last line break.
    const std::vector<EntryPlace> places = places_of(bytes_of(text), read.starts);
    const std::uint32_t expected[][3] = {{2, 3, 18}, {3, 1, 40}, {3, 16, 55}, {4, 8, 69}};
    ASSERT_EQ(places.size(), 4u);
    for (std::size_t k = 0; k < 4; ++k) {
        SCOPED_TRACE(k);
        EXPECT_EQ(places[k].place.line, expected[k][0]);
        EXPECT_EQ(places[k].place.column, expected[k][1]);
        EXPECT_EQ(places[k].offset, expected[k][2]);
    }
    EXPECT_FALSE(ends_with_terminator(read.entries));
}

// Places are counted on the bytes as stored, sixteen at a time where they can
// be: every character of texts whose CR LF pairs, lone CRs, long lines and
// 0x1A fall on and across those blocks gets the place of the characters text
// mode delivers (line and column), and the byte it begins at (a CR LF's CR).
TEST(TextEntries, PlacesOfEveryCharacter) {
    const std::string line(37, 'x');
    const std::string texts[] = {
        "",
        "\n",
        "\r\n",
        "a\rb\r\r\n\n\r",
        line + "\r\n" + line + "\r\n" + line + "\n\r\n" + line,
        std::string(15, 'y') + "\r\n" + std::string(14, 'y') + "\r\n\r\n" + std::string(31, 'z') + "\r" + line + "\r\n",
        line + line + line + "\r\n" + line + "\x1A" + line + "\n",
        std::string(16 * 5, '\n') + line + "\r\n\r\n\r\n" + std::string(33, '\r') + "\n" + line,
    };
    for (const std::string& text : texts) {
        SCOPED_TRACE(testing::PrintToString(text));
        // As text mode delivers it: up to a 0x1A, each CR LF one LF.
        std::vector<std::uint32_t> starts;
        std::vector<std::uint32_t> lines;
        std::vector<std::uint32_t> columns;
        std::vector<std::uint64_t> offsets;
        std::uint32_t line_number = 1;
        std::uint32_t column = 1;
        std::uint32_t position = 0;
        const std::size_t length = std::min(text.find('\x1A'), text.size());
        for (std::size_t k = 0; k < length; ++k) {
            starts.push_back(position++);
            lines.push_back(line_number);
            columns.push_back(column);
            offsets.push_back(k);
            if (text[k] == '\r' && k + 1 < length && text[k + 1] == '\n') ++k;
            ++column;
            if (text[k] == '\n') {
                ++line_number;
                column = 1;
            }
        }
        // The end: on the last line break, if the text ends with one.
        if (!starts.empty() && text[length - 1] == '\n') {
            lines.push_back(lines.back());
            columns.push_back(columns.back());
            offsets.push_back(offsets.back());
        } else {
            lines.push_back(line_number);
            columns.push_back(column);
            offsets.push_back(length);
        }
        const std::vector<EntryPlace> places = places_of(bytes_of(text), starts);
        ASSERT_EQ(places.size(), starts.size() + 1);
        for (std::size_t k = 0; k < places.size(); ++k) {
            SCOPED_TRACE(k);
            EXPECT_EQ(places[k].place.line, lines[k]);
            EXPECT_EQ(places[k].place.column, columns[k]);
            EXPECT_EQ(places[k].offset, offsets[k]);
        }
        // Without offsets, the same lines and columns.
        const std::vector<EntryPlace> bare = places_of(bytes_of(text), starts, false);
        for (std::size_t k = 0; k < bare.size(); ++k) {
            EXPECT_EQ(bare[k].place.line, lines[k]);
            EXPECT_EQ(bare[k].place.column, columns[k]);
            EXPECT_EQ(bare[k].offset, 0u);
        }
    }
}

// The bulk path takes runs of dump lines whole; it tells where each entry of a
// run begins as the checks one by one do.
TEST(TextEntries, EveryKernelRowGivesTheSameStarts) {
    const std::string dump = "{0x00000010,[0x12345678]},\r\n{0x00000020,[0x9ABCDEF0]},\r\n";
    const std::string text = "# rev\n" + dump + "{ 31 , [ 5 ] },\n" + dump + dump + "{0x00000030,[0x000000FF]};\r\n";
    std::vector<std::uint32_t> reference;
    for (const Kernels& row : kernels_here()) {
        SCOPED_TRACE(row.name);
        std::vector<std::uint32_t> starts;
        const Translation compiled = compile(kDefaults, bytes_of(text), false, &starts, row);
        ASSERT_EQ(compiled.verdict, Verdict::accepted);
        EXPECT_EQ(starts.size(), 8u);
        if (reference.empty()) reference = starts;
        EXPECT_EQ(starts, reference);
    }
    // Each start is a "{" of the characters, which hold no other outside the comment.
    std::string chars;
    for (std::size_t k = 0; k < text.size(); ++k) {
        if (text[k] != '\r') chars += text[k];
    }
    for (const std::uint32_t at : reference) EXPECT_EQ(chars[at], '{') << at;
}

TEST(TextEntries, TheTerminatorLineIsAnEntryThatEndsTheText) {
    const std::string image = kHeader + word(1) + word(2) + kEnd;
    const TextEntries read = read_text_entries(kDefaults, bytes_of(test::dump_to_text(image)), false);
    ASSERT_EQ(read.verdict, Verdict::accepted);
    EXPECT_EQ(listed(read.entries), (std::vector<Entry>{{1, 2}, {0xFFFFFFFF, 0xFFFFFFFF}}));
    EXPECT_TRUE(ends_with_terminator(read.entries));
    EXPECT_FALSE(ends_with_terminator(Records{}));
}

TEST(TextEntries, RefusedAsTheCompilationRefuses) {
    struct Refused {
        const char* text;
        const char* first_line;
    };
    const Refused cases[] = {
        {"{0x1,0x2};", "The entry at 0 has no field 1.\n"},
        {"{5x1F,[0x1]};", "It isn't a Dec(5x1F).\n"},
        {"{1,[2]},", ">1>i=6, tmp=8\n"},
        // Text after a NUL is never scanned, so its braces are no entries.
        {"\0{1,[2]};", nullptr},
    };
    for (const Refused& c : cases) {
        SCOPED_TRACE(c.text);
        const std::string text = c.first_line != nullptr ? std::string(c.text) : std::string("\0{1,[2]};", 9);
        const TextEntries read = read_text_entries(kDefaults, bytes_of(text), false);
        if (c.first_line == nullptr) {
            EXPECT_EQ(read.verdict, Verdict::accepted);
            EXPECT_TRUE(read.entries.empty());
            EXPECT_TRUE(read.starts.empty());
            continue;
        }
        EXPECT_EQ(read.verdict, Verdict::refused);
        EXPECT_TRUE(read.entries.empty());
        ASSERT_FALSE(read.messages.empty());
        EXPECT_EQ(read.messages[0].text, c.first_line);
    }
}

}  // namespace
}  // namespace orvane
