// Values the scan reads in one pass (a digit run, or 0x and hex digits, right
// between the opening character and its "," or "]") and whole entries it takes
// in one step, against those that go through the checks one by one: the
// events, traces and image must be those of the checks either way, and a value
// read in one pass must be the value number reading gives for its characters.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/limits.h"
#include "base/numbers.h"
#include "config/comments.h"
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
        test::ScanRecorder recorder;
        recorder.mark_numbers = true;
        recorder.stop_at_value = c.stop_at_value;
        const test::ScanRun run = test::scan_text(c.text, recorder, c.size);
        EXPECT_EQ(run.console, c.console) << c.name;
        EXPECT_EQ(recorder.events, c.events) << c.name;
        EXPECT_EQ(run.result.syntax_ok, c.syntax_ok) << c.name;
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
        const test::Translated got = test::compile_text(c.text, kDefaults);
        EXPECT_EQ(got.bytes, c.image) << c.name;
        EXPECT_EQ(got.console, c.console) << c.name;
        EXPECT_EQ(got.verdict == Verdict::accepted, c.accepted) << c.name;
    }
}

// Whole entries taken in one step, and the shapes next to them that must go
// through the checks: each text, comments blanked as loading does, gives the
// same events, traces, verdict, image and messages on both paths; `whole` is
// how many entries the fast path took in one step.
struct PathCase {
    const char* name;
    std::string text;
    int whole;
    std::uint32_t size = 0;  // the file size when it differs from the characters
    int stop_at_value = 0;
};

struct PathRun {
    std::string events;
    std::string console;
    bool syntax_ok;
    bool stopped;
    std::string image;
    std::string messages;
    bool accepted;
};

// The bytes of a file that deliver `chars` with `size` as its size: cut to
// the size, or followed by a 0x1A and bytes that are no text.
std::string file_of(const std::string& chars, std::uint32_t size) {
    if (size <= chars.size()) return chars.substr(0, size);
    return chars + "\x1A" + std::string(size - chars.size() - 1, 'z');
}

PathRun run_path(const std::string& chars, std::uint32_t size, const PathCase& c, ScanPaths paths, bool mark) {
    test::ScanRecorder recorder;
    recorder.mark_entries = mark;
    recorder.stop_at_value = c.stop_at_value;
    const test::ScanRun scan = test::scan_text(chars, recorder, size, paths);
    const test::Translated compiled = test::compile_text(file_of(c.text, size), kDefaults, {.paths = paths});
    return {recorder.events,
            scan.console,
            scan.result.syntax_ok,
            scan.result.stopped,
            compiled.bytes,
            compiled.console,
            compiled.verdict == Verdict::accepted};
}

int count_whole(const std::string& events) {
    int count = 0;
    for (std::size_t at = events.find("<W>"); at != std::string::npos; at = events.find("<W>", at + 1)) ++count;
    return count;
}

