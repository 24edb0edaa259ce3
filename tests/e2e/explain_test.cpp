// Explanations on standard error, end to end: the rule that turns them on, the
// word "-explain" that changes nothing else, the explanations of the image
// direction, the warnings, the host's reasons, and their order among the
// console lines.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

#include <cstdlib>

#include "e2e/harness.h"

namespace orvane::e2e {
namespace {

// Checks the second output channel of the program: what it adds on standard error to explain a
// refusal, a warning or a failed file operation, while the console text, exit status and written
// files stay as they are. Most cases are built by explained, which adds the switch and the
// expected standard error, and are then run one by one through run_case. Two tests call run_once
// themselves because they need a special error stream: one merges both streams to see their order,
// the other uses a pseudo-terminal and then a pipe. The constants at the top are shared, so a
// change to one moves the expectations of several tests.
const std::string kHeader = word(0xA5A5A5A5);
const std::string kEnd = word(0xFFFFFFFF);
// 21 bytes with the line feed. The cases take the size from kCfg.size(), but the offsets and
// columns quoted in expected messages are written by hand and must follow a change here.
const std::string kCfg = "{0x10,[0x12345678]};\n";
// What kCfg compiles to: 16 bytes, with the entry at offset 4 and the end marker at 12. An
// accepted text leaves these bytes twice, in tmp.1st and in the output file.
const std::string kImage = kHeader + word(0x10) + word(0x12345678) + kEnd;
// Going back to text does not restore kCfg: values are padded to eight digits, lines end in CR LF,
// and the entry ends in ',' because the terminator line now comes last.
const std::string kDump = "{0x00000010,[0x12345678]},\r\n{0xFFFFFFFF,[0xFFFFFFFF]};\r\n";
// 13 bytes, refused for one reason only: the '}' is followed by a line feed where ',' or ';' has
// to stand.
const std::string kRefused = "{0x10,[0x1]}\n";
// Positions in the trace count from 0: the '}' is at 11 and the line feed at 12. The explanation
// counts columns from 1, so the same two places appear there as 12 and 13.
const std::string kRefusedTrace = ">11>i=11, tmp=12\n12==>0x0A('\n')\n";
// An explanation is a pair: the error says what to change and where, the note says what the check
// found. Here the fix belongs at column 13, behind the '}', while the note points at the '}'
// itself in column 12. The source line is shown with one leading space, so the caret for column 13
// has 13 spaces before it.
const std::string kRefusedExplained =
    "cfg.txt:1:13: error: this is the last entry: end it with ';' right after the '}', on its line\n"
    " {0x10,[0x1]}\n"
    "             ^\n"
    "cfg.txt:1:12: note: a '}' is followed by a line break; after '}' comes ',' (more entries follow) or ';' (the "
    "last entry) on the same line\n"
    " {0x10,[0x1]}\n"
    "            ^\n";

// Builds a case whose standard error is part of the expectation. The parameters follow the order
// of the fields in Case, except that err comes before linux_only, so that the rare flag can be
// left out. A case that must stay silent passes an empty string for err.
Case explained(std::string name, std::vector<std::string> args, std::vector<Entry> before, std::string out, int status,
               std::vector<Entry> after, std::string err, bool linux_only = false) {
    // The word goes last, behind whatever the case lists. That matters for a list ending in an
    // option: with "-ob" followed by "-explain", the program must still report that -ob is the
    // last argument.
    args.emplace_back("-explain");
    // Positional initialization: the first seven fields of Case must keep this order. The
    // parameters were taken by value, so they can be moved from, and none of them is read again
    // below.
    Case c{std::move(name), std::move(args), std::move(before), std::move(out), status, std::move(after), linux_only};
    // Set by name because it is not among the fields filled by position above.
    c.stderr_text = std::move(err);
    return c;
}

// Expected both when no argument is left after the switch is set aside and when a lone word is no
// option, such as "cfg.txt" or "-h". The console shows the usage text in these cases, which does
// not say what was wrong.
const std::string kNothingToConvert = "error: nothing to convert: give -if and a config text, or -ib and an image\n";

TEST(Explanations, TheWordChangesNothingButStandardError) {
    // Shared by the cases that need a valid text; a case that tests the text itself brings its own
    // cfg.txt.
    const std::vector<Entry> cfg = {file("cfg.txt", kCfg)};
    // A refused text still leaves tmp.1st with the words read so far and an end marker, but no
    // autoload.bin is listed. In the CR LF case the size line says 27, the bytes on disk, while
    // the trace counts after each CR is gone: the first line is then 13 characters, so the second
    // '}' is at 13 + 10 = 23 and its line feed at 24. In the UTF-8 case the trace counts bytes, so
    // the two-byte character puts the line feed at 19.
    const std::vector<Case> cases = {
        explained("alone it is no argument", {}, {}, banner() + usage(), 255, {}, kNothingToConvert),
        explained("it does not count toward the arguments", {"cfg.txt"}, {file("cfg.txt", kCfg)}, banner() + usage(),
                  255, {}, kNothingToConvert),
        explained("it is never an option value", {"-if", "cfg.txt", "-ob"}, cfg,
                  banner() + size_line(kCfg.size()) + "The -ob option needs a value.\n", 255, {},
                  "error: write the value of -ob after it: it is the last argument\n"),
        explained("anywhere among the arguments", {"-explain", "-if", "-explain", "cfg.txt"}, cfg,
                  banner() + size_line(kCfg.size()) + kOkay, 0, {file("autoload.bin", kImage), file("tmp.1st", kImage)},
                  ""),
        explained("a refused text", {"-if", "cfg.txt"}, {file("cfg.txt", kRefused)},
                  banner() + size_line(13) + kRefusedTrace, 255,
                  {file("tmp.1st", kHeader + word(0x10) + word(1) + kEnd)}, kRefusedExplained),
        // CR LF arrives as LF: the second line's "}" is at column 11 of line 2.
        explained("a CR LF text", {"-if", "cfg.txt"}, {file("cfg.txt", "{0x1,[0x2]},\r\n{0x3,[0x4]}\r\n")},
                  banner() + size_line(27) + ">11>i=23, tmp=24\n24==>0x0A('\n')\n", 255,
                  {file("tmp.1st", kHeader + word(1) + word(2) + word(3) + word(4) + kEnd)},
                  "cfg.txt:2:12: error: this is the last entry: end it with ';' right after the '}', on its line\n"
                  " {0x3,[0x4]}\n"
                  "            ^\n"
                  "cfg.txt:2:11: note: a '}' is followed by a line break; after '}' comes ',' (more entries follow) "
                  "or ';' (the last entry) on the same line\n"
                  " {0x3,[0x4]}\n"
                  "           ^\n"),
        // A UTF-8 character is shown as it is; the ';' goes right after the '}', not after the comment.
        explained("a UTF-8 character in the source line", {"-if", "cfg.txt"},
                  {file("cfg.txt", "{0x1,[0x2]} # caf\xC3\xA9\n")},
                  banner() + size_line(20) + ">11>i=10, tmp=19\n19==>0x0A('\n')\n", 255,
                  {file("tmp.1st", kHeader + word(1) + word(2) + kEnd)},
                  "cfg.txt:1:12: error: this is the last entry: end it with ';' right after the '}', on its line\n"
                  " {0x1,[0x2]} # caf\xC3\xA9\n"
                  "            ^\n"
                  "cfg.txt:1:11: note: a '}' is followed by a line break; after '}' comes ',' (more entries follow) "
                  "or ';' (the last entry) on the same line; the '#' at column 13 starts a comment that runs to the "
                  "end of the line, and hides the rest\n"
                  " {0x1,[0x2]} # caf\xC3\xA9\n"
                  "           ^\n"),
    };
    // A case gives its complete file set and arguments, so none relies on what an earlier one
    // wrote.
    for (const Case& c : cases) run_case(c);
}

TEST(Explanations, TheImageDirection) {
    // The first word is stored low byte first, which is why the expected note lists 55 AA 00 00
    // for 0x0000AA55. Both remedies are offered because a wrong ID and unexpected shift bytes look
    // alike from here.
    const std::string tarsk = word(0x0000AA55) + word(1) + word(2) + kEnd;
    // Three bytes of 0xFF push the header to offset 3 and the size to 19. Read from offset 0 the
    // first word is FF FF FF A5, or 0xA5FFFFFF; read from offset 2 it is FF A5 A5 A5, or
    // 0xA5A5A5FF.
    const std::string shifted = bytes({0xFF, 0xFF, 0xFF}) + kImage;
    // Errors end with 255, warnings with 0 and a written dump. With -off 2 on the shifted image
    // the entry starts at 2 + 4 = 6: A5 10 00 00 gives 0x000010A5 and 00 78 56 34 gives
    // 0x34567800, which leaves 5 bytes from offset 14, too few for an entry. In the 21-byte image
    // the entry at offset 4 holds 0xFFFFFFFF, so reading stops at 12 and 21 - 12 = 9 bytes are
    // reported as not read.
    const std::vector<Case> cases = {
        explained("a header mismatch", {"-ib", "a.bin"}, {file("a.bin", tarsk)},
                  banner() + size_line(16) + "It isn't an binary autoload file.\n", 255, {},
                  "a.bin: error: read it with -chd 0x0000AA55, or with -off N when N shift bytes stand before its "
                  "header\n"
                  "a.bin: note: the first four bytes read 0x0000AA55 (55 AA 00 00), not the header ID 0xA5A5A5A5\n"),
        explained("a header behind shift bytes", {"-ib", "a.bin"}, {file("a.bin", shifted)},
                  banner() + size_line(19) + "The a.bin file size is not aligned to 8 bytes.\n" +
                      "It isn't an binary autoload file.\n",
                  255, {},
                  "a.bin: error: read it with -off 3: the bytes of 0xA5A5A5A5 first stand at offset 3; or with -chd "
                  "0xA5FFFFFF\n"
                  "a.bin: note: the first four bytes read 0xA5FFFFFF (FF FF FF A5), not the header ID 0xA5A5A5A5\n"),
        explained("a wrong shift count is not checked, but warned about", {"-ib", "a.bin", "-off", "2"},
                  {file("a.bin", shifted)},
                  banner() + size_line(19) + "The a.bin file size is not aligned to 8 bytes.\n" + kOkay, 0,
                  {file("dump.txt", "{0x000010A5,[0x34567800]},\r\n{0xFFFFFFFF,[0xFFFFFFFF]};\r\n")},
                  "a.bin: warning: the image is 19 bytes long, not a multiple of 8; the dump reads 1 entry from offset "
                  "6, then writes the terminator line in place of the last 5 bytes (12 FF FF FF FF), which it does not "
                  "read\n"
                  "a.bin: warning: the four bytes after the 2 shift bytes read 0xA5A5A5FF (FF A5 A5 A5), not the "
                  "header ID 0xA5A5A5A5; with shift bytes the header is not checked, so a wrong -off reads the entries "
                  "from the wrong place; the bytes of 0xA5A5A5A5 first stand at offset 3: -off 3\n"),
        explained("a shift count past the end", {"-ib", "a.bin", "-off", "100"}, {file("a.bin", kImage)},
                  banner() + size_line(16) + kOkay, 0, {file("dump.txt", "")},
                  "a.bin: warning: the image is 16 bytes long, so after 100 shift bytes there is no header ID and no "
                  "entry; the dump is empty\n"),
        explained("no end marker", {"-ib", "a.bin"}, {file("a.bin", kImage.substr(0, 12))},
                  banner() + size_line(12) + "The a.bin file size is not aligned to 8 bytes.\n" + kOkay, 0,
                  {file("dump.txt", "{0x00000010,[0x12345678]},\r\n")},
                  "a.bin: warning: the image is 12 bytes long, not a multiple of 8; the dump reads 1 entry from "
                  "offset 4; the image ends right after the last one, with no end marker, so the dump has no "
                  "terminator line\n"),
        explained("an entry of 0xFFFFFFFF before the end", {"-ib", "a.bin"},
                  {file("a.bin", kHeader + word(1) + kEnd + word(3) + word(4) + bytes({7}))},
                  banner() + size_line(21) + "The a.bin file size is not aligned to 8 bytes.\n" + kOkay, 0,
                  {file("dump.txt", "{0x00000001,[0xFFFFFFFF]},\r\n{0xFFFFFFFF,[0xFFFFFFFF]};\r\n")},
                  "a.bin: warning: the image is 21 bytes long, not a multiple of 8; the dump stops after the entry at "
                  "offset 4, which holds 0xFFFFFFFF, and writes the terminator line; the 9 bytes after it are not "
                  "read\n"),
    };
    for (const Case& c : cases) run_case(c);
}

// A table whose register 0x10 is written at line 3 and again at line 9.
const std::string kRepeated =
    "# the table\n\n{0x00000010,[0x00000001]},\n{0x00000020,[0x00000001]},\n{0x00000030,[0x00000001]},\n"
    "{0x00000040,[0x00000001]},\n{0x00000050,[0x00000001]},\n{0x00000060,[0x00000001]},\n"
    "{0x00000010,[0x00000002]};\n";
// Both writes to register 0x10 stay in the image, in the order of the text: a repeated register is
// worth a warning but is neither merged nor dropped. Seven entries give 4 + 7 * 8 + 4 = 64 bytes;
// the '#' line and the blank line add nothing, though they count in the line numbers of the
// warning.
const std::string kRepeatedImage = kHeader + word(0x10) + word(1) + word(0x20) + word(1) + word(0x30) + word(1) +
                                   word(0x40) + word(1) + word(0x50) + word(1) + word(0x60) + word(1) + word(0x10) +
                                   word(2) + kEnd;

// Each case here succeeds with kOkay and status 0. A warning must not change the result, so the
// written files are listed in full beside the text of the warning.
TEST(Explanations, Warnings) {
    // A wide value keeps its low 32 bits: 0x123456789 becomes 0x23456789. A leading NUL ends the
    // text at once, leaving an 8-byte image of header and end marker. The 70-byte text compiles to
    // one ordinary entry, two entries of 0xFFFFFFFF and the end marker, 4 + 3 * 8 + 4 = 32 bytes.
    // Dumping those bytes stops at offset 20; the 12 bytes left are only end words, so nothing is
    // lost and no warning is due. "./cfg.txt" and "cfg.txt" differ as strings, yet must be
    // recognized as one file.
    const std::vector<Case> cases = {
        explained("a value wider than 32 bits", {"-if", "cfg.txt"},
                  {file("cfg.txt", "{0x1,[0x2]},\n{0x123456789,[1]};\n")}, banner() + size_line(32) + kOkay, 0,
                  {file("autoload.bin", kHeader + word(1) + word(2) + word(0x23456789) + word(1) + kEnd),
                   file("tmp.1st", kHeader + word(1) + word(2) + word(0x23456789) + word(1) + kEnd)},
                  "cfg.txt:2:2: warning: 0x123456789 is wider than 32 bits; 0x23456789 is written\n"
                  " {0x123456789,[1]};\n"
                  "  ^\n"),
        explained("a register written twice", {"-if", "cfg.txt"}, {file("cfg.txt", kRepeated)},
                  banner() + size_line(kRepeated.size()) + kOkay, 0,
                  {file("autoload.bin", kRepeatedImage), file("tmp.1st", kRepeatedImage)},
                  "cfg.txt:9:2: warning: register 0x00000010 is written again; its first write is at line 3\n"
                  " {0x00000010,[0x00000002]};\n"
                  "  ^\n"),
        explained("a word that looks like an option", {"-if", "cfg.txt", "-o", "out.bin"}, {file("cfg.txt", kCfg)},
                  banner() + size_line(kCfg.size()) + kOkay, 0, {file("autoload.bin", kImage), file("tmp.1st", kImage)},
                  "warning: '-o' is not an option; it is ignored; did you mean '-ob' or '-of' or '-oh' or '-os'?\n"),
        // Another case, a doubled dash, a letter changed; a word close to none is only ignored.
        explained("words close to option words", {"-if", "cfg.txt", "-OB", "x", "--of", "-chek", "-off", "0", "-zzz"},
                  {file("cfg.txt", kCfg)}, banner() + size_line(kCfg.size()) + kOkay, 0,
                  {file("autoload.bin", kImage), file("tmp.1st", kImage)},
                  "warning: '-OB' is not an option; it is ignored; did you mean '-ob'?\n"
                  "warning: '--of' is not an option; it is ignored; did you mean '-of'?\n"
                  "warning: '-chek' is not an option; it is ignored; did you mean '-check'?\n"
                  "warning: '-zzz' is not an option; it is ignored\n"),
        explained("a text that begins with a NUL byte", {"-if", "cfg.txt"},
                  {file("cfg.txt", std::string(1, '\0') + kCfg)}, banner() + size_line(kCfg.size() + 1) + kOkay, 0,
                  {file("autoload.bin", kHeader + kEnd), file("tmp.1st", kHeader + kEnd)},
                  "cfg.txt:1:1: warning: remove the NUL byte at the start: nothing after it is read, so the image "
                  "has no entries\n"
                  " ?{0x10,[0x12345678]};\n"
                  " ^\n"),
        explained("an end word inside the table", {"-if", "cfg.txt"},
                  {file("cfg.txt", "{0x1,[0xFFFFFFFF]},\n{0x2,[0x3]};\n")}, banner() + size_line(33) + kOkay, 0,
                  {file("autoload.bin", kHeader + word(1) + kEnd + word(2) + word(3) + kEnd),
                   file("tmp.1st", kHeader + word(1) + kEnd + word(2) + word(3) + kEnd)},
                  "cfg.txt:1:7: warning: 0xFFFFFFFF ends the dump of this image here: 1 entry after it would be lost "
                  "on the way back to text\n"
                  " {0x1,[0xFFFFFFFF]},\n"
                  "       ^\n"),
        // The terminator lines of two round trips: no warning about the entry
        // that holds 0xFFFFFFFF, a note that the final one is one more entry.
        explained("a dump of a dump: a note at its final terminator line", {"-if", "cfg.txt"},
                  {file("cfg.txt", "{0x1,[0x2]},\r\n{0xFFFFFFFF,[0xFFFFFFFF]},\r\n{0xFFFFFFFF,[0xFFFFFFFF]};\r\n")},
                  banner() + size_line(70) + kOkay, 0,
                  {file("autoload.bin", kHeader + word(1) + word(2) + kEnd + kEnd + kEnd + kEnd + kEnd),
                   file("tmp.1st", kHeader + word(1) + word(2) + kEnd + kEnd + kEnd + kEnd + kEnd)},
                  "cfg.txt:3:1: note: this final {0xFFFFFFFF,[0xFFFFFFFF]}, the terminator line a dump ends with, is "
                  "compiled as one more entry: it adds 8 bytes before the end marker, so the image is not the one the "
                  "text was dumped from; to get that image back, delete this entry and end the one before it with "
                  "';'\n"
                  " {0xFFFFFFFF,[0xFFFFFFFF]};\n"
                  " ^\n"),
        explained("bytes after the entry that ends the dump", {"-ib", "a.bin"},
                  {file("a.bin", kHeader + word(1) + kEnd + word(2) + word(3) + kEnd)},
                  banner() + size_line(24) + kOkay, 0,
                  {file("dump.txt", "{0x00000001,[0xFFFFFFFF]},\r\n{0xFFFFFFFF,[0xFFFFFFFF]};\r\n")},
                  "a.bin: warning: the dump stops after the entry at offset 4, which holds 0xFFFFFFFF, and writes the "
                  "terminator line; the 12 bytes from offset 12 on are left out of the text\n"),
        // The image of a dump compiled twice: only the terminator lines and end marker follow.
        explained("only end words after it", {"-ib", "a.bin"},
                  {file("a.bin", kHeader + word(1) + word(2) + kEnd + kEnd + kEnd + kEnd + kEnd)},
                  banner() + size_line(32) + kOkay, 0,
                  {file("dump.txt",
                        "{0x00000001,[0x00000002]},\r\n{0xFFFFFFFF,[0xFFFFFFFF]},\r\n"
                        "{0xFFFFFFFF,[0xFFFFFFFF]};\r\n")},
                  ""),
        explained("an option value that looks like an option", {"-if", "cfg.txt", "-ob", "-o"}, {file("cfg.txt", kCfg)},
                  banner() + size_line(kCfg.size()) + kOkay, 0, {file("-o", kImage), file("tmp.1st", kImage)}, ""),
        explained("the output is the input", {"-if", "cfg.txt", "-ob", "./cfg.txt"}, {file("cfg.txt", kCfg)},
                  banner() + size_line(kCfg.size()) + kOkay, 0, {file("cfg.txt", kImage), file("tmp.1st", kImage)},
                  "./cfg.txt: warning: the output is the input file itself: when the text is accepted, the image "
                  "replaces it\n"),
        explained("the dump replaces its image", {"-ib", "a.bin", "-of", "a.bin"}, {file("a.bin", kImage)},
                  banner() + size_line(16) + kOkay, 0, {file("a.bin", kDump)},
                  "a.bin: warning: the output is the input file itself: the dump replaces the image\n"),
    };
    // The cases that overwrite their own input are no danger to the others, since each one brings
    // its own copy of the file.
    for (const Case& c : cases) run_case(c);
}

// What a check found, as a person sees it, and where the fix goes.
TEST(Explanations, WhatWasFoundAndWhereTheFixGoes) {
    // tmp.1st shows how far reading got: header and end marker when field 0 is refused, 0x10
    // between them when field 0 was accepted. Column numbers count bytes but carets count
    // characters: the no-break space takes bytes 6 and 7, so '[' is column 9 while its caret
    // stands under the eighth character. The check for '[' looks backward, so it meets the last
    // digit of 0x20 at offset 9, though the fix starts at column 7. Suggested values keep the
    // meaning: 0b1010 is 10, or 0xA, and -1 in 32 bits is 0xFFFFFFFF.
    const std::vector<Case> cases = {
        explained("a look-alike of a comma", {"-if", "cfg.txt"}, {file("cfg.txt", "{0x10\xEF\xBC\x8C[0x1]};\n")},
                  banner() + size_line(16) + ">13>i=0, tmp=5\n5==>0xEF('\xEF')\nError !!!\n", 255,
                  {file("tmp.1st", kHeader + kEnd)},
                  "cfg.txt:1:6: error: a full-width comma '\xEF\xBC\x8C' (U+FF0C) only looks like ',': write ',' in "
                  "its place\n"
                  " {0x10\xEF\xBC\x8C[0x1]};\n"
                  "      ^\n"
                  "cfg.txt:1:1: note: after '{' and field 0 comes a full-width comma '\xEF\xBC\x8C' (U+FF0C); after "
                  "'{' come field 0 and ',' on the same line, with only spaces around the value\n"
                  " {0x10\xEF\xBC\x8C[0x1]};\n"
                  " ^\n"),
        explained("a character that looks blank", {"-if", "cfg.txt"}, {file("cfg.txt", "{0x10,\xC2\xA0[0x1]};\n")},
                  banner() + size_line(16) + ">3>i=8, tmp=7\n7==>0xA0('\xA0')\nError !!!\n", 255,
                  {file("tmp.1st", kHeader + word(0x10) + kEnd)},
                  "cfg.txt:1:7: error: a no-break space (U+00A0) only looks blank: replace it with a space\n"
                  " {0x10,\xC2\xA0[0x1]};\n"
                  "       ^\n"
                  "cfg.txt:1:9: note: between the ',' after field 0 and '[' stands a no-break space (U+00A0); '[' "
                  "follows the ',' that ends field 0, with only blanks between them\n"
                  " {0x10,\xC2\xA0[0x1]};\n"
                  "        ^\n"),
        // At the start of the extra value, not at its last digit where the check stopped.
        explained("an extra value before '['", {"-if", "cfg.txt"}, {file("cfg.txt", "{0x10,0x20 [0x1]};\n")},
                  banner() + size_line(19) + ">3>i=11, tmp=9\n9==>0x30('0')\nError !!!\n", 255,
                  {file("tmp.1st", kHeader + word(0x10) + kEnd)},
                  "cfg.txt:1:7: error: remove the extra value, or write it as field 1 in brackets\n"
                  " {0x10,0x20 [0x1]};\n"
                  "       ^\n"
                  "cfg.txt:1:12: note: between the ',' after field 0 and '[' stands '0'; '[' follows the ',' that "
                  "ends field 0, with only blanks between them\n"
                  " {0x10,0x20 [0x1]};\n"
                  "            ^\n"),
        // A value as other languages write it: the fix is the same value as this syntax writes it.
        explained("a hex value with an 'h' after it", {"-if", "cfg.txt"}, {file("cfg.txt", "{10h,[0x1]};\n")},
                  banner() + size_line(13) + ">13>i=0, tmp=3\n3==>0x68('h')\nError !!!\n", 255,
                  {file("tmp.1st", kHeader + kEnd)},
                  "cfg.txt:1:2: error: write 0x10 for 10h: a hex value begins with 0x and has no 'h' after it\n"
                  " {10h,[0x1]};\n"
                  "  ^\n"
                  "cfg.txt:1:1: note: after '{' and field 0 comes 'h'; after '{' come field 0 and ',' on the same "
                  "line, with only spaces around the value\n"
                  " {10h,[0x1]};\n"
                  " ^\n"),
        explained("a binary value", {"-if", "cfg.txt"}, {file("cfg.txt", "{0b1010,[0x1]};\n")},
                  banner() + size_line(16) + ">16>i=0, tmp=2\n2==>0x62('b')\nError !!!\n", 255,
                  {file("tmp.1st", kHeader + kEnd)},
                  "cfg.txt:1:2: error: write 0xA for 0b1010: there are no binary values, only decimal and 0x hex "
                  "ones\n"
                  " {0b1010,[0x1]};\n"
                  "  ^\n"
                  "cfg.txt:1:1: note: after the decimal digits of field 0 comes 'b'; after the decimal digits of "
                  "field 0 and any spaces comes ','\n"
                  " {0b1010,[0x1]};\n"
                  " ^\n"),
        explained("a value with a sign", {"-if", "cfg.txt"}, {file("cfg.txt", "{0x10,[-1]};\n")},
                  banner() + size_line(13) + ">4>i=6, tmp=7\n7==>0x2D('-')\nError !!!\n", 255,
                  {file("tmp.1st", kHeader + word(0x10) + kEnd)},
                  "cfg.txt:1:8: error: write 0xFFFFFFFF for -1: values have no sign\n"
                  " {0x10,[-1]};\n"
                  "        ^\n"
                  "cfg.txt:1:7: note: after '[' and field 1 comes '-'; after '[' come field 1 and ']' on the same "
                  "line, with only spaces around the value\n"
                  " {0x10,[-1]};\n"
                  "       ^\n"),
        explained("a space inside 0x", {"-if", "cfg.txt"}, {file("cfg.txt", "{0 x10,[0x1]};\n")},
                  banner() + size_line(15) + ">16>i=0, tmp=3\n3==>0x78('x')\nError !!!\n", 255,
                  {file("tmp.1st", kHeader + kEnd)},
                  "cfg.txt:1:3: error: remove the space between the '0' and the 'x'\n"
                  " {0 x10,[0x1]};\n"
                  "   ^\n"
                  "cfg.txt:1:1: note: after the decimal digits of field 0 comes 'x'; after the decimal digits of "
                  "field 0 and any spaces comes ','\n"
                  " {0 x10,[0x1]};\n"
                  " ^\n"),
    };
    for (const Case& c : cases) run_case(c);
}

TEST(Explanations, TheHostsReasons) {
    // 300 bytes is over the 255 that common Linux file systems allow for one name, so opening
    // fails because of the name itself and not because the file is absent.
    const std::string long_name(300, 'n');
    // An input that cannot be opened gives no size line; an output that cannot be opened comes
    // after it. tmp.1st is written before the output is opened, so it is expected even when the
    // output has an empty name or sits on a full device. The FIFO is refused for its file type, so
    // its reason is the program's own sentence rather than a system error text. An empty name is
    // shown as '' because the explanation would otherwise begin with a bare colon.
    const std::vector<Case> cases = {
        explained("a missing input", {"-if", "cfg.txt"}, {}, banner() + "-if:The cfg.txt file can't open.\n", 255, {},
                  "cfg.txt: error: the file can't be opened: No such file or directory\n"),
        explained("a directory", {"-ib", "d"}, {directory("d")}, banner() + "-ib:The d file can't open.\n", 255, {},
                  "d: error: the file can't be opened: Is a directory\n"),
        explained("a FIFO", {"-if", "p"}, {fifo("p")}, banner() + "-if:The p file can't open.\n", 255, {},
                  "p: error: the file can't be opened: it is no regular file (a FIFO, a device, a socket)\n", true),
        explained("a name too long", {"-ib", long_name}, {}, banner() + "-ib:The " + long_name + " file can't open.\n",
                  255, {}, long_name + ": error: the file can't be opened: File name too long\n", true),
        explained("an output in a missing directory", {"-ib", "a.bin", "-of", "no/out.txt"}, {file("a.bin", kImage)},
                  banner() + size_line(16) + "The no/out.txt file can't open.\n", 255, {},
                  "no/out.txt: error: the file can't be opened: No such file or directory\n"),
        explained("tmp.1st is a directory", {"-if", "cfg.txt"}, {file("cfg.txt", kCfg), directory("tmp.1st")},
                  banner() + size_line(kCfg.size()) + "The tmp.1st file can't open.\n", 255, {},
                  "tmp.1st: error: the file can't be opened: Is a directory\n", true),
        explained("an empty output name", {"-if", "cfg.txt", "-ob", ""}, {file("cfg.txt", kCfg)},
                  banner() + size_line(kCfg.size()) + "The  file can't open.\n", 255, {file("tmp.1st", kImage)},
                  "'': error: the file can't be opened: No such file or directory\n"),
        explained("a full device", {"-if", "cfg.txt", "-ob", "/dev/full"}, {file("cfg.txt", kCfg)},
                  banner() + size_line(kCfg.size()) + "The /dev/full file can't write.\n", 255,
                  {file("tmp.1st", kImage)}, "/dev/full: error: the file can't be written: No space left on device\n",
                  true),
    };
    for (const Case& c : cases) run_case(c);
}

// Every refusal of the command line or the input says on standard error what
// was refused: the option word and its value, or the file, and the numbers.
TEST(Explanations, EveryRefusalIsExplained) {
    // The text is valid, so when a case with this file fails, the cause must be in its arguments.
    const std::vector<Entry> cfg = {file("cfg.txt", kCfg)};
    // One byte over the limit of 20480. The blanks would be neither a table nor a valid header,
    // but the size is checked first, so the same string serves both directions.
    const std::string big(20481, ' ');
    // The console text repeats the name the program was started under, so it is taken from
    // program_name() and not written out. Two lines are expected, one for each direction.
    const std::string no_input = "please input a file. \\>" + program_name() + " -if cfg.txt \n" +
                                 "please input a file. \\>" + program_name() + " -ib autoload.bin \n";
    // The expected console text also fixes the order of the checks. A bad -off, -chd or -fdb is
    // refused before the input is read, so no size line appears; a missing -of value is reported
    // after it. A lone -if prints the usage, while -if at the end of a longer list gets its own
    // message; the explanation is the same for both. Limits are tested above their last valid
    // value: 0x100 is 256 against 255 for -fdb, and 70000 against 65535 for -off when a text is
    // compiled.
    const std::vector<Case> cases = {
        explained("a lone option word", {"-if"}, {}, banner() + usage(), 255, {},
                  "error: write the value of -if after it: it is the last argument\n"),
        explained("a lone word", {"-h"}, {}, banner() + usage(), 255, {}, kNothingToConvert),
        explained("-if without its file", {"-off", "1", "-if"}, {}, banner() + "The -if option needs a value.\n", 255,
                  {}, "error: write the value of -if after it: it is the last argument\n"),
        explained("-ib without its file", {"-off", "1", "-ib"}, {}, banner() + "The -ib option needs a value.\n", 255,
                  {}, "error: write the value of -ib after it: it is the last argument\n"),
        explained("-of without its file", {"-ib", "a.bin", "-of"}, {file("a.bin", kImage)},
                  banner() + size_line(16) + "The -of option needs a value.\n", 255, {},
                  "error: write the value of -of after it: it is the last argument\n"),
        explained("-off without its value", {"-if", "cfg.txt", "-off"}, cfg,
                  banner() + "The -off option needs a value.\n", 255, {},
                  "error: write the value of -off after it: it is the last argument\n"),
        explained("-off no number", {"-if", "cfg.txt", "-off", "12z"}, cfg,
                  banner() + "The offset value isn't a Dec(12z).\n", 255, {},
                  "error: write -off as decimal digits, or 0x and hex digits: 'z' in '12z' is no decimal digit\n"),
        explained("-chd no hex number", {"-if", "cfg.txt", "-chd", "0xA5A5Z5A5"}, cfg,
                  banner() + "The header ID isn't a Hex(0xA5A5Z5A5).\n", 255, {},
                  "error: write -chd as decimal digits, or 0x and hex digits: 'Z' in '0xA5A5Z5A5' is no hex digit\n"),
        explained("-fdb no number", {"-if", "cfg.txt", "-fdb", "1.5"}, cfg, banner() + "The value isn't a Dec(1.5).\n",
                  255, {},
                  "error: write -fdb as decimal digits, or 0x and hex digits: '.' in '1.5' is no decimal digit\n"),
        explained("-fdb above a byte", {"-if", "cfg.txt", "-fdb", "0x100"}, cfg,
                  banner() + "The value must be 0 ~ 0xff.\n", 255, {},
                  "error: write -fdb as 0 to 0xFF (255): '0x100' is 256, more than a byte holds\n"),
        explained("-off above what an image gets", {"-if", "cfg.txt", "-off", "70000"}, cfg,
                  banner() + "The offset value must be 0 ~ 0xffff.\n", 255, {},
                  "error: write -off as 0 to 0xFFFF (65535): '70000' is 70000, more shift bytes than an image gets\n"),
        explained("no input option", {"-ob", "out.bin"}, {}, banner() + no_input, 255, {},
                  "error: give the input: -if and a config text, or -ib and an image\n"),
        explained("a text over the limit", {"-if", "big.txt"}, {file("big.txt", big)},
                  banner() + size_line(big.size()) + "Max file buffer size is = 20480 bytes!\n", 255, {},
                  "big.txt: error: the file is 20481 bytes, over the limit of 20480 bytes that an input may hold\n"),
        explained("an image over the limit", {"-ib", "big.bin"}, {file("big.bin", big)},
                  banner() + size_line(big.size()) + "Max file buffer size is = 20480 bytes!\n", 255, {},
                  "big.bin: error: the file is 20481 bytes, over the limit of 20480 bytes that an input may hold\n"),
    };
    for (const Case& c : cases) run_case(c);
}

// Both streams into one file: each explanation right after the lines it explains.
TEST(Explanations, EachExplanationFollowsItsConsoleLine) {
    // This run does not go through explained, so the switch is spelled out. In the 8-byte text the
    // ']' at offset 4 is wrong on both sides, 'x' after it and ',' before the value. One input
    // thus yields two traces with two explanations, enough to tell interleaving from grouping.
    const Output run =
        run_once("merged", {"-if", "cfg.txt", "-explain"}, {file("cfg.txt", "{1,2]x};")}, ErrorStream::merged);
    EXPECT_EQ(run.status, 255);
    // Compared as one string, so order counts: first trace, its explanation, second trace, its
    // explanation, and the closing "Error !!!". Console text held back in a buffer until exit
    // would land behind the explanations and fail here, although each stream on its own would be
    // right.
    EXPECT_EQ(run.out,
              host_lines(banner() + size_line(8) +
                         ">8>i=4, tmp=5\n5==>0x78('x')\n"
                         "cfg.txt:1:6: error: close the entry with '}' after the ']'\n"
                         " {1,2]x};\n"
                         "      ^\n"
                         "cfg.txt:1:5: note: after ']' comes 'x'; after ']' and any blanks comes the '}' that "
                         "closes the entry\n"
                         " {1,2]x};\n"
                         "     ^\n"
                         ">9>i=4, tmp=2\n2==>0x2C(',')\n"
                         "cfg.txt:1:4: error: add the missing '[' before field 1\n"
                         " {1,2]x};\n"
                         "    ^\n"
                         "cfg.txt:1:5: note: before the value of this ']' stands ','; field 1 stands between '[' "
                         "and ']': before its value comes the '['\n"
                         " {1,2]x};\n"
                         "     ^\n"
                         "Error !!!\n"));
}

// Standard error on a terminal explains without the word; on a pipe it stays empty.
TEST(Explanations, TheTerminalRule) {
    // The pointer is tested before it becomes a string, since building a std::string from null is
    // undefined. Only the exact value "1" skips; an unset variable, "0" or an empty value lets the
    // test run.
    const char* skip = std::getenv("ORVANE_E2E_SKIP_LINUX_ONLY");
    // GTEST_SKIP leaves the function, so the pipe half below is skipped too, although it needs no
    // terminal.
    if (skip != nullptr && std::string(skip) == "1") GTEST_SKIP() << "needs a Linux pseudo-terminal";
    // Used for both runs, so the kind of error stream is the only difference between them.
    const std::vector<Entry> before = {file("cfg.txt", kRefused)};
    // The console text must be the same in both runs; the terminal decides about the explanations
    // alone.
    const std::string stdout_text = banner() + size_line(13) + kRefusedTrace;

    // -1 is no valid descriptor, so the variables hold nothing usable until openpty has filled
    // them.
    int master = -1;
    int slave = -1;
    // The null pointers ask for no name, default settings and no window size. A failed ASSERT
    // returns from the test, so nothing below runs without a working pair.
    ASSERT_EQ(openpty(&master, &slave, nullptr, nullptr, nullptr), 0);
    termios raw{};
    // cfmakeraw only edits the settings it is given, so the current ones are loaded first.
    ASSERT_EQ(tcgetattr(slave, &raw), 0);
    cfmakeraw(&raw);  // no CR added before each LF
    // Must happen before the program writes: output processing is applied as bytes pass through,
    // and an added CR would make the text differ from kRefusedExplained. TCSANOW applies it at
    // once.
    ASSERT_EQ(tcsetattr(slave, TCSANOW, &raw), 0);
    // The argument list has no "-explain" here, so explanations can only come from the terminal
    // rule. The slave is handed over by its path, and the test keeps its own descriptor open
    // meanwhile. Nothing reads the master until the run is over, so the output has to fit into the
    // terminal's buffer; a few hundred bytes do.
    const Output on_terminal = run_once("terminal", {"-if", "cfg.txt"}, before, ErrorStream::path, ttyname(slave));
    // The slave is still open here, so a blocking read on the drained master would wait forever.
    // F_GETFL comes first so that the flags already set are kept and only O_NONBLOCK is added.
    ASSERT_EQ(fcntl(master, F_SETFL, fcntl(master, F_GETFL) | O_NONBLOCK), 0);
    std::string seen;
    char block[4096];
    // A read may return only part of the text, so pieces are appended until a call returns 0 or
    // -1. With the slave open, an empty buffer shows as -1, which ends the loop normally and is
    // not treated as a failure.
    for (ssize_t got = 0; (got = read(master, block, sizeof block)) > 0;)
        seen.append(block, static_cast<std::size_t>(got));
    // Closed only after the loop: on Linux, once the last slave descriptor is gone, reads on the
    // master can end in an input/output error.
    close(slave);
    close(master);
    EXPECT_EQ(on_terminal.status, 255);
    EXPECT_EQ(on_terminal.out, stdout_text);
    // The very text that "-explain" gives for the same file in the first test, so both ways of
    // turning explanations on are held to one expectation.
    EXPECT_EQ(seen, kRefusedExplained);

    // The counterpart run: same arguments and file, but standard error is a pipe, so neither
    // condition for explaining is met.
    const Output on_pipe = run_once("pipe", {"-if", "cfg.txt"}, before, ErrorStream::pipe);
    EXPECT_EQ(on_pipe.status, 255);
    // The refusal itself is still reported on the console with its trace; leaving out the
    // explanation must not hide the failure.
    EXPECT_EQ(on_pipe.out, stdout_text);
    // Scripts that capture standard error rely on this: without the switch, not even the error
    // line may appear.
    EXPECT_EQ(on_pipe.err, "");
}

}  // namespace
}  // namespace orvane::e2e
