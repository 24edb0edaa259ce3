#pragma once
// End-to-end cases: run the built command in a fresh scratch directory and
// compare, byte for byte, its standard output, its exit status (as the shell sees
// it) and every entry left in the directory.
//
// A case is one row: arguments, the entries before, the expected stdout and
// status, and the entries created or changed. Every entry of `before` that is not
// named in `after` must still be there unchanged, and nothing else may appear.
// Rows name their fields, in the order of the struct:
//   {.name = "a lone -h", .args = {"-h"}, .stdout_text = banner() + usage(), .status = 255}
// and a field left out is empty (no entries before or after), 0 or false; the
// `{}` initializers below keep -Wmissing-field-initializers quiet about that.
//
// Environment, for running the same rows against another build of the command:
//   ORVANE_E2E_COMMAND       the command line that starts the program (default:
//                            "orvane", found through PATH in the build's directory)
//   ORVANE_E2E_PROGRAM_NAME  what the program sees as its name (default "orvane")
//   ORVANE_E2E_CRLF_STDOUT   "1": the host ends console lines in CR LF
//   ORVANE_E2E_SKIP_LINUX_ONLY "1": skip rows that need a Linux-only device
//   ORVANE_E2E_EXPLAIN       "1": every row runs with "-explain" added at the end
//                            and must give the same stdout, status and files
//   ORVANE_E2E_CHECK         "1": every row runs with "-check" first: the same
//                            stdout, status and standard error wherever no
//                            output file fails to open or write, and the
//                            directory left exactly as it was before
//
// Standard error goes to a file, which is no terminal: without "-explain" it
// must stay empty; with it, it must hold no raw control byte. A row that names
// its standard error gets exactly that, in either mode.

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <initializer_list>
#include <optional>
#include <string>
#include <vector>

