// Values the scan reads in one pass (a digit run, or 0x and hex digits, right
// between the opening character and its "," or "]") against those that go
// through the checks one by one: the events, traces and image must be those of
// the checks either way, and a value read in one pass must be the value number
// reading gives for its characters.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/numbers.h"
#include "config/compile.h"
#include "config/scan.h"
#include "io/load.h"
#include "support/console_capture.h"
#include "support/images.h"
#include "support/scan_recorder.h"

namespace orvane {
namespace {

using namespace std::string_literals;
using test::kEnd;
using test::kHeader;
using test::word;
constexpr ImageSettings kDefaults{0xA5A5A5A5, 0, 0xFF};

using test::trace;

struct FastCase {
    const char* name;
    std::string text;
    std::string console;
    std::string events;
    bool syntax_ok;
    std::uint32_t size = 0;  // the file size when it differs from the characters
    int stop_at_value = 0;
};

void run_all(const std::vector<FastCase>& cases) {
    for (const FastCase& c : cases) {
        LoadBuffer buffer;
        std::copy(c.text.begin(), c.text.end(), buffer.bytes.begin());
        const std::uint32_t size = c.size != 0 ? c.size : static_cast<std::uint32_t>(c.text.size());
        test::ScanRecorder recorder;
        recorder.mark_numbers = true;
        recorder.stop_at_value = c.stop_at_value;
        test::ConsoleCapture console;
        const ScanResult result = scan_config({buffer.bytes.data(), size}, recorder, console.file());
        EXPECT_EQ(console.text(), c.console) << c.name;
        EXPECT_EQ(recorder.events, c.events) << c.name;
        EXPECT_EQ(result.syntax_ok, c.syntax_ok) << c.name;
    }
}

TEST(ScanFastPath, WhichValuesAreReadInOnePass) {
    run_all({
        {"hex values", "{0x1F,[0x0]};", "", "<S0>0x1F<N31><B>0x0<N0><E>", true},
        {"upper-case X and digits", "{0XaBc,[0XDEF]};", "", "<S0>0XaBc<N2748><B>0XDEF<N3567><E>", true},
        {"a single digit", "{5,[7]};", "", "<S0>5<N5><B>7<N7><E>", true},
        {"0 and a leading zero", "{0,[01]};", "", "<S0>0<N0><B>01<N1><E>", true},
        {"0x alone", "{0x,[0X]};", "", "<S0>0x<N0><B>0X<N0><E>", true},
        {"long values wrap", "{0x123456789ABCDEF0,[99999999999]};", "",
         "<S0>0x123456789ABCDEF0<N2596069104><B>99999999999<N1215752191><E>", true},
        {"spaces around values", "{ 31 , [ 5 ] };", "", "<S0>31<V><B>5<V><E>", true},
        {"a space before the close only", "{0x1F ,[0x1 ]};", "", "<S0>0x1F<V><B>0x1<V><E>", true},
        {"a digit, x and hex digits", "{5x1F,[0x1]};", "", "<S0>5x1F<V><B>0x1<N1><E>", true},
        {"newlines after the comma and the bracket", "{0x1F,\n[0x0]\n};", "", "<S0>0x1F<N31><B>0x0<N0><E>", true},
        {"a value that is not the first of its entry", "{1,2,[3]};", "", "<S0>1<N1>2<V><B>3<N3><E>", true},
        {"a second '{' after field 0", "{0x1,{0x2,[0x3]};", "", "<S0>0x1<N1><E><S5>0x2<N2><B>0x3<N3><E>", true},
    });
}

TEST(ScanFastPath, TracesAroundValuesReadInOnePass) {
    run_all({
        {"a letter after the hex digits", "{0x1g,[1]};", trace(13, 0, 4, 'g') + "Error !!!\n", "<S0>", false},
        {"a newline before the comma", "{0x1\n,[1]};", trace(13, 0, 4, '\n') + "Error !!!\n", "<S0>", false},
        {"a tab before the bracket's value", "{1,[\t2]};", trace(4, 3, 4, '\t') + "Error !!!\n", "<S0>1<N1><B>", false},
        // The backward check at the "]" passes after a value read in one pass and
        // fails after the same value without its "[".
        {"']' then no '}'", "{0x1F,[0x2]x};", trace(8, 10, 11, 'x') + "Error !!!\n", "<S0>0x1F<N31><B>0x2<N2>", false},
        {"']' without '['", "{0x1,0x2]x};", trace(8, 8, 9, 'x') + trace(9, 8, 4, ',') + "Error !!!\n",
         "<S0>0x1<N1>0x2<V>", false},
        {"'[' not after a comma", "{1,2[3]};", trace(3, 4, 3, '2') + "Error !!!\n", "<S0>1<N1>2<B>", false},
        {"the scan stops at a value read in one pass", "{1,[2]};", "", "<S0>1<N1>", true, 0, 1},
        {"and after the forward check at its ']'", "{1,[2]x", trace(8, 5, 6, 'x'), "<S0>1<N1><B>2<N2>", false, 0, 2},
    });
}

TEST(ScanFastPath, ValuesAtTheEndOfTheText) {
    const std::string sevens(kLoadLimit - 5, '7');  // "{1,[" and "]" around them fill 20480 characters
    run_all({
        {"a value that reaches the end", "{0x1F", "", "<S0>0x1F<U>", true},
        {"field 1 reaches the end", "{1,[2", "", "<S0>1<N1><B>2<U>", true},
        {"']' as the last character", "{1,[2]", trace(8, 5, 6, '\0'), "<S0>1<N1><B>2<N2>", false},
        {"the size ends inside a value", "{0x12,[3]};", "", "<S0>0x1<U>", true, 4},
        {"the size ends right before the comma", "{0x12,[3]};", "", "<S0>0x12<U>", true, 5},
        {"NUL after the value, before the size", "{0x12"s + "\0\0,"s, trace(13, 0, 5, '\0') + "Error !!!\n", "<S0>",
         false, 8},
        {"20480 characters, ']' last", "{1,[" + sevens + "]", trace(8, 20479, 20480, '\0'),
         "<S0>1<N1><B>" + sevens + "<N1908874353>", false},
        {"20480 characters, no ']'", "{1,[" + sevens + "7", "", "<S0>1<N1><B>" + sevens + "7<U>", true},
        {"20480 characters, the entry last", std::string(kLoadLimit - 12, ' ') + "{0x1,[0x2]};", "",
         "<S" + std::to_string(kLoadLimit - 12) + ">0x1<N1><B>0x2<N2><E>", true},
    });
}

struct CompileCase {
    const char* name;
    std::string text;
    std::string image;
    std::string console;
    bool accepted;
};

// The compilation takes the value read in one pass where it has no token yet;
// the image and the messages are those of reading the token.
TEST(ScanFastPath, CompilesAsNumberReadingDoes) {
    std::string many;
    std::string image = kHeader;
    for (std::uint32_t k = 0; k < 731; ++k) {
        char line[40];
        std::snprintf(line, sizeof line, "{0x%08X,[%u]}%s\n", k, 0xFFFFFF00u - k, k == 730 ? ";" : ",");
        many += line;
        image += word(k) + word(0xFFFFFF00u - k);
    }
    const CompileCase cases[] = {
        {"731 entries", many, image + kEnd, "", true},
        {"long values wrap", "{0x123456789ABCDEF0,[99999999999]};",
         kHeader + word(0x9ABCDEF0) + word(1215752191) + kEnd, "", true},
        {"a third value read in one pass", "{1,2,[3]};", kHeader + word(1) + word(2) + word(3) + kEnd,
         "No supported this field 2.\n", false},
        {"a refused token before a value read in one pass", "{5x1F,[0x1]};", kHeader + kEnd, "It isn't a Dec(5x1F).\n",
         false},
        {"an entry of field 0 alone", "{0x1,0x2};", kHeader + word(1) + kEnd, "The entry at 0 has no field 1.\n",
         false},
    };
    for (const CompileCase& c : cases) {
        LoadBuffer buffer;
        std::copy(c.text.begin(), c.text.end(), buffer.bytes.begin());
        MemorySink sink;
        test::ConsoleCapture console;
        const bool accepted = compile_config(
            kDefaults, {buffer.bytes.data(), static_cast<std::uint32_t>(c.text.size())}, sink, console.file());
        EXPECT_EQ(std::string(sink.bytes().begin(), sink.bytes().end()), c.image) << c.name;
        EXPECT_EQ(console.text(), c.console) << c.name;
        EXPECT_EQ(accepted, c.accepted) << c.name;
    }
}

}  // namespace
}  // namespace orvane
