// Config text to image, end to end: the temporary image, the copy to the output,
// refusals that leave the output alone, and the file failures.

#include <gtest/gtest.h>

#include "e2e/harness.h"

namespace orvane::e2e {
namespace {

// An image is a run of four-byte words: the header word, two words per entry, then the end word. A
// configuration of n entries therefore takes 8 + 8n bytes, so an empty one is 8 bytes and kImage,
// with its single entry, is 16.
const std::string kHeader = word(0xA5A5A5A5);
const std::string kEnd = word(0xFFFFFFFF);
// The entry is 25 characters long and carries no separator, so each row can add the ending it
// tests. With ";" the text is 26 bytes and with ";\r\n" it is 28, which are the numbers the size
// lines below expect.
const std::string kEntry = "{0x00000010,[0x12345678]}";
const std::string kImage = kHeader + word(0x10) + word(0x12345678) + kEnd;

// An accepted text of `size` bytes compiled to `image` with the default output.
Case accepted(std::string name, std::vector<std::string> args, std::string text, std::string image) {
    const std::size_t size = text.size();
    // The arguments must name cfg.txt with -if and leave out -ob, because the output is expected
    // under the default name autoload.bin. Both files hold the same bytes, shift bytes included,
    // since the output is a copy of tmp.1st. cfg.txt is missing from `after` because the rows list
    // there what a run creates or changes, not an input it left alone.
    return {.name = name,
            .args = args,
            .before = {file("cfg.txt", text)},
            .stdout_text = banner() + size_line(size) + kOkay,
            .status = 0,
            .after = {file("autoload.bin", image), file("tmp.1st", image)}};
}

// A refused text: no output, the temporary image holds what was written.
Case refused(std::string name, std::string text, std::string messages, std::string temp) {
    const std::size_t size = text.size();
    // A refusal ends with status 255 and without kOkay. The absence of autoload.bin from `after`
    // is the point of these rows: the copy is made only once the whole text has been accepted.
    // `temp` must include the end word, which is written to tmp.1st even when the text is refused.
    return {.name = name,
            .args = {"-if", "cfg.txt"},
            .before = {file("cfg.txt", text)},
            .stdout_text = banner() + size_line(size) + messages,
            .status = 255,
            .after = {file("tmp.1st", temp)}};
}

TEST(Compile, AcceptedTexts) {
    // The two words of kEntry without a header, for rows where -chd replaces the header word or
    // more entries follow, so that kImage does not fit.
    const std::string entry = word(0x10) + word(0x12345678);
    // The first row is written out because it names its own output with -ob, which accepted() does
    // not cover. Shift bytes come before the header word and are 0xFF unless -fdb says otherwise.
    // A number wider than 32 bits is cut, not refused: 0x123456789 becomes 0x23456789 and
    // 4294967296, which is 2^32, becomes 0. In the last row 65534 shift bytes and the 16 bytes of
    // kImage make the 65550 bytes of its name.
    const std::vector<Case> cases = {
        {.name = "the typical run",
         .args = {"-if", "cfg.txt", "-ob", "out.bin"},
         .before = {file("cfg.txt", kEntry + ";\r\n")},
         .stdout_text = banner() + size_line(28) + kOkay,
         .status = 0,
         .after = {file("out.bin", kImage), file("tmp.1st", kImage)}},
        accepted("shift bytes, fill and Tarsk header",
                 {"-if", "cfg.txt", "-off", "3", "-fdb", "0", "-chd", "0x0000AA55"}, kEntry + ";",
                 bytes({0, 0, 0}) + word(0xAA55) + entry + kEnd),
        accepted("two shift bytes of the default fill", {"-if", "cfg.txt", "-off", "2"}, kEntry + ";",
                 bytes({0xFF, 0xFF}) + kImage),
        accepted("an empty text", {"-if", "cfg.txt"}, "", kHeader + kEnd),
        accepted("only NUL bytes", {"-if", "cfg.txt"}, std::string(5, '\0'), kHeader + kEnd),
        accepted("two entries over three lines", {"-if", "cfg.txt"}, "\n {0x10,\n[0x12345678]\n},{ 32 ,[ 0XaBc ]};\n",
                 kHeader + entry + word(32) + word(0xABC) + kEnd),
        accepted("wide values keep their low 32 bits", {"-if", "cfg.txt"}, "{0x123456789,[4294967296]};",
                 kHeader + word(0x23456789) + word(0) + kEnd),
        accepted("65534 shift bytes: 65550 bytes copied", {"-if", "cfg.txt", "-off", "65534"}, kEntry + ";",
                 std::string(65534, '\xFF') + kImage),
    };
    for (const Case& c : cases) run_case(c);
}

TEST(Compile, RefusedTexts) {
    // The trace prints the byte it stopped at as it is, and at the end of a text that is a NUL. It
    // has to be a string of explicit length, because a "\0" inside a literal would end the
    // expected text there.
    const std::string nul(1, '\0');
    // In a trace, tmp is the offset of the byte shown on the next line, counted from 0: in
    // "{1,[2]}\n,{3,[4]};" the newline is at 7, hence tmp=7 and 0x0A. Blanks or comments alone
    // stop at the end of the text and print no "Error !!!" line. Words reach tmp.1st while the
    // text is being scanned, so the last argument shows how far a row got: "{1,2,[3]};" leaves
    // three words before its field count is refused, while "{0x1,0x2};" leaves just the first.
    const std::vector<Case> cases = {
        refused("blanks only", "  \n  ", ">0>i=0, tmp=5\n5==>0x00('" + nul + "')\n", kHeader + kEnd),
        refused("comments only", "# one\n# two\n", ">0>i=0, tmp=12\n12==>0x00('" + nul + "')\n", kHeader + kEnd),
        refused("a letter before the first entry", "x" + kEntry + ";", ">0>i=0, tmp=0\n0==>0x78('x')\nError !!!\n",
                kHeader + kEnd),
        refused("'}' and '{' at the start", "}{0x1,[0x2]};",
                ">0>i=0, tmp=0\n0==>0x7D('}')\n>11>i=0, tmp=1\n1==>0x7B('{')\n>10>i=1, tmp=0\n0==>0x7D('}')\n"
                "Error !!!\n",
                kHeader + kEnd),
        refused("the last entry ends in '},'", kEntry + ",", ">1>i=24, tmp=26\n26==>0x00('" + nul + "')\nError !!!\n",
                kHeader + word(0x10) + word(0x12345678) + kEnd),
        refused("garbage after ';'", kEntry + "; ;", ">2>i=24, tmp=27\n27==>0x3B(';')\nError !!!\n",
                kHeader + word(0x10) + word(0x12345678) + kEnd),
        refused("a newline between '}' and ','", "{1,[2]}\n,{3,[4]};", ">11>i=6, tmp=7\n7==>0x0A('\n')\nError !!!\n",
                kHeader + word(1) + word(2) + kEnd),
        refused("a tab inside an entry", "{1,\t[2]};", ">3>i=4, tmp=3\n3==>0x09('\t')\nError !!!\n",
                kHeader + word(1) + kEnd),
        refused("a lone CR inside an entry", "{1,[2]\r};", ">8>i=5, tmp=6\n6==>0x0D('\r')\nError !!!\n",
                kHeader + word(1) + word(2) + kEnd),
        refused("a stray ']': two traces", "{1,2]x};",
                ">8>i=4, tmp=5\n5==>0x78('x')\n>9>i=4, tmp=2\n2==>0x2C(',')\nError !!!\n",
                kHeader + word(1) + word(2) + kEnd),
        refused("a decimal value that is no number", "{5x1F,[0x1]};", "It isn't a Dec(5x1F).\n", kHeader + kEnd),
        refused("a hex value that is no number", "{1,2,0xZZ,[3]};", "It isn't a Hex(0xZZ).\n",
                kHeader + word(1) + word(2) + kEnd),
        refused("three values in one entry", "{1,2,[3]};", "No supported this field 2.\n",
                kHeader + word(1) + word(2) + word(3) + kEnd),
        refused("an entry without brackets", "{0x1,0x2};", "The entry at 0 has no field 1.\n",
                kHeader + word(1) + kEnd),
        refused("a second '{' after field 0", "{0x1,{0x2,[0x3]};", "The entry at 0 has no field 1.\n",
                kHeader + word(1) + kEnd),
        refused("a text cut inside an entry", "{1,[2]},\n{0x3,[0x4", "The entry at 9 is not closed.\n",
                kHeader + word(1) + word(2) + word(3) + kEnd),
    };
    for (const Case& c : cases) run_case(c);
}

TEST(Compile, ARefusedTextLeavesAnEarlierOutputUntouched) {
    // The first entry with its "," and newline takes 9 bytes, so the second begins at offset 9,
    // its ']' is at 14 and the stray 'x' at 15. Both entries have been written to tmp.1st by then,
    // which is why all four values are expected there.
    const std::string text = "{1,[2]},\n{3,[4]x};";
    // out.bin holds other bytes before the run and is missing from `after`, so it has to keep
    // them. This would fail if the output were opened before the text had been accepted.
    run_case({.name = "syntax error in the second entry",
              .args = {"-if", "cfg.txt", "-ob", "out.bin"},
              .before = {file("cfg.txt", text), file("out.bin", "earlier image")},
              .stdout_text = banner() + size_line(text.size()) + ">8>i=14, tmp=15\n15==>0x78('x')\nError !!!\n",
              .status = 255,
              .after = {file("tmp.1st", kHeader + word(1) + word(2) + word(3) + word(4) + kEnd)}});
    // The same rule for the default output name and for a value that is no number. The scan stops
    // at 5x1, so the first entry is the last one in tmp.1st.
    run_case({.name = "value error",
              .args = {"-if", "cfg.txt"},
              .before = {file("cfg.txt", "{1,[2]},{5x1,[3]};"), file("autoload.bin", "old")},
              .stdout_text = banner() + size_line(18) + "It isn't a Dec(5x1).\n",
              .status = 255,
              .after = {file("tmp.1st", kHeader + word(1) + word(2) + kEnd)}});
}

// Unlike the TEST bodies here, this one returns its rows instead of running them.
ORVANE_E2E_TABLE(Compile, TheTemporaryImageAndTheOutput) {
    // Shared by the rows that start with the config text alone. Rows that need a second file,
    // link, directory or device list everything themselves.
    const std::vector<Entry> cfg = {file("cfg.txt", kEntry + ";")};
    const std::string loaded = banner() + size_line(26);
    // The rows follow the order of a run: load the text, create tmp.1st, then open and write the
    // output. The text is fully read before the output is opened, so the output may replace
    // cfg.txt. When the output is tmp.1st itself, under another spelling or through a link,
    // opening it for a copy would empty the source, so the image has to survive. The earlier
    // tmp.1st of 100 bytes is longer than the 16-byte image, so leftover bytes would show. A
    // failing output still leaves the complete temporary image.
    const std::vector<Case> cases = {
        {.name = "-ob tmp.1st: no copy onto itself",
         .args = {"-if", "cfg.txt", "-ob", "tmp.1st"},
         .before = cfg,
         .stdout_text = loaded + kOkay,
         .status = 0,
         .after = {file("tmp.1st", kImage)}},
        {.name = "-ob ./tmp.1st",
         .args = {"-if", "cfg.txt", "-ob", "./tmp.1st"},
         .before = cfg,
         .stdout_text = loaded + kOkay,
         .status = 0,
         .after = {file("tmp.1st", kImage)}},
        {.name = "an output that links to tmp.1st",
         .args = {"-if", "cfg.txt", "-ob", "out.bin"},
         .before = {file("cfg.txt", kEntry + ";"), file("tmp.1st", "old"), symlink("out.bin", "tmp.1st")},
         .stdout_text = loaded + kOkay,
         .status = 0,
         .after = {file("tmp.1st", kImage)}},
        {.name = "an earlier tmp.1st is emptied first",
         .args = {"-if", "cfg.txt"},
         .before = {file("cfg.txt", kEntry + ";"), file("tmp.1st", std::string(100, 'q'))},
         .stdout_text = loaded + kOkay,
         .status = 0,
         .after = {file("tmp.1st", kImage), file("autoload.bin", kImage)}},
        {.name = "the output replaces the config text",
         .args = {"-if", "cfg.txt", "-ob", "cfg.txt"},
         .before = cfg,
         .stdout_text = loaded + kOkay,
         .status = 0,
         .after = {file("cfg.txt", kImage), file("tmp.1st", kImage)}},
        {.name = "tmp.1st cannot be created",
         .args = {"-if", "cfg.txt"},
         .before = {file("cfg.txt", kEntry + ";"), directory("tmp.1st")},
         .stdout_text = loaded + "The tmp.1st file can't open.\n",
         .status = 255},
        {.name = "the output cannot be created",
         .args = {"-if", "cfg.txt", "-ob", "no/out.bin"},
         .before = cfg,
         .stdout_text = loaded + "The no/out.bin file can't open.\n",
         .status = 255,
         .after = {file("tmp.1st", kImage)}},
        {.name = "the output device is full",
         .args = {"-if", "cfg.txt", "-ob", "full"},
         .before = {file("cfg.txt", kEntry + ";"), device("full", 1, 7)},
         .stdout_text = loaded + "The full file can't write.\n",
         .status = 255,
         .after = {file("tmp.1st", kImage)},
         .linux_only = true},
    };
    return cases;
}

TEST(Compile, TheShippedExample) {
    // The comments contain quoted separators and follow entries on the same line, even after the
    // closing ";", and none of that may reach the image. Three entries are left, the last in
    // decimal with spaces inside the braces and brackets.
    const std::string example =
        "# A small autoload table: one entry per line, field 0 outside the brackets,\n"
        "# field 1 inside. Every entry but the last ends with \",\" and the last with \";\".\n"
        "{0x00000010,[0x12345678]},   # hex values, as the dump writes them\n"
        "{0x00000020,[0x9ABCDEF0]},\n"
        "{ 48 , [ 255 ] };            # decimal values, with spaces around them\n";
    const std::string image =
        kHeader + word(0x10) + word(0x12345678) + word(0x20) + word(0x9ABCDEF0) + word(48) + word(255) + kEnd;
    run_case(accepted("examples/cfg.txt", {"-if", "cfg.txt"}, example, image));
}

// Texts made of the dump's own lines, longer than the runs the scan takes at
// once and with every hexadecimal digit in both cases, as a host reads them
// with its own vectors.
TEST(Compile, LongRunsOfDumpLines) {
    std::string text;
    std::string image = kHeader;
    // The longest line is 28 characters with its CR LF, and snprintf adds a NUL, so 40 bytes hold
    // it without cutting.
    char line[40];
    for (std::uint32_t k = 0; k < 300; ++k) {
        // Unsigned arithmetic wraps at 2^32, so the values are the same on each host. For k = 0
        // the fields are 0x89ABCDEF and 0xFFFFFFFF: the very first entry holds the end word as a
        // value, and compiling must carry on past it.
        const std::uint32_t field0 = k * 0x01234567u + 0x89ABCDEFu;
        const std::uint32_t field1 = ~(k * 0x76543210u);
        // For k = 3, 10, 17 and so on the digits are lower case, otherwise upper case. The
        // prefixes are mixed as well, so 0x and 0X each occur with both kinds of digit.
        const char* form = k % 7 == 3 ? "{0X%08x,[0x%08x]},\r\n" : "{0x%08X,[0X%08X]},\r\n";
        std::snprintf(line, sizeof line, form, field0, field1);
        text += line;
        image += word(field0) + word(field1);
    }
    const std::string last = "{0xFFFFFFFF,[0xFFFFFFFF]};\r\n";
    // Two of the three end words are the values of the last entry, and the third is the marker
    // that closes the image.
    run_case(accepted("300 dump lines", {"-if", "cfg.txt"}, text + last, image + kEnd + kEnd + kEnd));
    // The lambda works on a copy of `text`. After an erase the search resumes at the same offset,
    // where the next byte has moved in. Without the CR a line is 27 bytes, so line starts fall at
    // other offsets than in the first run.
    run_case(accepted(
        "300 dump lines, LF only", {"-if", "cfg.txt"},
        [&] {
            std::string lf = text;
            for (std::size_t at = lf.find('\r'); at != std::string::npos; at = lf.find('\r', at)) lf.erase(at, 1);
            return lf + "{0x00000001,[0x00000002]};";
        }(),
        image + word(1) + word(2) + kEnd));
}

// Dump, compile, dump again: the image comes back with one more entry of two
// 0xFFFFFFFF words, and from then on text and image reproduce each other.
TEST(Compile, RoundTrip) {
    // Two entries make 24 bytes. A dump line is 28 bytes, so the first dump, two entries and the
    // terminator, is 84 bytes and text2, with one line more, is 112. Each compile of a dump turns
    // its terminator line into an entry of its own, which is where the 8 extra bytes of image2 and
    // image3 come from.
    const std::string image = kHeader + word(0x10) + word(0x12345678) + word(0x20) + word(0x9ABCDEF0) + kEnd;
    const std::string lines = "{0x00000010,[0x12345678]},\r\n{0x00000020,[0x9ABCDEF0]},\r\n";
    const std::string terminator = "{0xFFFFFFFF,[0xFFFFFFFF]};\r\n";
    const std::string ff_line = "{0xFFFFFFFF,[0xFFFFFFFF]},\r\n";
    const std::string image2 = image + std::string(8, '\xFF');
    const std::string image3 = image2 + std::string(8, '\xFF');
    const std::string text2 = lines + ff_line + terminator;
    // The five steps are linked by these constants, not by files left from the step before: what
    // one step expects in `after` is given to the next in `before`, so the steps can be read and
    // fail separately.
    run_case({.name = "dump",
              .args = {"-ib", "a.bin"},
              .before = {file("a.bin", image)},
              .stdout_text = banner() + size_line(24) + kOkay,
              .status = 0,
              .after = {file("dump.txt", lines + terminator)}});
    run_case({.name = "compile the dump",
              .args = {"-if", "dump.txt"},
              .before = {file("dump.txt", lines + terminator)},
              .stdout_text = banner() + size_line(84) + kOkay,
              .status = 0,
              .after = {file("autoload.bin", image2), file("tmp.1st", image2)}});
    run_case({.name = "dump again",
              .args = {"-ib", "autoload.bin"},
              .before = {file("autoload.bin", image2)},
              .stdout_text = banner() + size_line(32) + kOkay,
              .status = 0,
              .after = {file("dump.txt", text2)}});
    run_case({.name = "compile again",
              .args = {"-if", "dump.txt"},
              .before = {file("dump.txt", text2)},
              .stdout_text = banner() + size_line(112) + kOkay,
              .status = 0,
              .after = {file("autoload.bin", image3), file("tmp.1st", image3)}});
    // image3 has 8 bytes more than image2 but gives the same text2, so the extra end words do not
    // add lines and the growth stops here.
    run_case({.name = "and the text stays",
              .args = {"-ib", "autoload.bin"},
              .before = {file("autoload.bin", image3)},
              .stdout_text = banner() + size_line(40) + kOkay,
              .status = 0,
              .after = {file("dump.txt", text2)}});
}

}  // namespace
}  // namespace orvane::e2e
