// Publishing bytes under a name: whole or not at all, links, modes and owners
// kept, names planted by another user refused, the run's own descriptors and
// FIFOs written where they stand, and named new files removed by a signal.

#include "io/publish.h"

#include <gtest/gtest.h>

#if !defined(_WIN32)
#include <fcntl.h>
#include <grp.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <unistd.h>
#endif

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <sstream>
#include <string>
#include <thread>

#include "io/cleanup.h"
#include "io/publish_rules.h"
#include "io/publish_seam.h"
#include "support/scratch_dir.h"

namespace orvane {
namespace {

// What a test does at the moment between a judgement and the opening.
std::function<void(int directory, const char* name)>
    meanwhile;  // NOLINT(cppcoreguidelines-avoid-non-const-global-variables)

// Set for one scope, for the moment between a judgement and the opening.
class Meanwhile {
public:
    explicit Meanwhile(std::function<void(int, const char*)> act) { meanwhile = std::move(act); }
    ~Meanwhile() { meanwhile = nullptr; }
    Meanwhile(const Meanwhile&) = delete;
    Meanwhile& operator=(const Meanwhile&) = delete;
};

}  // namespace

void between_judgement_and_opening(int directory, const char* name) {
    if (meanwhile) meanwhile(directory, name);
}

namespace {

namespace fs = std::filesystem;

class PublishTest : public testing::Test {
protected:
    void SetUp() override {
        dir_ = test::make_scratch_dir("publish_test_" +
                                      std::string(testing::UnitTest::GetInstance()->current_test_info()->name()));
    }
    void TearDown() override { fs::remove_all(dir_); }

    std::string path(const std::string& name) const { return (dir_ / name).string(); }

