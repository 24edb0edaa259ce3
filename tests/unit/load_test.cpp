#include "io/load.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "support/console_capture.h"

namespace orvane {
namespace {

namespace fs = std::filesystem;

class LoadFileTest : public testing::Test {
protected:
    void SetUp() override {
        path_ = (fs::temp_directory_path() /
                 ("orvane_load_" + std::string(testing::UnitTest::GetInstance()->current_test_info()->name())))
                    .string();
    }
    void TearDown() override { fs::remove(path_); }
    void make(const std::string& bytes) {
        std::ofstream(path_, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    }
    std::string path_;
};

TEST_F(LoadFileTest, AFullBufferIsFollowedByTheZeroGuard) {
    make(std::string(kLoadLimit, '\xFF'));
    LoadBuffer buffer;
    test::ConsoleCapture console;
    ASSERT_EQ(load_file(path_.c_str(), FileMode::binary, buffer, console.file()), LoadResult::loaded);
    EXPECT_EQ(console.text(), "file size = 20480 bytes\n");
    EXPECT_EQ(buffer.file_size, kLoadLimit);
    EXPECT_EQ(buffer.loaded, kLoadLimit);
    EXPECT_EQ(buffer.bytes[kLoadLimit - 1], 0xFF);
    EXPECT_EQ(buffer.bytes[kLoadLimit], 0);
}

TEST_F(LoadFileTest, CrLfTextLoadsFewerCharactersThanItsSize) {
    std::string text;
    while (text.size() + 28 <= kLoadLimit) text += "{0x00000010,[0x12345678]},\r\n";
    text += std::string(kLoadLimit - text.size(), ' ');
    make(text);
    LoadBuffer buffer;
    test::ConsoleCapture console;
    ASSERT_EQ(load_file(path_.c_str(), FileMode::text, buffer, console.file()), LoadResult::loaded);
    EXPECT_EQ(buffer.file_size, kLoadLimit);
    EXPECT_EQ(buffer.loaded, kLoadLimit - 731);  // one CR less for each of the 731 lines
    for (std::size_t k = buffer.loaded; k <= kLoadLimit; ++k) ASSERT_EQ(buffer.bytes[k], 0) << k;
}

TEST_F(LoadFileTest, TooLargeIsRefusedAfterTheSizeLine) {
    make(std::string(kLoadLimit + 1, 'a'));
    LoadBuffer buffer;
    test::ConsoleCapture console;
    EXPECT_EQ(load_file(path_.c_str(), FileMode::text, buffer, console.file()), LoadResult::too_large);
    EXPECT_EQ(console.text(), "file size = 20481 bytes\nMax file buffer size is = 20480 bytes!\n");
    EXPECT_EQ(buffer.bytes[0], 0);
}

}  // namespace
}  // namespace orvane
