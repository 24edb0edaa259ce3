#include "base/edit_script.h"

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstring>
#include <limits>
#include <memory>
#include <utility>

#include "base/vector.h"

namespace orvane {
namespace {

using Values = Records;

// Diagonal k holds the points (x, y) with x - y = k: x values of `a` and y of
// `b` behind. A position is an int: both sides are far below 2^31 values.
constexpr int kUnreached = std::numeric_limits<int>::max();
// The same in a level's slots; one less is what a removal before an unreached
// point gives, which is no reach either.
constexpr auto kUnreachedSlot = static_cast<std::uint32_t>(kUnreached);

// The search, from the end (n, m) toward (0, 0): for edits d = 0, 1, ... the
// least x on each diagonal from which the end is d edits away. Every point of a
// diagonal after that one is at most d away too (the rest of a shorter pair of
// suffixes never needs more edits), so one number per diagonal and d answers
// "is (x, y) at most d edits from the end?" for the walk.
class Search {
public:
    Search(Values a, Values b, int band)
        : a_(a), b_(b), n_(static_cast<int>(a.size())), m_(static_cast<int>(b.size())), delta_(n_ - m_), band_(band) {}

    // The least number of edits, or -1 when it exceeds `limit`.
    int run(int limit) {
        for (int d = 0; d <= limit && d <= band_; ++d) {
            if (step(d)) return d;
        }
        return -1;
    }

    // At most `d` edits from (x, y) to the end.
    bool within(int d, int x, int y) const { return d >= 0 && x >= at(d, x - y); }

private:
    struct Level {
        int low;   // the first diagonal kept, of the parity of delta + d
        int high;  // the last
        std::size_t first;
    };

    int at(int d, int k) const {
        if (d < 0 || d >= static_cast<int>(levels_.size())) return kUnreached;
        const Level& level = levels_[static_cast<std::size_t>(d)];
        if (k < level.low || k > level.high || ((k - level.low) & 1) != 0) return kUnreached;
        return static_cast<int>(reach_[level.first + static_cast<std::size_t>((k - level.low) / 2)]);
    }

    // Gives true when (0, 0) is d edits from the end.
    bool step(int d) {
        // Only diagonals from which (0, 0), on diagonal 0, can still be reached
        // within the band: |k| more edits at least.
        int low = std::max({delta_ - d, -m_, d - band_});
        int high = std::min({delta_ + d, n_, band_ - d});
        if (((low - delta_ - d) & 1) != 0) ++low;
        if (((high - delta_ - d) & 1) != 0) --high;
        // Each level is kept between two unreached slots: the diagonals of one
        // level lie at most one beyond those of the level before, so k - 1 and
        // k + 1 always fall on a slot of the level before.
        const std::size_t first = reach_.size() + 1;
        const auto count = static_cast<std::size_t>(low <= high ? (high - low) / 2 + 1 : 0);
        reach_.resize(first + count + 1, kUnreachedSlot);
        levels_.push_back({low, high, first});
        if (count == 0) return false;
        std::uint32_t* out = reach_.data() + first;
        if (d == 0) {
            *out = snake(static_cast<std::uint32_t>(n_), delta_);
            return *out == 0 && delta_ == 0;
        }
        const Level& before = levels_[static_cast<std::size_t>(d - 1)];
        if (before.low > before.high) return false;
        // The slot of diagonal k - 1 in the level before; k + 1 is the next.
        const std::uint32_t* left = reach_.data() + before.first + (low - 1 - before.low) / 2;
        bool reached = false;
        for (std::size_t i = 0; i < count; ++i) {
            const int k = low + 2 * static_cast<int>(i);
            // One removal before a point of diagonal k + 1 (none from x = 0),
            // or one addition before a point of diagonal k - 1 (none from y = 0).
            const std::uint32_t after_removal = left[i + 1] - 1;  // wraps past any reach from 0
            const std::uint32_t after_addition =
                left[i] != kUnreachedSlot && static_cast<int>(left[i]) >= k ? left[i] : kUnreachedSlot;
            const std::uint32_t x = std::min(after_removal, after_addition);
            if (x >= kUnreachedSlot - 1) {
                out[i] = kUnreachedSlot;
                continue;
            }
            out[i] = snake(x, k);
            reached = reached || (out[i] == 0 && k == 0);
        }
        return reached;
    }

