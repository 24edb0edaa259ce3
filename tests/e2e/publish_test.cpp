// Outputs published whole, end to end: links, modes, owners, hard links and
// devices at the output, names planted by another user in a shared directory,
// FIFOs and the run's own descriptors, a file-size limit or a full disk in the
// middle of a write, a path near the longest the host takes, and runs in
// parallel in one directory.

#include <gtest/gtest.h>

#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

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

// The spare users the tests play: one plants, the other runs.
constexpr unsigned kOther = 1001;
constexpr unsigned kUser = 1002;
constexpr unsigned kShared = 01777;  // sticky, and everyone may write

// Links, permission bits and hard links are those of a POSIX host: the rows that
// need them are skipped on Windows.
ORVANE_E2E_TABLE(Publish, LinksModesAndDevicesAtTheOutput) {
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
        {.name = "a file of its user's own in a directory they cannot write is written in place",
         .args = {"-ib", "a.bin", "-of", "ro/out.txt"},
         .before = {file("a.bin", kImage), directory_with_mode("ro", 0555),
                    owned_by(kUser, file("ro/out.txt", std::string(80000, 'o')))},
         .stdout_text = banner() + size_line(kImage.size()) + kOkay,
         .status = 0,
         .after = {owned_by(kUser, file("ro/out.txt", "{0x00000010,[0x12345678]},\r\n{0xFFFFFFFF,[0xFFFFFFFF]};\r\n"))},
         .linux_only = true,
         .run_as = kUser},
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
    return cases;
}

// A write that fails halfway keeps the old file byte for byte and leaves no
// other file: the limit is far below what each run writes. A file written in
// place is refused before any old byte changes.
ORVANE_E2E_TABLE(Publish, AFileSizeLimitKeepsEveryOldFileWhole) {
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
        // A file written in place (it has another name, or its directory takes
        // no new file) keeps every old byte when the new ones cannot all fit.
        {.name = "a hard-linked output under a size limit",
         .args = {"-ib", "a.bin", "-of", "out.txt"},
         .before = {file("a.bin", full.image), file("out.txt", "OLD"), hard_link("other.txt", "out.txt")},
         .stdout_text = banner() + size_line(full.image.size()) + "The out.txt file can't write.\n",
         .status = 255,
         .linux_only = true,
         .file_size_limit_blocks = 16},
        {.name = "a file in a directory its user cannot write, under a size limit",
         .args = {"-ib", "a.bin", "-of", "ro/out.txt"},
         .before = {file("a.bin", full.image), directory_with_mode("ro", 0555),
                    owned_by(kUser, file("ro/out.txt", "OLD"))},
         .stdout_text = banner() + size_line(full.image.size()) + "The ro/out.txt file can't write.\n",
         .status = 255,
         .linux_only = true,
         .file_size_limit_blocks = 16,
         .run_as = kUser},
        {.name = "under the limit the same runs succeed",
         .args = {"-if", "cfg.txt", "-off", "65535"},
         .before = {file("cfg.txt", kText)},
         .stdout_text = kCompiled,
         .status = 0,
         .after = {file("autoload.bin", big_image), file("tmp.1st", big_image)},
         .linux_only = true,
         .file_size_limit_blocks = 1024},
    };
    return cases;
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
    write_file(dir / "a.txt", a.text);
    write_file(dir / "b.txt", b.text);
    write_file(dir / "a.img", a.image);
    write_file(dir / "b.img", b.image);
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
            if (read_file(dir / ("status" + std::to_string(k))) != "0\n") ++failed_runs;
        }
        if (read_file(dir / "a.bin") != a.image) ++wrong_outputs;
        if (read_file(dir / "b.bin") != b.image) ++wrong_outputs;
        if (read_file(dir / "a.dump") != a.dump) ++wrong_outputs;
        if (read_file(dir / "b.dump") != b.dump) ++wrong_outputs;
        const std::string temp = read_file(dir / "tmp.1st");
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

std::string refused(const std::string& input_size_line, const std::string& name) {
    return banner() + input_size_line + "The " + name + " file can't open.\n";
}

