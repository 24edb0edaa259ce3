/*
 * Runs the command-line program in scratch directories and compares what it prints, returns and
 * leaves on disk with what a test row declares. A row's entries are created on disk by make_entry,
 * the command is built as shell text and run through std::system, and its streams are read back
 * from files beside the work directory. Both the declared entries and the real ones are then
 * turned into text by the two describe overloads and compared by name, so the overloads must
 * produce the same wording. Environment variables choose the explain and check modes, the line
 * ends expected and the command itself, so the same rows serve several configurations.
 */
#include "e2e/harness.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>

#include "e2e/library_rows.h"
#include "support/visible.h"

namespace fs = std::filesystem;

namespace orvane::e2e {
namespace {

// A variable that is set but empty counts as unset, so the fallback applies in both cases.
std::string env_or(const char* name, const std::string& fallback) {
    const char* value = std::getenv(name);
    return value != nullptr && *value != '\0' ? std::string(value) : fallback;
}

// Creates one entry under `dir`. Parents of a file are not made here, so a row must list a
// directory before what it holds, and an entry before a hard link to it. Owner 0 and mode 0 mean
// "leave as created", so a row cannot ask for mode 0000 this way.
void make_entry(const fs::path& dir, const Entry& entry) {
    const fs::path path = dir / entry.name;
    switch (entry.kind) {
        case Entry::Kind::file: write_file(path, entry.bytes); break;
        case Entry::Kind::directory: fs::create_directories(path); break;
        case Entry::Kind::symlink: fs::create_symlink(entry.bytes, path); break;
        // resize_file works on an existing file, so an empty one is written first; growing it then
        // leaves a hole that reads as zero bytes without writing them.
        case Entry::Kind::sparse:
            write_file(path, "");
            fs::resize_file(path, entry.size);
            break;
        case Entry::Kind::fifo: ASSERT_EQ(mkfifo(path.c_str(), 0600), 0) << path; break;
        case Entry::Kind::device:
            ASSERT_EQ(mknod(path.c_str(), S_IFCHR | 0666, makedev(entry.major, entry.minor)), 0) << path;
            break;
        case Entry::Kind::hard_link: fs::create_hard_link(dir / entry.bytes, path); break;
    }
    // The owner first: a change of owner clears setuid and setgid.
    if (entry.owner != 0) {
        // lchown changes a symlink itself and not its target. The one number serves as both user
        // and group, which is also how describe(const Entry&) words the expectation.
        ASSERT_EQ(lchown(path.c_str(), entry.owner, entry.owner), 0) << path;
    }
    if (entry.mode != 0) fs::permissions(path, static_cast<fs::perms>(entry.mode));
}

// Four octal digits with leading zeros, so the setuid, setgid and sticky bits show: 0644 gives "
// (mode 0644)" and 04755 gives " (mode 4755)".
std::string mode_text(unsigned mode) {
    char text[32];
    std::snprintf(text, sizeof text, " (mode %04o)", mode);
    return text;
}

std::string owner_text(unsigned uid, unsigned gid) {
    return " (owner " + std::to_string(uid) + ":" + std::to_string(gid) + ")";
}

// Describes what is at `path` so that two entries compare as text; with
// `with_mode`, a file's permission bits too; with `with_owner`, its owner and group.
std::string describe(const fs::path& path, bool with_mode, bool with_owner = false) {
    // The owner is appended after the text of the inner call, which leaves with_owner at its
    // default of false and so ends the recursion. lstat reads the owner of a symlink itself,
    // matching the lchown in make_entry.
    if (with_owner) {
        struct stat info {};
        lstat(path.c_str(), &info);
        return describe(path, with_mode) + owner_text(info.st_uid, info.st_gid);
    }
    // symlink_status does not follow links, and the link test comes first, so a link is described
    // by its target text even when it dangles.
    const fs::file_status status = fs::symlink_status(path);
    if (fs::is_symlink(status)) return "symlink to " + fs::read_symlink(path).string();
    if (fs::is_directory(status)) {
        return "directory" +
               (with_mode ? mode_text(static_cast<unsigned>(status.permissions() & fs::perms::mask)) : "");
    }
    if (fs::is_fifo(status)) return "fifo";
    if (fs::is_character_file(status)) {
        struct stat info {};
        stat(path.c_str(), &info);
        return "character device " + std::to_string(major(info.st_rdev)) + "," + std::to_string(minor(info.st_rdev));
    }
    // Only what is none of the kinds above gets here. The inner call gives the content and the
    // mode follows it, as in "file: abc (mode 0600)", the order describe_kind uses.
    if (with_mode)
        return describe(path, false) + mode_text(static_cast<unsigned>(status.permissions() & fs::perms::mask));
    const std::uintmax_t size = fs::file_size(path);
    // Above 16777216 bytes only the size is compared, which keeps huge sparse files out of memory.
    // describe_kind uses the same limit for sparse entries; changing one alone would make equal
    // files compare as different.
    if (size > (1u << 24)) return "large file of " + std::to_string(size) + " bytes";
    return "file: " + read_file(path);
}

std::string describe_kind(const Entry& entry);

// The expected side of the comparison: it must word each entry exactly as the path overload words
// the real one, with the mode before the owner.
std::string describe(const Entry& entry) {
    if (entry.kind == Entry::Kind::hard_link) return "";  // described as the entry it names
    return describe_kind(entry) + (entry.owner != 0 ? owner_text(entry.owner, entry.owner) : "");
}

std::string describe_kind(const Entry& entry) {
    switch (entry.kind) {
        case Entry::Kind::file: return "file: " + entry.bytes + (entry.mode != 0 ? mode_text(entry.mode) : "");
        case Entry::Kind::device:
            return "character device " + std::to_string(entry.major) + "," + std::to_string(entry.minor);
        case Entry::Kind::hard_link: return "";  // described as the entry it names
        case Entry::Kind::directory: return "directory" + (entry.mode != 0 ? mode_text(entry.mode) : "");
        case Entry::Kind::fifo: return "fifo";
        case Entry::Kind::symlink: return "symlink to " + entry.bytes;
        case Entry::Kind::sparse:
            if (entry.size > (1u << 24)) return "large file of " + std::to_string(entry.size) + " bytes";
            // A small sparse file is read back in full, so the expectation spells out its zeros:
            // size 3 gives "file: " followed by three NUL bytes.
            return "file: " + std::string(entry.size, '\0');
    }
    return "";
}

using test::visible;

// Builds a directory name from the running test, the mode and the row: row "bad off" of test
// Cli.Errors in check mode gives "check.Cli.Errors.bad_off". Names within one test must still
// differ after the replacement, since "a b" and "a/b" both become "a_b" and callers wipe the
// directory before use.
std::string scratch_dir_for(const std::string& name) {
    const testing::TestInfo* info = testing::UnitTest::GetInstance()->current_test_info();
    std::string label = info != nullptr ? std::string(info->test_suite_name()) + "." + info->name() : "case";
    if (explain_mode()) label = "explain." + label;  // the modes may run at once
    if (check_mode()) label = "check." + label;
    label += "." + name;
    for (char& c : label) {
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '.' && c != '-') c = '_';
    }
    return label;
}

// Expects bare "\n" line ends: a text that already holds "\r\n" would come out with "\r\r\n".
std::string with_crlf(const std::string& text) {
    std::string crlf;
    for (char ch : text) {
        if (ch == '\n') crlf.push_back('\r');
        crlf.push_back(ch);
    }
    return crlf;
}

// Whether console text holds a line about a file that could not be opened or
// written for output ("-if:" and "-ib:" name the input, which a check reads too).
bool fails_a_file_step(const std::string& text) {
    for (const char* ending : {" file can't open.\n", " file can't write.\n"}) {
        // `at` is the space that starts the ending, so the search backwards finds the newline
        // before that line. In "x\nThe a.bin file can't open.\n" the ending is at 11, the newline
        // at 1 and the line starts at 2, where "The " matches. A line with another start does not
        // count, and the search moves on to the next match.
        for (std::size_t at = text.find(ending); at != std::string::npos; at = text.find(ending, at + 1)) {
            const std::size_t line = text.rfind('\n', at);
            const std::size_t start = line == std::string::npos ? 0 : line + 1;
            if (text.compare(start, 4, "The ") == 0) return true;
        }
    }
    return false;
}

// The start of the shell command that runs the program found in `bin` in `dir`.
std::string command_in(const fs::path& dir, const fs::path& bin = ORVANE_BINARY_DIR) {
    // ORVANE_E2E_COMMAND is left unquoted so that the shell splits it into words, which lets it
    // hold a wrapper and its options. timeout ends a run after 60 seconds with status 124, which
    // run_case reports as a hang. Arguments and redirections are appended by the callers, so the
    // text must end with the command.
    return "cd " + shell_quote(dir.string()) + " && PATH=" + shell_quote(bin.string()) + ":\"$PATH\" exec timeout 60 " +
           env_or("ORVANE_E2E_COMMAND", "orvane");
}

bool makes_a_device(const Case& c) {
    return std::any_of(c.before.begin(), c.before.end(),
                       [](const Entry& entry) { return entry.kind == Entry::Kind::device; });
}

// Why the row needs root, or empty when any user can run it.
std::string why_root_is_needed(const Case& c) {
    const auto is_owned = [](const Entry& entry) { return entry.owner != 0; };
    if (makes_a_device(c)) return "making a device node needs root";
    if (c.run_as != 0 || std::any_of(c.before.begin(), c.before.end(), is_owned)) {
        return "playing another user needs root";
    }
    if (c.without_proc) return "unmounting /proc for the run needs root";
    return "";
}

// Whether this host lets the tests make a character device node: a container
// may refuse it even to root.
bool device_nodes_can_be_made() {
    // Tried once per process and remembered, by making a real node in a directory of its own and
    // removing it again.
    static const bool can = [] {
        std::error_code error;
        // mkdtemp replaces the X's in place, so the path has to be a writable string, and `dir`
        // holds the real name afterwards.
        std::string dir = (fs::temp_directory_path(error) / "orvane-e2e-XXXXXX").string();
        if (error || mkdtemp(dir.data()) == nullptr) return false;
        const bool made = mknod((dir + "/null").c_str(), S_IFCHR | 0600, makedev(1, 3)) == 0;
        fs::remove_all(dir, error);
        return made;
    }();
    return can;
}

// A scratch directory for a row that runs the command as another user: the
// build tree may sit where no one else can enter (under /root, say), so it is
// made under the system's temporary directory, every directory on the way open
// to others, with a copy of the built command in its "bin". Removed with the row.
class OtherUserScratch {
public:
    // Empty when it could be made, else why not.
    std::string make() {
        std::error_code error;
        const fs::path temp = fs::temp_directory_path(error);
        if (error) return "no temporary directory: " + error.message();
        // Climbs from the temporary directory to the root, which is its own parent, and needs the
        // execute bit for others at each level: one closed directory on the way shuts the other
        // user out of everything below it.
        for (fs::path on_the_way = temp;; on_the_way = on_the_way.parent_path()) {
            struct stat info {};
            if (stat(on_the_way.c_str(), &info) != 0 || (info.st_mode & S_IXOTH) == 0) {
                return "another user cannot enter " + on_the_way.string() + " (TMPDIR names the temporary directory)";
            }
            if (on_the_way == on_the_way.parent_path()) break;
        }
        std::string name = (temp / "orvane-e2e-XXXXXX").string();
        if (mkdtemp(name.data()) == nullptr) return "cannot make a directory in " + temp.string();
        // Set only once the directory exists, so the destructor has nothing to remove when make()
        // gave up earlier.
        root_ = name;
        const fs::path program = ORVANE_COMMAND_FILE;
        // mkdtemp creates the directory with mode 0700, so it has to be opened afterwards: 0711
        // lets the other user pass through without listing it, and 0755 on "bin" and the program
        // lets that user read and run the copy.
        fs::create_directory(bin());
        fs::copy_file(program, bin() / program.filename());
        // Read too, for a wrapper such as valgrind that loads the program itself.
        fs::permissions(root_, static_cast<fs::perms>(0711));
        fs::permissions(bin(), static_cast<fs::perms>(0755));
        fs::permissions(bin() / program.filename(), static_cast<fs::perms>(0755));
        return "";
    }
    const fs::path& root() const { return root_; }
    fs::path bin() const { return root_ / "bin"; }
    // Uses the error_code form so that a failed removal does not throw from a destructor.
    ~OtherUserScratch() {
        std::error_code ignored;
        if (!root_.empty()) fs::remove_all(root_, ignored);
    }

private:
    fs::path root_;
};

// The first raw control byte of explanations (a line end aside), or npos.
std::size_t raw_control_byte(const std::string& text) {
    for (std::size_t k = 0; k < text.size(); ++k) {
        const auto c = static_cast<unsigned char>(text[k]);
        if (c == '\n' || (c == '\r' && k + 1 < text.size() && text[k + 1] == '\n')) continue;
        if (c < 0x20 || c == 0x7F) return k;
    }
    return std::string::npos;
}

}  // namespace