    // From (x, x - k) back over equal values.
    std::uint32_t snake(std::uint32_t x, int k) const {
        std::size_t i = x;
        std::size_t j = static_cast<std::size_t>(static_cast<int>(x) - k);
        while (i > 0 && j > 0 && a_[i - 1] == b_[j - 1]) {
            --i;
            --j;
        }
        return static_cast<std::uint32_t>(i);
    }

    Values a_;
    Values b_;
    int n_;
    int m_;
    int delta_;
    int band_;
    std::vector<Level> levels_;
    std::vector<std::uint32_t> reach_;
};

// The walk from (0, 0): `removal_keeps_least(x, y, left)` says whether removing
// a[x] still leaves a script of `left` edits in all.
template <typename RemovalKeepsLeast>
void walk(Values a, Values b, int edits, RemovalKeepsLeast removal_keeps_least, std::vector<Edit>& script) {
    const std::size_t n = a.size();
    const std::size_t m = b.size();
    std::size_t x = 0;
    std::size_t y = 0;
    while (x < n || y < m) {
        if (x < n && y < m && a[x] == b[y]) {
            script.push_back(Edit::keep);
            ++x;
            ++y;
        } else if (x < n && (y == m || removal_keeps_least(x, y, edits))) {
            script.push_back(Edit::remove);
            ++x;
            --edits;
        } else {
            script.push_back(Edit::add);
            ++y;
            --edits;
        }
    }
}

// A first script's length: values at the same index kept when equal, else
// one removed and one added, the longer side's rest removed or added. Exact
// for values changed in place, the commonest review.
int same_index_edits(Values a, Values b) {
    const std::size_t common = std::min(a.size(), b.size());
    std::size_t changed = 0;
    for (std::size_t k = 0; k < common; ++k) changed += a[k] != b[k] ? 1 : 0;
    return static_cast<int>(2 * changed + (a.size() - common) + (b.size() - common));
}

// Past this many edits the search costs more than the bits take: the search
// visits about d * d / 2 diagonals for d edits, the bits a word per 64 pairs.
int search_limit(std::size_t n, std::size_t m) {
    const double pairs = static_cast<double>(n) * static_cast<double>(m);
    int limit = 64;
    while (static_cast<double>(limit) * limit < pairs / 16) limit *= 2;
    return limit;
}

// The longest common subsequence of every suffix of `a` with every suffix of
// `b`: row t holds, for a's last t values, one bit per value of b counted from
// b's end, clear where the common length grows (the bit-vector recurrence of
// Allison and Dix, as Hyyro writes it: V' = (V + U) | (V - U), U = V & match).
class SuffixBits {
public:
    SuffixBits(Values a, Values b) : a_(a), b_(b), words_((b.size() + 63) / 64), rows_((a.size() + 1) * words_, ~0ULL) {
        std::vector<std::uint64_t> sorted(b.size());
        for (std::size_t j = 0; j < b.size(); ++j) sorted[j] = b[j];
        std::sort(sorted.begin(), sorted.end());
        sorted.erase(std::unique(sorted.begin(), sorted.end()), sorted.end());
        values_ = std::move(sorted);
        matches_.assign(values_.size() * words_, 0);
        const std::size_t m = b.size();
        for (std::size_t j = 0; j < m; ++j) {
            const std::size_t bit = m - 1 - j;
            matches_[symbol(b[j]) * words_ + bit / 64] |= 1ULL << (bit % 64);
        }
        const std::size_t n = a.size();
        for (std::size_t t = 1; t <= n; ++t) next_row(t, a[n - t]);
    }

    // The common length of a[i..] and b[j..].
    std::size_t common(std::size_t i, std::size_t j) const {
        const std::uint64_t* row = rows_.data() + (a_.size() - i) * words_;
        const std::size_t columns = b_.size() - j;
        std::size_t ones = 0;
        std::size_t w = 0;
        for (; (w + 1) * 64 <= columns; ++w) ones += static_cast<std::size_t>(std::popcount(row[w]));
        if (columns % 64 != 0) ones += static_cast<std::size_t>(std::popcount(row[w] & ((1ULL << (columns % 64)) - 1)));
        return columns - ones;
    }

private:
    static constexpr std::size_t kAbsent = static_cast<std::size_t>(-1);

