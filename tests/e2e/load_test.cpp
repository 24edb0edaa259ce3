// Loading the input: open failures, the size line and limit, the alignment
// warning, text mode and comments as the command sees them.

#include <gtest/gtest.h>

#include "e2e/harness.h"

namespace orvane::e2e {
namespace {

const std::string kImage = word(0xA5A5A5A5) + word(0x10) + word(0x12345678) + word(0xFFFFFFFF);
const std::string kDump = "{0x00000010,[0x12345678]},\r\n{0xFFFFFFFF,[0xFFFFFFFF]};\r\n";

TEST(Load, InputsThatCannotBeLoaded) {
    const std::string limit = "Max file buffer size is = 20480 bytes!\n";
    const std::vector<Case> cases = {
        {"missing image", {"-ib", "x.bin"}, {}, banner() + "-ib:The x.bin file can't open.\n", 255, {}},
        {"missing text", {"-if", "cfg.txt"}, {}, banner() + "-if:The cfg.txt file can't open.\n", 255, {}},
        {"empty name", {"-if", ""}, {}, banner() + "-if:The  file can't open.\n", 255, {}},
        {"a directory", {"-ib", "d"}, {directory("d")}, banner() + "-ib:The d file can't open.\n", 255, {}},
        {"a FIFO is no file and is never waited on",
         {"-if", "pipe"},
         {fifo("pipe")},
         banner() + "-if:The pipe file can't open.\n",
         255,
         {},
         true},
        {"a device", {"-ib", "/dev/zero"}, {}, banner() + "-ib:The /dev/zero file can't open.\n", 255, {}, true},
        {"20481 bytes",
         {"-ib", "a.bin"},
         {file("a.bin", std::string(20481, 'a'))},
         banner() + size_line(20481) + limit,
         255,
         {}},
        {"70000 bytes of text",
         {"-if", "cfg.txt"},
         {file("cfg.txt", std::string(70000, ' '))},
         banner() + size_line(70000) + limit,
         255,
         {}},
        {"4 GiB and 100 bytes is never taken as 100",
         {"-if", "big.txt"},
         {sparse("big.txt", (std::uint64_t{1} << 32) + 100)},
         banner() + size_line((std::uint64_t{1} << 32) + 100) + limit,
         255,
         {}},
        {"an existing output stays untouched",
         {"-if", "big.txt"},
         {file("big.txt", std::string(20481, ' ')), file("autoload.bin", "old")},
         banner() + size_line(20481) + limit,
         255,
         {}},
    };
    for (const Case& c : cases) run_case(c);
}

TEST(Load, AlignmentWarning) {
    const std::string tail20 = word(0xA5A5A5A5) + word(1) + word(2) + word(3) + word(0xFFFFFFFF);
    const std::vector<Case> cases = {
        {"20 bytes",
         {"-ib", "a.bin"},
         {file("a.bin", tail20)},
         banner() + size_line(20) + "The a.bin file size is not aligned to 8 bytes.\n" + kOkay,
         0,
         {file("dump.txt", "{0x00000001,[0x00000002]},\r\n{0x00000003,[0xFFFFFFFF]},\r\n")}},
        {"24 bytes: no warning",
         {"-ib", "a.bin"},
         {file("a.bin", kImage + word(0) + word(0))},
         banner() + size_line(24) + kOkay,
         0,
         {file("dump.txt",
               "{0x00000010,[0x12345678]},\r\n{0xFFFFFFFF,[0x00000000]},\r\n{0xFFFFFFFF,[0xFFFFFFFF]};\r\n")}},
        {"the warning names the input wherever -ib stands",
         {"-of", "out.txt", "-ib", "img.bin"},
         {file("img.bin", word(0xA5A5A5A5))},
         banner() + size_line(4) + "The img.bin file size is not aligned to 8 bytes.\n" + kOkay,
         0,
         {file("out.txt", "")}},
        {"an empty image: no warning, refused header",
         {"-ib", "a.bin"},
         {file("a.bin", "")},
         banner() + size_line(0) + "It isn't an binary autoload file.\n",
         255,
         {}},
    };
    for (const Case& c : cases) run_case(c);
}

TEST(Load, TextModeAndComments) {
    const std::string entry = "{0x00000010,[0x12345678]}";
    const std::string image = kImage;
    const std::vector<Case> cases = {
        {"CR LF line ends",
         {"-if", "cfg.txt"},
         {file("cfg.txt", entry + ";\r\n")},
         banner() + size_line(28) + kOkay,
         0,
         {file("autoload.bin", image), file("tmp.1st", image)}},
        {"0x1A ends the text, the size counts the whole file",
         {"-if", "cfg.txt"},
         {file("cfg.txt", entry + ";\r\n\x1A" + "garbage}{")},
         banner() + size_line(38) + kOkay,
         0,
         {file("autoload.bin", image), file("tmp.1st", image)}},
        {"comments everywhere",
         {"-if", "cfg.txt"},
         {file("cfg.txt", "# heading\n  # indented {\n" + entry + ";  # the only entry\n#")},
         banner() + size_line(71) + kOkay,
         0,
         {file("autoload.bin", image), file("tmp.1st", image)}},
        {"a '#' inside a value cuts it",
         {"-if", "cfg.txt"},
         {file("cfg.txt", "{0x10#,[0x1]};\n")},
         banner() + size_line(15) + ">13>i=0, tmp=14\n14==>0x0A('\n')\nError !!!\n",
         255,
         {file("tmp.1st", word(0xA5A5A5A5) + word(0xFFFFFFFF))}},
    };
    for (const Case& c : cases) run_case(c);
}

TEST(Load, ATwentyKilobyteCrLfTextIsAccepted) {
    std::string text;
    std::string image = word(0xA5A5A5A5);
    while (text.size() + 2 * 28 <= 20480) {
        text += "{0x00000010,[0x12345678]},\r\n";
        image += word(0x10) + word(0x12345678);
    }
    text += "{0x00000010,[0x12345678]};\r\n";
    image += word(0x10) + word(0x12345678) + word(0xFFFFFFFF);
    text += std::string(20480 - text.size(), '\n');
    run_case({"20480 bytes with CR LF",
              {"-if", "cfg.txt"},
              {file("cfg.txt", text)},
              banner() + size_line(20480) + kOkay,
              0,
              {file("autoload.bin", image), file("tmp.1st", image)}});
}

}  // namespace
}  // namespace orvane::e2e
