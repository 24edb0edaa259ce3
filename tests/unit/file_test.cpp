/*
 * Checks InputFile and same_file against real files, because block ends, links and length changes
 * on disk can't be tried without them. The fixture gives each test its own scratch directory; a
 * test writes bytes there with make, opens the path, and compares what get, read or size report
 * with the expected characters. As make reuses one path, a later call in a test replaces the
 * earlier file, so reads of the old content have to come first.
 */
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
        // The test's name is part of the path, so different tests running at once in separate
        // processes don't delete each other's files.
        dir_ = fs::temp_directory_path() /
               ("orvane_file_test_" + std::string(testing::UnitTest::GetInstance()->current_test_info()->name()));
        // An aborted run skips TearDown, so leftovers are cleared here; a stale "link", for
        // instance, would make create_symlink throw.
        fs::remove_all(dir_);
        fs::create_directories(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }

    std::string make(const std::string& bytes) {
        const std::string path = (dir_ / "f").string();
        // The stream is a temporary: it is flushed and closed at the end of this statement, so the
        // bytes are on disk before the path is returned.
        std::ofstream(path, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        return path;
    }

    // Everything that reads deliver, then checks that the end stays the end.
    static std::string read_all(const std::string& path, FileMode mode) {
        InputFile in;
        EXPECT_TRUE(in.open(path.c_str(), mode));
        std::string chars;
        // The result stays an int until it is tested: get gives bytes as 0 to 255 and the end as
        // -1, and a char could not tell 0xFF from the end.
        for (int c = in.get(); c >= 0; c = in.get()) chars += static_cast<char>(c);
        EXPECT_EQ(in.get(), -1);
        return chars;
    }

    // Everything that reads of `piece` characters at a time deliver.
    static std::string read_in_pieces(const std::string& path, FileMode mode, std::size_t piece) {
        InputFile in;
        EXPECT_TRUE(in.open(path.c_str(), mode));
        std::string chars;
        std::string buffer(piece, '\0');
        for (;;) {
            const std::size_t got = in.read(reinterpret_cast<std::uint8_t*>(buffer.data()), piece);
            chars.append(buffer, 0, got);
            // A short count is taken as the end, so read has to fill the piece even where CR LF
            // pairs shrink. With 14 characters and pieces of 7 the counts are 7, 7 and 0.
            if (got < piece) break;
        }
        EXPECT_EQ(in.get(), -1);
        EXPECT_FALSE(in.read_failed());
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
    // After 4095 letters the CR is byte 4096 and whatever decides its fate is byte 4097, so the
    // two fall on either side of a 4096-byte boundary.
    const Case cases[] = {
        {"two CR LF lines", line + "\r\n" + line + "\r\n", line + "\n" + line + "\n"},
        {"CR LF across a block end", std::string(4095, 'a') + "\r\nb", std::string(4095, 'a') + "\nb"},
        {"CR at a block end, no LF after", std::string(4095, 'a') + "\rb", std::string(4095, 'a') + "\rb"},
        {"CR at a block end, 0x1A after", std::string(4095, 'a') + "\r\x1A" + "b", std::string(4095, 'a') + "\r"},
        {"2100 CR LF pairs",
         line + std::string() +
             [] {
                 std::string s;
                 // These pairs bring the file to 26 + 4200 = 4226 bytes, which must come out as
                 // 2126 characters.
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
        {"CR LF where a direct read of a block ends", std::string(4095, 'a') + "\r\n" + std::string(5000, 'b'),
         std::string(4095, 'a') + "\n" + std::string(5000, 'b')},
        {"CR where a direct read of a block ends, 0x1A after", std::string(4095, 'a') + "\r\x1A",
         std::string(4095, 'a') + "\r"},
        {"CR CR across a block end", std::string(4095, 'a') + "\r\r\n", std::string(4095, 'a') + "\r\n"},
    };
    // Three ways through the same file give the same characters: one at a time
    // (the reference), in small pieces through the block, and in large pieces read
    // straight into the destination, which may end on a CR whose LF is still in
    // the file.
    for (const Case& c : cases) {
        const std::string path = make(c.file);
        EXPECT_EQ(read_all(path, FileMode::text), c.chars) << c.name;
        EXPECT_EQ(read_in_pieces(path, FileMode::text, 7), c.chars) << c.name << ", pieces of 7";
        // 20480 exceeds every case's length, so the first call already comes back short and has to
        // deliver everything.
        EXPECT_EQ(read_in_pieces(path, FileMode::text, 20480), c.chars) << c.name << ", one piece";
        EXPECT_EQ(read_in_pieces(path, FileMode::text, InputFile::kBlockSize), c.chars) << c.name << ", blocks";
        EXPECT_EQ(read_in_pieces(path, FileMode::binary, InputFile::kBlockSize), c.file) << c.name << ", binary";
    }
}

TEST_F(FileTest, BinaryModeReadsEveryByteUnchanged) {
    // The explicit length is needed because the first byte is NUL: without it the string would be
    // empty.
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
    // Sizes are counted before text translation: 8 bytes where reading gives 6 characters, and 27
    // + 1 + 27 = 55 where reading stops after 27.
    const Case cases[] = {
        {"", 0},
        {"ab\r\ncd\r\n", 8},
        {std::string(27, 'x') + "\x1A" + std::string(27, 'y'), 55},
    };
    for (const Case& c : cases) {
        InputFile in;
        ASSERT_TRUE(in.open(make(c.file).c_str(), FileMode::text));
        EXPECT_EQ(in.size(), c.size);
        EXPECT_EQ(in.get(), c.file.empty() ? -1 : static_cast<unsigned char>(c.file[0]));  // back at the start
    }
}

TEST_F(FileTest, SizeOfAFileOver4GiBIsNotCut) {
    const std::string path = make("");
    // Extending the file avoids writing 4 GiB of data. A size cut to 32 bits would come out as
    // 100.
    fs::resize_file(path, (std::uint64_t{1} << 32) + 100);
    InputFile in;
    ASSERT_TRUE(in.open(path.c_str(), FileMode::binary));
    EXPECT_EQ(in.size(), (std::uint64_t{1} << 32) + 100);
}

TEST_F(FileTest, OpenForReadingFailsWithoutCreating) {
    InputFile in;
    EXPECT_FALSE(in.open((dir_ / "missing").string().c_str(), FileMode::text));
    EXPECT_FALSE(fs::exists(dir_ / "missing"));
    EXPECT_FALSE(in.open("", FileMode::binary));
    fs::create_directories(dir_ / "sub");
    // On Linux a plain open of a directory for reading succeeds, so this refusal can't be left to
    // the system call.
    EXPECT_FALSE(in.open((dir_ / "sub").string().c_str(), FileMode::binary));
}

// The length is taken when the file is opened; a file that shrinks afterwards
// is a failed read, not a shorter input, and one that grows is read only up to it.
TEST_F(FileTest, ReadingKeepsToTheLengthAtOpening) {
    for (const FileMode mode : {FileMode::binary, FileMode::text}) {
        const std::string path = make(std::string(10000, 'a'));
        InputFile in;
        ASSERT_TRUE(in.open(path.c_str(), mode));
        fs::resize_file(path, 5000);
        // The buffer is larger than either file, so the request itself never limits the count.
        std::string got(20000, '\0');
        const std::size_t count = in.read(reinterpret_cast<std::uint8_t*>(got.data()), got.size());
        EXPECT_LT(count, 10000u);
        EXPECT_TRUE(in.read_failed());

        const std::string grown = make("0123456789");
        // The same object is opened again after a failed read; the new open must also clear that
        // failure, or the last check of the loop would not hold.
        ASSERT_TRUE(in.open(grown.c_str(), mode));
        // The file now has 14 bytes, but the length taken at opening was 10.
        std::ofstream(grown, std::ios::app) << "more";
        EXPECT_EQ(in.read(reinterpret_cast<std::uint8_t*>(got.data()), got.size()), 10u);
        EXPECT_FALSE(in.read_failed());
    }
}

TEST_F(FileTest, SameFileComparesIdentity) {
    const std::string path = make("x");
    const fs::path link = dir_ / "link";
    // The link and the "." path differ from the original as text, so comparing names would not
    // pass.
    fs::create_symlink(path, link);
    EXPECT_TRUE(same_file(path.c_str(), link.string().c_str()));
    EXPECT_TRUE(same_file(path.c_str(), (dir_ / "." / "f").string().c_str()));
    EXPECT_FALSE(same_file(path.c_str(), (dir_ / "missing").string().c_str()));
}

}  // namespace
}  // namespace orvane
