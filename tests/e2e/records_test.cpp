// Programmer files end to end: an image written as Intel HEX (-oh) or
// S-record (-os), read back as the image of a dump (-ih, -is), and the
// refusals of each, byte for byte.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>

#include "e2e/harness.h"

namespace orvane::e2e {
namespace {

// 28 bytes with its line end, which is where the `size_line(28)` of the writing cases comes from:
// that line reports the size of the text, not of the 16-byte image. Change this string and those
// counts, the image, the dump and the record strings all have to follow.
const std::string kText = "{0x00000010,[0x12345678]};\r\n";
// Header word, address, value and a closing 0xFFFFFFFF. Words are stored low byte first, so
// 0x12345678 shows up as 78563412 in the records below.
const std::string kImage = word(0xA5A5A5A5) + word(0x10) + word(0x12345678) + word(0xFFFFFFFF);
// The second pair comes from the closing 0xFFFFFFFF. The image ends there, so the value printed
// beside it has no word behind it; the 20-byte image in the Reading test, which has one more word,
// prints that word instead.
const std::string kDump = "{0x00000010,[0x12345678]},\r\n{0xFFFFFFFF,[0xFFFFFFFF]};\r\n";
// kImage as hand-made files hold it.
const std::string kHex = ":020000040000FA\r\n:10000000A5A5A5A51000000078563412FFFFFFFF3C\r\n:00000001FF\r\n";
// The image from 0x1FFF8 in 4-byte records. A HEX data record carries only the low 16 bits of its
// address, so the upper half is set to 0001 first and, once eight bytes bring the address to
// 0x20000, a second type 04 record sets it to 0002. Each checksum brings the record's byte sum to
// zero modulo 256: 02+04+01 is 07, hence F9.
const std::string kHexAcross64K =
    ":020000040001F9\r\n:04FFF800A5A5A5A571\r\n:04FFFC0010000000F1\r\n:020000040002F8\r\n"
    ":0400000078563412E8\r\n:04000400FFFFFFFFFC\r\n:00000001FF\r\n";
// S0 holds the characters of "x.s19", S1 the data, S5 the number of data records and S9 the start
// address. The count byte covers address, data and checksum: 2+16+1 is 19, written 13. The
// checksum is the complement of the low byte of the sum.
const std::string kSrec =
    "S0080000782E73313974\r\nS1130000A5A5A5A51000000078563412FFFFFFFF38\r\nS5030001FB\r\nS9030000FC\r\n";
// From 0x10000 an address needs three bytes, so S2 replaces S1 and S8 replaces S9. With 8 data
// bytes a record the count is 3+8+1 = 12, written 0C, S5 counts two records, and S8 carries the
// base address.
const std::string kSrecAt64K =
    "S0080000782E73313974\r\nS20C010000A5A5A5A5100000004E\r\nS20C01000878563412FFFFFFFFDA\r\nS5030002FA\r\n"
    "S804010000FA\r\n";

// Covers faults in the records themselves: a wrong checksum, a bad digit or a missing end record.
const std::string kRefusedHex = "It isn't an Intel HEX file.\n";
const std::string kRefusedSrec = "It isn't an S-record file.\n";
// Used for both formats when the records are well formed but leave a gap or don't begin at the
// given -base.
const std::string kNotOneImage = "Its records aren't one contiguous image.\n";

// A compile of kText whose output option is refused before anything is loaded.
Case refused_option(std::string name, std::vector<std::string> args, std::string line) {
    // `args` is a by-value copy, so the input option can be put in front and each caller passes
    // only the output options under test. The expected text goes straight from the banner to the
    // refusal, with no size line, because nothing has been read yet.
    args.insert(args.begin(), {"-if", "cfg.txt"});
    return {
        .name = name, .args = args, .before = {file("cfg.txt", kText)}, .stdout_text = banner() + line, .status = 255};
}

// A dump of the programmer file `name` holding `records`.
Case read_case(std::string name, std::vector<std::string> args, std::string records, std::string out, int status,
               std::vector<Entry> after) {
    // The input file takes its name from the second argument, so `args` must begin with the input
    // option and its file name; options such as -base come after them.
    return {.name = name,
            .args = args,
            .before = {file(args[1], records)},
            .stdout_text = banner() + out,
            .status = status,
            .after = after};
}

TEST(Records, Writing) {
    // tmp.1st is expected in every row and is always the plain binary image, whatever the format
    // of the output file, even when the text is refused. In that last row the expected output
    // holds a real NUL between the quotes, so its string is built with an explicit length of 32;
    // without it the text would be cut at the NUL.
    const std::vector<Case> cases = {
        {.name = "Intel HEX; tmp.1st stays binary",
         .args = {"-if", "cfg.txt", "-oh", "x.hex"},
         .before = {file("cfg.txt", kText)},
         .stdout_text = banner() + size_line(28) + kOkay,
         .after = {file("x.hex", kHex), file("tmp.1st", kImage)}},
        {.name = "Intel HEX across a 64 KiB boundary, 4 bytes a record",
         .args = {"-if", "cfg.txt", "-oh", "x.hex", "-base", "0x1FFF8", "-rlen", "4"},
         .before = {file("cfg.txt", kText)},
         .stdout_text = banner() + size_line(28) + kOkay,
         .after = {file("x.hex", kHexAcross64K), file("tmp.1st", kImage)}},
        {.name = "S-record: S0 holds the name without its directory",
         .args = {"-if", "cfg.txt", "-os", "d/x.s19"},
         .before = {file("cfg.txt", kText), directory("d")},
         .stdout_text = banner() + size_line(28) + kOkay,
         .after = {file("d/x.s19", kSrec), file("tmp.1st", kImage)}},
        {.name = "S-record above 64 KiB: S2 and S8",
         .args = {"-if", "cfg.txt", "-os", "x.s19", "-base", "65536", "-rlen", "8"},
         .before = {file("cfg.txt", kText)},
         .stdout_text = banner() + size_line(28) + kOkay,
         .after = {file("x.s19", kSrecAt64K), file("tmp.1st", kImage)}},
        {.name = "-ob x.hex writes binary, and -base and -rlen are ignored with it",
         .args = {"-if", "cfg.txt", "-ob", "x.hex", "-base", "nope", "-rlen", "0"},
         .before = {file("cfg.txt", kText)},
         .stdout_text = banner() + size_line(28) + kOkay,
         .after = {file("x.hex", kImage), file("tmp.1st", kImage)}},
        {.name = "the first of -oh, -ob, -os counts",
         .args = {"-if", "cfg.txt", "-oh", "a.hex", "-ob", "b.bin", "-os", "c.s19"},
         .before = {file("cfg.txt", kText)},
         .stdout_text = banner() + size_line(28) + kOkay,
         .after = {file("a.hex", kHex), file("tmp.1st", kImage)}},
        {.name = "-ob before -oh: binary",
         .args = {"-if", "cfg.txt", "-ob", "b.bin", "-oh", "a.hex"},
         .before = {file("cfg.txt", kText)},
         .stdout_text = banner() + size_line(28) + kOkay,
         .after = {file("b.bin", kImage), file("tmp.1st", kImage)}},
        {.name = "a refused text writes no programmer file",
         .args = {"-if", "cfg.txt", "-oh", "x.hex"},
         .before = {file("cfg.txt", "{0x10,[0x20]}")},
         .stdout_text = banner() + size_line(13) + std::string(">11>i=12, tmp=13\n13==>0x00('\0')\n", 32),
         .status = 255,
         .after = {file("tmp.1st", word(0xA5A5A5A5) + word(0x10) + word(0x20) + word(0xFFFFFFFF))}},
    };
    for (const Case& c : cases) run_case(c);
}

TEST(Records, RefusedOptions) {
    // The -rlen limits follow from the one-byte count. HEX counts data only, so 255; an S-record
    // also counts address and checksum, so 252 with S1 and 251 with S2. From base 0xFFFF the 16
    // bytes end at 0x1000E and need S2, which is known only once the image exists, so tmp.1st is
    // already written when 252 is refused. Likewise 0xFFFFFFF1 + 15 passes 32 bits. The last row
    // is meant to succeed: from 0xFFFFFFF0 the final byte lands exactly on 0xFFFFFFFF.
    const std::vector<Case> cases = {
        refused_option("-rlen 0", {"-oh", "x.hex", "-rlen", "0"}, "The record length must be 1 ~ 255.\n"),
        refused_option("-rlen 256", {"-oh", "x.hex", "-rlen", "256"}, "The record length must be 1 ~ 255.\n"),
        refused_option("-rlen 253 with S-record", {"-os", "x.s19", "-rlen", "0xFD"},
                       "The record length must be 1 ~ 252.\n"),
        refused_option("-rlen not a number", {"-oh", "x.hex", "-rlen", "1x"}, "The record length isn't a Dec(1x).\n"),
        refused_option("-base not hex", {"-os", "x.s19", "-base", "0x1G"}, "The base address isn't a Hex(0x1G).\n"),
        refused_option("-rlen without a value", {"-oh", "x.hex", "-rlen"}, "The -rlen option needs a value.\n"),
        // Only the image tells how wide its addresses are, or where it ends.
        {.name = "S2 records take at most 251 bytes",
         .args = {"-if", "cfg.txt", "-os", "x.s19", "-base", "0xFFFF", "-rlen", "252"},
         .before = {file("cfg.txt", kText)},
         .stdout_text = banner() + size_line(28) + "The record length must be 1 ~ 251.\n",
         .status = 255,
         .after = {file("tmp.1st", kImage)}},
        {.name = "an image past 0xFFFFFFFF",
         .args = {"-if", "cfg.txt", "-oh", "x.hex", "-base", "0xFFFFFFF1"},
         .before = {file("cfg.txt", kText)},
         .stdout_text = banner() + size_line(28) + "The base address must be 0 ~ 0xFFFFFFF0.\n",
         .status = 255,
         .after = {file("tmp.1st", kImage)}},
        {.name = "an image that ends at 0xFFFFFFFF",
         .args = {"-if", "cfg.txt", "-os", "x.s19", "-base", "0xFFFFFFF0"},
         .before = {file("cfg.txt", kText)},
         .stdout_text = banner() + size_line(28) + kOkay,
         .after = {file("x.s19",
                        "S0080000782E73313974\r\nS315FFFFFFF0A5A5A5A51000000078563412FFFFFFFF49\r\n"
                        "S5030001FB\r\nS705FFFFFFF00D\r\n"),
                   file("tmp.1st", kImage)}},
    };
    for (const Case& c : cases) run_case(c);
}

TEST(Records, Reading) {
    // Shared by the rows that decode to `kImage`, whichever format or option brought it in.
    const std::vector<Entry> dumped = {file("dump.txt", kDump)};
    const std::string twenty = word(0xA5A5A5A5) + word(1) + word(2) + word(0xFFFFFFFF) + word(7);
    // With -ih and -is the size line and the alignment warning use the decoded bytes, not the
    // length of the file. Records may come in any order but must join up, and -base, if given,
    // must equal the lowest address: for data at 0x10000 both 0x10004 and 0xFFFF are refused. In
    // the rows on option priority the losing input files are not created, so success shows that
    // they were not needed.
    const std::vector<Case> cases = {
        read_case("Intel HEX", {"-ih", "x.hex"}, kHex, size_line(16) + kOkay, 0, dumped),
        read_case("across 64 KiB, with its base", {"-ih", "x.hex", "-base", "0x1FFF8"}, kHexAcross64K,
                  size_line(16) + kOkay, 0, dumped),
        read_case("S-record", {"-is", "x.s19"}, kSrecAt64K, size_line(16) + kOkay, 0, dumped),
        read_case("lower case, LF, blank lines, records out of order", {"-ih", "x.hex"},
                  ":0400040078563412e4\n\n:020000040000fa\n:04000000a5a5a5a568\n:0400080000000000f4\n:00000001ff\n\n",
                  size_line(12) + "The x.hex file size is not aligned to 8 bytes.\n" + kOkay, 0,
                  {file("dump.txt", "{0x12345678,[0x00000000]},\r\n")}),
        read_case("the decoded size decides the alignment warning", {"-is", "x.s19"},
                  "S1170000A5A5A5A50100000002000000FFFFFFFF070000004E\n",
                  size_line(20) + "The x.s19 file size is not aligned to 8 bytes.\n" + kOkay, 0,
                  {file("dump.txt", "{0x00000001,[0x00000002]},\r\n{0xFFFFFFFF,[0x00000007]},\r\n")}),
        read_case("a checksum", {"-ih", "x.hex"}, ":10000000A5A5A5A51000000078563412FFFFFFFF3D\r\n:00000001FF\r\n",
                  kRefusedHex, 255, {}),
        read_case("no end record", {"-ih", "x.hex"}, ":10000000A5A5A5A51000000078563412FFFFFFFF3C\r\n", kRefusedHex,
                  255, {}),
        read_case("a malformed S-record", {"-is", "x.s19"}, "S1130000A5A5A5A5100000007856341\r\n", kRefusedSrec, 255,
                  {}),
        read_case("a gap", {"-ih", "x.hex"}, ":04000000A5A5A5A568\r\n:0400080000000000F4\r\n:00000001FF\r\n",
                  kNotOneImage, 255, {}),
        read_case("data below -base", {"-is", "x.s19", "-base", "0x10004"}, kSrecAt64K, kNotOneImage, 255, {}),
        read_case("-base above the data", {"-is", "x.s19", "-base", "0xFFFF"}, kSrecAt64K, kNotOneImage, 255, {}),
        read_case("the header still checked", {"-ih", "x.hex", "-chd", "0xAA55"}, kHex,
                  size_line(16) + "It isn't an binary autoload file.\n", 255, {}),
        read_case("-ib reads a HEX file as binary", {"-ib", "x.hex"}, kHex,
                  size_line(kHex.size()) + "The x.hex file size is not aligned to 8 bytes.\n" +
                      "It isn't an binary autoload file.\n",
                  255, {}),
        read_case("-base refused", {"-ih", "x.hex", "-base", "-1"}, kHex, "The base address isn't a Dec(-1).\n", 255,
                  {}),
        read_case("-rlen ignored when reading", {"-ih", "x.hex", "-rlen", "0"}, kHex, size_line(16) + kOkay, 0, dumped),
        {.name = "a missing file",
         .args = {"-is", "x.s19"},
         .stdout_text = banner() + "-is:The x.s19 file can't open.\n",
         .status = 255},
        {.name = "the first of -ih, -ib counts, and any wins over -if",
         .args = {"-if", "cfg.txt", "-ih", "x.hex", "-ib", "x.bin"},
         .before = {file("x.hex", kHex)},
         .stdout_text = banner() + size_line(16) + kOkay,
         .after = dumped},
        {.name = "-is after -ib",
         .args = {"-ib", "x.bin", "-is", "x.s19"},
         .before = {file("x.bin", kImage)},
         .stdout_text = banner() + size_line(16) + kOkay,
         .after = dumped},
    };
    for (const Case& c : cases) run_case(c);
}

TEST(Records, Limits) {
    // 20481 bytes at most 255 a record: the decoded image is too large, the file is not.
    std::string big = ":020000040000FA\r\n";
    // Gives 1280 full records and a last one of a single byte at 0x5000, one byte past the 20480
    // limit. The file itself is 57645 characters, far below the 1 MiB limit, so only the decoded
    // size can cause the refusal.
    for (std::size_t at = 0; at < 20481; at += 16) {
        const std::size_t n = std::min<std::size_t>(16, 20481 - at);
        // The type and the data bytes are all zero, so only the count and the two address bytes
        // add to the sum. The last record gives 01+50 = 51 and the checksum AF.
        unsigned sum = static_cast<unsigned>(n + (at >> 8) + (at & 0xFF));
        char head[16];
        // Every address stays at or below 0x5000, so four digits are enough and the one type 04
        // record at the top serves the whole file.
        std::snprintf(head, sizeof head, ":%02zX%04zX00", n, at);
        big += head;
        for (std::size_t k = 0; k < n; ++k) big += "00";
        char tail[8];
        // The outer mask matters when the low byte of the sum is 0: at address 0x00F0 the sum is
        // 10+F0 = 0x100, and without it the checksum would print as "100" instead of "00".
        std::snprintf(tail, sizeof tail, "%02X\r\n", (0x100 - (sum & 0xFF)) & 0xFF);
        big += tail;
    }
    big += ":00000001FF\r\n";
    // The two limits are separate: 20480 for the decoded image, 1048576 for the record file. The
    // last two rows sit on either side of the second one: 1048577 newlines are refused, while
    // newlines plus the 12 characters of the S9 line make exactly 1048576 and pass as an image of
    // no bytes with an empty dump.
    const std::vector<Case> cases = {
        read_case("a decoded image over 20480 bytes", {"-ih", "x.hex"}, big,
                  size_line(20481) + "Max file buffer size is = 20480 bytes!\n", 255, {}),
        {.name = "a file over 1 MiB",
         .args = {"-is", "x.s19"},
         .before = {file("x.s19", std::string(1048577, '\n'))},
         .stdout_text = banner() + size_line(1048577) + "Max file buffer size is = 1048576 bytes!\n",
         .status = 255},
        read_case("a file of 1 MiB of blank lines and a terminator is an empty image", {"-is", "x.s19", "-chd", "0"},
                  std::string(1048576 - 12, '\n') + "S9030000FC\r\n", size_line(0) + kOkay, 0, {file("dump.txt", "")}),
    };
    for (const Case& c : cases) run_case(c);
}

}  // namespace
}  // namespace orvane::e2e

