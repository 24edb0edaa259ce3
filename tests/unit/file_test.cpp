#include "io/file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace orvane {
namespace {

namespace fs = std::filesystem;

class FileTest : public testing::Test {
protected:
    void SetUp() override {
        dir_ = fs::temp_directory_path() /
               ("orvane_file_test_" + std::string(testing::UnitTest::GetInstance()->current_test_info()->name()));
        fs::remove_all(dir_);
        fs::create_directories(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }

    std::string make(const std::string& bytes) {
        const std::string path = (dir_ / "f").string();
        std::ofstream(path, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        return path;
    }

    // Everything that reads deliver, then checks that the end stays the end.
    static std::string read_all(const std::string& path, FileMode mode) {
        InputFile in;
        EXPECT_TRUE(in.open(path.c_str(), mode));
        std::string chars;
        for (int c = in.get(); c >= 0; c = in.get()) chars += static_cast<char>(c);
        EXPECT_EQ(in.get(), -1);
        return chars;
    }

    std::string slurp(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), {}};
    }

    fs::path dir_;
};

TEST_F(FileTest, TextModeReading) {
    const std::string line = "{0x00000010,[0x12345678]},";
    struct Case {
        const char* name;
        std::string file;
        std::string chars;
    };
    const Case cases[] = {
        {"two CR LF lines", line + "\r\n" + line + "\r\n", line + "\n" + line + "\n"},
        {"CR LF across a block end", std::string(4095, 'a') + "\r\nb", std::string(4095, 'a') + "\nb"},
        {"CR at a block end, no LF after", std::string(4095, 'a') + "\rb", std::string(4095, 'a') + "\rb"},
        {"CR at a block end, 0x1A after", std::string(4095, 'a') + "\r\x1A" + "b", std::string(4095, 'a') + "\r"},
        {"2100 CR LF pairs",
         line + std::string() +
             [] {
                 std::string s;
                 for (int k = 0; k < 2100; ++k) s += "\r\n";
                 return s;
             }(),
         line + std::string(2100, '\n')},
        {"a lone CR stays", "a\rb\n", "a\rb\n"},
        {"CR CR LF", "a\r\r\nb", "a\r\nb"},
        {"a last CR stays", "};\r", "};\r"},
        {"0x1A ends the input", std::string(27, 'x') + "\x1A" + std::string(27, 'y'), std::string(27, 'x')},
        {"0x1A as the last byte", "ab\r\n\x1A", "ab\n"},
        {"every other byte is data", std::string("\0\x80\xFF\n", 4), std::string("\0\x80\xFF\n", 4)},
        {"empty", "", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(read_all(make(c.file), FileMode::text), c.chars) << c.name;
    }
}

TEST_F(FileTest, BinaryModeReadsEveryByteUnchanged) {
    const std::string image("\x00\x1A\x0D\x0A\x1A\x0A\x0D\xFF", 8);
    EXPECT_EQ(read_all(make(image), FileMode::binary), image);
    InputFile in;
    ASSERT_TRUE(in.open(make("\xFF").c_str(), FileMode::binary));
    EXPECT_EQ(in.get(), 255);
    EXPECT_EQ(in.get(), -1);
}

TEST_F(FileTest, SizeCountsEveryByteOnDisk) {
    struct Case {
        std::string file;
        std::uint64_t size;
    };
    const Case cases[] = {
        {"", 0},
        {"ab\r\ncd\r\n", 8},
        {std::string(27, 'x') + "\x1A" + std::string(27, 'y'), 55},
    };
    for (const Case& c : cases) {
        InputFile in;
        ASSERT_TRUE(in.open(make(c.file).c_str(), FileMode::text));
        std::uint64_t size = 99;
        ASSERT_TRUE(in.size(size));
        EXPECT_EQ(size, c.size);
        EXPECT_EQ(in.get(), c.file.empty() ? -1 : static_cast<unsigned char>(c.file[0]));  // back at the start
    }
}

TEST_F(FileTest, SizeOfAFileOver4GiBIsNotCut) {
    const std::string path = make("");
    fs::resize_file(path, (std::uint64_t{1} << 32) + 100);
    InputFile in;
    ASSERT_TRUE(in.open(path.c_str(), FileMode::binary));
    std::uint64_t size = 0;
    ASSERT_TRUE(in.size(size));
    EXPECT_EQ(size, (std::uint64_t{1} << 32) + 100);
}

TEST_F(FileTest, OpenForReadingFailsWithoutCreating) {
    InputFile in;
    EXPECT_FALSE(in.open((dir_ / "missing").string().c_str(), FileMode::text));
    EXPECT_FALSE(fs::exists(dir_ / "missing"));
    EXPECT_FALSE(in.open("", FileMode::binary));
    fs::create_directories(dir_ / "sub");
    EXPECT_FALSE(in.open((dir_ / "sub").string().c_str(), FileMode::binary));
}

TEST_F(FileTest, TextModeWritingTurnsEveryLfIntoCrLf) {
    const std::string path = (dir_ / "out").string();
    const std::string text = "{0x1,[0x2]},\nx\ry\n\n";
    OutputFile out;
    ASSERT_TRUE(out.open(path.c_str(), FileMode::text));
    out.write(reinterpret_cast<const std::uint8_t*>(text.data()), text.size());
    ASSERT_TRUE(out.close());
    EXPECT_EQ(slurp(path), "{0x1,[0x2]},\r\nx\ry\r\n\r\n");

    // Binary mode, and a long write past the buffer, reach the file unchanged.
    const std::string image = std::string("\n\r\x1A\0", 4) + std::string(20000, '\n');
    ASSERT_TRUE(out.open(path.c_str(), FileMode::binary));
    out.write(reinterpret_cast<const std::uint8_t*>(image.data()), image.size());
    ASSERT_TRUE(out.close());
    EXPECT_EQ(slurp(path), image);
}

TEST_F(FileTest, OpenForWritingEmptiesAnExistingFile) {
    const std::string path = make("old content");
    OutputFile out;
    ASSERT_TRUE(out.open(path.c_str(), FileMode::text));
    ASSERT_TRUE(out.close());
    EXPECT_EQ(slurp(path), "");
}

TEST_F(FileTest, FailedWritesAreReportedAtClose) {
    if (!fs::exists("/dev/full")) GTEST_SKIP() << "no /dev/full here";
    OutputFile out;
    ASSERT_TRUE(out.open("/dev/full", FileMode::binary));
    const std::uint8_t byte = 1;
    out.write(&byte, 1);
    EXPECT_FALSE(out.close());
}

TEST_F(FileTest, SameFileComparesIdentity) {
    const std::string path = make("x");
    const fs::path link = dir_ / "link";
    fs::create_symlink(path, link);
    EXPECT_TRUE(same_file(path.c_str(), link.string().c_str()));
    EXPECT_TRUE(same_file(path.c_str(), (dir_ / "." / "f").string().c_str()));
    EXPECT_FALSE(same_file(path.c_str(), (dir_ / "missing").string().c_str()));
}

}  // namespace
}  // namespace orvane
