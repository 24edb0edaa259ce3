// The edit script: every way gives the same script, which turns `before` into
// `after` and keeps as many values as any script can.
//
// Input: one control byte, then the values of both sides, one byte each.
//   byte 0:  bits 0-2 how many kinds of value there are (2 to 9, or 256 at 7:
//            few kinds make many equal values on many diagonals); bits 3-7
//            ignored
//   then:    a byte 0xFF ends `before`; the bytes after it are `after`
// The sides are cut to 300 values each, so the whole table that checks the
// length stays small.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "base/edit_script.h"
#include "round_trip.h"

namespace {

using namespace orvane;
using namespace orvane::fuzz;

constexpr std::size_t kMostValues = 300;

std::size_t longest_common(const std::vector<std::uint64_t>& a, const std::vector<std::uint64_t>& b) {
    std::vector<std::size_t> row(b.size() + 1, 0);
    std::vector<std::size_t> next(b.size() + 1, 0);
    for (std::size_t i = a.size(); i-- > 0;) {
        for (std::size_t j = b.size(); j-- > 0;) {
            next[j] = a[i] == b[j] ? row[j + 1] + 1 : std::max(row[j], next[j + 1]);
        }
        std::swap(row, next);
    }
    return row[0];
}

Records records_of(const std::vector<std::uint64_t>& values) {
    return {reinterpret_cast<const std::uint8_t*>(values.data()), values.size()};
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const unsigned kinds_code = data[0] & 7u;
    const std::uint64_t kinds = kinds_code == 7 ? 256 : 2 + kinds_code;
    std::vector<std::uint64_t> before;
    std::vector<std::uint64_t> after;
    bool in_after = false;
    for (std::size_t k = 1; k < size; ++k) {
        if (!in_after && data[k] == 0xFF) {
            in_after = true;
            continue;
        }
        std::vector<std::uint64_t>& side = in_after ? after : before;
        if (side.size() < kMostValues) side.push_back(data[k] % kinds);
    }
    const std::vector<Edit> chosen = edit_script(records_of(before), records_of(after));
    require(edit_script(records_of(before), records_of(after), ScriptWay::search) == chosen,
            "the search gives the chosen script");
    require(edit_script(records_of(before), records_of(after), ScriptWay::bits) == chosen,
            "the bits give the chosen script");
    std::size_t x = 0;
    std::size_t y = 0;
    std::size_t edits = 0;
    for (const Edit edit : chosen) {
        if (edit == Edit::keep) {
            require(x < before.size() && y < after.size() && before[x] == after[y], "a kept value is on both sides");
            ++x;
            ++y;
        } else if (edit == Edit::remove) {
            require(x < before.size(), "a removal removes a value");
            ++x;
            ++edits;
        } else {
            require(y < after.size(), "an addition adds a value");
            ++y;
            ++edits;
        }
    }
    require(x == before.size() && y == after.size(), "the script covers both sides");
    require(edits == before.size() + after.size() - 2 * longest_common(before, after), "the script is of least length");
    return 0;
}