namespace orvane::e2e {

struct Entry {
    enum class Kind { file, directory, symlink, sparse, fifo, device, hard_link };
    std::string name;
    std::string bytes;  // file: the content; symlink: the target; hard_link: the entry it is another name of
    Kind kind = Kind::file;
    std::uint64_t size = 0;  // sparse: the length of a file of zero bytes
    unsigned mode = 0;       // file: its permission bits, made and compared when not 0
    unsigned major = 0;      // device: a character device of this number
    unsigned minor = 0;
    unsigned owner = 0;  // made with this uid and gid, and compared, when not 0 (as root only)
};

Entry file(std::string name, std::string bytes);
Entry file_with_mode(std::string name, std::string bytes, unsigned mode);
Entry directory(std::string name);
Entry directory_with_mode(std::string name, unsigned mode);
Entry symlink(std::string name, std::string target);
Entry sparse(std::string name, std::uint64_t size);
Entry fifo(std::string name);
// A character device node of the case's own (made only when the tests run as
// root; the row is skipped otherwise), never the machine's /dev entries.
Entry device(std::string name, unsigned major, unsigned minor);
// Before a run only: another name of the file entry `of`, listed earlier.
Entry hard_link(std::string name, std::string of);
// The entry, made as belonging to the uid and gid `owner` (a spare user); a
// row with such an entry runs only as root, and is skipped otherwise.
Entry owned_by(unsigned owner, Entry entry);

struct Case {
    std::string name{};
    std::vector<std::string> args{};
    std::vector<Entry> before{};
    std::string stdout_text{};  // with LF line ends
    int status = 0;             // 0, or 255 for -1
    std::vector<Entry> after{};
    bool linux_only = false;                                // needs a device such as /dev/full
    std::optional<std::string> stderr_text = std::nullopt;  // with LF line ends; unset: as the mode asks
    // The shell's file-size limit for the run (ulimit -f, in its blocks of 512 or
    // 1024 bytes), with SIGXFSZ ignored so that a write past it fails; 0: none.
    unsigned file_size_limit_blocks = 0;
    // The uid and gid the command runs as (a spare user: the tests play another
    // user as root, and skip the row otherwise); 0: as the tests run. Such a row
    // runs in a directory of its own under the system's temporary directory,
    // with a copy of the command, so that the user can reach both wherever the
    // build tree is.
    unsigned run_as = 0;
    // The permission bits of the scratch directory the command runs in (01777: a
    // shared directory); 0: 0755, or 0777 for a row with `run_as`.
    unsigned directory_mode = 0;
    // The command runs where /proc is not mounted (a mount namespace of its own;
    // as root only, the row is skipped otherwise).
    bool without_proc = false;
    // The directory entry of `before` that the command runs in; empty: the
    // scratch directory itself. Entries are named from the scratch directory either way.
    std::string run_in{};
};

// Runs the case and reports every difference as a test failure. A row that
// cannot run here (it needs root, Linux or /proc) is reported as a skip with
// its reason, which makes its test skipped unless another row fails.
void run_case(const Case& c);

// A table whose rows that need root (they play another user, make a device
// node or unmount /proc) run in a test of their own, so that without root those
// are reported as skipped and the rest as passed:
//   ORVANE_E2E_TABLE(Dump, OutputFailures) { return {{.name = ...}, ...}; }
// makes Dump.OutputFailures, with the rows any user can run, and
// Dump.OutputFailuresAsRoot, with the others. A table whose rows all need root
// (or none does) is one TEST that calls run_case.
enum class Rows { any_user, root_only };
void run_table(const std::vector<Case>& cases, Rows which);

#define ORVANE_E2E_TABLE(suite, name)                                                                                \
    std::vector<::orvane::e2e::Case> suite##_##name##_rows();                                                        \
    TEST(suite, name) { ::orvane::e2e::run_table(suite##_##name##_rows(), ::orvane::e2e::Rows::any_user); }          \
    TEST(suite, name##AsRoot) { ::orvane::e2e::run_table(suite##_##name##_rows(), ::orvane::e2e::Rows::root_only); } \
    std::vector<::orvane::e2e::Case> suite##_##name##_rows()

// The shell words that run the command under test with `args` (for tests that
// start several runs at once); the caller adds the directory and redirections.
std::string command_words(const std::vector<std::string>& args);
// A directory of its own under the scratch root for the current test, empty.
std::string fresh_scratch_dir(const std::string& name);
bool env_is_one(const char* name);
// One shell word holding `text` as it is.
std::string shell_quote(const std::string& text);
// A file's bytes (empty when it cannot be read), and a file made to hold `bytes`,
// for tests that set up and look at their directories themselves.
std::string read_file(const std::filesystem::path& path);
void write_file(const std::filesystem::path& path, const std::string& bytes);

// True when the rows run with "-explain" added (ORVANE_E2E_EXPLAIN).
bool explain_mode();
// True when the rows run with "-check" added (ORVANE_E2E_CHECK).
bool check_mode();

// Console text with LF line ends as this host prints it (ORVANE_E2E_CRLF_STDOUT).
std::string host_lines(const std::string& text);

// One run of the command in a fresh scratch directory holding `before`, with
// standard output to a file and standard error to a file of its own, to the
// same file as standard output, through a pipe, or to the device `path` names.
enum class ErrorStream { file, merged, pipe, path };
struct Output {
    std::string out;  // with the merged standard error in it
    std::string err;  // empty for merged and path
    int status = -1;
};
Output run_once(const std::string& name, const std::vector<std::string>& args, const std::vector<Entry>& before,
                ErrorStream to = ErrorStream::file, const std::string& path = "");

// Bytes from a list of values, for images.
std::string bytes(std::initializer_list<int> values);
// A little-endian 32-bit word.
std::string word(std::uint32_t value);
// Repeats `text` `count` times.
std::string repeat(const std::string& text, std::size_t count);

// The pieces of console text that most runs share.
std::string program_name();
std::string banner();
std::string usage();
std::string size_line(std::uint64_t size);
inline constexpr const char* kOkay = "\nOkay!!\n";

}  // namespace orvane::e2e