    void make(const std::string& name, const std::string& bytes) const {
        std::ofstream(path(name), std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    }

    std::string slurp(const std::string& name) const {
        std::ifstream in(path(name), std::ios::binary);
        std::ostringstream content;
        content << in.rdbuf();
        return content.str();
    }

    // Every name in the directory: a stray new file would show here.
    std::set<std::string> names() const {
        std::set<std::string> found;
        for (const fs::directory_entry& entry : fs::directory_iterator(dir_)) {
            found.insert(entry.path().filename().string());
        }
        return found;
    }

    static bool publish(const std::string& name, const std::string& bytes, FileReason* error = nullptr) {
        Publication publication;
        const bool done = publication.open(name.c_str()) &&
                          publication.commit(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
        if (error != nullptr) *error = publication.reason();
        return done;
    }

    fs::path dir_;
};

TEST_F(PublishTest, ANewNameAndAnOldFileGetTheWholeBytes) {
    const std::string image(70000, '\xA5');
    ASSERT_TRUE(publish(path("new.bin"), image));
    EXPECT_EQ(slurp("new.bin"), image);
    make("old.bin", "an older and longer image");
    ASSERT_TRUE(publish(path("old.bin"), "short"));
    EXPECT_EQ(slurp("old.bin"), "short");
    ASSERT_TRUE(publish(path("old.bin"), ""));
    EXPECT_EQ(slurp("old.bin"), "");
    EXPECT_EQ(names(), (std::set<std::string>{"new.bin", "old.bin"}));
}

TEST_F(PublishTest, AFailureToOpenLeavesNothing) {
    FileReason error;
    EXPECT_FALSE(publish(path("missing/out.bin"), "x", &error));
    EXPECT_EQ(error.error_number, ENOENT);
    fs::create_directories(dir_ / "sub");
    EXPECT_FALSE(publish(path("sub"), "x"));
    EXPECT_TRUE(fs::is_directory(dir_ / "sub"));
    EXPECT_FALSE(publish("", "x"));  // no name: nothing is made, not even a new file beside it
    EXPECT_EQ(names(), (std::set<std::string>{"sub"}));
}

TEST_F(PublishTest, AnOpenedPublicationNotCommittedLeavesTheOldFile) {
    make("out.bin", "old");
    {
        Publication publication;
        ASSERT_TRUE(publication.open(path("out.bin").c_str()));
    }
    EXPECT_EQ(slurp("out.bin"), "old");
    EXPECT_EQ(names(), (std::set<std::string>{"out.bin"}));
}

#if !defined(_WIN32)
TEST_F(PublishTest, TheModeOfAReplacedFileIsKeptAndANewFileFollowsTheUmask) {
    make("out.bin", "old");
    fs::permissions(path("out.bin"), fs::perms(0640));
    ASSERT_TRUE(publish(path("out.bin"), "new"));
    EXPECT_EQ(fs::status(path("out.bin")).permissions() & fs::perms::mask, fs::perms(0640));

    const mode_t old_umask = umask(027);
    const bool made = publish(path("fresh.bin"), "new");
    umask(old_umask);
    ASSERT_TRUE(made);
    EXPECT_EQ(fs::status(path("fresh.bin")).permissions() & fs::perms::mask, fs::perms(0640));
}

TEST_F(PublishTest, ASymbolicLinkStaysALinkAndItsTargetIsReplaced) {
    fs::create_directories(dir_ / "images");
    make("images/real.bin", "old");
    fs::create_symlink("images/real.bin", dir_ / "out.bin");
    fs::create_symlink("../out.bin", dir_ / "images/chain.bin");  // a link to a link, relative to its own directory
    ASSERT_TRUE(publish(path("images/chain.bin"), "new"));
    EXPECT_TRUE(fs::is_symlink(fs::symlink_status(dir_ / "out.bin")));
    EXPECT_TRUE(fs::is_symlink(fs::symlink_status(dir_ / "images/chain.bin")));
    EXPECT_EQ(slurp("images/real.bin"), "new");
    EXPECT_EQ(names(), (std::set<std::string>{"images", "out.bin"}));

    // Links in the directory part are followed a step at a time, ".." after a
    // link from where the link led.
    fs::create_directory_symlink("images", dir_ / "pictures");
    ASSERT_TRUE(publish(path("pictures/../images/./new.bin"), "via"));
    EXPECT_EQ(slurp("images/new.bin"), "via");
    fs::remove(dir_ / "images/new.bin");
    fs::remove(dir_ / "pictures");
    fs::create_symlink("loop", dir_ / "loop");
    FileReason error;
    EXPECT_FALSE(publish(path("loop/out.bin"), "x", &error));
    EXPECT_EQ(error.error_number, ELOOP);
    fs::remove(dir_ / "loop");

    // A link to nothing yet: the file it names is made.
    fs::create_symlink("images/later.bin", dir_ / "dangling.bin");
    ASSERT_TRUE(publish(path("dangling.bin"), "made"));
    EXPECT_TRUE(fs::is_symlink(fs::symlink_status(dir_ / "dangling.bin")));
    EXPECT_EQ(slurp("images/later.bin"), "made");
}

TEST_F(PublishTest, AFileWithTwoNamesIsWrittenInPlace) {
    make("out.bin", "old");
    fs::create_hard_link(path("out.bin"), path("other.bin"));
    ASSERT_TRUE(publish(path("out.bin"), "new"));
    EXPECT_EQ(slurp("out.bin"), "new");
    EXPECT_EQ(slurp("other.bin"), "new");
    EXPECT_EQ(fs::hard_link_count(path("out.bin")), 2u);
}

// A parallel run may change the name between its judgement and its opening:
// the name is then judged again, as it is now, a few times at most.
TEST_F(PublishTest, ANameChangedBeforeItsOpeningIsJudgedAgain) {
    const auto inode = [this](const std::string& name) {
        struct stat info {};
        return lstat(path(name).c_str(), &info) == 0 ? info.st_ino : 0;
    };
    make("out.bin", "old");
    fs::create_hard_link(path("out.bin"), path("other.bin"));
    {
        // Another file renamed over it: it has one name, so it is replaced.
        int calls = 0;
        const Meanwhile swap([&](int, const char*) {
            if (calls++ > 0) return;
            make("parallel.bin", "theirs");
            fs::rename(path("parallel.bin"), path("out.bin"));
        });
        ASSERT_TRUE(publish(path("out.bin"), "new"));
        EXPECT_EQ(calls, 1);  // judged again, it is replaced: no old file is opened
    }
    EXPECT_EQ(slurp("out.bin"), "new");
    EXPECT_EQ(slurp("other.bin"), "old");
    EXPECT_EQ(fs::hard_link_count(path("out.bin")), 1u);

    fs::remove(path("out.bin"));
    fs::create_hard_link(path("other.bin"), path("out.bin"));
    const auto before = inode("out.bin");
    {
        // The same file, with its other name gone (the passing one of a
        // parallel run's rename): replaced too, never written in place.
        int calls = 0;
        const Meanwhile unlink_other([&](int, const char*) {
            if (calls++ == 0) fs::remove(path("other.bin"));
        });
        ASSERT_TRUE(publish(path("out.bin"), "new"));
        EXPECT_EQ(calls, 1);
    }
    EXPECT_EQ(slurp("out.bin"), "new");
    EXPECT_NE(inode("out.bin"), before);
    EXPECT_EQ(names(), (std::set<std::string>{"out.bin"}));

    // A name that shows another file with two names every time is given up.
    fs::create_hard_link(path("out.bin"), path("other.bin"));
    int calls = 0;
    const Meanwhile churn([&](int, const char*) {
        ++calls;
        make("fresh.bin", "theirs");
        fs::create_hard_link(path("fresh.bin"), path("keep" + std::to_string(calls)));
        fs::rename(path("fresh.bin"), path("out.bin"));
    });
    FileReason error;
    EXPECT_FALSE(publish(path("out.bin"), "never", &error));
    EXPECT_EQ(error.error_number, EAGAIN);
    EXPECT_EQ(calls, 8);
    EXPECT_EQ(slurp("out.bin"), "theirs");
    EXPECT_EQ(slurp("other.bin"), "new");
}

// A write in place locks the whole file: another run's lock is waited for, and
// one held too long fails the write before any byte changes.
TEST_F(PublishTest, AWriteInPlaceWaitsForAnotherRunsLock) {
    make("out.bin", "theirs, being written");
    fs::create_hard_link(path("out.bin"), path("other.bin"));
    const auto hold = [this] {
        const int fd = ::open(path("out.bin").c_str(), O_RDWR | O_CLOEXEC);
        struct flock whole {};
        whole.l_type = F_WRLCK;
        whole.l_whence = SEEK_SET;
        return fd >= 0 && fcntl(fd, F_OFD_SETLK, &whole) == 0 ? fd : -1;
    };
    int other_run = hold();
    ASSERT_GE(other_run, 0);
    // The clock starts before the other run's 300 ms do: however late this
    // thread is scheduled again on a loaded machine, the write cannot end sooner.
    const auto begin = std::chrono::steady_clock::now();
    std::thread finishes([other_run] {
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        ::close(other_run);
    });
    const bool waited = publish(path("out.bin"), "mine");
    const auto took = std::chrono::steady_clock::now() - begin;
    finishes.join();
    EXPECT_TRUE(waited);
    EXPECT_GE(took, std::chrono::milliseconds(250));
    EXPECT_EQ(slurp("other.bin"), "mine");

    other_run = hold();
    ASSERT_GE(other_run, 0);
    FileReason error;
    const auto since = std::chrono::steady_clock::now();
    EXPECT_FALSE(publish(path("out.bin"), "never written", &error));
    EXPECT_GE(std::chrono::steady_clock::now() - since, std::chrono::milliseconds(kInPlaceLockWaitMs));
    ::close(other_run);
    EXPECT_EQ(error.kind, FileReason::Kind::locked);
    EXPECT_EQ(slurp("out.bin"), "mine");
    EXPECT_EQ(names(), (std::set<std::string>{"out.bin", "other.bin"}));
}

TEST_F(PublishTest, ADeviceStaysADevice) {
    if (geteuid() != 0) GTEST_SKIP() << "making a device node needs root";
    ASSERT_EQ(mknod(path("null").c_str(), S_IFCHR | 0666, makedev(1, 3)), 0);
    ASSERT_TRUE(publish(path("null"), "bytes"));
    EXPECT_TRUE(fs::is_character_file(path("null")));
    ASSERT_EQ(mknod(path("full").c_str(), S_IFCHR | 0666, makedev(1, 7)), 0);
    FileReason error;
    EXPECT_FALSE(publish(path("full"), "bytes", &error));
    EXPECT_EQ(error.error_number, ENOSPC);
    EXPECT_TRUE(fs::is_character_file(path("full")));
    EXPECT_EQ(names(), (std::set<std::string>{"full", "null"}));
}

// A write that fails halfway (here a file-size limit, as a full disk would):
// the old file is kept byte for byte and the new one is gone.
TEST_F(PublishTest, AWriteThatFailsHalfwayKeepsTheOldFile) {
    make("out.bin", "the old image");
    const std::string big(100000, 'n');
    const auto old_handler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit old_limit{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old_limit), 0);
    rlimit limit = old_limit;
    limit.rlim_cur = 16384;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limit), 0);
    FileReason error;
    const bool published = publish(path("out.bin"), big, &error);
    const bool created = publish(path("new.bin"), big);
    setrlimit(RLIMIT_FSIZE, &old_limit);
    std::signal(SIGXFSZ, old_handler);
    EXPECT_FALSE(published);
    EXPECT_EQ(error.error_number, EFBIG);
    EXPECT_FALSE(created);
    EXPECT_EQ(slurp("out.bin"), "the old image");
    EXPECT_EQ(names(), (std::set<std::string>{"out.bin"}));
}

// The spare users the tests play: one plants, the other runs.
constexpr uid_t kOther = 1001;
constexpr uid_t kUser = 1002;

// Runs `body` in a child that has become `uid` (and its group), and gives its
// exit status, or -1 when it could not become that user. Under root only.
template <typename Body>
int as_user(uid_t uid, Body body) {
    std::fflush(nullptr);
    const pid_t child = fork();
    if (child == 0) {
        if (setgroups(0, nullptr) != 0 || setgid(uid) != 0 || setuid(uid) != 0) _exit(99);
        _exit(body());
    }
    int status = 0;
    if (child < 0 || waitpid(child, &status, 0) != child || !WIFEXITED(status)) return -1;
    return WEXITSTATUS(status) == 99 ? -1 : WEXITSTATUS(status);
}

// Run as root, another user's link in a directory that someone other than root
// can write leads only to what that user owns too: root building a user's
// checkout follows the user's own links, and no link of theirs makes root write
// over a file of root's (or anyone else's), on the way or at the name.
TEST_F(PublishTest, RootFollowsAnotherUsersLinkOnlyToWhatThatUserOwns) {
    if (geteuid() != 0) GTEST_SKIP() << "playing root and another user needs root";
    const auto owned = [this](const std::string& name, uid_t uid) {
        ASSERT_EQ(lchown(path(name).c_str(), uid, uid), 0) << name;
    };
    make("root.txt", "ROOT");
    fs::create_directories(dir_ / "root_dir");
    fs::create_directories(dir_ / "x/theirs_dir");
    make("x/theirs.txt", "THEIRS");
    owned("x", kOther);
    owned("x/theirs_dir", kOther);
    owned("x/theirs.txt", kOther);
    struct Row {
        const char* name;    // a link in x, of kOther's
        const char* target;  // where it leads
        const char* publish;
        bool followed;
    };
    const Row rows[] = {
        {"to_root_file", "../root.txt", "x/to_root_file", false},
        {"to_own_file", "theirs.txt", "x/to_own_file", true},
        {"to_root_dir", "../root_dir", "x/to_root_dir/out.txt", false},
        {"to_own_dir", "theirs_dir", "x/to_own_dir/out.txt", true},
        {"up", "..", "x/up/out.txt", false},
        {"here", ".", "x/here/new.txt", true},
        {"to_new_in_root_dir", "../root_dir/new.txt", "x/to_new_in_root_dir", false},
        {"to_new_in_own_dir", "theirs_dir/new.txt", "x/to_new_in_own_dir", true},
        {"to_own_link", "to_root_file", "x/to_own_link", false},  // then judged in turn
        {"absolute", "/", "x/absolute/out.txt", false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const std::string link = std::string("x/") + row.name;
        fs::create_symlink(row.target, dir_ / link);
        owned(link, kOther);
        FileReason error;
        EXPECT_EQ(publish(path(row.publish), "new", &error), row.followed);
        if (!row.followed) {
            EXPECT_EQ(error.kind, FileReason::Kind::foreign_link);
            EXPECT_NE(std::string(reason_words(error)).find("uid 1001"), std::string::npos) << reason_words(error);
            // The link that leads off is named: for a chain, the last one.
            const std::string named =
                std::string("x/") + (row.name == std::string("to_own_link") ? "to_root_file" : row.name);
            EXPECT_NE(std::string(reason_words(error)).find(named), std::string::npos) << reason_words(error);
        }
    }
    EXPECT_EQ(slurp("root.txt"), "ROOT");
    EXPECT_EQ(slurp("x/theirs.txt"), "new");
    EXPECT_TRUE(fs::is_empty(dir_ / "root_dir"));
    EXPECT_EQ(slurp("x/theirs_dir/out.txt"), "new");
    EXPECT_EQ(slurp("x/theirs_dir/new.txt"), "new");
    EXPECT_EQ(slurp("x/new.txt"), "new");

    // Where only root may write, a link of another user's was put by root: followed.
    fs::create_symlink("root.txt", dir_ / "by_root");
    owned("by_root", kOther);
    EXPECT_TRUE(publish(path("by_root"), "root's own"));
    EXPECT_EQ(slurp("root.txt"), "root's own");

    // Anyone else's run keeps the rules it had: the link is followed.
    ASSERT_EQ(chown(path("root.txt").c_str(), kUser, kUser), 0);
    fs::permissions(dir_ / "x", fs::perms(0777));
    fs::remove(dir_ / "x/to_root_file");
    fs::create_symlink("../root.txt", dir_ / "x/to_root_file");
    owned("x/to_root_file", kOther);
    EXPECT_EQ(as_user(kUser, [this] { return publish(path("x/to_root_file"), "user's") ? 0 : 1; }), 0);
    EXPECT_EQ(slurp("root.txt"), "user's");
}

// An existing writable file in a directory its user may not write to is still
// written, in place; as root, the test plays such a user.
TEST_F(PublishTest, AReadOnlyDirectoryGetsItsFileWrittenInPlace) {
    make("out.bin", "old");
    const auto body = [this] {
        const bool published = publish(path("out.bin"), "new");
        const bool created = publish(path("new.bin"), "new");
        return published && !created ? 0 : 1;
    };
    int status = 0;
    if (geteuid() == 0) {
        ASSERT_EQ(chown(path("out.bin").c_str(), kUser, kUser), 0);
        fs::permissions(dir_, fs::perms(0555));
        status = as_user(kUser, body);
    } else {
        fs::permissions(dir_, fs::perms(0555));
        status = body();
    }
    fs::permissions(dir_, fs::perms(0755));
    EXPECT_EQ(status, 0);
    EXPECT_EQ(slurp("out.bin"), "new");
    EXPECT_EQ(names(), (std::set<std::string>{"out.bin"}));
}

// Until its data is whole the new file is no one else's to open: it has no name
// at all, or one that only its owner may read.
TEST_F(PublishTest, TheNewFileIsOursAloneUntilItIsWhole) {
    make("secret.txt", "old");
    fs::permissions(path("secret.txt"), fs::perms(0644));
    Publication publication;
    ASSERT_TRUE(publication.open(path("secret.txt").c_str()));
    for (const std::string& name : names()) {
        if (name == "secret.txt") continue;
        struct stat info {};
        ASSERT_EQ(lstat(path(name).c_str(), &info), 0);
        EXPECT_EQ(info.st_mode & 07777, 0600u) << name;
        EXPECT_EQ(info.st_uid, geteuid()) << name;
    }
    EXPECT_EQ(slurp("secret.txt"), "old");
    ASSERT_TRUE(publication.commit(reinterpret_cast<const std::uint8_t*>("new"), 3));
    EXPECT_EQ(fs::status(path("secret.txt")).permissions() & fs::perms::mask, fs::perms(0644));
    EXPECT_EQ(names(), (std::set<std::string>{"secret.txt"}));
}

TEST_F(PublishTest, RootKeepsTheOwnerAndGroupOfAReplacedFile) {
    if (geteuid() != 0) GTEST_SKIP() << "giving a file away needs root";
    make("mine.txt", "old");
    ASSERT_EQ(chown(path("mine.txt").c_str(), kUser, kUser), 0);
    fs::permissions(path("mine.txt"), fs::perms(02640));  // after chown, which clears setgid
    ASSERT_TRUE(publish(path("mine.txt"), "new"));
    struct stat info {};
    ASSERT_EQ(stat(path("mine.txt").c_str(), &info), 0);
    EXPECT_EQ(info.st_uid, kUser);
    EXPECT_EQ(info.st_gid, kUser);
    EXPECT_EQ(info.st_mode & 07777, 02640u);
    EXPECT_EQ(slurp("mine.txt"), "new");
}

// The ACL of a file in getfacl's words (without its comment lines), or "" when
// getfacl cannot tell.
std::string acl_of(const std::string& file) {
    const std::string command = "getfacl -cp " + file + " 2>/dev/null";
    std::FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) return "";
    std::string text;
    char chunk[256];
    for (std::size_t got = 0; (got = std::fread(chunk, 1, sizeof chunk, pipe)) > 0;) text.append(chunk, got);
    pclose(pipe);
    return text;
}

bool set_acl(const std::string& options, const std::string& file) {
    return std::system(("setfacl " + options + " " + file + " 2>/dev/null").c_str()) == 0;
}

std::string attribute(const std::string& file, const char* name) {
    char value[64];
    const ssize_t size = getxattr(file.c_str(), name, value, sizeof value);
    return size < 0 ? "(none)" : std::string(value, static_cast<std::size_t>(size));
}

// A replaced file keeps its access ACL and its user.* attributes, and no ACL of
// the directory's default takes their place; a file that had none gets none.
TEST_F(PublishTest, AReplacedFileKeepsItsAclAndAttributes) {
    make("old.txt", "old");
    fs::permissions(path("old.txt"), fs::perms(0640));
    if (!set_acl("-d -m u:1001:rw,o::-", dir_.string()) || !set_acl("-m u:1002:rw-", path("old.txt"))) {
        GTEST_SKIP() << "no setfacl here, or no ACLs on this file system";
    }
    const bool attributes = setxattr(path("old.txt").c_str(), "user.origin", "lab", 3, 0) == 0;
    make("plain.txt", "old");
    ASSERT_TRUE(set_acl("-b", path("plain.txt")));
    fs::permissions(path("plain.txt"), fs::perms(0604));
    const std::string before = acl_of(path("old.txt"));
    EXPECT_NE(before.find("user:1002:rw-"), std::string::npos) << before;

    ASSERT_TRUE(publish(path("old.txt"), "new"));
    ASSERT_TRUE(publish(path("plain.txt"), "new"));
    EXPECT_EQ(acl_of(path("old.txt")), before);
    if (attributes) {
        EXPECT_EQ(attribute(path("old.txt"), "user.origin"), "lab");
    }
    EXPECT_EQ(acl_of(path("plain.txt")), "user::rw-\ngroup::---\nother::r--\n\n");

    // A capability is the old file's alone, never the new one's.
    if (geteuid() == 0) {
        make("tool", "old");
        const unsigned char no_capabilities[20] = {0, 0, 0, 2};  // revision 2, nothing permitted
        if (setxattr(path("tool").c_str(), "security.capability", no_capabilities, sizeof no_capabilities, 0) == 0) {
            ASSERT_TRUE(publish(path("tool"), "new"));
            EXPECT_EQ(attribute(path("tool"), "security.capability"), "(none)");
        }
    }
}

// Another user's file replaced with its owner not kept: the ACL narrows as the
// bits do, so that no one gains access through the new file.
TEST_F(PublishTest, AnAclNarrowsWithTheModeOfAFileGivenAway) {
    if (geteuid() != 0) GTEST_SKIP() << "playing two users needs root";
    make("theirs.txt", "old");
    ASSERT_EQ(chown(path("theirs.txt").c_str(), kOther, kOther), 0);
    fs::permissions(path("theirs.txt"), fs::perms(0664));
    if (!set_acl("-m u:1003:rw-", path("theirs.txt"))) GTEST_SKIP() << "no setfacl here, or no ACLs";
    fs::permissions(dir_, fs::perms(0777));
    EXPECT_EQ(as_user(kUser, [this] { return publish(path("theirs.txt"), "new") ? 0 : 1; }), 0);
    fs::permissions(dir_, fs::perms(0755));
    struct stat info {};
    ASSERT_EQ(stat(path("theirs.txt").c_str(), &info), 0);
    EXPECT_EQ(info.st_uid, kUser);
    EXPECT_EQ(info.st_mode & 07777, 0444u);
    EXPECT_EQ(acl_of(path("theirs.txt")),
              "user::r--\nuser:1003:rw-\t#effective:r--\ngroup::rw-\t#effective:r--\nmask::r--\nother::r--\n\n");
}

// In a sticky directory everyone may write to, what another user put at the
// name is refused before anything is written; the running user's own, or the
// directory owner's, is used.
TEST_F(PublishTest, ANamePlantedInASharedDirectoryIsRefused) {
    if (geteuid() != 0) GTEST_SKIP() << "playing two users needs root";
    fs::permissions(dir_, fs::perms(01777));
    make("target.txt", "TARGET");
    ASSERT_EQ(chown(path("target.txt").c_str(), kUser, kUser), 0);
    fs::create_symlink("target.txt", dir_ / "link.txt");
    ASSERT_EQ(lchown(path("link.txt").c_str(), kOther, kOther), 0);
    make("theirs.txt", "THEIRS");
    fs::permissions(path("theirs.txt"), fs::perms(0666));
    ASSERT_EQ(chown(path("theirs.txt").c_str(), kOther, kOther), 0);
    fs::create_hard_link(path("theirs.txt"), path("linked.txt"));
    ASSERT_EQ(mkfifo(path("fifo").c_str(), 0666), 0);
    ASSERT_EQ(chown(path("fifo").c_str(), kOther, kOther), 0);
    fs::create_symlink("target.txt", dir_ / "own-link.txt");
    ASSERT_EQ(lchown(path("own-link.txt").c_str(), kUser, kUser), 0);

    for (const char* name : {"link.txt", "theirs.txt", "linked.txt", "fifo"}) {
        SCOPED_TRACE(name);
        const int status = as_user(kUser, [&] {
            FileReason error;
            return !publish(path(name), "new", &error) && error.kind == FileReason::Kind::planted ? 0 : 1;
        });
        EXPECT_EQ(status, 0);
        FileReason error;  // root is held to the same rule
        EXPECT_FALSE(publish(path(name), "new", &error));
        EXPECT_EQ(error.kind, FileReason::Kind::planted);
    }
    EXPECT_EQ(slurp("target.txt"), "TARGET");
    EXPECT_EQ(slurp("theirs.txt"), "THEIRS");
    // A planted link on the way to the name, as a directory part, is refused too.
    fs::create_directories(dir_ / "elsewhere");
    fs::create_directory_symlink("elsewhere", dir_ / "via");
    ASSERT_EQ(lchown(path("via").c_str(), kOther, kOther), 0);
    FileReason error;
    EXPECT_FALSE(publish(path("via/out.txt"), "new", &error));
    EXPECT_EQ(error.kind, FileReason::Kind::planted);
    EXPECT_TRUE(fs::is_empty(dir_ / "elsewhere"));
    fs::remove(dir_ / "via");
    fs::remove(dir_ / "elsewhere");
    EXPECT_EQ(as_user(kUser, [&] { return publish(path("own-link.txt"), "new") ? 0 : 1; }), 0);
    EXPECT_EQ(slurp("target.txt"), "new");
    EXPECT_EQ(names(),
              (std::set<std::string>{"fifo", "link.txt", "linked.txt", "own-link.txt", "target.txt", "theirs.txt"}));
}

// A FIFO nobody reads is refused at once instead of holding the run.
TEST_F(PublishTest, AFifoWithoutAReaderIsRefusedAtOnce) {
    ASSERT_EQ(mkfifo(path("fifo").c_str(), 0600), 0);
    FileReason error;
    EXPECT_FALSE(publish(path("fifo"), "bytes", &error));
    EXPECT_EQ(error.error_number, ENXIO);
    EXPECT_EQ(names(), (std::set<std::string>{"fifo"}));
}

// /dev/fd/N is the open descriptor N itself: an appended file stays appended, a
// descriptor open only for reading is refused, and a pipe whose reader went
// away fails the write with EPIPE (SIGPIPE ignored, as the command does).
TEST_F(PublishTest, TheRunsOwnDescriptorsAreWrittenWhereTheyStand) {
    make("log.txt", "earlier\n");
    const int append = ::open(path("log.txt").c_str(), O_WRONLY | O_APPEND);
    ASSERT_GE(append, 0);
    const std::string by_number = "/dev/fd/" + std::to_string(append);
    EXPECT_TRUE(publish(by_number, "one\n"));
    EXPECT_TRUE(publish("/proc/self/fd/" + std::to_string(append), "two\n"));
    ::close(append);
    EXPECT_EQ(slurp("log.txt"), "earlier\none\ntwo\n");

    const int reading = ::open(path("log.txt").c_str(), O_RDONLY);
    FileReason error;
    EXPECT_FALSE(publish("/dev/fd/" + std::to_string(reading), "x", &error));
    EXPECT_EQ(error.error_number, EBADF);
    ::close(reading);

    int ends[2];
    ASSERT_EQ(pipe(ends), 0);
    ::close(ends[0]);
    const auto old_handler = std::signal(SIGPIPE, SIG_IGN);
    EXPECT_FALSE(publish("/dev/fd/" + std::to_string(ends[1]), "x", &error));
    std::signal(SIGPIPE, old_handler);
    EXPECT_EQ(error.error_number, EPIPE);
    ::close(ends[1]);
    EXPECT_EQ(names(), (std::set<std::string>{"log.txt"}));
}

// A file with another name is written in place, but only once the new bytes
// are sure to fit: over a size limit every old byte stays, under both names.
TEST_F(PublishTest, AFileWithTwoNamesKeepsItsOldBytesOverASizeLimit) {
    make("out.bin", std::string(5000, 'o'));
    fs::create_hard_link(path("out.bin"), path("other.bin"));
    const auto old_handler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit old_limit{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old_limit), 0);
    rlimit limit = old_limit;
    limit.rlim_cur = 8192;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limit), 0);
    FileReason error;
    const bool over = publish(path("out.bin"), std::string(9000, 'n'), &error);
    const bool under = publish(path("other.bin"), "short");
    setrlimit(RLIMIT_FSIZE, &old_limit);
    std::signal(SIGXFSZ, old_handler);
    EXPECT_FALSE(over);
    EXPECT_EQ(error.error_number, EFBIG);
    EXPECT_TRUE(under);
    EXPECT_EQ(slurp("out.bin"), "short");  // the later, shorter write is cut to its length
    EXPECT_EQ(fs::hard_link_count(path("out.bin")), 2u);
}

