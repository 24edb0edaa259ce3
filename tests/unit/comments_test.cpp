// Comment blanking on the load buffer, as the command does it after loading.

#include "config/comments.h"

#include <gtest/gtest.h>

#include <string>

#include "io/load.h"

namespace orvane {
namespace {

std::string blanked(const std::string& text) {
    LoadBuffer buffer;
    std::copy(text.begin(), text.end(), buffer.bytes.begin());
    blank_comments(buffer.bytes.data(), kLoadLimit);
    return {reinterpret_cast<const char*>(buffer.bytes.data()), text.size()};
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
    LoadBuffer buffer;
    buffer.bytes.fill('#');
    buffer.bytes[kLoadLimit] = 0;
    blank_comments(buffer.bytes.data(), kLoadLimit);
    EXPECT_EQ(buffer.bytes[0], ' ');
    EXPECT_EQ(buffer.bytes[kLoadLimit - 1], ' ');
    EXPECT_EQ(buffer.bytes[kLoadLimit], 0);
}

}  // namespace
}  // namespace orvane
