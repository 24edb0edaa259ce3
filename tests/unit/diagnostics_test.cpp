// Explanations' common form: characters named as people see them, the cells a
// character takes under the caret, and the places an explanation may point at.

#include "base/diagnostics.h"

#include <gtest/gtest.h>

#include <string>

#include "support/stages.h"

namespace orvane {
namespace {

const std::uint8_t* bytes_of(const std::string& text) { return reinterpret_cast<const std::uint8_t*>(text.data()); }

TEST(Diagnostics, CharactersAreNamedAsPeopleSeeThem) {
    struct Row {
        std::string bytes;
        const char* name;
    };
    const Row rows[] = {
        {"x", "'x'"},
        {"\t", "a tab"},
        {"\n", "a line break"},
        {std::string(1, '\0'), "a NUL byte"},
        {"\x7F", "the byte 0x7F"},
        {"\xC3\xA9", "'\xC3\xA9' (U+00E9)"},
        {"\xE8\xA1\xA8", "'\xE8\xA1\xA8' (U+8868)"},
        {"\xF0\x9F\x98\x80", "'\xF0\x9F\x98\x80' (U+1F600)"},
        {"\xC2\xA0", "a no-break space (U+00A0)"},
        {"\xE2\x80\x8B", "a zero-width space (U+200B)"},
        {"\xEF\xBB\xBF", "a byte order mark (U+FEFF)"},
        {"\xEF\xBC\x8C", "a full-width comma '\xEF\xBC\x8C' (U+FF0C)"},
        {"\xE2\x80\x9C", "a left curly double quote '\xE2\x80\x9C' (U+201C)"},
        {"\xE2\x80\x99", "a right curly quote '\xE2\x80\x99' (U+2019)"},
        {"\xE2\x80\x94", "an em dash '\xE2\x80\x94' (U+2014)"},
        {"\xE2\x88\x92", "a minus sign '\xE2\x88\x92' (U+2212)"},
        {"\xE3\x80\x80", "an ideographic space (U+3000)"},
        // No UTF-8 character: a lone continuation byte, a cut sequence, an overlong form, a surrogate.
        {"\xA9", "the byte 0xA9"},
        {"\xC3", "the byte 0xC3"},
        {"\xC0\x80", "the byte 0xC0"},
        {"\xED\xA0\x80", "the byte 0xED"},
    };
    for (const Row& row : rows) {
        EXPECT_STREQ(name_character(bytes_of(row.bytes), static_cast<std::int64_t>(row.bytes.size())).text, row.name)
            << row.bytes;
    }
}

TEST(Diagnostics, CellsOfCharacters) {
    struct Row {
        std::uint32_t code;
        int cells;
    };
    const Row rows[] = {{'a', 1},    {0xE9, 1},   {0x0301, 0},  {0x200B, 0},  {0xFEFF, 0}, {0x8868, 2},  {0xAC00, 2},
                        {0xFF0C, 2}, {0x3000, 2}, {0x1F600, 2}, {0x20000, 2}, {0x2014, 1}, {0x10FFFF, 1}};
    for (const Row& row : rows) EXPECT_EQ(cells_of(row.code), row.cells) << std::hex << row.code;
}

TEST(Diagnostics, APositionInsideACharacterMeansItsFirstByte) {
    const std::string text =
        "a\xC3\xA9"
        "b\xE8\xA1\xA8";
    struct Row {
        std::int64_t position;
        std::int64_t start;
    };
    const Row rows[] = {{0, 0}, {1, 1}, {2, 1}, {3, 3}, {4, 4}, {5, 4}, {6, 4}, {7, 7}, {-1, -1}};
    for (const Row& row : rows) {
        EXPECT_EQ(character_start(bytes_of(text), static_cast<std::uint32_t>(text.size()), row.position), row.start)
            << row.position;
    }
    // Bytes that are no character stay where they are.
    const std::string broken = "a\xA9\xA9";
    EXPECT_EQ(character_start(bytes_of(broken), 3, 2), 2);
}

// One explanation at `position` of `source`, named `name`, as the command prints it.
std::string said_at(const std::string& source, std::int64_t position, const char* name = "t.txt") {
    Messages messages;
    Diagnostics diagnostics(messages, true);
    diagnostics.set_source({bytes_of(source), source.size()});
    diagnostics.at(Severity::error, position, "here");
    return test::explanation_text(messages, name, source);
}

// The caret stands under the first cell of its character as terminals draw the
// line; the column counts bytes.
TEST(Diagnostics, TheCaretStandsUnderTheCharacterAsTheLineIsDrawn) {
    struct Row {
        std::string source;
        std::int64_t position;
        std::string errors;
    };
    const Row rows[] = {
        {"a\tb", 2, "t.txt:1:3: error: here\n a       b\n         ^\n"},
        {"abcdefg\tb", 8, "t.txt:1:9: error: here\n abcdefg b\n         ^\n"},
        {"abcdefgh\tb", 9, "t.txt:1:10: error: here\n abcdefgh        b\n                 ^\n"},
        {"\t\tx", 1, "t.txt:1:2: error: here\n " + std::string(16, ' ') + "x\n         ^\n"},
        {"\xC3\xA9x", 2, "t.txt:1:3: error: here\n \xC3\xA9x\n  ^\n"},
        {"\xE8\xA1\xA8x", 3, "t.txt:1:4: error: here\n \xE8\xA1\xA8x\n   ^\n"},
        {"\xE8\xA1\xA8x", 1, "t.txt:1:1: error: here\n \xE8\xA1\xA8x\n ^\n"},
        // A combining mark takes no cell of its own.
        {"e\xCC\x81x", 3, "t.txt:1:4: error: here\n e\xCC\x81x\n  ^\n"},
        // Control bytes and bytes of no character show as '?'.
        {"\x01\xA9x", 2, "t.txt:1:3: error: here\n ??x\n   ^\n"},
        // Past the end of a text that ends in a line break: that line break.
        {"ab\n", 3, "t.txt:1:3: error: here\n ab\n   ^\n"},
        {"ab", 2, "t.txt:1:3: error: here\n ab\n   ^\n"},
    };
    for (const Row& row : rows) EXPECT_EQ(said_at(row.source, row.position), row.errors) << row.source;
}

TEST(Diagnostics, AnEmptyNameIsShownQuoted) {
    EXPECT_EQ(said_at("x", 0, ""), "'':1:1: error: here\n x\n ^\n");
    Messages messages;
    Diagnostics diagnostics(messages, true);
    diagnostics.about(Severity::error, "", "gone");
    EXPECT_EQ(test::explanation_text(messages, "cfg.txt", ""), "'': error: gone\n");
}

}  // namespace
}  // namespace orvane