// A named new file is removed when a signal ends the run, which then ends by
// that signal; a signal the run was started with ignored stays ignored.
TEST_F(PublishTest, ASignalRemovesTheNamedNewFilesFirst) {
    const std::string name = ".orvane-0123456789abcdef.tmp";
    const auto run_child = [&](int signal_number, bool ignored) {
        make(name, "part");
        std::fflush(nullptr);
        const pid_t child = fork();
        if (child == 0) {
            // Set either way: the test itself may have been started with it ignored.
            std::signal(signal_number, ignored ? SIG_IGN : SIG_DFL);
            remove_new_files_on_signals();
            const int directory = ::open(dir_.c_str(), O_RDONLY | O_DIRECTORY);
            note_new_file(directory, name.c_str());
            raise(signal_number);
            _exit(0);
        }
        int status = 0;
        waitpid(child, &status, 0);
        return status;
    };
    for (const int signal_number : {SIGINT, SIGTERM, SIGHUP, SIGQUIT}) {
        SCOPED_TRACE(signal_number);
        const int status = run_child(signal_number, false);
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == signal_number) << status;
        EXPECT_EQ(names(), std::set<std::string>{});
    }
    const int status = run_child(SIGHUP, true);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    EXPECT_EQ(names(), std::set<std::string>{name});
}

