// The word "-check": a run that writes no file at all, neither tmp.1st nor the
// output, and is otherwise the same run, console line for console line.

#include <gtest/gtest.h>

#include "e2e/harness.h"

namespace orvane::e2e {
namespace {

const std::string kHeader = word(0xA5A5A5A5);
const std::string kEnd = word(0xFFFFFFFF);
const std::string kCfg = "{0x10,[0x12345678]};\n";
// Four words of four bytes, the 16 that size_line(16) expects below: header, 0x10, its one value,
// end mark. kHeader and kEnd must stand above, as the constants of one file are set up in order.
const std::string kImage = kHeader + word(0x10) + word(0x12345678) + kEnd;
// Stands at tmp.1st and at the default output name before a run; it differs from the image, so a
// write there would show.
const std::string kOld = "old bytes";

// No row lists an after file, unlike the rows in cli_test.cpp that write some. The refused text
// has 13 bytes: its '}' is at index 11 and a line feed, 0x0A, at index 12 where the ';' is
// missing, which gives the numbers in the expected lines.
TEST(Check, WritesNoFileAndIsOtherwiseTheSameRun) {
    const std::vector<Entry> cfg = {file("cfg.txt", kCfg)};
    // The console text of a run that has read kCfg. Rows with other input build their own, since
    // the size differs; an input that can't open gives no size line.
    const std::string loaded = banner() + size_line(kCfg.size());
    // Every -check is gone before the arguments are counted: "-check cfg.txt" leaves one argument
    // and so the usage text, and "-ob -check" leaves -ob last, without a value.
    const std::vector<Case> cases = {
        {.name = "an accepted text",
         .args = {"-if", "cfg.txt", "-check"},
         .before = cfg,
         .stdout_text = loaded + kOkay},
        {.name = "anywhere among the arguments",
         .args = {"-check", "-if", "-check", "cfg.txt", "-ob", "out.bin"},
         .before = cfg,
         .stdout_text = loaded + kOkay},
        {.name = "old files stay as they were",
         .args = {"-if", "cfg.txt", "-check"},
         .before = {file("cfg.txt", kCfg), file("tmp.1st", kOld), file("autoload.bin", kOld)},
         .stdout_text = loaded + kOkay},
        {.name = "a refused text",
         .args = {"-if", "cfg.txt", "-check"},
         .before = {file("cfg.txt", "{0x10,[0x1]}\n")},
         .stdout_text = banner() + size_line(13) + ">11>i=11, tmp=12\n12==>0x0A('\n')\n",
         .status = 255},
        {.name = "a value error",
         .args = {"-if", "cfg.txt", "-check"},
         .before = {file("cfg.txt", "{5x1,[0x1]};")},
         .stdout_text = banner() + size_line(12) + "It isn't a Dec(5x1).\n",
         .status = 255},
        {.name = "a dump",
         .args = {"-ib", "a.bin", "-check", "-of", "out.txt"},
         .before = {file("a.bin", kImage)},
         .stdout_text = banner() + size_line(16) + kOkay},
        {.name = "a header mismatch",
         .args = {"-check", "-ib", "a.bin"},
         .before = {file("a.bin", word(1) + word(2))},
         .stdout_text = banner() + size_line(8) + "It isn't an binary autoload file.\n",
         .status = 255},
        // No file is opened to write, so none can fail.
        {.name = "tmp.1st cannot be made",
         .args = {"-if", "cfg.txt", "-check"},
         .before = {file("cfg.txt", kCfg), directory("tmp.1st")},
         .stdout_text = loaded + kOkay},
        {.name = "an output in a missing directory",
         .args = {"-if", "cfg.txt", "-ob", "no/out.bin", "-check"},
         .before = cfg,
         .stdout_text = loaded + kOkay},
        {.name = "a dump to a missing directory",
         .args = {"-ib", "a.bin", "-of", "no/out.txt", "-check"},
         .before = {file("a.bin", kImage)},
         .stdout_text = banner() + size_line(16) + kOkay},
        // Taken out before anything reads the arguments.
        {.name = "it does not count toward the arguments",
         .args = {"-check", "cfg.txt"},
         .before = cfg,
         .stdout_text = banner() + usage(),
         .status = 255},
        {.name = "it is never an option value",
         .args = {"-if", "cfg.txt", "-ob", "-check"},
         .before = cfg,
         .stdout_text = loaded + "The -ob option needs a value.\n",
         .status = 255},
        {.name = "the input still has to open",
         .args = {"-if", "none.txt", "-check"},
         .stdout_text = banner() + "-if:The none.txt file can't open.\n",
         .status = 255},
    };
    for (const Case& c : cases) run_case(c);
}

}  // namespace
}  // namespace orvane::e2e
