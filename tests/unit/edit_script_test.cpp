// The edit script: least length, valid, and the same on every way.

#include "base/edit_script.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

namespace orvane {
namespace {

using Values = std::vector<std::uint64_t>;

// The longest common subsequence by the whole table, for the least length.
std::size_t longest_common(const Values& a, const Values& b) {
    std::vector<std::vector<std::size_t>> table(a.size() + 1, std::vector<std::size_t>(b.size() + 1, 0));
    for (std::size_t i = a.size(); i-- > 0;) {
        for (std::size_t j = b.size(); j-- > 0;) {
            table[i][j] = a[i] == b[j] ? table[i + 1][j + 1] + 1 : std::max(table[i + 1][j], table[i][j + 1]);
        }
    }
    return table[0][0];
}

// The script as "=a-b+c", checked to turn `a` into `b`.
std::string render(const Values& a, const Values& b, const std::vector<Edit>& script) {
    std::string out;
    std::size_t x = 0;
    std::size_t y = 0;
    for (const Edit edit : script) {
        switch (edit) {
            case Edit::keep:
                EXPECT_TRUE(x < a.size() && y < b.size() && a[x] == b[y]);
                out += '=' + std::to_string(a[x++]);
                ++y;
                break;
            case Edit::remove:
                EXPECT_LT(x, a.size());
                out += '-' + std::to_string(a[x++]);
                break;
            case Edit::add:
                EXPECT_LT(y, b.size());
                out += '+' + std::to_string(b[y++]);
                break;
        }
    }
    EXPECT_EQ(x, a.size());
    EXPECT_EQ(y, b.size());
    return out;
}

std::vector<Edit> edit_script(const Values& a, const Values& b, ScriptWay way = ScriptWay::chosen) {
    return orvane::edit_script({reinterpret_cast<const std::uint8_t*>(a.data()), a.size()},
                               {reinterpret_cast<const std::uint8_t*>(b.data()), b.size()}, way);
}

std::size_t edits_of(const std::vector<Edit>& script) {
    return static_cast<std::size_t>(
        std::count_if(script.begin(), script.end(), [](Edit e) { return e != Edit::keep; }));
}

TEST(EditScript, TheScriptsOfReviews) {
    struct Case {
        const char* name;
        Values before;
        Values after;
        const char* script;
    };
    const Case cases[] = {
        {"the same", {1, 2, 3}, {1, 2, 3}, "=1=2=3"},
        {"both empty", {}, {}, ""},
        {"all added", {}, {1, 2}, "+1+2"},
        {"all removed", {1, 2}, {}, "-1-2"},
        {"one changed", {1, 2, 3}, {1, 9, 3}, "=1-2+9=3"},
        {"one added", {1, 2, 3}, {1, 2, 7, 3}, "=1=2+7=3"},
        {"one removed", {1, 2, 3}, {1, 3}, "=1-2=3"},
        {"one moved down", {1, 2, 3, 4}, {2, 3, 1, 4}, "-1=2=3+1=4"},
        {"written twice", {1, 2}, {1, 2, 1}, "=1=2+1"},
        // Between the common start and end, a removal comes first where both
        // orders are as short.
        {"a swap", {1, 2}, {2, 1}, "-1=2+1"},
        {"nothing in common", {1, 2}, {3, 4}, "-1-2+3+4"},
    };
    for (const Case& c : cases) {
        for (const ScriptWay way : {ScriptWay::chosen, ScriptWay::search, ScriptWay::bits}) {
            SCOPED_TRACE(std::string(c.name) + " way " + std::to_string(static_cast<int>(way)));
            EXPECT_EQ(render(c.before, c.after, edit_script(c.before, c.after, way)), c.script);
        }
    }
}

// Random pairs over few values (many ties, long shifted matches) and over many:
// every way gives the same script, valid and of least length.
TEST(EditScript, EveryWayGivesTheSameLeastScript) {
    std::mt19937 random(31);
    for (int round = 0; round < 600; ++round) {
        const std::uint64_t kinds = round % 3 == 0 ? 2 : round % 3 == 1 ? 5 : 1000;
        Values a(random() % 90);
        for (std::uint64_t& v : a) v = random() % kinds;
        Values b = a;
        const int changes = static_cast<int>(random() % 12);
        for (int k = 0; k < changes; ++k) {
            const std::size_t at = b.empty() ? 0 : random() % b.size();
            switch (random() % 3) {
                case 0: b.insert(b.begin() + static_cast<std::ptrdiff_t>(at), random() % kinds); break;
                case 1:
                    if (!b.empty()) b.erase(b.begin() + static_cast<std::ptrdiff_t>(at));
                    break;
                default:
                    if (!b.empty()) b[at] = random() % kinds;
                    break;
            }
        }
        if (round % 7 == 0) std::shuffle(b.begin(), b.end(), random);
        if (round % 5 == 0) {
            // Changed in place to values of their own, a few dropped or added at
            // the end: the shape the search is skipped for, and its near misses
            // (a new value that also stands elsewhere).
            b = a;
            for (std::size_t k = 0; k < b.size(); ++k) {
                if (random() % 6 == 0) b[k] = random() % 3 == 0 ? random() % kinds : 5000 + k;
            }
            if (random() % 2 == 0 && !b.empty()) b.resize(b.size() - random() % b.size());
            for (std::uint64_t k = random() % 4; k > 0; --k) b.push_back(6000 + k);
        }
        SCOPED_TRACE("round " + std::to_string(round));
        const std::vector<Edit> chosen = edit_script(a, b);
        EXPECT_EQ(edits_of(chosen), a.size() + b.size() - 2 * longest_common(a, b));
        const std::string shown = render(a, b, chosen);
        EXPECT_EQ(render(a, b, edit_script(a, b, ScriptWay::search)), shown);
        EXPECT_EQ(render(a, b, edit_script(a, b, ScriptWay::bits)), shown);
    }
}

}  // namespace
}  // namespace orvane
