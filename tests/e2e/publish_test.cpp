// Outputs published whole, end to end: links, modes, owners, hard links and
// devices at the output, names planted by another user in a shared directory,
// FIFOs and the run's own descriptors, a file-size limit or a full disk in the
// middle of a write, a path near the longest the host takes, and runs in
// parallel in one directory.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <thread>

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

// Run as root, another user's link in a directory someone other than root can
// write (their own, one level below a shared one) leads only to what that user
// owns too; their own files and directories are reached as before.
TEST(Publish, RootAndAnotherUsersLinks) {
    const std::string image_size = size_line(kImage.size());
    const std::string dump = "{0x00000010,[0x12345678]},\r\n{0xFFFFFFFF,[0xFFFFFFFF]};\r\n";
    const std::vector<Entry> planted = {file("a.bin", kImage), file("victim.txt", "ROOT'S"),
                                        directory_with_mode("shared", kShared), owned_by(kOther, directory("shared/x")),
                                        owned_by(kOther, symlink("shared/x/out.txt", "../../victim.txt"))};
    std::vector<Entry> own = planted;
    own.push_back(owned_by(kOther, file("shared/x/real.txt", "THEIRS")));
    own.push_back(owned_by(kOther, symlink("shared/x/mine.txt", "real.txt")));
    const std::vector<Case> cases = {
        {.name = "root does not follow another user's link in their directory to root's file",
         .args = {"-ib", "a.bin", "-of", "shared/x/out.txt"},
         .before = planted,
         .stdout_text = refused(image_size, "shared/x/out.txt"),
         .status = 255,
         .linux_only = true},
        {.name = "the refusal names the link and its owner",
         .args = {"-ib", "a.bin", "-of", "shared/x/out.txt", "-explain"},
         .before = planted,
         .stdout_text = refused(image_size, "shared/x/out.txt"),
         .status = 255,
         .linux_only = true,
         .stderr_text = "shared/x/out.txt: error: the file can't be opened: the link shared/x/out.txt belongs to "
                        "uid 1001, stands where others than root can write, and leads to what that user does not "
                        "own\n"},
        {.name = "nor at tmp.1st, run in that directory",
         .args = {"-if", "cfg.txt", "-ob", "out.bin"},
         .before = {owned_by(kOther, directory("x")), owned_by(kOther, file("x/cfg.txt", kText)),
                    file("victim.txt", "ROOT'S"), owned_by(kOther, symlink("x/tmp.1st", "../victim.txt"))},
         .stdout_text = refused(size_line(kText.size()), "tmp.1st"),
         .status = 255,
         .linux_only = true,
         .run_in = "x"},
        {.name = "a link of theirs to their own file is followed",
         .args = {"-ib", "a.bin", "-of", "shared/x/mine.txt"},
         .before = own,
         .stdout_text = banner() + image_size + kOkay,
         .status = 0,
         .after = {owned_by(kOther, file("shared/x/real.txt", dump))},
         .linux_only = true},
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

// Started with standard input, output or error closed, the run opens /dev/null
// on them first: no file it makes takes such a number, so no console line or
// explanation lands in an image, a dump or tmp.1st.
TEST(Publish, ClosedStandardDescriptors) {
    if (env_is_one("ORVANE_E2E_SKIP_LINUX_ONLY")) GTEST_SKIP() << "closing descriptors is the POSIX shell's";
    // valgrind, say, opens its own files first, and they take the closed numbers.
    if (std::getenv("ORVANE_E2E_COMMAND") != nullptr) GTEST_SKIP() << "the descriptors would be a wrapper's";
    const std::string wide = "{0x1234567890,[0x2]};\n";  // explained with a warning
    const std::string image = kHeader + word(0x34567890) + word(2) + kEnd;
    const Table full = table(40, 0x100);
    struct Direction {
        const char* label;
        std::string args;
        std::map<std::string, std::string> inputs;
        std::map<std::string, std::string> outputs;
        std::string console;
        std::string explained;  // the start of standard error
    };
    const std::vector<Direction> directions = {
        {"compile",
         "-explain -if wide.txt -ob o.bin",
         {{"wide.txt", wide}},
         {{"o.bin", image}, {"tmp.1st", image}},
         banner() + size_line(wide.size()) + kOkay,
         "wide.txt:1:2: warning:"},
        {"compile to tmp.1st",
         "-explain -if wide.txt -ob tmp.1st",
         {{"wide.txt", wide}},
         {{"tmp.1st", image}},
         banner() + size_line(wide.size()) + kOkay,
         "wide.txt:1:2: warning:"},
        {"dump",
         "-ib a.bin -of d.txt -explain",
         {{"a.bin", full.image}},
         {{"d.txt", full.dump}},
         banner() + size_line(full.image.size()) + kOkay,
         ""},
    };
    for (const Direction& direction : directions) {
        for (int closed = 1; closed < 8; ++closed) {
            SCOPED_TRACE(std::string(direction.label) + ", closed:" + ((closed & 1) != 0 ? " 0" : "") +
                         ((closed & 2) != 0 ? " 1" : "") + ((closed & 4) != 0 ? " 2" : ""));
            const fs::path dir = fresh_scratch_dir("closed " + std::string(direction.label) + std::to_string(closed));
            for (const auto& [name, bytes] : direction.inputs) write_file(dir / name, bytes);
            const fs::path console = dir.string() + ".console";
            const fs::path errors = dir.string() + ".errors";
            const std::string redirections = std::string((closed & 1) != 0 ? " 0<&-" : " </dev/null") +
                                             ((closed & 2) != 0 ? " 1>&-" : " >" + shell_quote(console.string())) +
                                             ((closed & 4) != 0 ? " 2>&-" : " 2>" + shell_quote(errors.string()));
            const ShellRun run = run_script(dir, "ORVANE " + direction.args + redirections + "; echo \"status $?\"");
            EXPECT_EQ(run.out, "status 0\n");
            std::set<std::string> expected;
            for (const auto& [name, bytes] : direction.inputs) expected.insert(name);
            for (const auto& [name, bytes] : direction.outputs) {
                expected.insert(name);
                EXPECT_EQ(read_file(dir / name), bytes) << name;
            }
            EXPECT_EQ(names_in(dir), expected);
            if ((closed & 2) == 0) {
                EXPECT_EQ(read_file(console), direction.console);
            }
            if ((closed & 4) == 0) {
                EXPECT_EQ(read_file(errors).rfind(direction.explained, 0), 0u);
            }
            if (!testing::Test::HasFailure()) fs::remove_all(dir);
        }
    }
}

// Where /dev/null cannot be opened (an empty /dev here), a run with a closed
// standard descriptor ends at once with -1, before it opens anything.
TEST(Publish, ClosedStandardDescriptorsWithoutDevNull) {
    if (geteuid() != 0 || env_is_one("ORVANE_E2E_SKIP_LINUX_ONLY")) GTEST_SKIP() << "an empty /dev needs root";
    if (std::getenv("ORVANE_E2E_COMMAND") != nullptr) GTEST_SKIP() << "a wrapper may need /dev itself";
    const fs::path dir = fresh_scratch_dir("no dev null");
    write_file(dir / "cfg.txt", kText);
    const std::string inner = "mount -t tmpfs tmpfs /dev && cd " + shell_quote(dir.string()) + " && " +
                              command_words({"-if", "cfg.txt", "-ob", "o.bin"}) + " 2>&-";
    const ShellRun run =
        run_script(dir, "unshare --mount --propagation private sh -c " + shell_quote(inner) + "; echo \"status $?\"");
    if (run.out.find("status 32") != std::string::npos) GTEST_SKIP() << "no mount namespace here";
    EXPECT_EQ(run.out, "status 255\n");
    EXPECT_EQ(names_in(dir), (std::set<std::string>{"cfg.txt"}));
    if (!testing::Test::HasFailure()) fs::remove_all(dir);
}

// ACLs at the output: a replaced file keeps its own, never the directory's
// default; a new name gets what touch gives there (the default ACL), on the
// unnamed file's path and on the named fallback's without /proc alike.
TEST(Publish, AclsOfAReplacedFileAndOfANewName) {
    if (env_is_one("ORVANE_E2E_SKIP_LINUX_ONLY")) GTEST_SKIP() << "POSIX ACLs are Linux's";
    if (check_mode()) GTEST_SKIP() << "a check writes no file";
    const fs::path dir = fresh_scratch_dir("acls");
    const Table full = table(3, 0x100);
    write_file(dir / "a.bin", full.image);
    fs::create_directories(dir / "d");
    write_file(dir / "d/old.txt", "old");
    fs::permissions(dir / "d/old.txt", fs::perms(0640));
    const ShellRun set_up = run_script(dir,
                                       "setfacl -d -m u:1001:rw,o::- d && setfacl -m u:1002:rw- d/old.txt && "
                                       "touch d/touched && getfacl -cp d/old.txt d/touched; echo \"status $?\"");
    if (set_up.out.find("status 0\n") == std::string::npos) {
        GTEST_SKIP() << "no setfacl here, or no ACLs on this file system";
    }
    const std::string acls_before = set_up.out.substr(0, set_up.out.size() - std::string("status 0\n").size());

    std::string runs = "ORVANE -ib a.bin -of d/old.txt >/dev/null && ORVANE -ib a.bin -of d/new.txt >/dev/null";
    // The command may not run without /proc at all (valgrind's runtime needs it):
    // the usage run, which touches no file, shows whether it can.
    const auto without_proc = [](const std::string& command) {
        return "unshare --mount --propagation private sh -c " + shell_quote("umount -l /proc && " + command);
    };
    const bool fallback = geteuid() == 0 && run_script(dir, without_proc(command_words({})) +
                                                                " >/dev/null 2>&1; "
                                                                "echo \"status $?\"")
                                                    .out == "status 255\n";
    if (fallback) {
        // The same again where the unnamed file cannot be named.
        runs += " && " + without_proc(command_words({"-ib", "a.bin", "-of", "d/fallback.txt"}) + " >/dev/null");
    }
    const ShellRun run = run_script(dir, runs + "; echo \"status $?\"");
    EXPECT_EQ(run.out, "status 0\n");
    const std::string touched = run_script(dir, "getfacl -cp d/touched").out;
    EXPECT_EQ(run_script(dir, "getfacl -cp d/old.txt d/touched").out, acls_before);
    EXPECT_EQ(run_script(dir, "getfacl -cp d/new.txt").out, touched);
    if (fallback) {
        EXPECT_EQ(run_script(dir, "getfacl -cp d/fallback.txt").out, touched);
        EXPECT_EQ(read_file(dir / "d/fallback.txt"), full.dump);
    }
    EXPECT_EQ(read_file(dir / "d/old.txt"), full.dump);
    if (!testing::Test::HasFailure()) fs::remove_all(dir);
}

// Takes the lock a run writing `path` in place takes (the whole file, for
// writing, by an open file's own lock); -1 when it cannot.
int lock_as_a_run_would(const fs::path& path) {
    const int fd = ::open(path.c_str(), O_RDWR | O_CLOEXEC);
    struct flock whole {};
    whole.l_type = F_WRLCK;
    whole.l_whence = SEEK_SET;
    if (fd >= 0 && fcntl(fd, F_OFD_SETLK, &whole) == 0) return fd;
    if (fd >= 0) ::close(fd);
    return -1;
}

// Two runs writing one file in place (it has two names): the test plays the
// first, which holds its lock while it writes, so the overlap is certain. The
// second waits for it and then writes its whole output; held longer than the
// second run waits, it leaves the file as the first made it.
TEST(Publish, TwoRunsWritingOneFileInPlace) {
    if (env_is_one("ORVANE_E2E_SKIP_LINUX_ONLY")) GTEST_SKIP() << "open file locks are Linux's";
    if (check_mode()) GTEST_SKIP() << "a check writes no file";
    if (explain_mode()) GTEST_SKIP() << "the runs name -explain where they need it; the plain run covers it";
    const Table full = table(2559, 0x100);
    const fs::path dir = fresh_scratch_dir("in place twice");
    write_file(dir / "a.bin", full.image);
    write_file(dir / "out.txt", "old");
    fs::create_hard_link(dir / "out.txt", dir / "other.txt");
    const std::string first = std::string(100000, 'A');  // longer than the second run's

    int held = lock_as_a_run_would(dir / "out.txt");
    ASSERT_GE(held, 0);
    ShellRun second;
    std::thread runs([&] { second = run_script(dir, "ORVANE -ib a.bin -of out.txt; echo \"status $?\""); });
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    EXPECT_EQ(read_file(dir / "out.txt"), "old");  // the second run waits
    EXPECT_EQ(::pwrite(held, first.data(), first.size(), 0), static_cast<ssize_t>(first.size()));
    ::close(held);
    runs.join();
    EXPECT_EQ(second.out, banner() + size_line(full.image.size()) + kOkay + "status 0\n");
    std::string left = read_file(dir / "other.txt");
    EXPECT_TRUE(left == full.dump) << "a torn file of " << left.size() << " bytes";

    held = lock_as_a_run_would(dir / "out.txt");
    ASSERT_GE(held, 0);
    const ShellRun late = run_script(dir, "ORVANE -ib a.bin -of out.txt -explain 2>err.txt; echo \"status $?\"");
    ::close(held);
    EXPECT_EQ(late.out, banner() + size_line(full.image.size()) + "The out.txt file can't write.\nstatus 255\n");
    EXPECT_EQ(read_file(dir / "err.txt"),
              "out.txt: error: the file can't be written: another run held a lock on it for 10 seconds\n");
    left = read_file(dir / "other.txt");
    EXPECT_TRUE(left == full.dump) << left.size() << " bytes";
    EXPECT_EQ(names_in(dir), (std::set<std::string>{"a.bin", "err.txt", "other.txt", "out.txt"}));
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