// A file that cannot be opened reads as an empty string, just like an empty file. Callers that
// must tell the two apart have to test for existence themselves.
std::string read_file(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream content;
    content << in.rdbuf();
    return content.str();
}

void write_file(const fs::path& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// Wraps the text in single quotes, inside which the shell expands nothing. A single quote closes
// the string, adds an escaped quote and opens it again, so it's becomes 'it'\''s'. Empty text
// gives '', which still counts as an argument.
std::string shell_quote(const std::string& text) {
    std::string quoted = "'";
    for (char c : text) {
        if (c == '\'') {
            quoted += "'\\''";
        } else {
            quoted += c;
        }
    }
    return quoted + "'";
}

// Only the exact value "1" switches something on; "true" or "yes" leaves it off.
bool env_is_one(const char* name) { return env_or(name, "") == "1"; }

// Unlike command_in, this changes no directory and sets no time limit; the caller places the text
// in a shell line of its own.
std::string command_words(const std::vector<std::string>& args) {
    std::string command =
        "PATH=" + shell_quote(std::string(ORVANE_BINARY_DIR)) + ":\"$PATH\" " + env_or("ORVANE_E2E_COMMAND", "orvane");
    for (const std::string& arg : args) command += ' ' + shell_quote(arg);
    return command;
}

// Empties the directory if an earlier run left it. Nothing here removes it afterwards, and a
// second call with the same name in one test wipes what the first one held.
std::string fresh_scratch_dir(const std::string& name) {
    const fs::path dir = fs::path(ORVANE_SCRATCH_ROOT) / scratch_dir_for(name);
    fs::remove_all(dir);
    fs::create_directories(dir);
    return dir.string();
}

bool explain_mode() { return env_is_one("ORVANE_E2E_EXPLAIN"); }
bool check_mode() { return env_is_one("ORVANE_E2E_CHECK"); }

std::string host_lines(const std::string& text) {
    return env_is_one("ORVANE_E2E_CRLF_STDOUT") ? with_crlf(text) : text;
}

// These helpers fill Entry by position: name, bytes, kind, size, mode, major, minor. Reordering
// its fields would quietly put values in the wrong place. What `bytes` means depends on the kind:
// content for a file, the target for a symlink, and the name of the other entry for a hard link.
Entry file(std::string name, std::string bytes) { return {std::move(name), std::move(bytes)}; }
Entry directory(std::string name) { return {std::move(name), "", Entry::Kind::directory}; }
Entry directory_with_mode(std::string name, unsigned mode) {
    return {std::move(name), "", Entry::Kind::directory, 0, mode};
}
Entry symlink(std::string name, std::string target) {
    return {std::move(name), std::move(target), Entry::Kind::symlink};
}
Entry sparse(std::string name, std::uint64_t size) { return {std::move(name), "", Entry::Kind::sparse, size}; }
Entry fifo(std::string name) { return {std::move(name), "", Entry::Kind::fifo}; }
Entry file_with_mode(std::string name, std::string bytes, unsigned mode) {
    return {std::move(name), std::move(bytes), Entry::Kind::file, 0, mode};
}
Entry device(std::string name, unsigned major, unsigned minor) {
    return {std::move(name), "", Entry::Kind::device, 0, 0, major, minor};
}
Entry hard_link(std::string name, std::string of) { return {std::move(name), std::move(of), Entry::Kind::hard_link}; }
// Wraps any other helper's entry, as in owned_by(1000, file("a", "x")), and sets user and group
// alike.
Entry owned_by(unsigned owner, Entry entry) {
    entry.owner = owner;
    return entry;
}

// Keeps the low eight bits of each value, so 0x1FF becomes the byte 0xFF.
std::string bytes(std::initializer_list<int> values) {
    std::string out;
    for (int v : values) out += static_cast<char>(static_cast<unsigned char>(v));
    return out;
}

// Least significant byte first, whatever the host's byte order: 0x12345678 gives the bytes 78 56
// 34 12.
std::string word(std::uint32_t value) {
    return bytes({static_cast<int>(value & 0xFF), static_cast<int>((value >> 8) & 0xFF),
                  static_cast<int>((value >> 16) & 0xFF), static_cast<int>(value >> 24)});
}

std::string repeat(const std::string& text, std::size_t count) {
    std::string out;
    out.reserve(text.size() * count);
    for (std::size_t k = 0; k < count; ++k) out += text;
    return out;
}

std::string program_name() { return env_or("ORVANE_E2E_PROGRAM_NAME", "orvane"); }

// CMake passes the version, as it does to the command, so a new version needs no edit here.
std::string banner() { return std::string("\nOrvane Version: [") + ORVANE_VERSION_TEXT + "]\n\n"; }

std::string usage() {
    const std::string name = program_name();
    return "\n"
           "-ib: input a binary file.\n"
           "-if: input a txt file.\n"
           "-ob: output a binary file.\n"
           "-of: output a txt file.\n"
           "-chd: check header ID(Quelm family is 0xA5A5A5A5(Default), Tarsk is 0x0000AA55).\n"
           "-off: shift bytes\n"
           "-fdb: fill a value to the shift bytes, it must be used with -if.\n"
           "\nexamples:\n"
           "\tTranslate from txt file(config) to binary file(autoload).\n\t\\>" +
           name +
           " -if cfg.txt -ob autoload.bin\n"
           "\tTranslate from binary file(autoload) to txt file.\n\t\\>" +
           name + " -ib autoload.bin -of dump.txt\n";
}

std::string size_line(std::uint64_t size) { return "file size = " + std::to_string(size) + " bytes\n"; }

// Prepares the work directory, runs the command once and checks streams, status and directory in
// turn. Output files sit beside "work", not in it, so they do not show up as entries that
// appeared. A skip or a fatal assertion returns from this function alone, so run_table goes on
// with its next row.
void run_case(const Case& c) {
    // Each skip names its row; the other rows of the test still run.
    if (c.linux_only && env_is_one("ORVANE_E2E_SKIP_LINUX_ONLY")) {
        GTEST_SKIP() << "case " << c.name << ": needs a Linux-only device or call";
    }
    if (const std::string why = why_root_is_needed(c); !why.empty() && geteuid() != 0) {
        GTEST_SKIP() << "case " << c.name << ": " << why;
    }
    // A device row run without root was already skipped above, so a refusal here tells of the host
    // and not of the user.
    if (makes_a_device(c) && !device_nodes_can_be_made()) {
        GTEST_SKIP() << "case " << c.name << ": this host makes no device nodes, not even for root";
    }

    // Declared at function level because the paths below point into it; its destructor removes the
    // directory on every way out, early returns included.
    OtherUserScratch other_user;
    if (c.run_as != 0) {
        if (const std::string why = other_user.make(); !why.empty()) GTEST_SKIP() << "case " << c.name << ": " << why;
    }
    SCOPED_TRACE("case " + c.name);
    const fs::path root = c.run_as != 0 ? other_user.root() : fs::path(ORVANE_SCRATCH_ROOT) / scratch_dir_for(c.name);
    const fs::path dir = root / "work";
    const fs::path out = root / "stdout";
    const fs::path err = root / "stderr";
    if (c.run_as == 0) fs::remove_all(root);
    fs::create_directories(dir);
    for (const Entry& entry : c.before) make_entry(dir, entry);
    // Set only after the entries are made, since a directory without write permission would refuse
    // them to an ordinary user. A row with another user gets 0777 by default so that the user can
    // create output files in it.
    if (c.directory_mode != 0 || c.run_as != 0) {
        fs::permissions(dir, static_cast<fs::perms>(c.directory_mode != 0 ? c.directory_mode : 0777));
    }

    // Relative to the work directory, and the row's own entries have to create it, because the
    // command only does a cd into it.
    const fs::path run_dir = c.run_in.empty() ? dir : dir / c.run_in;
    std::string command = c.run_as != 0 ? command_in(run_dir, other_user.bin()) : command_in(run_dir);
    if (c.run_as != 0) {
        // setpriv drops to the spare user after the shell has opened the redirections.
        const std::string id = std::to_string(c.run_as);
        // The inner shell takes "sh" as its $0 and passes on the words added later through "$@".
        // That keeps each argument quoted once, although the command text itself is quoted again
        // at every level of wrapping.
        command = "cd " + shell_quote(run_dir.string()) + " && exec setpriv --reuid=" + id + " --regid=" + id +
                  " --clear-groups sh -c " + shell_quote(command + " \"$@\"") + " sh";
    }
    if (c.without_proc) {
        command = "exec unshare --mount --propagation private sh -c " +
                  shell_quote("umount -l /proc && " + command + " \"$@\"") + " sh";
        // A sanitizer's or valgrind's runtime needs /proc itself: the usage run,
        // which touches no file, shows whether the command can run at all.
        const int probe = std::system((command + " >/dev/null 2>&1").c_str());
        if (!WIFEXITED(probe) || WEXITSTATUS(probe) != 255) {
            GTEST_SKIP() << "case " << c.name << ": the command does not run without /proc here";
        }
    }
    // Comes after the probe, so the limit does not affect it. An ignored signal stays ignored
    // across exec, so a write past the limit fails with an error the program can report instead of
    // killing it. The limit also covers the files that take stdout and stderr.
    if (c.file_size_limit_blocks != 0) {
        command = "trap '' XFSZ; ulimit -f " + std::to_string(c.file_size_limit_blocks) + "; " + command;
    }
    std::vector<std::string> args = c.args;
    if (explain_mode()) args.emplace_back("-explain");
    if (check_mode()) args.insert(args.begin(), "-check");
    // A check opens no file to write, so a row where one fails is another run
    // with it; it still leaves the directory as it was.
    const bool same_run = !check_mode() || !fails_a_file_step(c.stdout_text);
    for (const std::string& arg : args) {
        command += ' ';
        command += shell_quote(arg);
    }
    // In a plain row these are opened after the cd, so the scratch root has to be an absolute
    // path.
    command += " </dev/null >" + shell_quote(out.string()) + " 2>" + shell_quote(err.string());

    const int raw = std::system(command.c_str());
    ASSERT_NE(raw, -1) << "could not start: " << command;
    ASSERT_TRUE(WIFEXITED(raw)) << "the command died by a signal: " << command;
    const int status = WEXITSTATUS(raw);
    // 124 is how timeout reports that it ended the run, so a row cannot use it as an expected
    // status.
    ASSERT_NE(status, 124) << "the command hung: " << command;

    const bool crlf = env_is_one("ORVANE_E2E_CRLF_STDOUT");
    const std::string expected_stdout = crlf ? with_crlf(c.stdout_text) : c.stdout_text;
    const std::string actual_stdout = read_file(out);
    if (same_run) {
        EXPECT_EQ(visible(actual_stdout), visible(expected_stdout)) << "stdout of: " << command;
        EXPECT_EQ(status, c.status) << "exit status of: " << command;
    }
    const std::string actual_stderr = read_file(err);
    // The first case that fits decides: a run that differs from the row is only searched for raw
    // control bytes, a row that declares its stderr is compared exactly even in explain mode,
    // other explanations are searched for raw bytes, and otherwise stderr must be empty.
    if (!same_run) {
        EXPECT_EQ(raw_control_byte(actual_stderr), std::string::npos)
            << "a raw control byte in the explanations of: " << command << "\n"
            << visible(actual_stderr);
    } else if (c.stderr_text.has_value()) {
        const std::string expected_stderr = crlf ? with_crlf(*c.stderr_text) : *c.stderr_text;
        EXPECT_EQ(visible(actual_stderr), visible(expected_stderr)) << "stderr of: " << command;
    } else if (explain_mode()) {
        EXPECT_EQ(raw_control_byte(actual_stderr), std::string::npos)
            << "a raw control byte in the explanations of: " << command << "\n"
            << visible(actual_stderr);
    } else {
        EXPECT_EQ(visible(actual_stderr), "") << "stderr of: " << command;
    }

    check_row_through_library(c, explain_mode() ? actual_stderr : std::string());

    std::map<std::string, std::string> expected;
    std::set<std::string> with_mode;
    std::set<std::string> with_owner;
    // Later entries replace earlier ones of the same name, so `after` overrides `before`. Names
    // are never dropped, so a row cannot expect a file to vanish. A hard link copies the text its
    // target has at that moment, so the target must be listed first.
    const auto expect = [&](const Entry& entry) {
        expected[entry.name] = entry.kind == Entry::Kind::hard_link ? expected[entry.bytes] : describe(entry);
        // A hard link is compared as the entry it is another name of.
        const auto note = [&](std::set<std::string>& names, bool on) {
            if (entry.kind == Entry::Kind::hard_link ? names.count(entry.bytes) != 0 : on) {
                names.insert(entry.name);
            } else {
                names.erase(entry.name);
            }
        };
        // The latest listing also decides what is compared: a file with mode 0600 in `before` and
        // no mode in `after` has its mode left out.
        note(with_mode, entry.mode != 0);
        note(with_owner, entry.owner != 0);
    };
    for (const Entry& entry : c.before) expect(entry);
    // A check writes no files, so in that mode the directory must still match `before` alone.
    if (!check_mode()) {
        for (const Entry& entry : c.after) expect(entry);
    }
    std::map<std::string, std::string> actual;
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(dir)) {
        // Names are relative with forward slashes, such as "sub/a.txt", and row entries must be
        // spelled the same way. Directories are visited too, so "sub" needs an entry of its own or
        // it is reported as having appeared.
        const std::string name = entry.path().lexically_relative(dir).generic_string();
        actual[name] = describe(entry.path(), with_mode.count(name) != 0, with_owner.count(name) != 0);
    }
    for (const auto& [name, description] : expected) {
        const auto found = actual.find(name);
        if (found == actual.end()) {
            ADD_FAILURE() << name << " is missing; expected " << visible(description);
        } else {
            EXPECT_EQ(visible(found->second), visible(description)) << "entry " << name;
        }
    }
    for (const auto& [name, description] : actual) {
        if (expected.count(name) == 0) ADD_FAILURE() << name << " appeared: " << visible(description);
    }
    // A failed test keeps its files for inspection. HasFailure looks at the whole test so far, so
    // rows after a failed one keep theirs as well.
    if (c.run_as == 0 && !testing::Test::HasFailure()) fs::remove_all(root);
}