// A sticky directory everyone may write to: what another user put at the name
// is neither followed, opened nor written, whoever runs; what the running user
// or the directory's owner put there is used as anywhere else.
TEST(Publish, NamesPlantedInASharedDirectory) {
    const std::string text_size = size_line(kText.size());
    const std::string image_size = size_line(kImage.size());
    const std::string planted =
        "tmp.1st: error: the file can't be opened: it is a file that another user owns in a "
        "shared directory\n";
    const std::vector<Case> cases = {
        {.name = "a link planted at tmp.1st is not followed",
         .args = {"-if", "cfg.txt", "-ob", "out.bin"},
         .before = {file("cfg.txt", kText), owned_by(kUser, directory("home")),
                    owned_by(kUser, file("home/.profile", "PROFILE")),
                    owned_by(kOther, symlink("tmp.1st", "home/.profile"))},
         .stdout_text = refused(text_size, "tmp.1st"),
         .status = 255,
         .linux_only = true,
         .run_as = kUser,
         .directory_mode = kShared},
        {.name = "a link planted on the way to -ob is not followed",
         .args = {"-if", "cfg.txt", "-ob", "drop/out.bin"},
         .before = {file("cfg.txt", kText), owned_by(kUser, file("tmp.1st", "old")), owned_by(kUser, directory("home")),
                    owned_by(kOther, symlink("drop", "home"))},
         .stdout_text = refused(text_size, "drop/out.bin"),
         .status = 255,
         .after = {owned_by(kUser, file("tmp.1st", kImage))},
         .linux_only = true,
         .run_as = kUser,
         .directory_mode = kShared},
        {.name = "root does not follow it either",
         .args = {"-if", "cfg.txt", "-ob", "out.bin"},
         .before = {file("cfg.txt", kText), owned_by(kUser, file("mine.txt", "MINE")),
                    owned_by(kOther, symlink("tmp.1st", "mine.txt"))},
         .stdout_text = refused(text_size, "tmp.1st"),
         .status = 255,
         .linux_only = true,
         .directory_mode = kShared},
        {.name = "the reason is explained",
         .args = {"-if", "cfg.txt", "-explain"},
         .before = {file("cfg.txt", kText), owned_by(kOther, symlink("tmp.1st", "elsewhere"))},
         .stdout_text = refused(text_size, "tmp.1st"),
         .status = 255,
         .linux_only = true,
         .stderr_text = planted,
         .directory_mode = kShared},
        {.name = "another user's file at tmp.1st is not written",
         .args = {"-if", "cfg.txt"},
         .before = {file("cfg.txt", kText), owned_by(kOther, file_with_mode("tmp.1st", "THEIRS", 0666))},
         .stdout_text = refused(text_size, "tmp.1st"),
         .status = 255,
         .linux_only = true,
         .run_as = kUser,
         .directory_mode = kShared},
        {.name = "another user's file hard-linked at tmp.1st is not written",
         .args = {"-if", "cfg.txt"},
         .before = {file("cfg.txt", kText), owned_by(kOther, file_with_mode("theirs.txt", "THEIRS", 0666)),
                    hard_link("tmp.1st", "theirs.txt")},
         .stdout_text = refused(text_size, "tmp.1st"),
         .status = 255,
         .linux_only = true,
         .run_as = kUser,
         .directory_mode = kShared},
        {.name = "another user's FIFO at -of is not opened",
         .args = {"-ib", "a.bin", "-of", "dump.txt"},
         .before = {file("a.bin", kImage), owned_by(kOther, fifo("dump.txt"))},
         .stdout_text = refused(image_size, "dump.txt"),
         .status = 255,
         .linux_only = true,
         .run_as = kUser,
         .directory_mode = kShared},
        {.name = "another user's output is not replaced",
         .args = {"-ib", "a.bin", "-of", "dump.txt"},
         .before = {file("a.bin", kImage), owned_by(kOther, file_with_mode("dump.txt", "THEIRS", 0666))},
         .stdout_text = refused(image_size, "dump.txt"),
         .status = 255,
         .linux_only = true,
         .run_as = kUser,
         .directory_mode = kShared},
        {.name = "a file of one's own with two names is replaced, never written in place",
         .args = {"-if", "cfg.txt", "-ob", "out.bin"},
         .before = {file("cfg.txt", kText), owned_by(kUser, file("out.bin", "old")), hard_link("other.bin", "out.bin")},
         .stdout_text = kCompiled,
         .status = 0,
         .after = {owned_by(kUser, file("out.bin", kImage)), owned_by(kUser, file("other.bin", "old")),
                   owned_by(kUser, file("tmp.1st", kImage))},
         .linux_only = true,
         .run_as = kUser,
         .directory_mode = kShared},
        {.name = "links of one's own and of the directory's owner are followed",
         .args = {"-if", "cfg.txt", "-ob", "out.bin"},
         .before = {file("cfg.txt", kText), owned_by(kUser, directory("keep")), symlink("tmp.1st", "keep/image.tmp"),
                    owned_by(kUser, symlink("out.bin", "keep/out.bin"))},
         .stdout_text = kCompiled,
         .status = 0,
         .after = {owned_by(kUser, file("keep/image.tmp", kImage)), owned_by(kUser, file("keep/out.bin", kImage))},
         .linux_only = true,
         .run_as = kUser,
         .directory_mode = kShared},
    };
    for (const Case& c : cases) run_case(c);
}

