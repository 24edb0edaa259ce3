// File names beyond ASCII, end to end: as the input, as the output (a new one
// and one that replaces an older file), as a directory of the output, and as
// the directory the command runs in, where "tmp.1st" goes. Every name is used
// and printed as the bytes it is given; every file left behind is checked by
// its exact name. On Windows the same rows check that no name reaches the host
// through the ANSI code page: é is in the Western one, 表 in none of them.

#include <gtest/gtest.h>

#include "e2e/harness.h"

namespace orvane::e2e {
namespace {

const std::string kCfg = "{0x10,[0x12345678]};\n";
const std::string kImage = word(0xA5A5A5A5) + word(0x10) + word(0x12345678) + word(0xFFFFFFFF);
const std::string kDump = "{0x00000010,[0x12345678]},\r\n{0xFFFFFFFF,[0xFFFFFFFF]};\r\n";

struct Name {
    const char* label;  // for the case names, which are directory names of the harness
    std::string text;
};

const Name kNames[] = {
    {"e with an acute accent", "caf\xC3\xA9"},
    {"a CJK character", "\xE8\xA1\xA8"},
    {"a space", "a name"},
    {"a leading dash", "-dash"},
};

TEST(Names, AreUsedAndPrintedAsTheyAreGiven) {
    std::vector<Case> cases;
    for (const Name& n : kNames) {
        const std::string& name = n.text;
        const std::string label = n.label;
        cases.push_back({.name = "text to image, " + label,
                         .args = {"-if", name + ".txt", "-ob", name + ".bin"},
                         .before = {file(name + ".txt", kCfg), file(name + ".bin", "an older image")},
                         .stdout_text = banner() + size_line(kCfg.size()) + kOkay,
                         .after = {file(name + ".bin", kImage), file("tmp.1st", kImage)}});
        cases.push_back({.name = "image to text, " + label,
                         .args = {"-ib", name + ".bin", "-of", name + ".txt"},
                         .before = {file(name + ".bin", kImage)},
                         .stdout_text = banner() + size_line(kImage.size()) + kOkay,
                         .after = {file(name + ".txt", kDump)}});
        cases.push_back({.name = "a missing input, " + label,
                         .args = {"-if", name + ".txt"},
                         .stdout_text = banner() + "-if:The " + name + ".txt file can't open.\n",
                         .status = 255});
        cases.push_back({.name = "the output's directory, " + label,
                         .args = {"-if", "cfg.txt", "-ob", name + "/out.bin"},
                         .before = {file("cfg.txt", kCfg), directory(name)},
                         .stdout_text = banner() + size_line(kCfg.size()) + kOkay,
                         .after = {file(name + "/out.bin", kImage), file("tmp.1st", kImage)}});
        cases.push_back({.name = "the working directory, " + label,
                         .args = {"-if", "cfg.txt"},
                         .before = {directory(name), file(name + "/cfg.txt", kCfg)},
                         .stdout_text = banner() + size_line(kCfg.size()) + kOkay,
                         .after = {file(name + "/autoload.bin", kImage), file(name + "/tmp.1st", kImage)},
                         .run_in = name});
    }
    for (const Case& c : cases) run_case(c);
}

}  // namespace
}  // namespace orvane::e2e
