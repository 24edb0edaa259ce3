// Outputs published whole, end to end: links, modes, hard links and devices at
// the output, a file-size limit in the middle of a write, and runs in parallel
// in one directory.

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

#include "e2e/harness.h"

namespace orvane::e2e {
namespace {

namespace fs = std::filesystem;

const std::string kHeader = word(0xA5A5A5A5);
const std::string kEnd = word(0xFFFFFFFF);
const std::string kText = "{0x00000010,[0x12345678]};";
const std::string kImage = kHeader + word(0x10) + word(0x12345678) + kEnd;
const std::string kCompiled = banner() + size_line(kText.size()) + kOkay;

// A config text of `count` entries as the dump writes them (the last one closed
// by ";"), with `seed` in every value, and the image it compiles to.
struct Table {
    std::string text;
    std::string image;
    std::string dump;  // the dump of `image`
};

Table table(std::uint32_t count, std::uint32_t seed) {
    Table t{"", kHeader, ""};
    char line[64];
    for (std::uint32_t k = 0; k < count; ++k) {
        const std::uint32_t field0 = seed + k;
        const std::uint32_t field1 = ~(seed * 7 + k);
        std::snprintf(line, sizeof line, "{0x%08X,[0x%08X]}%s\r\n", static_cast<unsigned>(field0),
                      static_cast<unsigned>(field1), k + 1 == count ? ";" : ",");
        t.text += line;
        t.image += word(field0) + word(field1);
        std::snprintf(line, sizeof line, "{0x%08X,[0x%08X]},\r\n", static_cast<unsigned>(field0),
                      static_cast<unsigned>(field1));
        t.dump += line;
    }
    t.image += kEnd;
    t.dump += "{0xFFFFFFFF,[0xFFFFFFFF]};\r\n";
    return t;
}

// Links, permission bits and hard links are those of a POSIX host: the rows that
// need them are skipped on Windows.
TEST(Publish, LinksModesAndDevicesAtTheOutput) {
    const std::vector<Case> cases = {
        {.name = "a symbolic link at -ob stays a link; its target is replaced",
         .args = {"-if", "cfg.txt", "-ob", "out.bin"},
         .before = {file("cfg.txt", kText), directory("images"), file("images/real.bin", "old"),
                    symlink("out.bin", "images/real.bin")},
         .stdout_text = kCompiled,
         .status = 0,
         .after = {file("images/real.bin", kImage), file("tmp.1st", kImage)},
         .linux_only = true},
        {.name = "a symbolic link at -of stays a link; its target is replaced",
         .args = {"-ib", "a.bin", "-of", "dump.txt"},
         .before = {file("a.bin", kImage), directory("texts"), symlink("dump.txt", "texts/real.txt")},
         .stdout_text = banner() + size_line(kImage.size()) + kOkay,
         .status = 0,
         .after = {file("texts/real.txt", "{0x00000010,[0x12345678]},\r\n{0xFFFFFFFF,[0xFFFFFFFF]};\r\n")},
         .linux_only = true},
        {.name = "tmp.1st as a symbolic link stays a link",
         .args = {"-if", "cfg.txt"},
         .before = {file("cfg.txt", kText), directory("keep"), symlink("tmp.1st", "keep/image.tmp")},
         .stdout_text = kCompiled,
         .status = 0,
         .after = {file("keep/image.tmp", kImage), file("autoload.bin", kImage)},
         .linux_only = true},
        {.name = "the mode of an existing output is kept",
         .args = {"-if", "cfg.txt"},
         .before = {file("cfg.txt", kText), file_with_mode("autoload.bin", "old", 0640)},
         .stdout_text = kCompiled,
         .status = 0,
         .after = {file_with_mode("autoload.bin", kImage, 0640), file("tmp.1st", kImage)},
         .linux_only = true},
        {.name = "a hard-linked output: both names see the new image",
         .args = {"-if", "cfg.txt", "-ob", "out.bin"},
         .before = {file("cfg.txt", kText), file("out.bin", "old"), hard_link("other.bin", "out.bin")},
         .stdout_text = kCompiled,
         .status = 0,
         .after = {file("out.bin", kImage), file("other.bin", kImage), file("tmp.1st", kImage)},
         .linux_only = true},
        {.name = "a device at the output stays a device",
         .args = {"-if", "cfg.txt", "-ob", "null"},
         .before = {file("cfg.txt", kText), device("null", 1, 3)},
         .stdout_text = kCompiled,
         .status = 0,
         .after = {file("tmp.1st", kImage)},
         .linux_only = true},
        {.name = "a device at -of stays a device",
         .args = {"-ib", "a.bin", "-of", "null"},
         .before = {file("a.bin", kImage), device("null", 1, 3)},
         .stdout_text = banner() + size_line(kImage.size()) + kOkay,
         .status = 0,
         .linux_only = true},
        {.name = "an empty -ob names no file",
         .args = {"-if", "cfg.txt", "-ob", ""},
         .before = {file("cfg.txt", kText)},
         .stdout_text = banner() + size_line(kText.size()) + "The  file can't open.\n",
         .status = 255,
         .after = {file("tmp.1st", kImage)}},
        {.name = "an -of in a directory's form names no file",
         .args = {"-ib", "a.bin", "-of", "texts/"},
         .before = {file("a.bin", kImage), directory("texts")},
         .stdout_text = banner() + size_line(kImage.size()) + "The texts/ file can't open.\n",
         .status = 255},
    };
    for (const Case& c : cases) run_case(c);
}

// A write that fails halfway keeps the old file byte for byte and leaves no
// other file: the limit is far below what each run writes.
TEST(Publish, AFileSizeLimitKeepsEveryOldFileWhole) {
    const Table full = table(2559, 0x100);  // an image of 20480 bytes, a dump of 71680
    const std::string big_image = std::string(65535, '\xFF') + kImage;
    const std::string null_dump = "{0x00000010,[0x12345678]},\r\n{0xFFFFFFFF,[0xFFFFFFFF]};\r\n";
    const std::vector<Case> cases = {
        {.name = "tmp.1st is kept when its write fails",
         .args = {"-if", "cfg.txt", "-off", "65535", "-ob", "out.bin"},
         .before = {file("cfg.txt", kText), file("tmp.1st", "old temporary"), file("out.bin", "old image")},
         .stdout_text =
             kCompiled.substr(0, kCompiled.size() - std::string(kOkay).size()) + "The tmp.1st file can't write.\n",
         .status = 255,
         .linux_only = true,
         .file_size_limit_blocks = 16},
        {.name = "the -ob output is kept when its write fails",
         .args = {"-if", "cfg.txt", "-off", "65535", "-ob", "out.bin"},
         .before = {file("cfg.txt", kText), device("null", 1, 3), symlink("tmp.1st", "null"),
                    file("out.bin", "old image")},
         .stdout_text =
             kCompiled.substr(0, kCompiled.size() - std::string(kOkay).size()) + "The out.bin file can't write.\n",
         .status = 255,
         .linux_only = true,
         .file_size_limit_blocks = 16},
        {.name = "the -of output is kept when its write fails",
         .args = {"-ib", "a.bin"},
         .before = {file("a.bin", full.image), file("dump.txt", null_dump)},
         .stdout_text = banner() + size_line(full.image.size()) + "The dump.txt file can't write.\n",
         .status = 255,
         .linux_only = true,
         .file_size_limit_blocks = 16},
        {.name = "under the limit the same runs succeed",
         .args = {"-if", "cfg.txt", "-off", "65535"},
         .before = {file("cfg.txt", kText)},
         .stdout_text = kCompiled,
         .status = 0,
         .after = {file("autoload.bin", big_image), file("tmp.1st", big_image)},
         .linux_only = true,
         .file_size_limit_blocks = 1024},
    };
    for (const Case& c : cases) run_case(c);
}

std::string slurp(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream content;
    content << in.rdbuf();
    return content.str();
}

void write(const fs::path& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// Two compilations and two dumps at once in one directory, round after round,
// as a parallel build runs them: every output is its own input's translation,
// tmp.1st is always one whole image, and every run succeeds.
TEST(Publish, ParallelRunsInOneDirectory) {
    // Under a wrapper (Wine, valgrind) each run costs a second or so: fewer rounds there.
    const char* wrapper = std::getenv("ORVANE_E2E_COMMAND");
    const int rounds = wrapper != nullptr && *wrapper != '\0' ? 10 : 100;
    const Table a = table(700, 0x1000);
    const Table b = table(700, 0x7000);
    const fs::path dir = fresh_scratch_dir("parallel");
    write(dir / "a.txt", a.text);
    write(dir / "b.txt", b.text);
    write(dir / "a.img", a.image);
    write(dir / "b.img", b.image);
    const std::set<std::string> inputs = {"a.txt", "b.txt", "a.img", "b.img"};
    const std::vector<std::vector<std::string>> runs = {
        {"-if", "a.txt", "-ob", "a.bin"},
        {"-if", "b.txt", "-ob", "b.bin"},
        {"-ib", "a.img", "-of", "a.dump"},
        {"-ib", "b.img", "-of", "b.dump"},
    };
    std::string script = "cd " + shell_quote(dir.string()) + " || exit 99; ";
    for (std::size_t k = 0; k < runs.size(); ++k) {
        script += '(';
        script += command_words(runs[k]);
        script += " >/dev/null </dev/null; echo $? >status" + std::to_string(k) + ") & ";
    }
    script += "wait";
    int failed_runs = 0;
    int wrong_outputs = 0;
    for (int round = 0; round < rounds; ++round) {
        ASSERT_EQ(std::system(script.c_str()), 0) << script;
        for (std::size_t k = 0; k < runs.size(); ++k) {
            if (slurp(dir / ("status" + std::to_string(k))) != "0\n") ++failed_runs;
        }
        if (slurp(dir / "a.bin") != a.image) ++wrong_outputs;
        if (slurp(dir / "b.bin") != b.image) ++wrong_outputs;
        if (slurp(dir / "a.dump") != a.dump) ++wrong_outputs;
        if (slurp(dir / "b.dump") != b.dump) ++wrong_outputs;
        const std::string temp = slurp(dir / "tmp.1st");
        if (temp != a.image && temp != b.image) ++wrong_outputs;
        for (const fs::directory_entry& entry : fs::directory_iterator(dir)) {
            const std::string name = entry.path().filename().string();
            const bool expected = inputs.count(name) != 0 || name.rfind("status", 0) == 0 || name == "tmp.1st" ||
                                  name == "a.bin" || name == "b.bin" || name == "a.dump" || name == "b.dump";
            EXPECT_TRUE(expected) << "round " << round << ": " << name << " appeared";
        }
    }
    EXPECT_EQ(failed_runs, 0) << "of " << rounds * runs.size() << " runs";
    EXPECT_EQ(wrong_outputs, 0) << "of " << rounds * 5 << " files checked";
    if (!testing::Test::HasFailure()) fs::remove_all(dir);
}

}  // namespace
}  // namespace orvane::e2e