// A replaced file keeps its owner and group when root replaces it, and its
// mode; anyone else's new file narrows the bits so that no one gains access.
TEST(Publish, OwnersAndModesOfAReplacedFile) {
    const std::string dumped = banner() + size_line(kImage.size()) + kOkay;
    const std::string dump = "{0x00000010,[0x12345678]},\r\n{0xFFFFFFFF,[0xFFFFFFFF]};\r\n";
    const std::vector<Case> cases = {
        {.name = "root keeps the owner, the group and the mode",
         .args = {"-ib", "a.bin", "-of", "mine.txt"},
         .before = {file("a.bin", kImage), owned_by(kUser, file_with_mode("mine.txt", "MINE", 0600))},
         .stdout_text = dumped,
         .status = 0,
         .after = {owned_by(kUser, file_with_mode("mine.txt", dump, 0600))},
         .linux_only = true},
        {.name = "root keeps setgid with the group",
         .args = {"-ib", "a.bin", "-of", "tool.txt"},
         .before = {file("a.bin", kImage), owned_by(kUser, file_with_mode("tool.txt", "OLD", 02750))},
         .stdout_text = dumped,
         .status = 0,
         .after = {owned_by(kUser, file_with_mode("tool.txt", dump, 02750))},
         .linux_only = true},
        {.name = "a user replacing their own file keeps its mode",
         .args = {"-ib", "a.bin", "-of", "mine.txt"},
         .before = {file("a.bin", kImage), owned_by(kUser, file_with_mode("mine.txt", "MINE", 0640))},
         .stdout_text = dumped,
         .status = 0,
         .after = {owned_by(kUser, file_with_mode("mine.txt", dump, 0640))},
         .linux_only = true,
         .run_as = kUser},
        {.name = "a user replacing another's file gains no access through it",
         .args = {"-ib", "a.bin", "-of", "theirs.txt"},
         .before = {file("a.bin", kImage), owned_by(kOther, file_with_mode("theirs.txt", "OLD", 04764))},
         .stdout_text = dumped,
         .status = 0,
         .after = {owned_by(kUser, file_with_mode("theirs.txt", dump, 0444))},
         .linux_only = true,
         .run_as = kUser},
    };
    for (const Case& c : cases) run_case(c);
}

// FIFOs never hold the run; the run's own descriptors are written where they
// stand. (A check writes no output, so standard output then holds none.)
TEST(Publish, FifosAndTheRunsOwnDescriptors) {
    const std::string dump = check_mode() ? "" : "{0x00000010,[0x12345678]},\r\n{0xFFFFFFFF,[0xFFFFFFFF]};\r\n";
    const std::string image = check_mode() ? "" : kImage;
    const std::vector<Case> cases = {
        {.name = "a FIFO without a reader at tmp.1st",
         .args = {"-if", "cfg.txt"},
         .before = {file("cfg.txt", kText), fifo("tmp.1st")},
         .stdout_text = refused(size_line(kText.size()), "tmp.1st"),
         .status = 255,
         .linux_only = true},
        {.name = "a FIFO without a reader at -of, explained",
         .args = {"-ib", "a.bin", "-of", "p", "-explain"},
         .before = {file("a.bin", kImage), fifo("p")},
         .stdout_text = refused(size_line(kImage.size()), "p"),
         .status = 255,
         .linux_only = true,
         .stderr_text = "p: error: the file can't be opened: No such device or address\n"},
        {.name = "-of /dev/stdout: the dump between the console lines",
         .args = {"-ib", "a.bin", "-of", "/dev/stdout"},
         .before = {file("a.bin", kImage)},
         .stdout_text = banner() + size_line(kImage.size()) + dump + kOkay,
         .status = 0,
         .linux_only = true},
        {.name = "-ob /dev/fd/1: the image between the console lines",
         .args = {"-if", "cfg.txt", "-ob", "/dev/fd/1"},
         .before = {file("cfg.txt", kText)},
         .stdout_text = banner() + size_line(kText.size()) + image + kOkay,
         .status = 0,
         .after = {file("tmp.1st", kImage)},
         .linux_only = true},
        {.name = "a link to /dev/stdout at tmp.1st",
         .args = {"-if", "cfg.txt", "-ob", "out.bin"},
         .before = {file("cfg.txt", kText), symlink("tmp.1st", "/dev/stdout")},
         .stdout_text = banner() + size_line(kText.size()) + image + kOkay,
         .status = 0,
         .after = {file("out.bin", kImage)},
         .linux_only = true},
        {.name = "a descriptor that is not open",
         .args = {"-ib", "a.bin", "-of", "/proc/self/fd/9"},
         .before = {file("a.bin", kImage)},
         .stdout_text = refused(size_line(kImage.size()), "/proc/self/fd/9"),
         .status = 255,
         .linux_only = true},
    };
    for (const Case& c : cases) run_case(c);
}