    std::size_t symbol(std::uint64_t value) const {
        const auto at = std::lower_bound(values_.begin(), values_.end(), value);
        return at != values_.end() && *at == value ? static_cast<std::size_t>(at - values_.begin()) : kAbsent;
    }

    void next_row(std::size_t t, std::uint64_t value) {
        const std::uint64_t* before = rows_.data() + (t - 1) * words_;
        std::uint64_t* row = rows_.data() + t * words_;
        const std::size_t s = symbol(value);
        if (s == kAbsent) {
            std::copy(before, before + words_, row);
            return;
        }
        const std::uint64_t* match = matches_.data() + s * words_;
        std::uint64_t carry = 0;
        std::uint64_t borrow = 0;
        for (std::size_t w = 0; w < words_; ++w) {
            const std::uint64_t v = before[w];
            const std::uint64_t u = v & match[w];
            const std::uint64_t sum = v + u;
            const std::uint64_t sum_carried = sum + carry;
            carry = static_cast<std::uint64_t>(sum < v) | static_cast<std::uint64_t>(sum_carried < sum);
            const std::uint64_t difference = v - u - borrow;
            borrow = static_cast<std::uint64_t>(v < u) | static_cast<std::uint64_t>(v - u < borrow);
            row[w] = sum_carried | difference;
        }
    }

    Values a_;
    Values b_;
    std::size_t words_;
    std::vector<std::uint64_t> rows_;
    std::vector<std::uint64_t> values_;
    std::vector<std::uint64_t> matches_;
};

void middle_by_bits(Values a, Values b, std::vector<Edit>& script) {
    const SuffixBits bits(a, b);
    const std::size_t longest = bits.common(0, 0);
    const int edits = static_cast<int>(a.size() + b.size() - 2 * longest);
    walk(
        a, b, edits,
        [&](std::size_t x, std::size_t y, int left) {
            // Removing a[x] keeps the least length when a[x + 1..] still has as
            // long a common subsequence with b[y..]; that length is what is left
            // to keep, the edits left less the values left, halved.
            const std::size_t keep_left = (a.size() - x + b.size() - y - static_cast<std::size_t>(left)) / 2;
            return bits.common(x + 1, y) == keep_left;
        },
        script);
}

// A few hundred values, each looked for among thousands: a byte per bucket
// of a hash, so that a value in no bucket costs one test, then the values in
// order for the rest.
class ValueSet {
public:
    explicit ValueSet(std::size_t buckets) : buckets_(buckets, 0), shift_(64 - std::countr_zero(buckets)) {}
    void add(std::uint64_t value) {
        values_.push_back(value);
        buckets_[bucket_of(value)] = 1;
        sorted_ = false;
    }
    std::size_t size() const { return values_.size(); }
    const std::vector<std::uint64_t>& values() const { return values_; }
    bool holds(std::uint64_t value) {
        if (buckets_[bucket_of(value)] == 0) return false;
        if (!sorted_) {
            ordered_ = values_;
            std::sort(ordered_.begin(), ordered_.end());
            sorted_ = true;
        }
        return std::binary_search(ordered_.begin(), ordered_.end(), value);
    }

private:
    std::size_t bucket_of(std::uint64_t value) const {
        return static_cast<std::size_t>((value * 0x9E3779B97F4A7C15ULL) >> shift_);
    }