namespace orvane::e2e {
namespace {

// With -explain a refusal is an error at FILE:LINE:COLUMN on the offending
// field, and an ignored image option a warning; standard output stays as it is.
TEST(Records, Explanations) {
    // `error` holds only the lines expected to start in the first column of standard error,
    // warnings included; the standard output is derived from the other fields in the loop.
    struct Row {
        std::vector<std::string> args;
        std::string file;
        std::string records;
        std::string error;
    };
    // Columns count from 1 and point at the start of the field at fault: in `:0100000042BE` the
    // checksum begins at column 12, in `S1040002AA4F` the address at column 5. The gap row has no
    // end record either, yet the gap is what gets reported. x.bin is never created, as -ib is
    // ignored.
    const Row rows[] = {
        {{"-ih", "x.hex"},
         "x.hex",
         ":020000040000FA\r\n:0100000042BE\r\n:00000001FF\r\n",
         "x.hex:2:12: error: the checksum is BE, the record's bytes make it BD\n"},
        {{"-is", "x.s19"},
         "x.s19",
         "S1040000AA51\r\nS1040002AA4F\r\n",
         "x.s19:2:5: error: a gap: the image goes on at address 0x00000001, this record begins at 0x00000002\n"},
        {{"-ih", "x.hex"},
         "x.hex",
         ":0100000042BD\n:01000000G2BD\n",
         "x.hex:2:10: error: 'G' is no hexadecimal digit: a record holds only digit pairs after ':'\n"},
        {{"-is", "x.s19", "-ib", "x.bin"},
         "x.s19",
         "S4030000FC\n",
         "warning: '-ib' is ignored: '-is' comes first on the command line, and the first counts\n"
         "x.s19:1:2: error: '4' is no S-record type (S0 to S3, S5 to S9)\n"},
    };
    for (const Row& row : rows) {
        std::vector<std::string> args = row.args;
        args.push_back("-explain");
        const Output output = run_once("explain", args, {file(row.file, row.records)});
        EXPECT_EQ(output.status, 255);
        // The refusal line is chosen from the row: the word "gap" in the error text means the
        // contiguity message, otherwise the file name decides the format. A new row must fit this
        // scheme, so a contiguity error worded without "gap" would be compared with the wrong
        // line.
        EXPECT_EQ(output.out, host_lines(banner() + (row.error.find("gap") != std::string::npos
                                                         ? "Its records aren't one contiguous image.\n"
                                                     : row.file == "x.hex" ? "It isn't an Intel HEX file.\n"
                                                                           : "It isn't an S-record file.\n")));
        // The first lines of each explanation; the source line and caret follow.
        std::string heads;
        std::size_t at = 0;
        // Each piece keeps its newline, so `line` is never empty and `line[0]` can be read. Text
        // after the last newline is not looked at.
        for (std::size_t end; (end = output.err.find('\n', at)) != std::string::npos; at = end + 1) {
            const std::string line = output.err.substr(at, end + 1 - at);
            // Source excerpts and carets are recognised by their leading space and dropped, so an
            // expected line that began with a space could never match.
            if (line[0] != ' ') heads += line;
        }
        EXPECT_EQ(heads, host_lines(row.error));
    }
}

// The refusals of the options and of the sizes are explained on standard error too.
TEST(Records, RefusalsAreExplained) {
    struct Row {
        std::vector<std::string> args;
        std::vector<Entry> before;
        std::string error;
    };
    const std::vector<Entry> text = {file("cfg.txt", kText)};
    // Limits depend on the case: 251 because the image reaches past 0xFFFF and needs S2, and
    // 0xFFFFFFF0 because 16 bytes must end by 0xFFFFFFFF. The oversized file is named without line
    // and column, since the fault is in no single record.
    const Row rows[] = {
        {{"-if", "cfg.txt", "-oh", "x.hex", "-rlen", "0"},
         text,
         "error: write -rlen as 1 to 255, the data bytes of a record: 0 is not\n"},
        {{"-if", "cfg.txt", "-os", "x.s19", "-base", "0xFFFF", "-rlen", "252"},
         text,
         "error: write -rlen as 1 to 251, the data bytes of a record: 252 is not (S2 and S3 records have longer "
         "addresses)\n"},
        {{"-if", "cfg.txt", "-os", "x.s19", "-base", "0xFFFFFFF1"},
         text,
         "error: write -base as at most 0xFFFFFFF0: from 0xFFFFFFF1 the 16 bytes of the image pass address "
         "0xFFFFFFFF\n"},
        {{"-is", "x.s19"},
         {file("x.s19", std::string(1048577, '\n'))},
         "x.s19: error: the file is 1048577 bytes, over the limit of 1048576 bytes that an input may hold\n"},
    };
    for (const Row& row : rows) {
        std::vector<std::string> args = row.args;
        args.push_back("-explain");
        const Output output = run_once("refusal", args, row.before);
        EXPECT_EQ(output.status, 255);
        // These refusals have no source line or caret to filter out, so standard error is compared
        // whole and any extra output fails the test.
        EXPECT_EQ(output.err, host_lines(row.error));
    }
}

}  // namespace
}  // namespace orvane::e2e
