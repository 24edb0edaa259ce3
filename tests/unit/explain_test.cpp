// Explanations of the text direction: for each check the place its trace
// points at, what it names and which cause's fix it gives; the refusals and
// warnings of the compilation; lines and columns of the text as loaded.

#include "config/explain.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "config/compile.h"
#include "support/stages.h"

namespace orvane {
namespace {

constexpr ImageSettings kDefaults{0xA5A5A5A5, 0, 0xFF};

struct Explained {
    std::string console;
    std::string errors;
};

// Compiles `text` as the command does after loading it, and prints its
// explanations as the command does: the source lines show the text as loaded,
// comments still in it; the scan sees them blanked.
Explained explain(const std::string& text, const Kernels& kernels = chosen_kernels()) {
    const test::Translated run = test::compile_text(text, kDefaults, {.kernels = &kernels, .explain = true});
    return {run.console, test::explanation_text(run.messages, "cfg.txt", text)};
}

// The lines of `text` that begin an explanation ("cfg.txt:..." and the like),
// in order: not the source lines and carets, which begin with a space.
std::vector<std::string> headers(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t at = 0;
    while (at < text.size()) {
        const std::size_t end = text.find('\n', at);
        const std::string line = text.substr(at, end == std::string::npos ? std::string::npos : end - at);
        if (!line.empty() && line[0] != ' ') lines.push_back(line);
        at = end == std::string::npos ? text.size() : end + 1;
    }
    return lines;
}

// The words of an explanation's line after "cfg.txt:LINE:COLUMN: severity: ".
std::string words_of(const std::string& line) {
    const std::size_t colon = line.find(": ", line.find(": ") + 2);
    return line.substr(colon + 2);
}

// Characters as a person counts them: UTF-8 sequences as one.
std::size_t characters(const std::string& text) {
    std::size_t count = 0;
    for (const char c : text) count += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    return count;
}

struct CheckCase {
    int check;
    std::size_t nth;  // which error of the run explains that check's trace
    std::string text;
    const char* place;  // LINE:COLUMN
    const char* found;  // as the line names it
    const char* fix;    // the cause's fix the line ends with
};

// The place is where the person edits: the first byte of the wrong character,
// or just after the last character before what is missing.
TEST(Explain, EveryCheckPointsWhereTheFixGoesAndNamesWhatItFound) {
    const std::string tab = "\t";
    const std::string nul(1, '\0');
    const CheckCase cases[] = {
        {0, 0, "0x10,[0x1]};\n", "1:1", "'0'", "add the missing '{', or remove what stands before it"},
        {0, 0, "  \n # only\n", "1:1", "nothing but blanks and comments", "leave the file empty"},
        {0, 0, "\xEF\xBB\xBF{0x1,[0x2]};", "1:1", "a byte order mark (U+FEFF)",
         "a byte order mark: save the file without it"},
        {0, 0, "\xFF\xFE{" + nul + "0" + nul, "1:1", "a UTF-16 byte order mark (FF FE)",
         "the text is UTF-16: save it as UTF-8 or ASCII"},
        // The ',' to change, not a line past the last one.
        {1, 0, "{0x1,[0x2]},\n", "1:12", "the text ends after '},'", "end it with ';' instead of ','"},
        {1, 0, "{0x1,[0x2]},\n\n  \n", "1:12", "the text ends after '},'", "end it with ';' instead of ','"},
        {2, 0, "{0x1,[0x2]}; {0x3,[0x4]};\n", "1:12", "'{'", "write ',' instead of the ';' before them"},
        {3, 0, "{0x10,0x20[0x1]};\n", "1:7", "'0'", "remove the extra value, or write it as field 1 in brackets"},
        {3, 0, "{1," + tab + "[2]};", "1:4", "a tab", "replace the tab with spaces: a tab is not a blank"},
        // A check that looks back stops on the last byte of a UTF-8 character.
        {3, 0, "{0x10,\xC3\xA9[0x1]};", "1:7", "'\xC3\xA9' (U+00E9)", "remove the extra value"},
        {3, 0, "{0x10,\xC2\xA0[0x1]};", "1:7", "a no-break space (U+00A0)",
         "only looks blank: replace it with a space"},
        {3, 0, "{0x10,\xE2\x80\x8B[0x1]};", "1:7", "a zero-width space (U+200B)", "cannot be seen: remove it"},
        {4, 0, "{0x10,[0x12345678};\n", "1:18", "'}'", "add the missing ']' after field 1"},
        {4, 0, "{0x10,[0x1  };\n", "1:11", "'}'", "add the missing ']' after field 1"},
        {4, 0, "{0x10,[0x1\n]};", "1:11", "a line break", "close field 1 with ']' on the line of its '['"},
        {5, 0, "{0x10,[]};\n", "1:8", "']'", "the brackets are empty: write field 1 in them, for instance [0x0]"},
        {6, 0, "{0x10,[0x12 34]};\n", "1:12", "'3'", "remove the space inside the value"},
        {7, 0, "{0x10,[12AB]};\n", "1:10", "'A'", "(as in 0x12AB), or use decimal digits only"},
        {8, 0, "{0x10,[0x1];\n", "1:12", "';'", "add the '}' that closes the entry before the ',' or ';'"},
        {8, 0, "{0x10,[0x1]\r};", "1:12", "a carriage return", "a lone CR is not a blank"},
        {8, 0, "{0x10,[0x1]\n\n", "1:12", "the text ends after ']'", "add '}' and ';' after the ']'"},
        {9, 0, "{0x10,0x1]};\n", "1:7", "','", "add the missing '[' before field 1"},
        {10, 2, "}{0x1,[0x2]};\n", "1:1", "'}'", "remove what stands before the first '{'"},
        {11, 0, "{0x1,[0x2]}\n{0x3,[0x4]};\n", "1:12", "a line break", "more entries follow: add ',' right after"},
        {11, 0, "{0x10,[0x1]}\n", "1:13", "a line break", "this is the last entry: end it with ';' right after"},
        // Not the end of the comment: the ',' goes right after the '}'.
        {11, 0, "{0x10,[0x1]} # caf\xC3\xA9\n{0x20,[0x2]};\n", "1:13", "a line break",
         "more entries follow: add ',' right after"},
        {11, 0, "{1,[2]}   \n", "1:8", "a line break", "this is the last entry: end it with ';' right after"},
        {11, 0, "{1,[2]}\n,{3,[4]};", "1:8", "a line break", "move the ',' or ';' up to the line of the '}'"},
        {11, 0, "{1,[2]}", "1:8", "the text ends after '}'", "this is the last entry: add ';' after the '}'"},
        {11, 0, "{1,[2]}{3,[4]};", "1:8", "'{'", "add ',' between the '}' and the next '{'"},
        {12, 0, "{0x10,0x1\n{0x20,[0x2]};\n", "1:10", "'1'",
         "finish the entry before it: '[', field 1, ']', '}' and ','"},
        {13, 0, "{0x10 [0x1]};\n", "1:6", "'['", "add the missing ',' after field 0, before the '['"},
        {13, 0, "{0x10#,[0x1]};\n", "1:6", "a line break",
         "remove the '#': the comment it starts hides the rest of the line"},
        {13, 0, "{0x10\xEF\xBC\x8C[0x1]};", "1:6", "a full-width comma '\xEF\xBC\x8C' (U+FF0C)",
         "only looks like ',': write ',' in its place"},
        {13, 0, "{" + nul + "0" + nul + "x" + nul + "1" + nul, "1:2", "a NUL byte",
         "the text is UTF-16: save it as UTF-8 or ASCII"},
        {14, 0, "{,[0x1]};\n", "1:2", "','", "write field 0 before the ','"},
        {14, 0, "{x1,[0x1]};\n", "1:2", "'x'", "write '0' before the 'x': a hex value begins with 0x"},
        {15, 0, "{0x00 10,[0x1]};\n", "1:6", "'1'", "remove the space inside the value"},
        {15, 0, "{0x1x2,[0x1]};", "1:5", "'x'", "remove the second 'x'"},
        {16, 0, "{12AB,[0x1]};\n", "1:4", "'A'", "(as in 0x12AB), or use decimal digits only"},
        {13, 0, "{12\xE2\x80\x99,[0x1]};\n", "1:4", "a right curly quote '\xE2\x80\x99' (U+2019)",
         "remove that character: a value holds decimal digits"},
    };
    for (const CheckCase& c : cases) {
        SCOPED_TRACE(c.text);
        const Explained run = explain(c.text);
        char trace[8];
        std::snprintf(trace, sizeof trace, ">%d>", c.check);
        EXPECT_NE(run.console.find(trace), std::string::npos) << run.console;
        const std::vector<std::string> lines = headers(run.errors);
        std::size_t error = 0;
        std::size_t seen = 0;
        for (; error < lines.size(); ++error) {
            if (lines[error].find(": error: ") != std::string::npos && seen++ == c.nth) break;
        }
        ASSERT_LT(error + 1, lines.size()) << run.errors;
        // The error gives the fix at the place; the note after it what was found and the rule.
        const std::string& line = lines[error];
        const std::string& note = lines[error + 1];
        EXPECT_EQ(line.rfind(std::string("cfg.txt:") + c.place + ": error: ", 0), 0u) << line;
        EXPECT_NE(line.find(c.fix), std::string::npos) << line;
        EXPECT_NE(note.find(": note: "), std::string::npos) << note;
        EXPECT_NE(note.find(c.found), std::string::npos) << note;
        EXPECT_NE(note.find(check_words()[static_cast<std::size_t>(c.check)].belongs), std::string::npos) << note;
    }
}

// An error's words are its fix: short enough for one terminal line with the
// place before it, also where a rewritten value goes before it ("write
// 0xFFFFFFFF for -4294967295: ").
TEST(Explain, EveryFixIsShort) {
    constexpr std::size_t kRewriting = 34;
    for (const CheckWords& words : check_words()) EXPECT_LE(characters(words.fix), 100u) << words.fix;
    for (const CauseWords& cause : cause_words()) {
        const bool rewrites = cause.found == Found::hex_suffix || cause.found == Found::binary_prefix ||
                              cause.found == Found::signed_value;
        EXPECT_LE(characters(cause.fix) + (rewrites ? kRewriting : 0), 100u) << cause.fix;
    }
}

TEST(Explain, WholeExplanations) {
    struct Row {
        std::string text;
        std::string errors;
    };
    const Row rows[] = {
        // The fix where it goes, then what was found and the rule at the '}' the check was made at.
        {"{0x10,[0x1]}\n",
         "cfg.txt:1:13: error: this is the last entry: end it with ';' right after the '}', on its line\n"
         " {0x10,[0x1]}\n"
         "             ^\n"
         "cfg.txt:1:12: note: a '}' is followed by a line break; after '}' comes ',' (more entries follow) or ';' (the "
         "last entry) on the same line\n"
         " {0x10,[0x1]}\n"
         "            ^\n"},
        // The tab reaches the next multiple of 8, as editors show it; the note
        // after it counts bytes in its column and cells under the caret.
        {"{0x1,[0x2]},\n{1,\t[2]};",
         "cfg.txt:2:4: error: replace the tab with spaces: a tab is not a blank\n"
         " {1,     [2]};\n"
         "    ^\n"
         "cfg.txt:2:5: note: between the ',' after field 0 and '[' stands a tab; '[' follows the ',' that ends field "
         "0, with only blanks between them\n"
         " {1,     [2]};\n"
         "         ^\n"},
        // A character of two cells: the caret under its first, the next one two cells on.
        {"{0x10,[\xE8\xA1\xA8]};",
         "cfg.txt:1:8: error: remove that character: a value holds decimal digits, or 0x and hex digits\n"
         " {0x10,[\xE8\xA1\xA8]};\n"
         "        ^\n"
         "cfg.txt:1:7: note: after '[' and field 1 comes '\xE8\xA1\xA8' (U+8868); after '[' come field 1 and ']' on "
         "the same line, with only spaces around the value\n"
         " {0x10,[\xE8\xA1\xA8]};\n"
         "       ^\n"},
        // The source line shows the comment that loading blanked.
        {"{0x10, # c\n[0x1]} x\n",
         "cfg.txt:2:8: error: write ',' or ';' right after the '}'\n"
         " [0x1]} x\n"
         "        ^\n"
         "cfg.txt:2:6: note: a '}' is followed by 'x'; after '}' comes ',' (more entries follow) or ';' (the last "
         "entry) on the same line\n"
         " [0x1]} x\n"
         "      ^\n"},
        // A combining accent is named at its own byte, the caret under the 'e' it sits on.
        {"{0x1e\xCC\x81,[0x1]};",
         "cfg.txt:1:6: error: remove the combining accent (U+0301) on 'e'\n"
         " {0x1e\xCC\x81,[0x1]};\n"
         "     ^\n"
         "cfg.txt:1:1: note: after '{' and field 0 comes a combining accent (U+0301) on 'e'; after '{' come field 0 "
         "and ',' on the same line, with only spaces around the value\n"
         " {0x1e\xCC\x81,[0x1]};\n"
         " ^\n"},
        // A note at the place just shown goes without the line again.
        {"x",
         "cfg.txt:1:1: error: add the missing '{', or remove what stands before it\n"
         " x\n"
         " ^\n"
         "cfg.txt:1:1: note: the text begins with 'x'; a config text begins with '{': before it only blanks and "
         "comments may stand\n"},
    };
    for (const Row& row : rows) EXPECT_EQ(explain(row.text).errors, row.errors) << row.text;
}

TEST(Explain, RefusalsWithoutATraceAndWideValues) {
    struct Row {
        std::string text;
        std::vector<std::string> lines;  // the lines with a place, in order
    };
    const Row rows[] = {
        // At the character that is wrong, with a note where the value begins.
        {"{5x1F,[0x1]};",
         {"cfg.txt:1:3: error: only 0x or 0X begins a hex value: write 0x and the hex digits",
          "cfg.txt:1:2: note: the value 5x1F is no decimal number: 'x' is no decimal digit"}},
        {"{0x10,[5x1F]};",
         {"cfg.txt:1:9: error: only 0x or 0X begins a hex value: write 0x and the hex digits",
          "cfg.txt:1:8: note: the value 5x1F is no decimal number: 'x' is no decimal digit"}},
        // An extra value that is no number either is first of all a third value.
        {"{0x1,0xZZ,[0x2]};",
         {"cfg.txt:1:6: error: remove the extra value 0xZZ, or write it as field 1 in brackets",
          "cfg.txt:1:6: note: an entry holds two values, field 0 before the ',' and field 1 between '[' and ']'; 0xZZ "
          "is a third, and no hex number either: 'Z' is no hex digit"}},
        {"{1,\xC3\xA9,[2]};",
         {"cfg.txt:1:4: error: remove the extra value \xC3\xA9, or write it as field 1 in brackets",
          "cfg.txt:1:4: note: an entry holds two values, field 0 before the ',' and field 1 between '[' and ']'; "
          "\xC3\xA9 is a third, and no decimal number either: '\xC3\xA9' (U+00E9) is no decimal digit"}},
        // The value that a failed check at its ']' leaves is told as a note: one fault, one error.
        {"{0x10,\xC3\xA9"
         "0x1]};",
         {"cfg.txt:1:7: error: write '[' in place of this character",
          "cfg.txt:1:12: note: before the value of this ']' stands '\xC3\xA9' (U+00E9); field 1 stands between '[' and "
          "']': before its value comes the '['",
          "cfg.txt:1:7: note: so the value read here is \xC3\xA9"
          "0x1, which is no decimal number"}},
        // The causes of a third value: a doubled ',' (an empty value), or an extra value before '['.
        {"{0x10,,[0x1]};",
         {"cfg.txt:1:7: error: remove the doubled ','",
          "cfg.txt:1:1: note: an entry holds two values, field 0 before the ',' and field 1 between '[' and ']'; an "
          "empty value stands between the two ',', so field 1 is a third"}},
        {"{0x1,0x2,[0x3]};",
         {"cfg.txt:1:6: error: remove the extra value 0x2, or write it as field 1 in brackets",
          "cfg.txt:1:1: note: an entry holds two values, field 0 before the ',' and field 1 between '[' and ']'; 0x2 "
          "stands between field 0 and '[', a third"}},
        {"{1,\n 2,[3]};",
         {"cfg.txt:2:2: error: remove the extra value 2, or write it as field 1 in brackets",
          "cfg.txt:1:1: note: an entry holds two values, field 0 before the ',' and field 1 between '[' and ']'; 2 "
          "stands between field 0 and '[', a third"}},
        // A missing '[': where it goes.
        {"{0x1,0x2};",
         {"cfg.txt:1:6: error: write field 1 in brackets, as in {0x10,[0x20]}",
          "cfg.txt:1:1: note: this entry has no field 1 in brackets: the value after its ',' stands without '[' and "
          "']'"}},
        // Brackets that only look like '[' and ']'.
        {"{0x10,\xEF\xBC\xBB"
         "0x1\xEF\xBC\xBD};",
         {"cfg.txt:1:7: error: a full-width '[' '\xEF\xBC\xBB' (U+FF3B) only looks like '[': write '[' in its place",
          "cfg.txt:1:13: note: a full-width ']' '\xEF\xBC\xBD' (U+FF3D) only looks like ']': write ']' in its place",
          "cfg.txt:1:1: note: field 1 stands between '[' and ']', and this entry has none"}},
        {"{0x1,{0x2,[0x3]};",
         {"cfg.txt:1:6: error: finish the entry with '[', field 1, ']', '}' and ',' before the next one",
          "cfg.txt:1:1: note: this entry ends at the next '{', after field 0 and with no field 1"}},
        {"{0x1, };",
         {"cfg.txt:1:6: error: write field 1 in brackets before the '}'",
          "cfg.txt:1:1: note: this entry is closed after field 0, with no field 1"}},
        // Where the missing characters go: after the last one, not on a line past it.
        {"{1,[2]},\n{0x3,[0x4   ",
         {"cfg.txt:2:10: error: finish the entry with ']', '}' and ';'",
          "cfg.txt:2:1: note: the text ends inside this entry"}},
        {"{0x1,[0x123456789]},\n{ 4294967296 ,[0x0000000000000000000000001]};",
         {"cfg.txt:1:7: warning: 0x123456789 is wider than 32 bits; 0x23456789 is written",
          "cfg.txt:2:3: warning: 4294967296 is wider than 32 bits; 0 is written"}},
        // A word 0xFFFFFFFF in an entry that is not the last; silent when only such words follow.
        {"{0xFFFFFFFF,[0x1]},\n{0x2,[0x3]},\n{0x4,[0x5]};",
         {"cfg.txt:1:2: warning: 0xFFFFFFFF ends the dump of this image here: 2 entries after it would be lost on "
          "the way back to text"}},
        {"{0x1,[0x2]},\n{0x3,[4294967295]},\n{0x4,[0x5]};",
         {"cfg.txt:2:7: warning: 0xFFFFFFFF ends the dump of this image here: 1 entry after it would be lost on the "
          "way back to text"}},
        // A dump's terminator line compiles as one more entry.
        {"{0x1,[0x2]},\n{0xFFFFFFFF,[0xFFFFFFFF]},\n{0xFFFFFFFF,[0xFFFFFFFF]};",
         {"cfg.txt:3:1: note: this final {0xFFFFFFFF,[0xFFFFFFFF]}, the terminator line a dump ends with, is compiled "
          "as one more entry: it adds 8 bytes before the end marker, so the image is not the one the text was dumped "
          "from; to get that image back, delete this entry and end the one before it with ';'"}},
        {"{0x1,[0xFFFFFFFF]};", {}},
        // A register written again: a warning at the later write naming the first, a note when
        // it writes what the register holds; the terminator lines of round trips are no registers.
        {"{0x10,[0x1]},\n{0x20,[0x2]},\n{ 16 ,[0x3]},\n{0x10,[3]},\n{0x20,[0x2]};",
         {"cfg.txt:3:3: warning: register 0x00000010 is written again; its first write is at line 1",
          "cfg.txt:4:2: note: register 0x00000010 is written again, with the value it holds; its first write is at "
          "line 1",
          "cfg.txt:5:2: note: register 0x00000020 is written again, with the value it holds; its first write is at "
          "line 2"}},
        {"{0x1,[0x2]},\n{0xFFFFFFFF,[0xFFFFFFFF]},\n{0xFFFFFFFF,[0xFFFFFFFF]};",
         {"cfg.txt:3:1: note: this final {0xFFFFFFFF,[0xFFFFFFFF]}, the terminator line a dump ends with, is compiled "
          "as one more entry: it adds 8 bytes before the end marker, so the image is not the one the text was dumped "
          "from; to get that image back, delete this entry and end the one before it with ';'"}},
        // A refused text makes no image to warn about.
        {"{0x10,[0x1]},\n{0x10,[0x2]}",
         {"cfg.txt:2:13: error: this is the last entry: add ';' after the '}'",
          "cfg.txt:2:12: note: the text ends after '}'; after '}' comes ',' (more "
          "entries follow) or ';' (the last entry) on the same line"}},
        // Refused texts get no warning about the image they do not make.
        {"{0xFFFFFFFF,[0x1]},\n{0x2,[0x3]},",
         {"cfg.txt:2:12: error: this is the last entry: end it with ';' instead of ','",
          "cfg.txt:2:11: note: the text ends after '},'; the ',' after '}' promises another entry: its '{' comes "
          "next, after blanks"}},
        // A NUL byte first: the scan reads nothing, so the image has no entries.
        {std::string("\0{0x1,[0x2]};", 13),
         {"cfg.txt:1:1: warning: remove the NUL byte at the start: nothing after it is read, so the image has no "
          "entries"}},
        {std::string("\0{\0"
                     "0\0x\0"
                     "1\0,",
                     10),
         {"cfg.txt:1:1: warning: save the text as UTF-8: as UTF-16 it begins with a NUL byte: nothing after it is "
          "read, so the image has no entries"}},
        {std::string("\0", 1), {}},
        {"{4294967295,[0x00000000FFFFFFFF]};",
         {"cfg.txt:1:1: note: this final {0xFFFFFFFF,[0xFFFFFFFF]}, the terminator line a dump ends with, is compiled "
          "as one more entry: it adds 8 bytes before the end marker, so the image is not the one the text was dumped "
          "from; to get that image back, delete this entry"}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.text);
        const std::string errors = explain(row.text).errors;
        std::vector<std::string> lines;
        std::size_t at = 0;
        while (at < errors.size()) {
            const std::size_t end = errors.find('\n', at);
            const std::string line = errors.substr(at, end - at);
            if (line.rfind("cfg.txt:", 0) == 0) lines.push_back(line);
            at = end + 1;
        }
        EXPECT_EQ(lines, row.lines) << errors;
    }
}

TEST(Explain, PlacesCountLinesAndBytesOfTheTextAsLoaded) {
    const std::string text = "ab\n\ncd\n";
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(text.data());
    const auto length = static_cast<std::uint32_t>(text.size());
    struct Row {
        std::int64_t position;
        std::uint32_t line;
        std::uint32_t column;
    };
    const Row rows[] = {{0, 1, 1}, {2, 1, 3}, {3, 2, 1}, {4, 3, 1}, {6, 3, 3}, {7, 4, 1}, {500, 4, 1}, {-1, 1, 1}};
    for (const Row& row : rows) {
        const Place place = place_of(bytes, length, row.position);
        EXPECT_EQ(place.line, row.line) << row.position;
        EXPECT_EQ(place.column, row.column) << row.position;
    }
}

TEST(Explain, ALongLineIsShownAroundItsColumn) {
    const std::string text = "{0x1,[0x2]}," + std::string(300, ' ') + "x";
    const std::string errors = explain(text).errors;
    const std::string expected_start =
        "cfg.txt:1:313: error: start the next entry with '{', or end the last entry with ';' instead of ','\n ..." +
        std::string(60, ' ') + "x\n " + std::string(63, ' ') + "^\n";
    EXPECT_EQ(errors.substr(0, expected_start.size()), expected_start);
}

}  // namespace
}  // namespace orvane

