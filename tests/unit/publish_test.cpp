// Publishing bytes under a name: whole or not at all, links and modes kept.

#include "io/publish.h"

#include <gtest/gtest.h>

#if !defined(_WIN32)
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>
#endif

#include <cerrno>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>

namespace orvane {
namespace {

namespace fs = std::filesystem;

class PublishTest : public testing::Test {
protected:
    void SetUp() override {
        dir_ = fs::temp_directory_path() /
               ("orvane_publish_test_" + std::string(testing::UnitTest::GetInstance()->current_test_info()->name()));
        fs::remove_all(dir_);
        fs::create_directories(dir_);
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

    static bool publish(const std::string& name, const std::string& bytes, int* error = nullptr) {
        Publication publication;
        const bool done = publication.open(name.c_str()) &&
                          publication.commit(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
        if (error != nullptr) *error = publication.error();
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
    int error = 0;
    EXPECT_FALSE(publish(path("missing/out.bin"), "x", &error));
    EXPECT_EQ(error, ENOENT);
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

TEST_F(PublishTest, ADeviceStaysADevice) {
    if (geteuid() != 0) GTEST_SKIP() << "making a device node needs root";
    ASSERT_EQ(mknod(path("null").c_str(), S_IFCHR | 0666, makedev(1, 3)), 0);
    ASSERT_TRUE(publish(path("null"), "bytes"));
    EXPECT_TRUE(fs::is_character_file(path("null")));
    ASSERT_EQ(mknod(path("full").c_str(), S_IFCHR | 0666, makedev(1, 7)), 0);
    int error = 0;
    EXPECT_FALSE(publish(path("full"), "bytes", &error));
    EXPECT_EQ(error, ENOSPC);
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
    int error = 0;
    const bool published = publish(path("out.bin"), big, &error);
    const bool created = publish(path("new.bin"), big);
    setrlimit(RLIMIT_FSIZE, &old_limit);
    std::signal(SIGXFSZ, old_handler);
    EXPECT_FALSE(published);
    EXPECT_EQ(error, EFBIG);
    EXPECT_FALSE(created);
    EXPECT_EQ(slurp("out.bin"), "the old image");
    EXPECT_EQ(names(), (std::set<std::string>{"out.bin"}));
}

// An existing writable file in a directory nobody may write to is still written.
TEST_F(PublishTest, AReadOnlyDirectoryGetsItsFileWrittenInPlace) {
    if (geteuid() == 0) GTEST_SKIP() << "root may write into any directory";
    make("out.bin", "old");
    fs::permissions(dir_, fs::perms(0555));
    const bool published = publish(path("out.bin"), "new");
    const bool created = publish(path("new.bin"), "new");
    fs::permissions(dir_, fs::perms(0755));
    EXPECT_TRUE(published);
    EXPECT_FALSE(created);
    EXPECT_EQ(slurp("out.bin"), "new");
    EXPECT_EQ(names(), (std::set<std::string>{"out.bin"}));
}
#endif

}  // namespace
}  // namespace orvane