TEST(PublishRules, TheRunsOwnDescriptorsByName) {
    const struct {
        const char* name;
        int descriptor;
    } cases[] = {
        {"/dev/stdin", 0},
        {"/dev/stdout", 1},
        {"/dev/stderr", 2},
        {"/dev/fd/0", 0},
        {"/dev/fd/17", 17},
        {"/proc/self/fd/3", 3},
        {"/dev/fd/", -1},
        {"/dev/fd/3x", -1},
        {"/dev/fd/-1", -1},
        {"/dev/fd/99999999999", -1},
        {"dev/stdout", -1},
        {"/dev/stdout/", -1},
        {"/proc/1/fd/1", -1},
        {"out.txt", -1},
        {"", -1},
    };
    for (const auto& c : cases) EXPECT_EQ(run_descriptor_of(c.name), c.descriptor) << c.name;
}

TEST(PublishRules, WhatCountsAsPlantedInASharedDirectory) {
    const DirectoryFacts tmp{040000 | 01777, 0};
    const DirectoryFacts group_shared{040000 | 01770, 0};
    const DirectoryFacts plain{040000 | 0777, 0};
    EXPECT_TRUE(links_are_guarded(tmp));
    EXPECT_FALSE(links_are_guarded(group_shared));
    EXPECT_FALSE(links_are_guarded(plain));
    EXPECT_TRUE(files_are_guarded(tmp));
    EXPECT_TRUE(files_are_guarded(group_shared));
    EXPECT_FALSE(files_are_guarded(plain));
    EXPECT_TRUE(is_planted(1001, tmp, 1002));   // someone else's
    EXPECT_FALSE(is_planted(1002, tmp, 1002));  // one's own
    EXPECT_FALSE(is_planted(0, tmp, 1002));     // the directory owner's
    EXPECT_TRUE(is_planted(1001, tmp, 0));      // root is held to it too
}