    std::vector<std::uint8_t> buckets_;
    int shift_;
    std::vector<std::uint64_t> values_;
    std::vector<std::uint64_t> ordered_;
    bool sorted_ = false;
};

// The indexes below `common` where `a` and `b` differ, eight records at a
// time over the runs that are the same; false past `most` of them.
bool differing_indexes(Values a, Values b, std::size_t common, std::size_t most, std::vector<std::uint32_t>& out) {
    constexpr std::size_t kBlock = 8;
    std::size_t k = 0;
    while (k < common) {
        if (k + kBlock <= common) {
#if defined(ORVANE_VECTOR_SSE2)
            const std::uint8_t* x = a.bytes + Records::kSize * k;
            const std::uint8_t* y = b.bytes + Records::kSize * k;
            __m128i same = _mm_cmpeq_epi8(load16(x), load16(y));
            for (std::size_t at = 16; at < kBlock * Records::kSize; at += 16) {
                same = _mm_and_si128(same, _mm_cmpeq_epi8(load16(x + at), load16(y + at)));
            }
            if (_mm_movemask_epi8(same) == 0xFFFF) {
                k += kBlock;
                continue;
            }
#else
            if (std::memcmp(a.bytes + Records::kSize * k, b.bytes + Records::kSize * k, kBlock * Records::kSize) == 0) {
                k += kBlock;
                continue;
            }
#endif
        }
        const std::size_t stop = std::min(k + kBlock, common);
        for (; k < stop; ++k) {
            if (a[k] == b[k]) continue;
            if (out.size() == most) return false;
            out.push_back(static_cast<std::uint32_t>(k));
        }
    }
    return true;
}

// Values changed, added or removed at the same index (a review's commonest
// shape): when no value left out there on one side stands anywhere on the
// other, each such value is left out by every script of least length and every
// other value is kept. Then the walk from the start removes each run of them
// on `a`'s side before it adds the run on `b`'s (a removal keeps the least
// length exactly when its value is left out), with no search. Gives false,
// having written nothing, when that is not so.
bool middle_in_place(Values a, Values b, std::vector<Edit>& script) {
    constexpr std::size_t kMostLeftOut = 512;
    const std::size_t common = std::min(a.size(), b.size());
    if (a.size() - common + b.size() - common > kMostLeftOut) return false;
    std::vector<std::uint32_t> differ;
    if (!differing_indexes(a, b, common, kMostLeftOut, differ)) return false;
    // A value kept at its index stands on both sides; so no value left out on
    // one side stands on the other when none is kept anywhere and none is left
    // out on both.
    // The left-out values are looked for among every kept one: a larger filter.
    ValueSet from_a(64);
    ValueSet from_b(4096);
    ValueSet left_out(8192);
    for (const std::uint32_t k : differ) {
        from_a.add(a[k]);
        from_b.add(b[k]);
    }
    for (std::size_t k = common; k < a.size(); ++k) from_a.add(a[k]);
    for (std::size_t k = common; k < b.size(); ++k) from_b.add(b[k]);
    for (const std::uint64_t value : from_a.values()) {
        if (from_b.holds(value)) return false;
        left_out.add(value);
    }
    for (const std::uint64_t value : from_b.values()) left_out.add(value);
    // The kept values: those between the indexes that differ.
    std::size_t from = 0;
    for (std::size_t d = 0; d <= differ.size(); ++d) {
        const std::size_t to = d < differ.size() ? differ[d] : common;
        for (std::size_t k = from; k < to; ++k) {
            if (left_out.holds(a[k])) return false;
        }
        from = to + 1;
    }
    // Every value of both sides is one edit or half of a kept pair.
    const std::size_t first = script.size();
    script.resize(first + a.size() + b.size() - (common - differ.size()));
    Edit* out = script.data() + first;
    const auto put = [&out](std::size_t count, Edit edit) {
        std::memset(out, static_cast<int>(edit), count);
        out += count;
    };
    std::size_t k = 0;
    std::size_t d = 0;
    do {
        // The same up to the next index that differs, then the run of them
        // that follows one another.
        const std::size_t to = d < differ.size() ? differ[d] : common;
        put(to - k, Edit::keep);
        k = to;
        const std::size_t changed = k;
        while (d < differ.size() && differ[d] == k) {
            ++d;
            ++k;
        }
        // A run that reaches the end of the shorter side runs on into the rest
        // of the longer one.
        put(k - changed + (k == common ? a.size() - common : 0), Edit::remove);
        put(k - changed + (k == common ? b.size() - common : 0), Edit::add);
    } while (k < common);
    return true;
}

// The values of one side, for "does this value stand there at all?": open
// addressing, the slots left as they are until used (a bit each says so).
class ValueTable {
public:
    explicit ValueTable(Values values) {
        std::size_t size = 64;
        while (size < 2 * values.size()) size *= 2;
        mask_ = size - 1;
        slots_.reset(new std::uint64_t[size]);
        used_.assign(size / 64, 0);
        for (std::size_t k = 0; k < values.size(); ++k) {
            const std::uint64_t value = values[k];
            std::size_t at = slot_of(value);
            while (used(at) && slots_[at] != value) at = (at + 1) & mask_;
            slots_[at] = value;
            used_[at / 64] |= 1ULL << (at % 64);
        }
    }
    bool holds(std::uint64_t value) const {
        for (std::size_t at = slot_of(value);; at = (at + 1) & mask_) {
            if (!used(at)) return false;
            if (slots_[at] == value) return true;
        }
    }

private:
    bool used(std::size_t at) const { return (used_[at / 64] >> (at % 64) & 1) != 0; }
    std::size_t slot_of(std::uint64_t value) const {
        return static_cast<std::size_t>((value * 0x9E3779B97F4A7C15ULL) >> 32) & mask_;
    }

