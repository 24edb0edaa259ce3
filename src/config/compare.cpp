#include "config/compare.h"

#include <algorithm>
#include <cstring>

#include "base/edit_script.h"
#include "config/entries.h"
#include "image/layout.h"

namespace orvane {
namespace {

// One run of removals and additions between two kept entries, in script order.
struct Item {
    Edit edit;
    std::size_t before_index;  // the removal's, or where an addition stands on the before side
    std::size_t after_index;   // the addition's, or where a removal stands on the after side
    std::size_t partner = 0;   // the index in the run of the item it is paired with
    bool paired = false;
};

// Pairs each removal with the first addition of the same register and another
// value after the last one paired, so that the pairs keep their order on both
// sides. The additions are looked up by register, so a long run costs
// n log n, not n * n.
void pair_changes(std::vector<Item>& run, Records before, Records after) {
    struct Added {
        std::uint32_t field0;
        std::size_t at;  // in the run
    };
    std::vector<Added> added;
    for (std::size_t a = 0; a < run.size(); ++a) {
        if (run[a].edit == Edit::add) added.push_back({entry_at(after, run[a].after_index).field0, a});
    }
    if (added.empty()) return;
    std::sort(added.begin(), added.end(),
              [](const Added& l, const Added& r) { return l.field0 != r.field0 ? l.field0 < r.field0 : l.at < r.at; });
    std::size_t from = 0;
    for (std::size_t r = 0; r < run.size(); ++r) {
        if (run[r].edit != Edit::remove) continue;
        const Entry old_entry = entry_at(before, run[r].before_index);
        auto candidate = std::lower_bound(added.begin(), added.end(), Added{old_entry.field0, from},
                                          [](const Added& l, const Added& key) {
                                              return l.field0 != key.field0 ? l.field0 < key.field0 : l.at < key.at;
                                          });
        for (; candidate != added.end() && candidate->field0 == old_entry.field0; ++candidate) {
            if (entry_at(after, run[candidate->at].after_index).field1 == old_entry.field1) continue;
            const std::size_t a = candidate->at;
            run[r].partner = a;
            run[r].paired = true;
            run[a].partner = r;
            run[a].paired = true;
            from = a + 1;
            break;
        }
    }
}

// The run's lines in script order, a pair where the first of its two stands.
void emit_run(const std::vector<Item>& run, Records before, Records after, Comparison& out) {
    for (std::size_t k = 0; k < run.size(); ++k) {
        const Item& item = run[k];
        if (item.paired && item.partner < k) continue;
        Change change{ChangeKind::removed, item.before_index, item.after_index};
        if (item.paired) {
            const Item& removal = item.edit == Edit::remove ? item : run[item.partner];
            const Item& addition = item.edit == Edit::add ? item : run[item.partner];
            change = {ChangeKind::changed, removal.before_index, addition.after_index};
            change.before = entry_at(before, removal.before_index);
            change.after = entry_at(after, addition.after_index);
            ++out.changed;
        } else if (item.edit == Edit::remove) {
            change.before = entry_at(before, item.before_index);
            ++out.removed;
        } else {
            change.kind = ChangeKind::added;
            change.after = entry_at(after, item.after_index);
            ++out.added;
        }
        out.changes.push_back(change);
    }
}

bool same_bytes(ImageView a, ImageView b) {
    return a.size == b.size && (a.size == 0 || std::memcmp(a.bytes, b.bytes, static_cast<std::size_t>(a.size)) == 0);
}

}  // namespace

ComparedSide text_side(Records entries) {
    ComparedSide side;
    side.entries = ends_with_terminator(entries) ? entries.sub(0, entries.size() - 1) : entries;
    return side;
}

Comparison compare_sides(const ComparedSide& before, const ComparedSide& after) {
    Comparison out;
    const std::vector<Edit> script = edit_script(before.entries, after.entries);
    std::vector<Item> run;
    std::size_t x = 0;
    std::size_t y = 0;
    for (std::size_t k = 0; k <= script.size(); ++k) {
        // Most of a review is kept: pass over a run of keeps at once.
        std::size_t kept = k;
        while (kept < script.size() && script[kept] == Edit::keep) ++kept;
        if (kept != k) {
            x += kept - k - 1;
            y += kept - k - 1;
            k = kept - 1;
        }
        if (k == script.size() || script[k] == Edit::keep) {
            if (!run.empty()) {
                pair_changes(run, before.entries, after.entries);
                emit_run(run, before.entries, after.entries, out);
                run.clear();
            }
            ++x;
            ++y;
            continue;
        }
        run.push_back({script[k], x, y});
        if (script[k] == Edit::remove) {
            ++x;
        } else {
            ++y;
        }
    }
    if (!same_bytes(before.after_end, after.after_end)) {
        Change change{ChangeKind::after_end, before.entries.size(), after.entries.size()};
        change.before_bytes = before.after_end.size;
        change.after_bytes = after.after_end.size;
        out.changes.push_back(change);
    }
    if (before.header_unchecked && after.header_unchecked &&
        (before.has_header != after.has_header || before.header_ID != after.header_ID)) {
        Change change{ChangeKind::header, 0, 0};
        change.before.field0 = before.header_ID;
        change.after.field0 = after.header_ID;
        change.before_bytes = before.has_header ? kWordSize : 0;
        change.after_bytes = after.has_header ? kWordSize : 0;
        out.changes.push_back(change);
    }
    return out;
}

}  // namespace orvane