// Runs the rows of one kind. A single skipped row would mark the whole test as skipped, so rows
// that need root are kept apart from the rest.
void run_table(const std::vector<Case>& cases, Rows which) {
    std::vector<const Case*> rows;
    std::string skipped;
    for (const Case& c : cases) {
        const std::string why = why_root_is_needed(c);
        // Both sides being equal means the wrong kind: with root_only a row with no reason is
        // passed over, and otherwise a row that has one is.
        if (why.empty() == (which == Rows::root_only)) continue;
        rows.push_back(&c);
        skipped += "\n  case " + c.name + ": " + why;
    }
    if (rows.empty()) {
        ADD_FAILURE() << "no row of this table " << (which == Rows::root_only ? "needs" : "runs without")
                      << " root: write it as one TEST";
        return;
    }
    if (which == Rows::root_only && geteuid() != 0) GTEST_SKIP() << "needs root:" << skipped;
    for (const Case* c : rows) run_case(*c);
}

// Runs the command once and hands back the results for the caller to judge: a hang comes back as
// status 124 and not as a failure. For `merged`, the program's stderr is in `out` and `err` stays
// empty.
Output run_once(const std::string& name, const std::vector<std::string>& args, const std::vector<Entry>& before,
                ErrorStream to, const std::string& path) {
    const fs::path root = fs::path(ORVANE_SCRATCH_ROOT) / scratch_dir_for(name);
    const fs::path dir = root / "work";
    fs::remove_all(root);
    fs::create_directories(dir);
    for (const Entry& entry : before) make_entry(dir, entry);
    std::string command = command_in(dir);
    for (const std::string& arg : args) command += ' ' + shell_quote(arg);
    const std::string out = shell_quote((root / "stdout").string());
    const std::string err = shell_quote((root / "stderr").string());
    const std::string status_file = shell_quote((root / "status").string());
    switch (to) {
        case ErrorStream::file: command += " </dev/null >" + out + " 2>" + err; break;
        case ErrorStream::merged: command += " </dev/null >" + out + " 2>&1"; break;
        // Opened after the cd, so a relative path is taken from the work directory.
        case ErrorStream::path: command += " </dev/null >" + out + " 2>" + shell_quote(path); break;
        // The parentheses are needed because the command text uses exec, which would otherwise
        // replace the shell before echo could save the status. The order "2>&1 >file" matters too:
        // stderr is tied to the pipe first, and only then does stdout move to its file.
        case ErrorStream::pipe:
            // The pipeline's status is that of cat; the command's own goes to a file.
            command = "{ (" + command + " </dev/null 2>&1 >" + out + "); echo $? >" + status_file + "; } | cat >" + err;
            break;
    }
    Output output;
    const int raw = std::system(command.c_str());
    if (raw == -1 || !WIFEXITED(raw)) {
        ADD_FAILURE() << "the command did not exit normally: " << command;
        return output;
    }
    output.status = WEXITSTATUS(raw);
    // The file holds the number and the newline from echo; stoi stops at the newline.
    if (to == ErrorStream::pipe) output.status = std::stoi(read_file(root / "status"));
    output.out = read_file(root / "stdout");
    output.err = read_file(root / "stderr");
    fs::remove_all(root);
    return output;
}

}  // namespace orvane::e2e