    std::size_t mask_ = 0;
    std::unique_ptr<std::uint64_t[]> slots_;
    std::vector<std::uint64_t> used_;
};

// A value that stands nowhere on the other side is an edit of every script.
// When a script edits nothing else, it is of least length, and every least
// script edits exactly those values; so the walk that removes a value exactly
// when it stands nowhere on the other side (and adds otherwise) is the one of
// the search, if it edits nothing else. Gives false, having written nothing,
// when it would.
bool middle_without_partners(Values a, Values b, std::vector<Edit>& script) {
    const ValueTable in_a(a);
    const ValueTable in_b(b);
    const std::size_t first = script.size();
    std::size_t x = 0;
    std::size_t y = 0;
    while (x < a.size() || y < b.size()) {
        if (x < a.size() && y < b.size() && a[x] == b[y]) {
            script.push_back(Edit::keep);
            ++x;
            ++y;
        } else if (x < a.size() && !in_b.holds(a[x])) {
            script.push_back(Edit::remove);
            ++x;
        } else if (y < b.size() && !in_a.holds(b[y])) {
            script.push_back(Edit::add);
            ++y;
        } else {
            script.resize(first);
            return false;
        }
    }
    return true;
}

bool middle_by_search(Values a, Values b, int limit, std::vector<Edit>& script) {
    Search search(a, b, same_index_edits(a, b));
    const int edits = search.run(limit);
    if (edits < 0) return false;
    walk(
        a, b, edits,
        [&](std::size_t x, std::size_t y, int left) {
            return search.within(left - 1, static_cast<int>(x + 1), static_cast<int>(y));
        },
        script);
    return true;
}

}  // namespace

std::vector<Edit> edit_script(Records before, Records after, ScriptWay way) {
    std::vector<Edit> script;
    script.reserve(before.size() + after.size());
    // Whole blocks first: a review's sides are mostly the same.
    constexpr std::size_t kBlock = 32;
    const std::size_t shorter = std::min(before.size(), after.size());
    std::size_t start = 0;
    while (start + kBlock <= shorter &&
           std::memcmp(before.bytes + Records::kSize * start, after.bytes + Records::kSize * start,
                       kBlock * Records::kSize) == 0) {
        start += kBlock;
    }
    while (start < shorter && before[start] == after[start]) ++start;
    std::size_t end = 0;
    while (end < before.size() - start && end < after.size() - start &&
           before[before.size() - 1 - end] == after[after.size() - 1 - end]) {
        ++end;
    }
    script.assign(start, Edit::keep);
    const Values a = before.sub(start, before.size() - start - end);
    const Values b = after.sub(start, after.size() - start - end);
    // The search first unless the bits are asked for (or one side is empty,
    // which the bits walk at once); the bits where the search gives up.
    const bool bits_only = way == ScriptWay::bits || a.empty() || b.empty();
    if (way == ScriptWay::chosen && !bits_only &&
        (middle_in_place(a, b, script) || middle_without_partners(a, b, script))) {
        script.insert(script.end(), end, Edit::keep);
        return script;
    }
    const int limit = way == ScriptWay::search ? std::numeric_limits<int>::max() - 1 : search_limit(a.size(), b.size());
    if (bits_only || !middle_by_search(a, b, limit, script)) middle_by_bits(a, b, script);
    script.insert(script.end(), end, Edit::keep);
    return script;
}

}  // namespace orvane