TEST(ScanFastPath, WholeEntriesAndTheShapesBesideThem) {
    const std::string line = "{0x00000010,[0x12345678]}";
    const std::string filler(kLoadLimit - line.size() - 1, ' ');
    const PathCase cases[] = {
        {"the dump's line", line + ";\n", 1},
        {"dump lines with LF", line + ",\n" + line + ",\n" + line + ";\n", 3},
        {"upper-case X, mixed-case digits", "{0X0000001f,[0xABCDEFab]};", 1},
        {"plain values of other lengths", "{1,[2]},\n{0x1F,[0]},\n{0x,[12345]};", 3},
        {"no blank between entries", "{1,[2]},{3,[4]};", 2},
        {"spaces and newlines between entries", "{1,[2]}, \n\n  {3,[4]};  \n ", 2},
        {"a comment after the comma", "{1,[2]}, # the first\n{3,[4]};# the last", 2},
        {"NUL after the ';' up to the size", "{1,[2]};\n", 1, 14},
        {"a very long value", "{0x" + std::string(40, '0') + "1,[" + std::string(30, '9') + "]};", 1},
        {"a space at position 0", " {1,[2]};", 1},
        {"a newline, then spaces, at the start", "\n  {1,[2]};", 1},
        {"the entry ends at the last position", filler + line + ";", 1},
        // Handed over at the first entry.
        {"a blank after the '{'", "{ 1,[2]};", 0},
        {"a blank before the ','", "{1 ,[2]};", 0},
        {"a newline after the ','", "{1,\n[2]};", 0},
        {"a blank before the ']'", "{1,[2 ]};", 0},
        {"a blank between ']' and '}'", "{1,[2] };", 0},
        {"a blank between '}' and ','", "{1,[2]} ,{3,[4]};", 1},
        {"a tab inside", "{1,\t[2]};", 0},
        {"a tab between entries", "{1,[2]},\t{3,[4]};", 0},
        {"a CR after the '}'", "{1,[2]}\r;", 0},
        {"a CR between entries", "{1,[2]},\r\n{3,[4]};", 0},
        {"a comment inside", "{1#,[2]};\n", 0},
        {"a missing ']'", "{1,[2};", 0},
        {"a missing '['", "{1,2]};", 0},
        {"no brackets", "{0x1,0x2};", 0},
        {"a letter in the dump's digits", "{0x0000001G,[0x12345678]};", 0},
        {"nine digits in the dump's shape", "{0x000000010,[0x1234567]};", 1},
        {"a refused value", "{5x1F,[0x1]};", 0},
        {"a third field", "{1,2,[3]};", 0},
        {"another entry inside", "{0x1,{0x2,[0x3]}};", 0},
        {"a letter before the first '{'", "x{1,[2]};", 0},
        {"'}' first", "}{0x1,[0x2]};", 0},
        {"something after the ';'", "{1,[2]}; x", 0},
        {"the text ends after the ','", line + ",", 0},
        {"the text ends after the '}'", line, 0},
        {"the size ends inside the entry", line + ";", 0, 20},
        {"the size ends right after the ';'", line + ";x", 1, 26},
        {"the text ends after the separator's blanks", line + ",\n  ", 0},
        // Handed over later on: the first entry is taken, then the checks go on.
        {"a blank in the second entry", "{1,[2]},\n{ 3,[4]};", 1},
        {"a trace in the second entry", "{1,[2]},\n{3,[4]x};", 1},
        {"a refused value in the second entry", "{1,[2]},\n{0x1G,[4]};", 1},
        {"after a text that began with a letter", "a{1,[2]},\n{3,[4]};", 0},
        {"a second '{' at the first_brace check", " x\n{1,[2]},\n{3,[4]};", 0},
        // Stopped by the listener inside an entry taken in one step.
        {"stop at field 0", line + ",\n" + line + ";", 2, 0, 3},
        {"stop at field 1", line + ",\n" + line + ";", 1, 0, 2},
    };
    for (const PathCase& c : cases) {
        std::vector<std::uint8_t> blanked(c.text.begin(), c.text.end());
        blanked.push_back(0);
        blank_comments(blanked.data(), blanked.size());
        const std::string chars(blanked.begin(), blanked.end() - 1);
        const std::uint32_t size = c.size != 0 ? c.size : static_cast<std::uint32_t>(c.text.size());
        const PathRun fast = run_path(chars, size, c, ScanPaths::fast, false);
        const PathRun reference = run_path(chars, size, c, ScanPaths::reference, false);
        EXPECT_EQ(fast.events, reference.events) << c.name;
        EXPECT_EQ(fast.console, reference.console) << c.name;
        EXPECT_EQ(fast.syntax_ok, reference.syntax_ok) << c.name;
        EXPECT_EQ(fast.stopped, reference.stopped) << c.name;
        EXPECT_EQ(fast.image, reference.image) << c.name;
        EXPECT_EQ(fast.messages, reference.messages) << c.name;
        EXPECT_EQ(fast.accepted, reference.accepted) << c.name;
        EXPECT_EQ(count_whole(run_path(chars, size, c, ScanPaths::fast, true).events), c.whole) << c.name;
        EXPECT_EQ(count_whole(run_path(chars, size, c, ScanPaths::reference, true).events), 0) << c.name;
    }
}

}  // namespace
}  // namespace orvane
