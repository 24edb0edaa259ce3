// Loading: the file's bytes as stored, its size, and a typed failure with its reason.

#include "io/load.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "support/scratch_dir.h"

namespace orvane {
namespace {

namespace fs = std::filesystem;

// Gives each test a scratch directory named after that test and a buffer of kLoadLimit bytes, the
// largest size load accepts. TearDown deletes the directory with everything the test put in it,
// the FIFO and the grown file included.
class LoadTest : public testing::Test {
protected:
    void SetUp() override {
        dir_ = test::make_scratch_dir("load_" +
                                      std::string(testing::UnitTest::GetInstance()->current_test_info()->name()));
    }
    void TearDown() override { fs::remove_all(dir_); }

    // Writes to the same name "f" on each call, so a later call truncates the earlier file. The
    // stream is a temporary that is destroyed at the end of its statement, which flushes and
    // closes the file before the path is handed to load.
    std::string make(const std::string& bytes) {
        const std::string path = (dir_ / "f").string();
        std::ofstream(path, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        return path;
    }

    Loaded load_into_buffer(const std::string& path) { return load(path.c_str(), buffer_); }

    fs::path dir_;
    std::vector<std::uint8_t> buffer_ = std::vector<std::uint8_t>(kLoadLimit);
};

TEST_F(LoadTest, GivesTheBytesAsStoredAndTheirSize) {
    // The third text begins with a zero byte, so its length of 8 is given; without it the string
    // would end up empty. The last one fills the buffer to its final byte.
    const std::string cases[] = {
        "",
        "{0x1,[0x2]};\r\n\x1A tail",
        std::string("\x00\x1A\x0D\x0A\x1A\x0A\x0D\xFF", 8),
        std::string(kLoadLimit, '\xFF'),
    };
    for (const std::string& bytes : cases) {
        const Loaded loaded = load_into_buffer(make(bytes));
        EXPECT_EQ(loaded.failure, LoadFailure::none);
        EXPECT_EQ(loaded.file_size, bytes.size());
        EXPECT_EQ(std::string(loaded.bytes.begin(), loaded.bytes.end()), bytes);
        // The result is a view into the caller's buffer, not a copy, so the next load into that
        // buffer overwrites it.
        EXPECT_EQ(loaded.bytes.data(), buffer_.data());
    }
}

TEST_F(LoadTest, ALongerFileIsTooLargeAndNotRead) {
    const std::string path = make(std::string(kLoadLimit + 1, 'a'));
    const Loaded loaded = load_into_buffer(path);
    EXPECT_EQ(loaded.failure, LoadFailure::too_large);
    EXPECT_EQ(loaded.file_size, kLoadLimit + 1);
    EXPECT_TRUE(loaded.bytes.empty());
    // The size is never cut to fewer bits.
    fs::resize_file(path, (std::uint64_t{1} << 32) + 100);
    // Cut to 32 bits, this size would be 100 and would pass for a small file well under the limit.
    EXPECT_EQ(load_into_buffer(path).file_size, (std::uint64_t{1} << 32) + 100);
}

TEST_F(LoadTest, WhatCannotBeOpenedSaysWhy) {
    fs::create_directories(dir_ / "sub");
    const std::string fifo = (dir_ / "fifo").string();
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    struct Case {
        std::string name;
        FileReason::Kind kind;
        int error_number;
    };
    const Case cases[] = {
        {(dir_ / "missing").string(), FileReason::Kind::host, ENOENT},
        {"", FileReason::Kind::host, ENOENT},
        {(dir_ / "sub").string(), FileReason::Kind::host, EISDIR},
        {fifo, FileReason::Kind::not_a_regular_file, 0},  // never waited on
    };
    for (const Case& c : cases) {
        const Loaded loaded = load_into_buffer(c.name);
        EXPECT_EQ(loaded.failure, LoadFailure::cannot_open) << c.name;
        EXPECT_EQ(loaded.reason.kind, c.kind) << c.name;
        EXPECT_EQ(loaded.reason.error_number, c.error_number) << c.name;
    }
    // A failed load must not create the file it was asked for.
    EXPECT_FALSE(fs::exists(dir_ / "missing"));
    EXPECT_STREQ(reason_words({FileReason::Kind::host, EISDIR}), "Is a directory");
    EXPECT_STREQ(reason_words({FileReason::Kind::not_a_regular_file, 0}),
                 "it is no regular file (a FIFO, a device, a socket)");
}

// A file that ends before the length it had when opened must not read as
// shorter data: a sysfs attribute says it is a page long and holds a line.
TEST_F(LoadTest, AFileShorterThanItsLengthIsAFailedRead) {
    const char* attribute = "/sys/kernel/mm/transparent_hugepage/enabled";
    std::error_code error;
    // On an error file_size returns the largest value, not 0, so the error code is tested as well,
    // after the call that sets it.
    if (fs::file_size(attribute, error) == 0 || error) GTEST_SKIP() << "no sysfs attribute to read";
    const Loaded loaded = load(attribute, buffer_);
    EXPECT_EQ(loaded.failure, LoadFailure::cannot_read);
    EXPECT_EQ(loaded.reason.kind, FileReason::Kind::shrank);
    EXPECT_STREQ(reason_words(loaded.reason), "it became shorter while it was read");
}

}  // namespace
}  // namespace orvane