namespace orvane {
namespace {

// The escapes of the places table: \n, \t, \r, \\ and \xHH.
std::string unescaped(const std::string& text) {
    std::string bytes;
    for (std::size_t k = 0; k < text.size(); ++k) {
        if (text[k] != '\\' || k + 1 == text.size()) {
            bytes += text[k];
            continue;
        }
        const char c = text[++k];
        if (c == 'n') {
            bytes += '\n';
        } else if (c == 't') {
            bytes += '\t';
        } else if (c == 'r') {
            bytes += '\r';
        } else if (c == 'x') {
            bytes += static_cast<char>(std::stoi(text.substr(k + 1, 2), nullptr, 16));
            k += 2;
        } else {
            bytes += c;
        }
    }
    return bytes;
}

// The table that the quickfix test reads into vim too: each text's first
// explanation is at the row's place, of the row's type, and an error line is
// short (its words at most 100 characters: one terminal line with its place);
// every way through the scan explains it byte for byte alike.
TEST(Explain, ThePlacesTable) {
    std::ifstream table(ORVANE_PLACES_TABLE);
    ASSERT_TRUE(table.is_open()) << ORVANE_PLACES_TABLE;
    std::string row;
    int rows = 0;
    while (std::getline(table, row)) {
        if (row.empty() || row[0] == '#') continue;
        ++rows;
        SCOPED_TRACE(row);
        const std::size_t type_at = row.find(' ') + 1;
        const std::string place = row.substr(0, type_at - 1);
        const char* severity = row[type_at] == 'w' ? ": warning: " : ": error: ";
        const std::string text = unescaped(row.substr(type_at + 2));
        const std::string errors = explain(text).errors;
        EXPECT_EQ(errors.substr(0, errors.find('\n')).rfind("cfg.txt:" + place + severity, 0), 0u) << errors;
        for (const std::string& line : headers(errors)) {
            if (line.find(": error: ") != std::string::npos) {
                EXPECT_LE(characters(words_of(line)), 100u) << line;
            }
        }
        for (const Kernels& row : kernels_here()) EXPECT_EQ(explain(text, row).errors, errors) << row.name;
    }
    EXPECT_NE(rows, 0);
}

}  // namespace
}  // namespace orvane
