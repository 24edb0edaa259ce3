// Runs killed at random moments: SIGKILL, SIGINT and SIGTERM, 200 times each,
// against a compilation and a dump of the largest inputs. Every output must
// then hold its old bytes or its new ones, whole, and the directory nothing
// else. The one moment where a new file already has a name of its own and
// not yet its final one (between linking and renaming it) can leave it behind
// under SIGKILL only, and then whole; such leftovers are counted and told.
//
// Then the same where the unnamed file cannot be named (no /proc, and another
// user than root where the scratch directory lets one in), so each new file
// has a name of its own from the start: SIGINT, SIGTERM, SIGHUP and SIGQUIT
// remove it, and SIGKILL may leave it, ours alone (mode 0600), holding the
// new bytes or the first part of them; those are counted and told too.

#include <fcntl.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <sched.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "e2e/harness.h"

namespace orvane::e2e {
namespace {

namespace fs = std::filesystem;

// A config text of `count` dump lines, its image and the dump of that image.
struct Table {
    std::string text;
    std::string image;
    std::string dump;
};

Table table(std::uint32_t count) {
    Table t{"", word(0xA5A5A5A5), ""};
    char line[64];
    for (std::uint32_t k = 0; k < count; ++k) {
        const std::uint32_t field1 = 0x80000000u + k;  // no word of the end marker's
        std::snprintf(line, sizeof line, "{0x%08X,[0x%08X]}", static_cast<unsigned>(k), static_cast<unsigned>(field1));
        t.text += std::string(line) + (k + 1 == count ? ";\r\n" : ",\r\n");
        t.dump += std::string(line) + ",\r\n";
        t.image += word(k) + word(field1);
    }
    t.image += word(0xFFFFFFFF);
    t.dump += "{0xFFFFFFFF,[0xFFFFFFFF]};\r\n";
    return t;
}

struct Direction {
    const char* label;
    std::vector<std::string> args;
    std::map<std::string, std::string> inputs;
    std::map<std::string, std::pair<std::string, std::string>> outputs;  // name: old bytes, new bytes
};

// Where the new files have names of their own: a mount namespace without /proc,
// and the uid (0: root) the run has there.
struct Fallback {
    bool on = false;
    uid_t uid = 0;
};

pid_t start(const std::string& program, const fs::path& dir, const std::vector<std::string>& args,
            const Fallback& fallback) {
    std::vector<char*> argv;
    std::string name = "orvane";
    argv.push_back(name.data());
    std::vector<std::string> words = args;
    for (std::string& word : words) argv.push_back(word.data());
    argv.push_back(nullptr);
    const pid_t child = fork();
    if (child == 0) {
        const int null = ::open("/dev/null", O_RDWR);
        // SIGQUIT would dump a core into the directory looked at.
        const rlimit no_core{0, 0};
        setrlimit(RLIMIT_CORE, &no_core);
        if (fallback.on &&
            (unshare(CLONE_NEWNS) != 0 || mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
             umount2("/proc", MNT_DETACH) != 0)) {
            _exit(96);
        }
        if (fallback.uid != 0 &&
            (setgroups(0, nullptr) != 0 || setgid(fallback.uid) != 0 || setuid(fallback.uid) != 0)) {
            _exit(95);
        }
        if (chdir(dir.c_str()) != 0 || null < 0) _exit(98);
        dup2(null, 0);
        dup2(null, 1);
        dup2(null, 2);
        execv(program.c_str(), argv.data());
        _exit(97);
    }
    return child;
}

// The signals a run is killed by, at their default action while it lives.
class SignalsAtDefault {
public:
    SignalsAtDefault() {
        for (std::size_t k = 0; k < kSignals.size(); ++k) old_[k] = std::signal(kSignals[k], SIG_DFL);
    }
    ~SignalsAtDefault() {
        for (std::size_t k = 0; k < kSignals.size(); ++k) std::signal(kSignals[k], old_[k]);
    }
    SignalsAtDefault(const SignalsAtDefault&) = delete;
    SignalsAtDefault& operator=(const SignalsAtDefault&) = delete;

private:
    static constexpr std::array<int, 4> kSignals = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};
    std::array<void (*)(int), 4> old_{};
};

// The new bytes begin with `bytes`.
bool a_first_part_of(const std::string& bytes, const std::string& whole) {
    return bytes.size() <= whole.size() && whole.compare(0, bytes.size(), bytes) == 0;
}

void kill_runs(const Fallback& fallback) {
    // A test started in the background may have SIGINT ignored, which its
    // children would inherit, and the command rightly keeps an ignored signal
    // ignored; a person at a terminal has them at their default, as played here.
    // Set here, not in the child: a kill between fork and exec must count too.
    const SignalsAtDefault defaults;
    const std::string program = std::string(ORVANE_BINARY_DIR) + "/orvane";
    const Table compile = table(731);  // a text of 20468 bytes
    const Table dump = table(2559);    // an image of 20480 bytes, a dump of 71680
    const std::vector<Direction> directions = {
        {"compile",
         {"-if", "cfg.txt", "-ob", "out.bin"},
         {{"cfg.txt", compile.text}},
         {{"tmp.1st", {"old temporary", compile.image}}, {"out.bin", {"old image", compile.image}}}},
        {"dump", {"-ib", "a.img", "-of", "dump.txt"}, {{"a.img", dump.image}}, {{"dump.txt", {"old dump", dump.dump}}}},
    };
    std::vector<int> signal_numbers = {SIGKILL, SIGINT, SIGTERM};
    if (fallback.on) signal_numbers.insert(signal_numbers.end(), {SIGHUP, SIGQUIT});
    constexpr int kRuns = 200;
    std::mt19937 random(20261221);
    for (const Direction& direction : directions) {
        const fs::path dir = fresh_scratch_dir(std::string(direction.label) + (fallback.on ? " fallback" : ""));
        for (const auto& [name, bytes] : direction.inputs) write_file(dir / name, bytes);
        const auto reset = [&] {
            for (const auto& [name, bytes] : direction.outputs) write_file(dir / name, bytes.first);
        };
        if (fallback.uid != 0) {
            // The run's user owns the directory and the outputs; the outputs stay theirs.
            ASSERT_EQ(chown(dir.c_str(), fallback.uid, fallback.uid), 0);
            reset();
            for (const auto& [name, bytes] : direction.outputs) {
                ASSERT_EQ(chown((dir / name).c_str(), fallback.uid, fallback.uid), 0);
            }
        }
        // How long a whole run takes here (the fastest of a few: a kill takes a
        // moment to arrive), so that the kills fall all over it.
        std::vector<std::chrono::nanoseconds> times;
        for (int k = 0; k < 5; ++k) {
            reset();
            const auto begin = std::chrono::steady_clock::now();
            int status = 0;
            waitpid(start(program, dir, direction.args, fallback), &status, 0);
            times.emplace_back(std::chrono::steady_clock::now() - begin);
            ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
        }
        const std::chrono::nanoseconds span = *std::min_element(times.begin(), times.end());
        for (const int signal_number : signal_numbers) {
            SCOPED_TRACE(std::string(direction.label) + ", signal " + std::to_string(signal_number));
            int killed = 0;
            int finished = 0;
            int leftovers = 0;
            int partial = 0;
            // On a loaded machine a sleep overshoots, and kills that come after
            // the run prove nothing: the window narrows while most runs finish first.
            std::chrono::nanoseconds window = span;
            int finished_lately = 0;
            for (int run = 0; run < kRuns; ++run) {
                if (run % 20 == 0) {
                    if (finished_lately > 10) window /= 2;
                    finished_lately = 0;
                }
                reset();
                const pid_t child = start(program, dir, direction.args, fallback);
                std::this_thread::sleep_for(
                    std::chrono::nanoseconds(std::uniform_int_distribution<long long>(0, window.count())(random)));
                kill(child, signal_number);
                int status = 0;
                waitpid(child, &status, 0);
                if (WIFSIGNALED(status) && WTERMSIG(status) == signal_number) {
                    ++killed;
                } else if (WIFEXITED(status) && WEXITSTATUS(status) == 0) {
                    ++finished;
                    ++finished_lately;
                } else {
                    ADD_FAILURE() << "run " << run << " ended with status " << status;
                }
                for (const fs::directory_entry& entry : fs::directory_iterator(dir)) {
                    const std::string name = entry.path().filename().string();
                    if (direction.inputs.count(name) != 0) continue;
                    const std::string bytes = read_file(entry.path());
                    const auto output = direction.outputs.find(name);
                    if (output != direction.outputs.end()) {
                        EXPECT_TRUE(bytes == output->second.first || bytes == output->second.second)
                            << name << " is neither old nor new after run " << run << " (" << bytes.size() << " bytes)";
                        continue;
                    }
                    bool whole = false;
                    bool begun = false;
                    for (const auto& [output_name, old_and_new] : direction.outputs) {
                        whole |= bytes == old_and_new.second;
                        begun |= a_first_part_of(bytes, old_and_new.second);
                    }
                    struct stat info {};
                    const bool ours_alone = lstat(entry.path().c_str(), &info) == 0 && (info.st_mode & 07777) == 0600 &&
                                            info.st_uid == fallback.uid;
                    const bool named_new = signal_number == SIGKILL && name.rfind(".orvane-", 0) == 0;
                    const bool allowed = named_new && (whole || (fallback.on && begun && ours_alone));
                    EXPECT_TRUE(allowed) << name << " was left by run " << run << " (" << bytes.size() << " bytes)";
                    leftovers += allowed && whole ? 1 : 0;
                    partial += allowed && !whole ? 1 : 0;
                    fs::remove(entry.path());
                }
            }
            std::printf(
                "[   INFO   ] %s%s, signal %d: %d runs, %d killed, %d finished first, %d whole new files left "
                "%s, %d with part of the new bytes\n",
                direction.label,
                fallback.on ? (fallback.uid != 0 ? " without /proc, as uid 1002" : " without /proc") : "",
                signal_number, kRuns, killed, finished, leftovers,
                fallback.on ? "under their own names" : "between link and rename", partial);
            // Most kills must land within the run, or the test proves little.
            EXPECT_GT(killed, kRuns / 4);
        }
        if (!testing::Test::HasFailure()) fs::remove_all(dir);
    }
}

// The uid the fallback runs play: a spare user where the scratch directory
// lets one in, root otherwise.
uid_t fallback_uid() {
    constexpr uid_t kUser = 1002;
    const std::string dir = fresh_scratch_dir("reach");
    const pid_t child = fork();
    if (child == 0) {
        if (setgroups(0, nullptr) != 0 || setgid(kUser) != 0 || setuid(kUser) != 0) _exit(1);
        _exit(access(dir.c_str(), X_OK) == 0 ? 0 : 1);
    }
    int status = 0;
    waitpid(child, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? kUser : 0;
}

TEST(Publish, KilledRunsLeaveOldOrNewFilesAndNothingElse) {
    if (std::getenv("ORVANE_E2E_COMMAND") != nullptr || env_is_one("ORVANE_E2E_SKIP_LINUX_ONLY")) {
        GTEST_SKIP() << "signals to the command itself, not to a wrapper";
    }
    if (explain_mode()) GTEST_SKIP() << "explanations change nothing here; the plain run covers it";
    kill_runs({});
}

TEST(Publish, KilledRunsWithoutProcLeaveOnlyTheirOwnNewFiles) {
    if (std::getenv("ORVANE_E2E_COMMAND") != nullptr || env_is_one("ORVANE_E2E_SKIP_LINUX_ONLY")) {
        GTEST_SKIP() << "signals to the command itself, not to a wrapper";
    }
    if (explain_mode()) GTEST_SKIP() << "explanations change nothing here; the plain run covers it";
    if (check_mode()) GTEST_SKIP() << "the runs take no -check; the plain run covers it";
    if (geteuid() != 0) GTEST_SKIP() << "a mount namespace without /proc needs root";
    const Fallback fallback{true, fallback_uid()};
    // A sanitizer's runtime needs /proc itself: the usage run, which touches no
    // file, shows whether the command can run at all.
    int status = 0;
    waitpid(start(std::string(ORVANE_BINARY_DIR) + "/orvane", fresh_scratch_dir("probe"), {}, fallback), &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 255) GTEST_SKIP() << "the command does not run without /proc here";
    kill_runs(fallback);
}

}  // namespace
}  // namespace orvane::e2e