// Where the new file cannot be named through /proc, it is written again under
// a name of its own and renamed: the same files, modes and console lines.
TEST(Publish, WithoutProc) {
    const std::string dump = "{0x00000010,[0x12345678]},\r\n{0xFFFFFFFF,[0xFFFFFFFF]};\r\n";
    const std::vector<Case> cases = {
        {.name = "a new output and tmp.1st without /proc",
         .args = {"-if", "cfg.txt"},
         .before = {file("cfg.txt", kText)},
         .stdout_text = kCompiled,
         .status = 0,
         .after = {file("autoload.bin", kImage), file("tmp.1st", kImage)},
         .linux_only = true,
         .without_proc = true},
        {.name = "a replaced output keeps its mode without /proc",
         .args = {"-ib", "a.bin", "-of", "dump.txt"},
         .before = {file("a.bin", kImage), file_with_mode("dump.txt", "old", 0640)},
         .stdout_text = banner() + size_line(kImage.size()) + kOkay,
         .status = 0,
         .after = {file_with_mode("dump.txt", dump, 0640)},
         .linux_only = true,
         .without_proc = true},
    };
    for (const Case& c : cases) run_case(c);
}

struct ShellRun {
    std::string out;
    int status = -1;
};

// Runs a shell script in `dir` (where the function ORVANE runs the command),
// its standard output to a file.
ShellRun run_script(const fs::path& dir, const std::string& script) {
    const std::string out = (dir.parent_path() / (dir.filename().string() + ".out")).string();
    const std::string command = "ORVANE() { " + command_words({}) + " \"$@\"; }; cd " + shell_quote(dir.string()) +
                                " && { " + script + "; } >" + shell_quote(out);
    const int raw = std::system(("sh -c " + shell_quote(command)).c_str());
    ShellRun run;
    run.out = read_file(out);
    run.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    return run;
}

std::set<std::string> names_in(const fs::path& dir) {
    std::set<std::string> found;
    for (const fs::directory_entry& entry : fs::directory_iterator(dir)) found.insert(entry.path().filename().string());
    return found;
}

TEST(Publish, StandardOutputAsAPipeAnAppendedLogAndAnOpenDescriptor) {
    if (env_is_one("ORVANE_E2E_SKIP_LINUX_ONLY")) GTEST_SKIP() << "the run's descriptors by name are Linux's";
    const Table full = table(2559, 0x100);
    const fs::path dir = fresh_scratch_dir("descriptors");
    write_file(dir / "a.bin", full.image);
    const std::string console = banner() + size_line(full.image.size());

    // A pipe cannot be opened by name again, only written through.
    ShellRun run = run_script(dir, "{ ORVANE -ib a.bin -of /dev/stdout; echo \"status $?\" >status.txt; } | cat");
    EXPECT_TRUE(run.out == console + full.dump + kOkay) << run.out.size() << " bytes through the pipe";
    EXPECT_EQ(read_file(dir / "status.txt"), "status 0\n");

    // Appended, the earlier lines stay, and no file replaces the log.
    write_file(dir / "log.txt", "earlier line\n");
    run = run_script(dir, "ORVANE -ib a.bin -of /dev/stdout >>log.txt; echo \"status $?\"");
    EXPECT_EQ(run.out, "status 0\n");
    const std::string log = read_file(dir / "log.txt");
    EXPECT_TRUE(log == "earlier line\n" + console + full.dump + kOkay) << log.substr(0, 80) << "... " << log.size();

    // A descriptor on a file that no longer has a name: the bytes go to it, and
    // no file named after it appears.
    run = run_script(dir, "exec 3>gone.txt; rm gone.txt; ORVANE -ib a.bin -of /dev/fd/3; echo \"status $?\"");
    EXPECT_EQ(run.out, console + kOkay + "status 0\n");
    EXPECT_EQ(names_in(dir), (std::set<std::string>{"a.bin", "log.txt", "status.txt"}));
    if (!testing::Test::HasFailure()) fs::remove_all(dir);
}

