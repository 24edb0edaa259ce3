// Loading the input: open failures, the size line and limit, the alignment
// warning, text mode and comments as the command sees them.

#include <gtest/gtest.h>

#include "e2e/harness.h"

namespace orvane::e2e {
namespace {

// One whole image: the header word, one entry of two words, and the end word. With n entries an
// image takes 4 + 8n + 4 bytes, a multiple of 8, so this one is 16 bytes and loads without the
// alignment warning.
const std::string kImage = word(0xA5A5A5A5) + word(0x10) + word(0x12345678) + word(0xFFFFFFFF);
const std::string kDump = "{0x00000010,[0x12345678]},\r\n{0xFFFFFFFF,[0xFFFFFFFF]};\r\n";

// The rows fail at two points, and the console text tells them apart. An input that can't be
// opened gives only the line with its option and name. One over the limit is opened and measured
// first, so its size line comes before the limit line. Either way the status is 255.
TEST(Load, InputsThatCannotBeLoaded) {
    const std::string limit = "Max file buffer size is = 20480 bytes!\n";
    // 20481 is the first size refused. The size line must show the true size: 2^32 + 100 is
    // 4294967396, which cut to 32 bits would be 100 and pass the limit. The shift starts from a
    // 64-bit one because shifting a 32-bit int by 32 is undefined.
    const std::vector<Case> cases = {
        {.name = "missing image",
         .args = {"-ib", "x.bin"},
         .stdout_text = banner() + "-ib:The x.bin file can't open.\n",
         .status = 255},
        {.name = "missing text",
         .args = {"-if", "cfg.txt"},
         .stdout_text = banner() + "-if:The cfg.txt file can't open.\n",
         .status = 255},
        {.name = "empty name",
         .args = {"-if", ""},
         .stdout_text = banner() + "-if:The  file can't open.\n",
         .status = 255},
        {.name = "a directory",
         .args = {"-ib", "d"},
         .before = {directory("d")},
         .stdout_text = banner() + "-ib:The d file can't open.\n",
         .status = 255},
        {.name = "a FIFO is no file and is never waited on",
         .args = {"-if", "pipe"},
         .before = {fifo("pipe")},
         .stdout_text = banner() + "-if:The pipe file can't open.\n",
         .status = 255,
         .linux_only = true},
        {.name = "a device",
         .args = {"-ib", "/dev/zero"},
         .stdout_text = banner() + "-ib:The /dev/zero file can't open.\n",
         .status = 255,
         .linux_only = true},
        {.name = "20481 bytes",
         .args = {"-ib", "a.bin"},
         .before = {file("a.bin", std::string(20481, 'a'))},
         .stdout_text = banner() + size_line(20481) + limit,
         .status = 255},
        {.name = "70000 bytes of text",
         .args = {"-if", "cfg.txt"},
         .before = {file("cfg.txt", std::string(70000, ' '))},
         .stdout_text = banner() + size_line(70000) + limit,
         .status = 255},
        {.name = "4 GiB and 100 bytes is never taken as 100",
         .args = {"-if", "big.txt"},
         .before = {sparse("big.txt", (std::uint64_t{1} << 32) + 100)},
         .stdout_text = banner() + size_line((std::uint64_t{1} << 32) + 100) + limit,
         .status = 255},
        {.name = "an existing output stays untouched",
         .args = {"-if", "big.txt"},
         .before = {file("big.txt", std::string(20481, ' ')), file("autoload.bin", "old")},
         .stdout_text = banner() + size_line(20481) + limit,
         .status = 255},
    };
    for (const Case& c : cases) run_case(c);
}

// The warning follows the size line and changes neither the conversion nor the status, which stays
// 0. An empty file gets none, as 0 is a multiple of 8; it fails on its missing header instead.
TEST(Load, AlignmentWarning) {
    // Five words, 20 bytes, 4 over a multiple of 8. After the header they pair as (1, 2) and (3,
    // 0xFFFFFFFF), so the end word is taken as a value, and the expected dump has no closing ";"
    // entry.
    const std::string tail20 = word(0xA5A5A5A5) + word(1) + word(2) + word(3) + word(0xFFFFFFFF);
    // In the 24-byte row, 0xFFFFFFFF stands first in a pair and is dumped as an ordinary entry.
    // The word left over is 0, yet the closing entry expected for it reads 0xFFFFFFFF twice.
    const std::vector<Case> cases = {
        {.name = "20 bytes",
         .args = {"-ib", "a.bin"},
         .before = {file("a.bin", tail20)},
         .stdout_text = banner() + size_line(20) + "The a.bin file size is not aligned to 8 bytes.\n" + kOkay,
         .status = 0,
         .after = {file("dump.txt", "{0x00000001,[0x00000002]},\r\n{0x00000003,[0xFFFFFFFF]},\r\n")}},
        {.name = "24 bytes: no warning",
         .args = {"-ib", "a.bin"},
         .before = {file("a.bin", kImage + word(0) + word(0))},
         .stdout_text = banner() + size_line(24) + kOkay,
         .status = 0,
         .after = {file("dump.txt",
                        "{0x00000010,[0x12345678]},\r\n{0xFFFFFFFF,[0x00000000]},\r\n{0xFFFFFFFF,[0xFFFFFFFF]};\r\n")}},
        {.name = "the warning names the input wherever -ib stands",
         .args = {"-of", "out.txt", "-ib", "img.bin"},
         .before = {file("img.bin", word(0xA5A5A5A5))},
         .stdout_text = banner() + size_line(4) + "The img.bin file size is not aligned to 8 bytes.\n" + kOkay,
         .status = 0,
         .after = {file("out.txt", "")}},
        {.name = "an empty image: no warning, refused header",
         .args = {"-ib", "a.bin"},
         .before = {file("a.bin", "")},
         .stdout_text = banner() + size_line(0) + "It isn't an binary autoload file.\n",
         .status = 255},
    };
    for (const Case& c : cases) run_case(c);
}

// Sizes here count raw bytes, with CR, comments and whatever follows 0x1A. Offsets in errors do
// too: in the last row the comment runs from offset 5 to the line feed at 14, and 14 is what the
// error prints. That refused text still leaves a tmp.1st of header and end word, but no
// autoload.bin.
TEST(Load, TextModeAndComments) {
    // 25 characters, the base of the literal sizes below: 25 + 3 for ";", CR and LF gives 28, and
    // 0x1A with nine more bytes gives 38. Changing the entry means recounting them.
    const std::string entry = "{0x00000010,[0x12345678]}";
    const std::string image = kImage;
    const std::vector<Case> cases = {
        {.name = "CR LF line ends",
         .args = {"-if", "cfg.txt"},
         .before = {file("cfg.txt", entry + ";\r\n")},
         .stdout_text = banner() + size_line(28) + kOkay,
         .status = 0,
         .after = {file("autoload.bin", image), file("tmp.1st", image)}},
        {.name = "0x1A ends the text, the size counts the whole file",
         .args = {"-if", "cfg.txt"},
         .before = {file("cfg.txt", entry + ";\r\n\x1A" + "garbage}{")},
         .stdout_text = banner() + size_line(38) + kOkay,
         .status = 0,
         .after = {file("autoload.bin", image), file("tmp.1st", image)}},
        {.name = "comments everywhere",
         .args = {"-if", "cfg.txt"},
         .before = {file("cfg.txt", "# heading\n  # indented {\n" + entry + ";  # the only entry\n#")},
         .stdout_text = banner() + size_line(71) + kOkay,
         .status = 0,
         .after = {file("autoload.bin", image), file("tmp.1st", image)}},
        {.name = "a '#' inside a value cuts it",
         .args = {"-if", "cfg.txt"},
         .before = {file("cfg.txt", "{0x10#,[0x1]};\n")},
         .stdout_text = banner() + size_line(15) + ">13>i=0, tmp=14\n14==>0x0A('\n')\nError !!!\n",
         .status = 255,
         .after = {file("tmp.1st", word(0xA5A5A5A5) + word(0xFFFFFFFF))}},
    };
    for (const Case& c : cases) run_case(c);
}

// Exactly 20480 bytes is the largest text accepted; the refused rows above start one byte higher.
TEST(Load, ATwentyKilobyteCrLfTextIsAccepted) {
    std::string text;
    std::string image = word(0xA5A5A5A5);
    // Each line is 28 bytes, and the factor 2 keeps room for the closing line as well. The loop
    // stops after 730 lines, at 20440 bytes, and the closing line makes 20468. With room for one
    // line only, the text would reach 20496 and the subtraction in the padding below would wrap
    // around.
    while (text.size() + 2 * 28 <= 20480) {
        text += "{0x00000010,[0x12345678]},\r\n";
        image += word(0x10) + word(0x12345678);
    }
    text += "{0x00000010,[0x12345678]};\r\n";
    image += word(0x10) + word(0x12345678) + word(0xFFFFFFFF);
    // Twelve line feeds fill the gap up to 20480. They add no entry, so the image stays at 731
    // entries, 5856 bytes.
    text += std::string(20480 - text.size(), '\n');
    run_case({.name = "20480 bytes with CR LF",
              .args = {"-if", "cfg.txt"},
              .before = {file("cfg.txt", text)},
              .stdout_text = banner() + size_line(20480) + kOkay,
              .status = 0,
              .after = {file("autoload.bin", image), file("tmp.1st", image)}});
}

}  // namespace
}  // namespace orvane::e2e
