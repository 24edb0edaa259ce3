// "-diff FILE": two configurations compared entry by entry. Each row runs in a
// scratch directory; no row leaves a file behind (not even tmp.1st), which the
// harness checks with the empty `after`.

#include <gtest/gtest.h>

#include "e2e/harness.h"

namespace orvane::e2e {
namespace {

// The comparison rows need these pieces apart, since some change the header word, put bytes behind
// the end word or place an end word inside an entry.
const std::string kHeader = word(0xA5A5A5A5);
const std::string kEnd = word(0xFFFFFFFF);

// An entry is 8 bytes, field 0 first. In the reports field 0 is printed on the left of "=" and
// field 1 on the right.
std::string entry(std::uint32_t field0, std::uint32_t field1) { return word(field0) + word(field1); }

// Config text lines as people write them, LF line ends.
const std::string kA = "{0x10,[0x12345678]},\n{0x20,[0x9ABCDEF0]},\n{0x30,[0xFF]};\n";
// This image is 4 + 3 * 8 + 4 = 32 bytes, the number that size lines show for it. The text kA is
// 57 bytes, two lines of 21 and one of 15, and the sizes in the rows below are built from these.
const std::string kImageA = kHeader + entry(0x10, 0x12345678) + entry(0x20, 0x9ABCDEF0) + entry(0x30, 0xFF) + kEnd;
// kImageA as -oh writes it, and as -os writes it at 0x8000.
const std::string kHexA =
    ":020000040000FA\r\n:10000000A5A5A5A510000000785634122000000018\r\n"
    ":10001000F0DEBC9A30000000FF000000FFFFFFFF91\r\n:00000001FF\r\n";
// The S1 records carry 16 data bytes each: their count byte 0x13 is 19, for two address bytes, the
// data and the checksum. They start at 0x8000 and 0x8010, so the image is contiguous but does not
// begin at 0, and S5 gives the number of data records, 2.
const std::string kSrecA =
    "S0080000612E7331398B\r\nS1138000A5A5A5A510000000785634122000000094\r\n"
    "S1138010F0DEBC9A30000000FF000000FFFFFFFF0D\r\nS5030002FA\r\nS90380007C\r\n";
// kImageA as the dump writes it.
const std::string kDumpA =
    "{0x00000010,[0x12345678]},\r\n{0x00000020,[0x9ABCDEF0]},\r\n{0x00000030,[0x000000FF]},\r\n"
    "{0xFFFFFFFF,[0xFFFFFFFF]};\r\n";

// Counts the lines of the banner so that the line total in the reversal test does not depend on
// the banner's wording.
std::size_t banner_lines() {
    std::size_t lines = 0;
    for (const char c : banner()) lines += c == '\n' ? 1 : 0;
    return lines;
}

// The before side is loaded first, so its size line comes first, although its file is named by
// -diff and often stands last in the arguments. This fits only runs that print nothing between the
// two size lines; rows with an alignment message after the first file spell the output out.
std::string sizes(std::uint64_t before, std::uint64_t after) { return banner() + size_line(before) + size_line(after); }

// The file given to -diff is the before side and the one given to -if, -ib or -ih is the after
// side. The status is 1 as soon as anything differs, which includes a header ID or bytes behind
// the end marker, even when the entries are the same.
TEST(Diff, PairsOfConfigurations) {
    // Added and changed entries are numbered in the after side, removed ones in the before side.
    // The number counts entries and the figure after the colon counts lines: with a blank line in
    // between, {0x40,[1]} is entry 2 at b.txt:3. An image has no lines, so its entries carry a
    // number alone. Where the end word sits inside an entry, the image ends at byte 12, and the
    // remaining 12 of b.bin's 24 bytes are reported. With -ih the size line gives the decoded 32
    // bytes, not the file's length.
    const std::vector<Case> cases = {
        {.name = "the same text",
         .args = {"-if", "b.txt", "-diff", "a.txt"},
         .before = {file("a.txt", kA), file("b.txt", kA)},
         .stdout_text = sizes(kA.size(), kA.size()) + "same entries\n"},
        {.name = "one value changed",
         .args = {"-if", "b.txt", "-diff", "a.txt"},
         .before = {file("a.txt", kA), file("b.txt", "{0x10,[0x12345678]},\n{0x20,[0x9ABCDEF1]},\n{0x30,[0xFF]};\n")},
         .stdout_text = sizes(kA.size(), kA.size()) +
                        "changed entry 2 (b.txt:2): 0x00000020 = 0x9ABCDEF0 -> 0x9ABCDEF1\n"
                        "1 changed, 0 added, 0 removed\n",
         .status = 1},
        {.name = "one entry added",
         .args = {"-if", "b.txt", "-diff", "a.txt"},
         .before = {file("a.txt", kA),
                    file("b.txt", "{0x10,[0x12345678]},\n\n{0x40,[1]},\n{0x20,[0x9ABCDEF0]},\n{0x30,[0xFF]};\n")},
         .stdout_text = sizes(kA.size(), kA.size() + 13) + "added entry 2 (b.txt:3): 0x00000040 = 0x00000001\n"
                                                           "0 changed, 1 added, 0 removed\n",
         .status = 1},
        {.name = "one entry removed",
         .args = {"-if", "b.txt", "-diff", "a.txt"},
         .before = {file("a.txt", kA), file("b.txt", "{0x10,[0x12345678]},\n{0x30,[0xFF]};\n")},
         .stdout_text = sizes(kA.size(), 36) + "removed entry 2 (a.txt:2): 0x00000020 = 0x9ABCDEF0\n"
                                               "0 changed, 0 added, 1 removed\n",
         .status = 1},
        {.name = "an entry moved is removed where it was and added where it is",
         .args = {"-if", "b.txt", "-diff", "a.txt"},
         .before = {file("a.txt", kA), file("b.txt", "{0x20,[0x9ABCDEF0]},\n{0x30,[0xFF]},\n{0x10,[0x12345678]};\n")},
         .stdout_text = sizes(kA.size(), kA.size()) +
                        "removed entry 1 (a.txt:1): 0x00000010 = 0x12345678\n"
                        "added entry 3 (b.txt:3): 0x00000010 = 0x12345678\n0 changed, 1 added, 1 removed\n",
         .status = 1},
        {.name = "a register written twice",
         .args = {"-if", "b.txt", "-diff", "a.txt"},
         .before = {file("a.txt", kA), file("b.txt", kA.substr(0, kA.size() - 2) + ",\n{0x10,[0x0]};\n")},
         .stdout_text = sizes(kA.size(), kA.size() + 14) + "added entry 4 (b.txt:4): 0x00000010 = 0x00000000\n"
                                                           "0 changed, 1 added, 0 removed\n",
         .status = 1},
        {.name = "a changed register beside an added one pairs by register",
         .args = {"-if", "b.txt", "-diff", "a.txt"},
         .before = {file("a.txt", kA),
                    file("b.txt", "{0x10,[0x12345678]},\n{0x40,[1]},\n{0x20,[0x5]},\n{0x30,[0xFF]};\n")},
         .stdout_text = sizes(kA.size(), 62) + "added entry 2 (b.txt:2): 0x00000040 = 0x00000001\n"
                                               "changed entry 3 (b.txt:3): 0x00000020 = 0x9ABCDEF0 -> 0x00000005\n"
                                               "1 changed, 1 added, 0 removed\n",
         .status = 1},
        {.name = "an image against the text it was compiled from",
         .args = {"-ib", "a.bin", "-diff", "a.txt"},
         .before = {file("a.txt", kA), file("a.bin", kImageA)},
         .stdout_text = sizes(kA.size(), kImageA.size()) + "same entries\n"},
        {.name = "an image against its own dump",
         .args = {"-ib", "a.bin", "-diff", "dump.txt"},
         .before = {file("dump.txt", kDumpA), file("a.bin", kImageA)},
         .stdout_text = sizes(kDumpA.size(), kImageA.size()) + "same entries\n"},
        {.name = "a text against an image, an entry of the image changed",
         .args = {"-if", "a.txt", "-diff", "b.bin"},
         .before = {file("a.txt", kA),
                    file("b.bin", kHeader + entry(0x10, 0x1) + entry(0x20, 0x9ABCDEF0) + entry(0x30, 0xFF) + kEnd)},
         .stdout_text = sizes(32, kA.size()) + "changed entry 1 (a.txt:1): 0x00000010 = 0x00000001 -> 0x12345678\n"
                                               "1 changed, 0 added, 0 removed\n",
         .status = 1},
        {.name = "an image against an image: no lines to name",
         .args = {"-ib", "b.bin", "-diff", "a.bin"},
         .before = {file("a.bin", kImageA),
                    file("b.bin", kHeader + entry(0x10, 0x12345678) + entry(0x30, 0xFF) + kEnd)},
         .stdout_text = sizes(32, 24) + "removed entry 2: 0x00000020 = 0x9ABCDEF0\n0 changed, 0 added, 1 removed\n",
         .status = 1},
        {.name = "bytes after the end marker",
         .args = {"-ib", "b.bin", "-diff", "a.txt"},
         .before = {file("a.txt", kA), file("b.bin", kImageA + "\x01\x02")},
         .stdout_text = sizes(kA.size(), 34) + "The b.bin file size is not aligned to 8 bytes.\n"
                                               "bytes after the end marker: none -> 2 bytes\nsame entries\n",
         .status = 1},
        {.name = "other bytes after the end marker",
         .args = {"-ib", "b.bin", "-diff", "a.bin"},
         .before = {file("a.bin", kImageA + "\x01\x02"), file("b.bin", kImageA + "\x03\x04")},
         .stdout_text = banner() + size_line(34) + "The a.bin file size is not aligned to 8 bytes.\n" + size_line(34) +
                        "The b.bin file size is not aligned to 8 bytes.\n"
                        "bytes after the end marker: 2 bytes -> 2 other bytes\nsame entries\n",
         .status = 1},
        {.name = "an entry holding the end word ends the image; what follows it is after the end",
         .args = {"-ib", "b.bin", "-diff", "a.bin"},
         .before = {file("a.bin", kHeader + entry(0x10, 0xFFFFFFFF) + kEnd),
                    file("b.bin", kHeader + entry(0x10, 0xFFFFFFFF) + entry(0x20, 0x1) + kEnd)},
         .stdout_text = sizes(16, 24) + "bytes after the end marker: none -> 12 bytes\nsame entries\n",
         .status = 1},
        {.name = "header IDs that -off leaves unchecked",
         .args = {"-ib", "b.bin", "-diff", "a.bin", "-off", "1"},
         .before = {file("a.bin", "\xFF" + kImageA),
                    file("b.bin", std::string(1, '\xFF') + word(0x0000AA55) + kImageA.substr(4))},
         .stdout_text = banner() + size_line(33) + "The a.bin file size is not aligned to 8 bytes.\n" + size_line(33) +
                        "The b.bin file size is not aligned to 8 bytes.\n" +
                        "header ID: 0xA5A5A5A5 -> 0x0000AA55\nsame entries\n",
         .status = 1},
        {.name = "an Intel HEX file read with -ih is the image it holds",
         .args = {"-ih", "b.hex", "-diff", "a.txt"},
         .before = {file("a.txt", kA), file("b.hex",
                                            ":10000000A5A5A5A510000000785634122000000018\r\n"
                                            ":10001000F0DEBC9A30000000FF000000FFFFFFFF91\r\n:00000001FF\r\n")},
         .stdout_text = sizes(kA.size(), 32) + "same entries\n"},
        {.name = "a text has no header ID of its own",
         .args = {"-ib", "b.bin", "-diff", "a.txt", "-off", "1", "-chd", "0x0000AA55"},
         .before = {file("a.txt", kA), file("b.bin", std::string(1, '\xFF') + word(0x12345678) + kImageA.substr(4))},
         .stdout_text = sizes(kA.size(), 33) + "The b.bin file size is not aligned to 8 bytes.\nsame entries\n"},
    };
    // A row that gives no status stands for a run that found no difference; the other rows name
    // their 1 explicitly.
    for (const Case& c : cases) run_case(c);
}

// What is printed before the message shows how far a run got. A refused before side leaves one
// size line at most, because the after side is not loaded any more, while a refused after side
// comes behind the size line of the before side.
TEST(Diff, ARefusedSideEndsTheRunAsItsConversionWould) {
    // In "{0x10 [0x1]};" the comma is missing, so the scan stops at the '[' at offset 6. The text
    // is 13 bytes long, the size both rows with this trace expect.
    const std::string trace = ">13>i=0, tmp=6\n6==>0x5B('[')\nError !!!\n";
    // A refusal is 255, so a caller can tell it from the 1 of a difference. A file that cannot be
    // opened is reported with the option that named it, -diff or -ib. The missing value and the
    // offset 65536, one more than 0xffff, are refused before anything is loaded, hence no size
    // line. The large file is 20481 bytes, one over the limit, and its size is printed before the
    // refusal.
    const std::vector<Case> cases = {
        {.name = "the before side refused",
         .args = {"-if", "b.txt", "-diff", "a.txt"},
         .before = {file("a.txt", "{0x10 [0x1]};"), file("b.txt", kA)},
         .stdout_text = banner() + size_line(13) + trace,
         .status = 255},
        {.name = "the after side refused",
         .args = {"-if", "b.txt", "-diff", "a.txt"},
         .before = {file("a.txt", kA), file("b.txt", "{0x10 [0x1]};")},
         .stdout_text = banner() + size_line(kA.size()) + size_line(13) + trace,
         .status = 255},
        {.name = "an image of another header ID",
         .args = {"-if", "b.txt", "-diff", "a.bin"},
         .before = {file("a.bin", word(0x0000AA55) + kEnd), file("b.txt", kA)},
         .stdout_text = banner() + size_line(8) + "It isn't an binary autoload file.\n",
         .status = 255},
        {.name = "a before side that cannot be opened",
         .args = {"-if", "b.txt", "-diff", "none.txt"},
         .before = {file("b.txt", kA)},
         .stdout_text = banner() + "-diff:The none.txt file can't open.\n",
         .status = 255},
        {.name = "an after side that cannot be opened",
         .args = {"-ib", "none.bin", "-diff", "a.txt"},
         .before = {file("a.txt", kA)},
         .stdout_text = banner() + size_line(kA.size()) + "-ib:The none.bin file can't open.\n",
         .status = 255},
        {.name = "-diff without a value",
         .args = {"-if", "b.txt", "-diff"},
         .before = {file("b.txt", kA)},
         .stdout_text = banner() + "The -diff option needs a value.\n",
         .status = 255},
        {.name = "a before text with a shift count its writer cannot count",
         .args = {"-ib", "b.bin", "-diff", "a.txt", "-off", "65536"},
         .before = {file("a.txt", kA), file("b.bin", kImageA)},
         .stdout_text = banner() + "The offset value must be 0 ~ 0xffff.\n",
         .status = 255},
        {.name = "a before side over the load limit",
         .args = {"-if", "b.txt", "-diff", "big.txt"},
         .before = {file("b.txt", kA), file("big.txt", std::string(20481, ' '))},
         .stdout_text = banner() + size_line(20481) + "Max file buffer size is = 20480 bytes!\n",
         .status = 255},
    };
    for (const Case& c : cases) run_case(c);
}

// -diff has no option that states the kind of its file, so the content decides, and the kind then
// decides which refusal a bad file gets. The after side needs no such choice, since -if, -ib, -ih
// or -is names its kind.
TEST(Diff, TheBeforeSideIsToldFromItsFirstBytes) {
    // The end of the output for rows whose after side is the unchanged kA and whose before side
    // holds the same entries. The size line of the before side goes in front, as it differs from
    // row to row.
    const std::string after_lines = size_line(kA.size()) + "same entries\n";
    // Blanks and line ends before the first ':' are skipped, so "\r\n :10000000" is still taken as
    // Intel HEX and refused as such. An 'S' needs a digit behind it: "S00F0000" is a bad S-record
    // file, but "SX" is an image of 2 bytes. A tab or a byte order mark makes the file a text,
    // though the scan then refuses it at offset 0. Programmer files show the size of the image
    // they hold, and no size line when malformed. With -base 0x8000 the before side is refused
    // because its records start at 0.
    const std::vector<Case> cases = {
        {.name = "Intel HEX, after blank lines: the image it holds",
         .args = {"-if", "b.txt", "-diff", "a.hex"},
         .before = {file("a.hex", "\r\n\n" + kHexA), file("b.txt", kA)},
         .stdout_text = banner() + size_line(kImageA.size()) + after_lines},
        {.name = "S-record at 0x8000, against an image",
         .args = {"-ib", "b.bin", "-diff", "a.s19"},
         .before = {file("a.s19", kSrecA), file("b.bin", kImageA)},
         .stdout_text = banner() + size_line(kImageA.size()) + size_line(kImageA.size()) + "same entries\n"},
        {.name = "a programmer file whose image differs",
         .args = {"-if", "b.txt", "-diff", "a.hex"},
         .before = {file("a.hex", kHexA), file("b.txt", "{0x10,[0x12345678]},\n{0x30,[0xFF]};\n")},
         .stdout_text = banner() + size_line(kImageA.size()) + size_line(36) +
                        "removed entry 2: 0x00000020 = 0x9ABCDEF0\n0 changed, 0 added, 1 removed\n",
         .status = 1},
        {.name = "a malformed Intel HEX side, refused as -ih refuses it",
         .args = {"-if", "b.txt", "-diff", "a.hex"},
         .before = {file("a.hex", "\r\n :10000000\n"), file("b.txt", kA)},
         .stdout_text = banner() + "It isn't an Intel HEX file.\n",
         .status = 255},
        {.name = "a malformed S-record side",
         .args = {"-if", "b.txt", "-diff", "a.s19"},
         .before = {file("a.s19", "S00F0000\n"), file("b.txt", kA)},
         .stdout_text = banner() + "It isn't an S-record file.\n",
         .status = 255},
        {.name = "-base with -is holds for the before side too",
         .args = {"-is", "b.s19", "-base", "0x8000", "-diff", "a.hex"},
         .before = {file("a.hex", kHexA), file("b.s19", kSrecA)},
         .stdout_text = banner() + "Its records aren't one contiguous image.\n",
         .status = 255},
        {.name = "'S' without a digit is an image",
         .args = {"-if", "b.txt", "-diff", "a.bin"},
         .before = {file("a.bin", "SX"), file("b.txt", kA)},
         .stdout_text = banner() + size_line(2) +
                        "The a.bin file size is not aligned to 8 bytes.\n"
                        "It isn't an binary autoload file.\n",
         .status = 255},
        {.name = "a text after a comment",
         .args = {"-if", "b.txt", "-diff", "a.txt"},
         .before = {file("a.txt", "# rev A\n" + kA), file("b.txt", kA)},
         .stdout_text = banner() + size_line(kA.size() + 8) + after_lines},
        {.name = "a text after a tab is a text, refused as its conversion refuses it",
         .args = {"-if", "b.txt", "-diff", "a.txt"},
         .before = {file("a.txt", "\t" + kA), file("b.txt", kA)},
         .stdout_text = banner() + size_line(kA.size() + 1) + ">0>i=0, tmp=0\n0==>0x09('\t')\nError !!!\n",
         .status = 255},
        {.name = "a text with a byte order mark is a text",
         .args = {"-if", "b.txt", "-diff", "a.txt"},
         .before = {file("a.txt", "\xEF\xBB\xBF" + kA), file("b.txt", kA)},
         .stdout_text = banner() + size_line(kA.size() + 3) + ">0>i=0, tmp=0\n0==>0xEF('\xEF')\nError !!!\n",
         .status = 255},
        {.name = "an empty file is an empty text",
         .args = {"-if", "b.txt", "-diff", "empty"},
         .before = {file("empty", ""), file("b.txt", "")},
         .stdout_text = banner() + size_line(0) + size_line(0) + "same entries\n"},
        {.name = "anything else is an image",
         .args = {"-if", "b.txt", "-diff", "a.bin"},
         .before = {file("a.bin", kImageA), file("b.txt", kA)},
         .stdout_text = banner() + size_line(32) + after_lines},
    };
    // These rows vary the before side; the after side is in most of them the plain kA, so a
    // different result comes from how the -diff file was read.
    for (const Case& c : cases) run_case(c);
}

// Edits too many for the search (forty entries in reverse order keep one):
// the script is found the other way, and is still of least length.
TEST(Diff, AReversalKeepsOneEntry) {
    // Both texts hold registers 0 to 39, each with the value 1, in opposite orders. Any two
    // entries are swapped between them, so no more than one can stay in place, and the shortest
    // script removes 39 and adds 39.
    std::string forward;
    std::string backward;
    for (int k = 0; k < 40; ++k) {
        // Named, not temporaries: GCC 12 warns (-Wrestrict) about "..." + a temporary string.
        const std::string up = std::to_string(k);
        // The numbers run from 39 down to 0 here. The ";" still belongs to the line written last,
        // so it depends on k and not on the register.
        const std::string down = std::to_string(39 - k);
        forward += "{" + up + ",[1]}" + (k == 39 ? ";\n" : ",\n");
        backward += "{" + down + ",[1]}" + (k == 39 ? ";\n" : ",\n");
    }
    // The output is taken as a whole instead of being compared through a Case, because any of the
    // forty entries may be the one that is kept. The test fixes the totals and leaves that choice
    // open.
    const Output run =
        run_once("a reversal", {"-if", "b.txt", "-diff", "a.txt"}, {file("a.txt", forward), file("b.txt", backward)});
    EXPECT_EQ(run.status, 1);
    const std::string summary = host_lines("0 changed, 39 added, 39 removed\n");
    // This has to stop the test when it fails: with a shorter output the unsigned subtraction
    // below would wrap and substr() would throw.
    ASSERT_GE(run.out.size(), summary.size());
    EXPECT_EQ(run.out.substr(run.out.size() - summary.size()), summary);
    std::size_t lines = 0;
    for (const char c : run.out) lines += c == '\n' ? 1 : 0;
    // Two size lines, 39 + 39 = 78 lines for the edits and one summary line follow the banner.
    // Together with the summary this shows that the edits were really listed and not just counted.
    EXPECT_EQ(lines, banner_lines() + 2 + 78 + 1);
}

// With -explain: which kind was taken, and each change as a note at its place
// in the text side, for an editor's quickfix list.
TEST(Diff, ExplainsEachChangeAtItsPlaceInTheText) {
    // Against kImageA this text changes the value of entry 1 and lacks entry 2. It is 36 bytes
    // long, and its second line matches entry 3 of the image.
    const std::string b = "{0x10,[0x12345679]},\n{0x30,[0xFF]};\n";
    run_case({.name = "after side a text",
              .args = {"-if", "b.txt", "-diff", "a.bin", "-explain"},
              .before = {file("a.bin", kImageA), file("b.txt", b)},
              .stdout_text = sizes(32, b.size()) +
                             "changed entry 1 (b.txt:1): 0x00000010 = 0x12345678 -> 0x12345679\n"
                             "removed entry 2: 0x00000020 = 0x9ABCDEF0\n1 changed, 0 added, 1 removed\n",
              .status = 1,
              .stderr_text =
                  "a.bin: note: read as autoload image: it is neither Intel HEX, S-record nor config text "
                  "(the first byte is the byte 0xA5)\n"
                  "b.txt:1:1: note: entry 1: 0x00000010 = 0x12345679, and 0x12345678 in a.bin (its entry 1)\n"
                  " {0x10,[0x12345679]},\n ^\n"
                  "b.txt:2:1: note: here a.bin holds its entry 2: 0x00000020 = 0x9ABCDEF0, which this text "
                  "does not\n"
                  " {0x30,[0xFF]};\n ^\n"});
    run_case({.name = "before side a text, a change at its end",
              .args = {"-ib", "b.bin", "-diff", "a.txt", "-explain"},
              .before = {file("a.txt", kA), file("b.bin", kImageA.substr(0, 28) + entry(0x40, 1) + kEnd)},
              .stdout_text = sizes(kA.size(), 40) + "added entry 4: 0x00000040 = 0x00000001\n"
                                                    "0 changed, 1 added, 0 removed\n",
              .status = 1,
              .stderr_text = "a.txt: note: read as config text: it is empty or begins with a byte order mark, a space, "
                             "CR, LF, tab, '#' or '{' (the first byte is '{')\n"
                             "a.txt:3:15: note: here b.bin holds its entry 4: 0x00000040 = 0x00000001, which this text "
                             "does not\n"
                             " {0x30,[0xFF]};\n               ^\n"});
}

}  // namespace
}  // namespace orvane::e2e