// A reader that goes away ends the write, not the run: the run says so, with
// its own status, and SIGPIPE kills nothing. The reader holds the FIFO open
// before the run starts (read and write, so that opening it never waits), and
// it is the only one that does once the shell has let go of it.
TEST(Publish, AReaderThatClosesEarly) {
    if (env_is_one("ORVANE_E2E_SKIP_LINUX_ONLY")) GTEST_SKIP() << "needs a FIFO";
    const Table full = table(2559, 0x100);  // a dump larger than a pipe holds
    const fs::path dir = fresh_scratch_dir("early-close");
    write_file(dir / "a.bin", full.image);
    const ShellRun run = run_script(dir,
                                    "mkfifo p && exec 3<>p && { head -c 1 <&3 >/dev/null & } && exec 3<&- && "
                                    "ORVANE -ib a.bin -of p -explain 2>err.txt; echo \"status $?\"; wait");
    EXPECT_EQ(run.out, banner() + size_line(full.image.size()) + "The p file can't write.\nstatus 255\n");
    EXPECT_EQ(read_file(dir / "err.txt"), "p: error: the file can't be written: Broken pipe\n");
    if (!testing::Test::HasFailure()) fs::remove_all(dir);
}

// A real full disk: a tmpfs of 32 KiB (mounted only where the tests may).
TEST(Publish, AFullDiskUnderAFileWithTwoNames) {
    if (geteuid() != 0 || env_is_one("ORVANE_E2E_SKIP_LINUX_ONLY")) GTEST_SKIP() << "mounting a tmpfs needs root";
    const Table full = table(2559, 0x100);
    const fs::path dir = fresh_scratch_dir("full-disk");
    write_file(dir / "a.bin", full.image);
    fs::create_directories(dir / "disk");
    if (mount("tmpfs", (dir / "disk").c_str(), "tmpfs", 0, "size=32k") != 0) GTEST_SKIP() << "no tmpfs here";
    write_file(dir / "disk/out.txt", "OLD");
    fs::create_hard_link(dir / "disk/out.txt", dir / "disk/other.txt");
    const ShellRun run = run_script(dir, "ORVANE -ib a.bin -of disk/out.txt; echo \"status $?\"");
    EXPECT_EQ(run.out, banner() + size_line(full.image.size()) + "The disk/out.txt file can't write.\nstatus 255\n");
    EXPECT_EQ(read_file(dir / "disk/out.txt"), "OLD");
    EXPECT_EQ(fs::hard_link_count(dir / "disk/other.txt"), 2u);
    EXPECT_EQ(names_in(dir / "disk"), (std::set<std::string>{"other.txt", "out.txt"}));
    umount2((dir / "disk").c_str(), MNT_DETACH);
    if (!testing::Test::HasFailure()) fs::remove_all(dir);
}

// An existing output whose path is just under the host's longest, with a
// directory part almost as long: every step names it relative to its directory.
TEST(Publish, APathNearTheLongestTheHostTakes) {
    if (env_is_one("ORVANE_E2E_SKIP_LINUX_ONLY")) GTEST_SKIP() << "the limit is Linux's";
    const fs::path dir = fresh_scratch_dir("long-path");
    write_file(dir / "a.bin", kImage);
    const std::string segment(250, 'd');
    std::string directory = ".";
    while (directory.size() + 1 + segment.size() <= 4060) directory.append(1, '/').append(segment);
    directory.append(1, '/').append(4068 - directory.size() - 1, 'e');
    const std::string name = std::string(directory).append(1, '/').append(4095 - directory.size() - 1, 'f');
    ASSERT_EQ(name.size(), 4095u);
    const std::string make = "mkdir -p " + shell_quote(directory) + " && printf old >" + shell_quote(name);
    const ShellRun run = run_script(
        dir, make + " && ORVANE -ib a.bin -of " + shell_quote(name) + "; echo \"status $?\"; cat " + shell_quote(name));
    EXPECT_EQ(run.out, banner() + size_line(kImage.size()) + kOkay + "status 0\n" +
                           "{0x00000010,[0x12345678]},\r\n{0xFFFFFFFF,[0xFFFFFFFF]};\r\n");
    if (!testing::Test::HasFailure()) fs::remove_all(dir);
}
}  // namespace
}  // namespace orvane::e2e
