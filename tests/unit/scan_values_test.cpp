// Values right between the opening character and its "," or "]" (a digit run,
// or 0x and hex digits): the events and traces of the checks around them, and
// the compilation of such values as number reading reads them.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/limits.h"
#include "config/compile.h"
#include "config/scan.h"
#include "support/images.h"
#include "support/scan_recorder.h"
#include "support/stages.h"

namespace orvane {
namespace {

using namespace std::string_literals;
using test::kEnd;
using test::kHeader;
using test::word;
constexpr ImageSettings kDefaults{0xA5A5A5A5, 0, 0xFF};

using test::trace;

// Rows are filled by position, so a row that sets stop_at_value has to write the size before it,
// as in "true, 0, 1".
struct ValueCase {
    const char* name;
    std::string text;
    std::string console;
    std::string events;
    bool syntax_ok;
    std::uint32_t size = 0;  // the file size when it differs from the characters
    // Counts value ends from 1: with 1 the scan stops at the first <V>, with 2 at the second. 0
    // lets it run through the whole text.
    int stop_at_value = 0;
};

void run_all(const std::vector<ValueCase>& cases) {
    for (const ValueCase& c : cases) {
        test::ScanRecorder recorder;
        // mark_numbers keeps its default here, so each value end is expected as <V> and the number
        // itself is checked only through the compiled image below.
        recorder.stop_at_value = c.stop_at_value;
        const test::ScanRun run = test::scan_text(c.text, recorder, c.size);
        EXPECT_EQ(run.console, c.console) << c.name;
        EXPECT_EQ(recorder.events, c.events) << c.name;
        EXPECT_EQ(run.result.syntax_ok, c.syntax_ok) << c.name;
    }
}

// Spaces around a value are dropped, but its characters arrive unchanged and uncut, even when the
// number is too long for 32 bits. The scan judges only the shape: 5x1F passes here and is refused
// later, when the compilation reads it as a number.
TEST(ScanValues, PlainValuesGiveTheirTokensAndValueEnds) {
    run_all({
        {"hex values", "{0x1F,[0x0]};", "", "<S0>0x1F<V><B>0x0<V><E>", true},
        {"upper-case X and digits", "{0XaBc,[0XDEF]};", "", "<S0>0XaBc<V><B>0XDEF<V><E>", true},
        {"a single digit", "{5,[7]};", "", "<S0>5<V><B>7<V><E>", true},
        {"0 and a leading zero", "{0,[01]};", "", "<S0>0<V><B>01<V><E>", true},
        {"0x alone", "{0x,[0X]};", "", "<S0>0x<V><B>0X<V><E>", true},
        {"long values wrap", "{0x123456789ABCDEF0,[99999999999]};", "", "<S0>0x123456789ABCDEF0<V><B>99999999999<V><E>",
         true},
        {"spaces around values", "{ 31 , [ 5 ] };", "", "<S0>31<V><B>5<V><E>", true},
        {"a space before the close only", "{0x1F ,[0x1 ]};", "", "<S0>0x1F<V><B>0x1<V><E>", true},
        {"a digit, x and hex digits", "{5x1F,[0x1]};", "", "<S0>5x1F<V><B>0x1<V><E>", true},
        {"newlines after the comma and the bracket", "{0x1F,\n[0x0]\n};", "", "<S0>0x1F<V><B>0x0<V><E>", true},
        {"a value that is not the first of its entry", "{1,2,[3]};", "", "<S0>1<V>2<V><B>3<V><E>", true},
        {"a second '{' after field 0", "{0x1,{0x2,[0x3]};", "", "<S0>0x1<V><E><S5>0x2<V><B>0x3<V><E>", true},
    });
}

// The last two rows show that a stop does not hide a failure. At the "]" of {1,[2]x the forward
// check runs before the value end is reported, so the trace is printed and syntax_ok is false, yet
// the scan stops before it prints "Error !!!".
TEST(ScanValues, TracesAroundPlainValues) {
    run_all({
        {"a letter after the hex digits", "{0x1g,[1]};", trace(13, 0, 4, 'g') + "Error !!!\n", "<S0>", false},
        {"a newline before the comma", "{0x1\n,[1]};", trace(13, 0, 4, '\n') + "Error !!!\n", "<S0>", false},
        {"a tab before the bracket's value", "{1,[\t2]};", trace(4, 3, 4, '\t') + "Error !!!\n", "<S0>1<V><B>", false},
        // The backward check at the "]" passes after a value read in one pass and
        // fails after the same value without its "[".
        {"']' then no '}'", "{0x1F,[0x2]x};", trace(8, 10, 11, 'x') + "Error !!!\n", "<S0>0x1F<V><B>0x2<V>", false},
        {"']' without '['", "{0x1,0x2]x};", trace(8, 8, 9, 'x') + trace(9, 8, 4, ',') + "Error !!!\n",
         "<S0>0x1<V>0x2<V>", false},
        {"'[' not after a comma", "{1,2[3]};", trace(3, 4, 3, '2') + "Error !!!\n", "<S0>1<V>2<B>", false},
        {"the scan stops at a value read in one pass", "{1,[2]};", "", "<S0>1<V>", true, 0, 1},
        {"and after the forward check at its ']'", "{1,[2]x", trace(8, 5, 6, 'x'), "<S0>1<V><B>2<V>", false, 0, 2},
    });
}

// The size, not the text, decides where reading ends: with size 4, {0x12,[3]}; is read as {0x1 and
// the value is cut short without an error. A NUL before the size does not end a value quietly; it
// fails the check like any other wrong character. In the last row the entry takes 12 characters,
// so its "{" is at 20468 and its ";" fills the last position.
TEST(ScanValues, ValuesAtTheEndOfTheText) {
    const std::string sevens(kLoadLimit - 5, '7');  // "{1,[" and "]" around them fill 20480 characters
    run_all({
        {"a value that reaches the end", "{0x1F", "", "<S0>0x1F<U>", true},
        {"field 1 reaches the end", "{1,[2", "", "<S0>1<V><B>2<U>", true},
        {"']' as the last character", "{1,[2]", trace(8, 5, 6, '\0'), "<S0>1<V><B>2<V>", false},
        {"the size ends inside a value", "{0x12,[3]};", "", "<S0>0x1<U>", true, 4},
        {"the size ends right before the comma", "{0x12,[3]};", "", "<S0>0x12<U>", true, 5},
        {"NUL after the value, before the size", "{0x12"s + "\0\0,"s, trace(13, 0, 5, '\0') + "Error !!!\n", "<S0>",
         false, 8},
        {"20480 characters, ']' last", "{1,[" + sevens + "]", trace(8, 20479, 20480, '\0'),
         "<S0>1<V><B>" + sevens + "<V>", false},
        {"20480 characters, no ']'", "{1,[" + sevens + "7", "", "<S0>1<V><B>" + sevens + "7<U>", true},
        {"20480 characters, the entry last", std::string(kLoadLimit - 12, ' ') + "{0x1,[0x2]};", "",
         "<S" + std::to_string(kLoadLimit - 12) + ">0x1<V><B>0x2<V><E>", true},
    });
}

// The image is compared for refused texts too, so it must list the words written before or despite
// the refusal.
struct CompileCase {
    const char* name;
    std::string text;
    std::string image;
    std::string console;
    bool accepted;
};

// The image and the messages are those of reading each token.
TEST(ScanValues, CompilesAsNumberReadingDoes) {
    std::string many;
    std::string image = kHeader;
    // Each line is 27 characters, because every second value has ten digits, from 4294967040 down
    // to 4294966310. The 731 lines make 19737 characters, which stays below the load limit of
    // 20480; 759 lines would pass it. The last entry needs the ";", since a text ending in "},"
    // fails the syntax check.
    for (std::uint32_t k = 0; k < 731; ++k) {
        char line[40];
        std::snprintf(line, sizeof line, "{0x%08X,[%u]}%s\n", k, 0xFFFFFF00u - k, k == 730 ? ";" : ",");
        many += line;
        image += word(k) + word(0xFFFFFF00u - k);
    }
    // Numbers keep their low 32 bits: 99999999999 less 23 times 4294967296 is 1215752191. The
    // refused rows differ in what reaches the image. A third value is still written, although
    // field 2 is reported. After the bad token 5x1F nothing is written, not even the valid 0x1. In
    // {0x1,0x2}; the second value is closed by "}" without a value end, so only the first word is
    // there and field 1 counts as missing.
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
        const test::Translated got = test::compile_text(c.text, kDefaults);
        EXPECT_EQ(got.bytes, c.image) << c.name;
        EXPECT_EQ(got.console, c.console) << c.name;
        EXPECT_EQ(got.verdict == Verdict::accepted, c.accepted) << c.name;
    }
}

}  // namespace
}  // namespace orvane