// Run as root, which links of other users lead only to what those users own:
// those standing where someone other than root can write.
TEST(PublishRules, WhichLinksRootFollowsOnlyToTheirOwnersFiles) {
    struct Row {
        DirectoryFacts directory;
        std::uint32_t link_owner;
        std::uint32_t running_user;
        bool owners_only;
    };
    const Row rows[] = {
        {{040000 | 0755, 1001}, 1001, 0, true},     // the user's own directory
        {{040000 | 0555, 1001}, 1001, 0, false},    // which even its owner cannot write
        {{040000 | 0775, 0}, 1001, 0, true},        // root's, that a group may write
        {{040000 | 01777, 0}, 1001, 0, true},       // /tmp itself
        {{040000 | 0755, 0}, 1001, 0, false},       // only root may write there
        {{040000 | 0755, 1001}, 0, 0, false},       // root's own link
        {{040000 | 0777, 1001}, 1001, 1002, false}  // anyone else's run keeps its rules
    };
    for (const Row& row : rows) {
        EXPECT_EQ(leads_only_to_its_owners(row.link_owner, row.directory, row.running_user), row.owners_only)
            << std::oct << row.directory.mode << " of " << std::dec << row.directory.owner << ", link of "
            << row.link_owner << ", run as " << row.running_user;
    }
}

