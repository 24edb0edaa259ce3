// Comment blanking on the characters of a text, as the compilation does it before the scan.

#include "config/comments.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/limits.h"

namespace orvane {
namespace {

// The text followed by zeros up to a guard byte, as the compilation hands it over.
std::string blanked(const std::string& text) {
    std::vector<std::uint8_t> chars(kLoadLimit + 1, 0);
    std::copy(text.begin(), text.end(), chars.begin());
    blank_comments(chars.data(), chars.size());
    return {reinterpret_cast<const char*>(chars.data()), text.size()};
}

TEST(BlankComments, OverwritesEachCommentWithSpacesInPlace) {
    using namespace std::string_literals;
    struct Case {
        const char* name;
        std::string text;
        std::string result;
    };
    const Case cases[] = {
        {"comment after an entry", "{0x1,[0x2]};  # word\n", "{0x1,[0x2]};        \n"},
        {"last line without LF", "#a#b", "    "},
        {"the LF stays and the next line is kept", "#c\n{", "  \n{"},
        {"a '#' inside a value", "{0x1#2,[3]}", "{0x1       "},
        {"a NUL outside a comment ends the walk", "A\0#x"s, "A\0#x"s},
        {"a NUL that ends a comment does not", "#a\0#b"s, "  \0  "s},
        {"a lone CR inside a comment is blanked", "#a\rb\nc", "    \nc"},
        {"no comment", "{0x1,[0x2]};\n", "{0x1,[0x2]};\n"},
    };
    for (const Case& c : cases) EXPECT_EQ(blanked(c.text), c.result) << c.name;
}

TEST(BlankComments, ACommentToTheEndOfAFullBufferLeavesTheGuard) {
    std::vector<std::uint8_t> chars(kLoadLimit + 1, '#');
    chars[kLoadLimit] = 0;
    blank_comments(chars.data(), chars.size());
    EXPECT_EQ(chars[0], ' ');
    EXPECT_EQ(chars[kLoadLimit - 1], ' ');
    EXPECT_EQ(chars[kLoadLimit], 0);
}

}  // namespace
}  // namespace orvane
