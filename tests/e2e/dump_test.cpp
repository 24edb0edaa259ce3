// Image to config text, end to end.

#include <gtest/gtest.h>

#include "e2e/harness.h"

namespace orvane::e2e {
namespace {

// Runs the program on small binary images and compares its console text, exit status and output
// file with the expected ones. An image is a header word, entries of two words and an end marker;
// the constants below hold one such image and the text lines it must become. The tables pair input
// files with results, and run_case or the table macro takes them from there. The last test builds
// its image in a loop to reach the size limit exactly.
const std::string kHeader = word(0xA5A5A5A5);
const std::string kEnd = word(0xFFFFFFFF);
// Six 4-byte words make 24 bytes: header at offset 0, entries at 4 and 12, end marker at 20.
// Cutting the string at 20 thus drops just the end marker.
const std::string kTwo = kHeader + word(0x10) + word(0x12345678) + word(0x20) + word(0x9ABCDEF0) + kEnd;
const std::string kTwoLines = "{0x00000010,[0x12345678]},\r\n{0x00000020,[0x9ABCDEF0]},\r\n";
// Ends in ';' where entry lines end in ','. It is expected when bytes are left over after the last
// entry read, even a single one, and is absent when the image stops right behind an entry.
const std::string kTerminator = "{0xFFFFFFFF,[0xFFFFFFFF]};\r\n";
// Header, n entries and end marker take 8 * (n + 1) bytes, so a whole image is a multiple of 8.
// Sizes such as 20, 21 or 25 bring this notice, yet the dump still succeeds.
const std::string kNotAligned = "The a.bin file size is not aligned to 8 bytes.\n";

TEST(Dump, Images) {
    // 16 bytes with another header word and one entry; the same image is refused under the default
    // ID and read once -chd names 0x0000AA55.
    const std::string tarsk = word(0x0000AA55) + word(1) + word(2) + kEnd;
    // An entry with 0xFFFFFFFF in field 1 is still written, then reading stops: (5, 6) in the
    // 32-byte image does not reach the text. The huge shift counts guard the offset sum:
    // 0xFFFFFFFC + 4 is 0 in 32 bits, and a wrapped sum would read from the start instead of
    // leaving the dump empty. An image shorter than a header compares as if padded with zeros, so
    // A5 A5 A5 matches 0x00A5A5A5.
    const std::vector<Case> cases = {
        {.name = "two entries: 84 bytes on disk",
         .args = {"-ib", "a.bin"},
         .before = {file("a.bin", kTwo)},
         .stdout_text = banner() + size_line(24) + kOkay,
         .status = 0,
         .after = {file("dump.txt", kTwoLines + kTerminator)}},
        {.name = "no end marker",
         .args = {"-ib", "a.bin"},
         .before = {file("a.bin", kTwo.substr(0, 20))},
         .stdout_text = banner() + size_line(20) + kNotAligned + kOkay,
         .status = 0,
         .after = {file("dump.txt", kTwoLines)}},
        {.name = "1 byte instead of the end marker",
         .args = {"-ib", "a.bin"},
         .before = {file("a.bin", kTwo.substr(0, 20) + "\x07")},
         .stdout_text = banner() + size_line(21) + kNotAligned + kOkay,
         .status = 0,
         .after = {file("dump.txt", kTwoLines + kTerminator)}},
        {.name = "1 byte after the end marker",
         .args = {"-ib", "a.bin"},
         .before = {file("a.bin", kTwo + "\x07")},
         .stdout_text = banner() + size_line(25) + kNotAligned + kOkay,
         .status = 0,
         .after = {file("dump.txt", kTwoLines + kTerminator)}},
        {.name = "0xFFFFFFFF in field 1 of the second of three entries",
         .args = {"-ib", "a.bin"},
         .before = {file("a.bin", kHeader + word(1) + word(2) + word(3) + word(0xFFFFFFFF) + word(5) + word(6) + kEnd)},
         .stdout_text = banner() + size_line(32) + kOkay,
         .status = 0,
         .after = {file("dump.txt", "{0x00000001,[0x00000002]},\r\n{0x00000003,[0xFFFFFFFF]},\r\n" + kTerminator)}},
        {.name = "ending right after an entry of two 0xFFFFFFFF",
         .args = {"-ib", "a.bin"},
         .before = {file("a.bin", kHeader + word(0xFFFFFFFF) + word(0xFFFFFFFF))},
         .stdout_text = banner() + size_line(12) + "The a.bin file size is not aligned to 8 bytes.\n" + kOkay,
         .status = 0,
         .after = {file("dump.txt", "{0xFFFFFFFF,[0xFFFFFFFF]},\r\n")}},
        {.name = "Tarsk header refused by default",
         .args = {"-ib", "a.bin"},
         .before = {file("a.bin", tarsk), file("dump.txt", "old")},
         .stdout_text = banner() + size_line(16) + "It isn't an binary autoload file.\n",
         .status = 255},
        {.name = "Tarsk header with -chd",
         .args = {"-ib", "a.bin", "-chd", "0x0000AA55"},
         .before = {file("a.bin", tarsk)},
         .stdout_text = banner() + size_line(16) + kOkay,
         .status = 0,
         .after = {file("dump.txt", "{0x00000001,[0x00000002]},\r\n" + kTerminator)}},
        {.name = "-off 2 skips the header check",
         .args = {"-ib", "a.bin", "-off", "2"},
         .before = {file("a.bin", bytes({0, 0}) + word(0x12345678) + word(0xAB) + word(0xCD) + kEnd)},
         .stdout_text = banner() + size_line(18) + kNotAligned + kOkay,
         .status = 0,
         .after = {file("dump.txt", "{0x000000AB,[0x000000CD]},\r\n" + kTerminator)}},
        {.name = "shift count 100",
         .args = {"-ib", "a.bin", "-off", "100"},
         .before = {file("a.bin", kTwo)},
         .stdout_text = banner() + size_line(24) + kOkay,
         .status = 0,
         .after = {file("dump.txt", "")}},
        {.name = "shift count 0x80000000",
         .args = {"-ib", "a.bin", "-off", "0x80000000"},
         .before = {file("a.bin", kTwo)},
         .stdout_text = banner() + size_line(24) + kOkay,
         .status = 0,
         .after = {file("dump.txt", "")}},
        {.name = "shift count 0xFFFFFFFC",
         .args = {"-ib", "a.bin", "-off", "0xFFFFFFFC"},
         .before = {file("a.bin", kTwo)},
         .stdout_text = banner() + size_line(24) + kOkay,
         .status = 0,
         .after = {file("dump.txt", "")}},
        {.name = "an empty image with -chd 0",
         .args = {"-ib", "a.bin", "-chd", "0"},
         .before = {file("a.bin", "")},
         .stdout_text = banner() + size_line(0) + kOkay,
         .status = 0,
         .after = {file("dump.txt", "")}},
        {.name = "a 3-byte image compares with zeros",
         .args = {"-ib", "a.bin", "-chd", "0x00A5A5A5"},
         .before = {file("a.bin", "\xA5\xA5\xA5")},
         .stdout_text = banner() + size_line(3) + kNotAligned + kOkay,
         .status = 0,
         .after = {file("dump.txt", "")}},
        {.name = "only a header",
         .args = {"-ib", "a.bin"},
         .before = {file("a.bin", kHeader)},
         .stdout_text = banner() + size_line(4) + kNotAligned + kOkay,
         .status = 0,
         .after = {file("dump.txt", "")}},
        {.name = "the output replaces its own input",
         .args = {"-ib", "a.bin", "-of", "a.bin"},
         .before = {file("a.bin", kTwo)},
         .stdout_text = banner() + size_line(24) + kOkay,
         .status = 0,
         .after = {file("a.bin", kTwoLines + kTerminator)}},
        {.name = "an existing output is emptied and rewritten",
         .args = {"-ib", "a.bin"},
         .before = {file("a.bin", kTwo), file("dump.txt", std::string(500, 'z'))},
         .stdout_text = banner() + size_line(24) + kOkay,
         .status = 0,
         .after = {file("dump.txt", kTwoLines + kTerminator)}},
    };
    for (const Case& c : cases) run_case(c);
}

ORVANE_E2E_TABLE(Dump, OutputFailures) {
    // The size line comes first in each case, so the input is read before the output is opened.
    // Device 1,7 is the Linux full device: it opens, and only the write fails, hence the other
    // message.
    const std::vector<Case> cases = {
        {.name = "the output cannot be opened",
         .args = {"-ib", "a.bin", "-of", "no/dir.txt"},
         .before = {file("a.bin", kTwo)},
         .stdout_text = banner() + size_line(24) + "The no/dir.txt file can't open.\n",
         .status = 255},
        {.name = "the default output cannot be opened",
         .args = {"-ib", "a.bin"},
         .before = {file("a.bin", kTwo), directory("dump.txt")},
         .stdout_text = banner() + size_line(24) + "The dump.txt file can't open.\n",
         .status = 255},
        {.name = "a full device",
         .args = {"-ib", "a.bin", "-of", "full"},
         .before = {file("a.bin", kTwo), device("full", 1, 7)},
         .stdout_text = banner() + size_line(24) + "The full file can't write.\n",
         .status = 255,
         .linux_only = true},
    };
    return cases;
}

TEST(Dump, AFullImageOf2559Entries) {
    std::string image = kHeader;
    std::string text;
    // One line is 28 characters plus the NUL; a buffer under 29 bytes would cut the expected text.
    char line[40];
    // 4 + 2559 * 8 + 4 = 20480, the largest size accepted. The last entry is 0x4FF0 and
    // 0xDEAD09FE; no word here equals 0xFFFFFFFF, which would end the dump early.
    for (std::uint32_t k = 0; k < 2559; ++k) {
        image += word(k * 8) + word(0xDEAD0000 + k);
        std::snprintf(line, sizeof line, "{0x%08X,[0x%08X]},\r\n", k * 8, 0xDEAD0000 + k);
        text += line;
    }
    image += kEnd;
    run_case({.name = "20480 bytes",
              .args = {"-ib", "a.bin"},
              .before = {file("a.bin", image)},
              .stdout_text = banner() + size_line(20480) + kOkay,
              .status = 0,
              .after = {file("dump.txt", text + kTerminator)}});
    // The 8 extra bytes stand behind the end marker, but their content plays no part: 20488 is
    // over the limit, so the limit message takes the place of kOkay.
    run_case({.name = "one entry more is too long",
              .args = {"-ib", "a.bin"},
              .before = {file("a.bin", image + word(0) + word(0))},
              .stdout_text = banner() + size_line(20488) + "Max file buffer size is = 20480 bytes!\n",
              .status = 255});
}

}  // namespace
}  // namespace orvane::e2e