// A file that shows no link at all is one a parallel run has just renamed its
// own over: it is replaced like any other, never opened in place.
TEST(PublishRules, WhichFilesAreReplacedByRename) {
    EXPECT_TRUE(replaced_by_rename(0, false));
    EXPECT_TRUE(replaced_by_rename(1, false));
    EXPECT_FALSE(replaced_by_rename(2, false));
    EXPECT_TRUE(replaced_by_rename(2, true));
    EXPECT_TRUE(replaced_by_rename(0, true));
}

TEST(PublishRules, TheModeOfAReplacingFile) {
    const struct {
        std::uint32_t old_mode;
        bool owner_kept;
        bool group_kept;
        std::uint32_t had;
        std::uint32_t expected;
    } cases[] = {
        {0100640, true, true, 6, 0640},   // kept as it was
        {0104755, true, true, 7, 04755},  // setuid stays with its owner and group
        {0102754, true, false, 7, 0744},  // a new group: setgid goes, the group gets what everyone had
        {0100664, true, false, 6, 0644}, {0104764, false, false, 4, 0444},  // a new owner gets what its class had
        {0100660, false, true, 6, 0660}, {0101777, false, false, 7, 0777},  // sticky goes too
    };
    for (const auto& c : cases) {
        EXPECT_EQ(replacement_mode(c.old_mode, c.owner_kept, c.group_kept, c.had), c.expected)
            << std::oct << c.old_mode;
    }
}
#endif

}  // namespace
}  // namespace orvane
