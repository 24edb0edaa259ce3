// The syntax check alone, with a listener that records its events.

#include "config/scan.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/limits.h"
#include "support/scan_recorder.h"

namespace orvane {
namespace {

using namespace std::string_literals;

using test::trace;
using Recorder = test::ScanRecorder;

// A row holds one text and everything its scan must yield. The events string reads from left to
// right: <S and a position for an entry's '{', then the characters handed over for a value, <V>
// where a "," or "]" ends that value, <B> for "[", <E> for the end of an entry, and <U> when the
// text ends with an entry still open. A value closed directly by "}" gets no <V>, so {0x1,0x2};
// gives 0x2<E>.
struct ScanCase {
    const char* name;
    std::string text;     // the characters loaded
    std::string console;  // traces and "Error !!!"
    std::string events;
    bool syntax_ok;
    // Left at 0, it means the size is the number of characters in the text. One accepted row has
    // 11 characters and a size of 14, so the scan also meets the positions after the last
    // character.
    std::uint32_t size = 0;  // the file size, when it exceeds the characters (CR LF text)
};

// The caller supplies the recorder, because the stop tests must set its flags before the scan
// starts. The EXPECT checks do not end the test, so one failing row reports all its differences
// and the rows after it still run.
void run(const ScanCase& c, Recorder& recorder) {
    const test::ScanRun run = test::scan_text(c.text, recorder, c.size);
    EXPECT_EQ(run.console, c.console) << c.name;
    EXPECT_EQ(recorder.events, c.events) << c.name;
    EXPECT_EQ(run.result.syntax_ok, c.syntax_ok) << c.name;
}

void run_all(const std::vector<ScanCase>& cases) {
    for (const ScanCase& c : cases) {
        // A new recorder for each row keeps the events of one text out of the comparison for the
        // next.
        Recorder recorder;
        run(c, recorder);
    }
}

// Accepted means that no check failed, not that the entries are complete: a lone "{" and a text
// cut inside field 1 both pass and end in <U>. Positions count every character, newlines included,
// so in "two lines" the second "{" is at 13, after 12 characters and a newline. The s suffix on
// "\0{x" keeps the characters after the NUL; a plain literal would turn into an empty text.
TEST(Scan, AcceptedTexts) {
    run_all({
        {"empty", "", "", "", true},
        {"NUL first", "\0{x"s, "", "", true},
        {"one dumped line", "{0x00000010,[0x12345678]};\n", "", "<S0>0x00000010<V><B>0x12345678<V><E>", true},
        {"two lines", "{0x1,[0x2]},\n{0x3,[0x4]};\n", "", "<S0>0x1<V><B>0x2<V><E><S13>0x3<V><B>0x4<V><E>", true},
        {"blanks before the first entry", "\n  \n {1,[2]};", "", "<S5>1<V><B>2<V><E>", true},
        {"decimal and spaces", "{ 31 , [ 5 ] };", "", "<S0>31<V><B>5<V><E>", true},
        {"newlines after the comma and the bracket", "{0x1F,\n[0x0]\n};", "", "<S0>0x1F<V><B>0x0<V><E>", true},
        {"hex without digits", "{0x,[0X]};", "", "<S0>0x<V><B>0X<V><E>", true},
        {"a digit then x then hex digits", "{5x1F,[0x1]};", "", "<S0>5x1F<V><B>0x1<V><E>", true},
        {"blanks and NUL after the ';' up to the size", "{1,[2]};\n \n", "", "<S0>1<V><B>2<V><E>", true, 14},
        {"an entry without brackets", "{0x1,0x2};", "", "<S0>0x1<V>0x2<E>", true},
        {"a second '{' after field 0", "{0x1,{0x2,[0x3]};", "", "<S0>0x1<V><E><S5>0x2<V><B>0x3<V><E>", true},
        {"an open entry at the end", "{0x1,[0x2", "", "<S0>0x1<V><B>0x2<U>", true},
        {"a lone '{'", "{", "", "<S0><U>", true},
    });
}

// A trace gives the number of the check, the position of the character it was made for, the
// position where it failed and the character found there. In {1,[2]}; x the check for the "}" at 6
// fails on the x at 9. One character can fail both forwards and backwards, and its event may still
// follow, which is why a stray "]" gives two traces and a <V>. When a check made at "{" or "["
// refuses the value ahead, none of that value's characters are handed over.
TEST(Scan, RefusedTexts) {
    run_all({
        {"blanks only", "  \n ", trace(0, 0, 4, '\0'), "", false},
        {"a letter before the first '{'", "a{1,[2]};", trace(0, 0, 0, 'a') + "Error !!!\n", "", false},
        {"'}' then '{' at the start: three traces", "}{ a",
         trace(0, 0, 0, '}') + trace(11, 0, 1, '{') + trace(10, 1, 0, '}') + "Error !!!\n", "<S1>", false},
        {"the last entry ends in '},'", "{0x1,[0x2]},", trace(1, 10, 12, '\0') + "Error !!!\n", "<S0>0x1<V><B>0x2<V>",
         false},
        {"garbage after the ';'", "{1,[2]}; x", trace(2, 6, 9, 'x') + "Error !!!\n", "<S0>1<V><B>2<V>", false},
        {"a newline between '}' and ','", "{1,[2]}\n,{3,[4]};", trace(11, 6, 7, '\n') + "Error !!!\n",
         "<S0>1<V><B>2<V>", false},
        {"a tab after '{'", "{\t0x1,[2]};", trace(13, 0, 1, '\t') + "Error !!!\n", "<S0>", false},
        {"a tab between entries", "{1,[2]},\t{3,[4]};", trace(1, 6, 8, '\t') + "Error !!!\n", "<S0>1<V><B>2<V>", false},
        {"a lone CR before '['", "{1,\r[2]};", trace(3, 4, 3, '\r') + "Error !!!\n", "<S0>1<V>\r<B>", false},
        {"a stray ']': two traces, the value still ends", "{0x1,0x2]x};",
         trace(8, 8, 9, 'x') + trace(9, 8, 4, ',') + "Error !!!\n", "<S0>0x1<V>0x2<V>", false},
        {"an error in the second entry", "{1,[2]},\n{3;[4]};", trace(13, 9, 11, ';') + "Error !!!\n",
         "<S0>1<V><B>2<V><E><S9>", false},
        {"a newline inside field 0", "{0x1\n,[2]};", trace(13, 0, 4, '\n') + "Error !!!\n", "<S0>", false},
        {"field 0 is no number", "{ ,[2]};", trace(14, 0, 2, ',') + "Error !!!\n", "<S0>", false},
        {"a hex value with a space inside", "{0x1 2,[3]};", trace(15, 0, 5, '2') + "Error !!!\n", "<S0>", false},
        {"a decimal value ending in a letter", "{12g,[3]};", trace(13, 0, 3, 'g') + "Error !!!\n", "<S0>", false},
        {"'[' not after a comma", "{1,2[3]};", trace(3, 4, 3, '2') + "Error !!!\n", "<S0>1<V>2<B>", false},
        {"field 1 runs into '}'", "{1,[2};", trace(4, 3, 5, '}') + "Error !!!\n", "<S0>1<V><B>", false},
        {"field 1 is no number", "{1,[ ]};", trace(5, 3, 5, ']') + "Error !!!\n", "<S0>1<V><B>", false},
        {"a hex field 1 with a space inside", "{1,[0x1 2]};", trace(6, 3, 8, '2') + "Error !!!\n", "<S0>1<V><B>",
         false},
        {"a decimal field 1 with a space inside", "{1,[12 3]};", trace(7, 3, 7, '3') + "Error !!!\n", "<S0>1<V><B>",
         false},
        {"a '{' after something that is no comma", "{1,[2]} {3,[4]};", trace(11, 6, 8, '{') + "Error !!!\n",
         "<S0>1<V><B>2<V><S8>", false},
    });
}

TEST(Scan, ChecksAtTheEndOfAFullText) {
    // A text of 20480 characters ending in spaces after "}" or "]": the skips stop at
    // the end of text and read NUL there.
    const std::string after_brace = "{1,[2]}" + std::string(kLoadLimit - 7, ' ');
    // The prefix is 6 characters here and 7 above, so both texts fill the limit exactly and the
    // failing position is 20480, one past the last character. Both rows expect syntax_ok to be
    // false with no "Error !!!" after the trace.
    const std::string after_bracket = "{1,[2]" + std::string(kLoadLimit - 6, ' ');
    run_all({
        {"spaces after '}'", after_brace, trace(11, 6, 20480, '\0'), "<S0>1<V><B>2<V>", false},
        {"spaces after ']'", after_bracket, trace(8, 5, 20480, '\0'), "<S0>1<V><B>2<V>", false},
    });
}

// A stop asked for by the listener is no error: the console stays empty and syntax_ok stays true,
// even though the rest of the text goes unread.
TEST(Scan, StopsAfterTheCharacterThatAskedForIt) {
    Recorder at_first_value;
    at_first_value.stop_at_value = 1;
    run({"stop at the first value end", "{1,[2]};", "", "<S0>1<V>", true}, at_first_value);

    Recorder at_entry_end;
    at_entry_end.stop_at_entry_end = true;
    run({"stop at the closing '}'", "{1,[2]},{3,[4]};", "", "<S0>1<V><B>2<V><E>", true}, at_entry_end);

    // A "{" inside an open entry first ends that entry and then starts its own. Stopping at the
    // <E> falls between the two, so the <S3> that would come next must not appear.
    Recorder at_nested_brace;
    at_nested_brace.stop_at_entry_end = true;
    run({"stop at a '{' inside an entry, without its entry start", "{1,{2,[3]};", "", "<S0>1<V><E>", true},
        at_nested_brace);
}

}  // namespace
}  // namespace orvane
