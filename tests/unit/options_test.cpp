#include "support/option_lookup.h"

#include <gtest/gtest.h>

#include <vector>

#include "cli/option_words.h"

namespace orvane {
namespace {

TEST(PrefixMatch, GivesEqualityOrTheCommonPrefix) {
    EXPECT_EQ(prefix_match("-ib", "-ib"), 0);
    EXPECT_EQ(prefix_match("-i", "-ib"), 2);
    EXPECT_EQ(prefix_match("-ib2", "-ib"), 3);
    EXPECT_EQ(prefix_match("", "-ib"), -1);
    EXPECT_EQ(prefix_match("x-ib", "-ib"), -1);
    EXPECT_EQ(prefix_match("-IB", "-ib"), 1);
    EXPECT_EQ(prefix_match("-i\xE2", "-ib"), 2);
    EXPECT_EQ(prefix_match("\xE2", "\xE2"), 0);
}

TEST(ListLookup, WalksEntriesAStrideApart) {
    // Pairs of (word, description): the words lie two pointers apart.
    const char* table[] = {"-a", "first", "-b", "second", "-c", "third", nullptr, nullptr};
    EXPECT_EQ(list_lookup(3, table, "-b", 2 * sizeof(const char*)), 1);
    EXPECT_EQ(list_lookup(3, table, "second", 2 * sizeof(const char*)), -1);
    EXPECT_EQ(list_lookup(2, table, "-c", 2 * sizeof(const char*)), -1);  // past the count
    EXPECT_EQ(list_lookup(0, table, "-c", 2 * sizeof(const char*)), 2);   // 0 means 255, ends at null
    EXPECT_EQ(list_lookup(0, table, "-z", 2 * sizeof(const char*)), -1);
}

TEST(OptionLookup, FindsTheFirstEqualArgument) {
    const char* none[] = {"orvane", nullptr};
    EXPECT_EQ(option_lookup(1, none, "-off"), 0);
    const char* args[] = {"orvane", "-x", "-off", "-off", nullptr};
    EXPECT_EQ(option_lookup(4, args, "-off"), 2);
    EXPECT_EQ(option_lookup(4, args, "-x"), 1);
    EXPECT_EQ(option_lookup(4, args, "orvane"), 0);  // the program's name is not an argument
    EXPECT_EQ(option_lookup(4, args, "-of"), 0);
}

// The driver finds every option word of the table in one pass; each position
// must be the one option lookup gives for that word alone.
TEST(FindOptions, GivesWhatOptionLookupGivesForEachWord) {
    const std::vector<std::vector<const char*>> lists = {
        {"orvane", "-if", "cfg.txt"},
        {"orvane", "-of", "-ib", "-ib", "a.bin", "-off", "4"},
        {"orvane", "-if", "-chd", "-chd", "0x1", "-fdb", "-off", "-ob"},
        {"orvane", "-o", "-ibx", "ib", "-IB", "", "-fdb"},
        {"orvane", "-ob", "x", "-if", "-ob", "-of", "-off", "-chd", "-fdb", "-ib"},
    };
    for (std::vector<const char*> list : lists) {
        const int argc = static_cast<int>(list.size());
        list.push_back(nullptr);
        const OptionPositions positions = find_options({argc, list.data()});
        for (std::size_t k = 0; k < kOptionWords.size(); ++k) {
            EXPECT_EQ(positions.at[k], option_lookup(argc, list.data(), kOptionWords[k])) << kOptionWords[k];
        }
    }
    EXPECT_TRUE(is_option_word("-fdb"));
    EXPECT_FALSE(is_option_word("-explain"));
    EXPECT_FALSE(is_option_word("-f"));
}

}  // namespace
}  // namespace orvane
