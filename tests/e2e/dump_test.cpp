// Image to config text, end to end.

#include <gtest/gtest.h>

#include "e2e/harness.h"

namespace orvane::e2e {
namespace {

const std::string kHeader = word(0xA5A5A5A5);
const std::string kEnd = word(0xFFFFFFFF);
const std::string kTwo = kHeader + word(0x10) + word(0x12345678) + word(0x20) + word(0x9ABCDEF0) + kEnd;
const std::string kTwoLines = "{0x00000010,[0x12345678]},\r\n{0x00000020,[0x9ABCDEF0]},\r\n";
const std::string kTerminator = "{0xFFFFFFFF,[0xFFFFFFFF]};\r\n";
const std::string kNotAligned = "The a.bin file size is not aligned to 8 bytes.\n";

TEST(Dump, Images) {
    const std::string tarsk = word(0x0000AA55) + word(1) + word(2) + kEnd;
    const std::vector<Case> cases = {
        {"two entries: 84 bytes on disk",
         {"-ib", "a.bin"},
         {file("a.bin", kTwo)},
         banner() + size_line(24) + kOkay,
         0,
         {file("dump.txt", kTwoLines + kTerminator)}},
        {"no end marker",
         {"-ib", "a.bin"},
         {file("a.bin", kTwo.substr(0, 20))},
         banner() + size_line(20) + kNotAligned + kOkay,
         0,
         {file("dump.txt", kTwoLines)}},
        {"1 byte instead of the end marker",
         {"-ib", "a.bin"},
         {file("a.bin", kTwo.substr(0, 20) + "\x07")},
         banner() + size_line(21) + kNotAligned + kOkay,
         0,
         {file("dump.txt", kTwoLines + kTerminator)}},
        {"1 byte after the end marker",
         {"-ib", "a.bin"},
         {file("a.bin", kTwo + "\x07")},
         banner() + size_line(25) + kNotAligned + kOkay,
         0,
         {file("dump.txt", kTwoLines + kTerminator)}},
        {"0xFFFFFFFF in field 1 of the second of three entries",
         {"-ib", "a.bin"},
         {file("a.bin", kHeader + word(1) + word(2) + word(3) + word(0xFFFFFFFF) + word(5) + word(6) + kEnd)},
         banner() + size_line(32) + kOkay,
         0,
         {file("dump.txt", "{0x00000001,[0x00000002]},\r\n{0x00000003,[0xFFFFFFFF]},\r\n" + kTerminator)}},
        {"ending right after an entry of two 0xFFFFFFFF",
         {"-ib", "a.bin"},
         {file("a.bin", kHeader + word(0xFFFFFFFF) + word(0xFFFFFFFF))},
         banner() + size_line(12) + "The a.bin file size is not aligned to 8 bytes.\n" + kOkay,
         0,
         {file("dump.txt", "{0xFFFFFFFF,[0xFFFFFFFF]},\r\n")}},
        {"Tarsk header refused by default",
         {"-ib", "a.bin"},
         {file("a.bin", tarsk), file("dump.txt", "old")},
         banner() + size_line(16) + "It isn't an binary autoload file.\n",
         255,
         {}},
        {"Tarsk header with -chd",
         {"-ib", "a.bin", "-chd", "0x0000AA55"},
         {file("a.bin", tarsk)},
         banner() + size_line(16) + kOkay,
         0,
         {file("dump.txt", "{0x00000001,[0x00000002]},\r\n" + kTerminator)}},
        {"-off 2 skips the header check",
         {"-ib", "a.bin", "-off", "2"},
         {file("a.bin", bytes({0, 0}) + word(0x12345678) + word(0xAB) + word(0xCD) + kEnd)},
         banner() + size_line(18) + kNotAligned + kOkay,
         0,
         {file("dump.txt", "{0x000000AB,[0x000000CD]},\r\n" + kTerminator)}},
        {"shift count 100",
         {"-ib", "a.bin", "-off", "100"},
         {file("a.bin", kTwo)},
         banner() + size_line(24) + kOkay,
         0,
         {file("dump.txt", "")}},
        {"shift count 0x80000000",
         {"-ib", "a.bin", "-off", "0x80000000"},
         {file("a.bin", kTwo)},
         banner() + size_line(24) + kOkay,
         0,
         {file("dump.txt", "")}},
        {"shift count 0xFFFFFFFC",
         {"-ib", "a.bin", "-off", "0xFFFFFFFC"},
         {file("a.bin", kTwo)},
         banner() + size_line(24) + kOkay,
         0,
         {file("dump.txt", "")}},
        {"an empty image with -chd 0",
         {"-ib", "a.bin", "-chd", "0"},
         {file("a.bin", "")},
         banner() + size_line(0) + kOkay,
         0,
         {file("dump.txt", "")}},
        {"a 3-byte image compares with zeros",
         {"-ib", "a.bin", "-chd", "0x00A5A5A5"},
         {file("a.bin", "\xA5\xA5\xA5")},
         banner() + size_line(3) + kNotAligned + kOkay,
         0,
         {file("dump.txt", "")}},
        {"only a header",
         {"-ib", "a.bin"},
         {file("a.bin", kHeader)},
         banner() + size_line(4) + kNotAligned + kOkay,
         0,
         {file("dump.txt", "")}},
        {"the output replaces its own input",
         {"-ib", "a.bin", "-of", "a.bin"},
         {file("a.bin", kTwo)},
         banner() + size_line(24) + kOkay,
         0,
         {file("a.bin", kTwoLines + kTerminator)}},
        {"an existing output is emptied and rewritten",
         {"-ib", "a.bin"},
         {file("a.bin", kTwo), file("dump.txt", std::string(500, 'z'))},
         banner() + size_line(24) + kOkay,
         0,
         {file("dump.txt", kTwoLines + kTerminator)}},
    };
    for (const Case& c : cases) run_case(c);
}

TEST(Dump, OutputFailures) {
    const std::vector<Case> cases = {
        {"the output cannot be opened",
         {"-ib", "a.bin", "-of", "no/dir.txt"},
         {file("a.bin", kTwo)},
         banner() + size_line(24) + "The no/dir.txt file can't open.\n",
         255,
         {}},
        {"the default output cannot be opened",
         {"-ib", "a.bin"},
         {file("a.bin", kTwo), directory("dump.txt")},
         banner() + size_line(24) + "The dump.txt file can't open.\n",
         255,
         {}},
        {"a full device",
         {"-ib", "a.bin", "-of", "/dev/full"},
         {file("a.bin", kTwo)},
         banner() + size_line(24) + "The /dev/full file can't write.\n",
         255,
         {},
         true},
    };
    for (const Case& c : cases) run_case(c);
}

TEST(Dump, AFullImageOf2559Entries) {
    std::string image = kHeader;
    std::string text;
    char line[40];
    for (std::uint32_t k = 0; k < 2559; ++k) {
        image += word(k * 8) + word(0xDEAD0000 + k);
        std::snprintf(line, sizeof line, "{0x%08X,[0x%08X]},\r\n", k * 8, 0xDEAD0000 + k);
        text += line;
    }
    image += kEnd;
    run_case({"20480 bytes",
              {"-ib", "a.bin"},
              {file("a.bin", image)},
              banner() + size_line(20480) + kOkay,
              0,
              {file("dump.txt", text + kTerminator)}});
    run_case({"one entry more is too long",
              {"-ib", "a.bin"},
              {file("a.bin", image + word(0) + word(0))},
              banner() + size_line(20488) + "Max file buffer size is = 20480 bytes!\n",
              255,
              {}});
}

}  // namespace
}  // namespace orvane::e2e
