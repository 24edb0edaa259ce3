// Text mode on bytes: the one-pass translation against the reference reader,
// and the map from characters back to the bytes of the file.

#include "base/text_mode.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/diagnostics.h"
#include "support/text_reader.h"

namespace orvane {
namespace {

// The buffer starts as long as the input because translation only drops bytes: text_mode returns
// how many characters it wrote, and the resize cuts off the unused tail.
std::string translated(const std::string& bytes) {
    std::string chars(bytes.size(), '\0');
    const std::size_t count = text_mode(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size(),
                                        reinterpret_cast<std::uint8_t*>(chars.data()));
    chars.resize(count);
    return chars;
}

std::string lines(int count, const char* end) {
    std::string text;
    for (int k = 0; k < count; ++k) text += std::string("{0x00000010,[0x12345678]},") + end;
    return text;
}

TEST(TextMode, DeliversWhatReadingOneCharacterAtATimeDelivers) {
    const std::string line = "{0x00000010,[0x12345678]},";
    std::string pairs;
    for (int k = 0; k < 2100; ++k) pairs += "\r\n";
    struct Case {
        const char* name;
        std::string file;
        std::string chars;
    };
    // The case holding a zero byte passes its length, 4, since a string built from the bare
    // literal would end at that zero and test nothing. In the last case each line has 26
    // characters before its end, so 731 CR LF lines make 20468 bytes and translate to 19737
    // characters.
    const Case cases[] = {
        {"two CR LF lines", line + "\r\n" + line + "\r\n", line + "\n" + line + "\n"},
        {"2100 CR LF pairs", line + pairs, line + std::string(2100, '\n')},
        {"a lone CR stays", "a\rb\n", "a\rb\n"},
        {"CR CR LF", "a\r\r\nb", "a\r\nb"},
        {"a last CR stays", "};\r", "};\r"},
        {"a CR before the 0x1A stays", "ab\r\x1A\n", "ab\r"},
        {"0x1A ends the input", std::string(27, 'x') + "\x1A" + std::string(27, 'y'), std::string(27, 'x')},
        {"0x1A as the last byte", "ab\r\n\x1A", "ab\n"},
        {"0x1A first", "\x1A{0x1,[0x2]};", ""},
        {"every other byte is data", std::string("\0\x80\xFF\n", 4), std::string("\0\x80\xFF\n", 4)},
        {"LF CR is no pair", "a\n\rb", "a\n\rb"},
        {"empty", "", ""},
        {"a full text of CR LF lines", lines(731, "\r\n"), lines(731, "\n")},
    };
    for (const Case& c : cases) {
        // The reference is held to the same expected text, so a wrong expectation shows up apart
        // from a fault in the translation.
        EXPECT_EQ(test::read_as_text(c.file), c.chars) << c.name << ", the reference";
        EXPECT_EQ(translated(c.file), c.chars) << c.name;
    }
}

TEST(TextMode, CharactersMapBackToTheirBytes) {
    const std::string file = "ab\r\n\r\ncd\re\r\nf\x1A\r\n";
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(file.data());
    // The entries are positions in the translated text, not in the file: the third pair's CR is
    // byte 10, but two CRs were dropped before it, so its LF is character 8.
    const std::vector<std::uint32_t> collapsed = collapsed_line_ends(bytes, file.size());
    EXPECT_EQ(collapsed, (std::vector<std::uint32_t>{2, 3, 8}));  // the CR LF after the 0x1A is no text
    const OffsetMap map(collapsed);
    // Characters "ab\n\ncd\re\nf": each LF of a pair stands for its CR's byte.
    struct Row {
        std::int64_t position;
        std::uint64_t offset;
    };
    // An offset is the position plus the number of collapsed line ends strictly before it: 8 has
    // two (2 and 3) and gives 10, while 9 has three and gives 12. Position 10, just past the last
    // character, lands on the 0x1A at byte 13, and -1 gives 0.
    const Row rows[] = {{0, 0}, {2, 2}, {3, 4}, {4, 6}, {7, 9}, {8, 10}, {9, 12}, {10, 13}, {-1, 0}};
    for (const Row& row : rows) EXPECT_EQ(map.file_offset(row.position), row.offset) << row.position;
}

}  // namespace
}  // namespace orvane
