// The README's table of fuzz targets names every target that fuzz/CMakeLists.txt
// builds, and its count in words is theirs, so a new target cannot go unlisted.

#include <gtest/gtest.h>

#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "docs/doc_text.h"

namespace {

using orvane::docs::read_file;

TEST(DocsReadme, ListsEveryFuzzTarget) {
    const std::string cmake = read_file(std::string(ORVANE_SOURCE_DIR) + "/fuzz/CMakeLists.txt");
    const std::string readme = read_file(std::string(ORVANE_SOURCE_DIR) + "/README.md");
    std::smatch match;
    ASSERT_TRUE(std::regex_search(cmake, match, std::regex(R"(set\(ORVANE_FUZZ_TARGETS ([a-z_ ]+)\))")));
    std::istringstream words(match[1].str());
    std::vector<std::string> targets;
    for (std::string target; words >> target;) targets.push_back(target);
    for (const std::string& target : targets) {
        EXPECT_NE(readme.find("| `" + target + "_fuzzer` |"), std::string::npos) << target << "_fuzzer has no row";
    }
    const char* const numbers[] = {"No", "One", "Two", "Three", "Four", "Five", "Six", "Seven", "Eight", "Nine", "Ten"};
    ASSERT_LT(targets.size(), std::size(numbers));
    EXPECT_NE(readme.find(std::string(numbers[targets.size()]) + " libFuzzer targets"), std::string::npos)
        << "the README should say \"" << numbers[targets.size()] << " libFuzzer targets\"";
}

}  // namespace
