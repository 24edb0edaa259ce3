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
    // A value changed in place, the commonest run, needs no lookup.
    if (run.size() == 2 && run[0].edit == Edit::remove && run[1].edit == Edit::add) {
        const Entry old_entry = entry_at(before, run[0].before_index);
        const Entry new_entry = entry_at(after, run[1].after_index);
        if (old_entry.field0 == new_entry.field0 && old_entry.field1 != new_entry.field1) {
            run[0].partner = 1;
            run[0].paired = true;
            run[1].partner = 0;
            run[1].paired = true;
        }
        return;
    }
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

// The run's lines in the order of the after side (a pair where its addition
// stands), removals among them where they stood: a removal or an addition
// that has no pair stands, on the other side, where the next pair of the run
// does, or at the run's end.
void emit_run(std::vector<Item>& run, Records before, Records after, std::size_t end_x, std::size_t end_y,
              Comparison& out) {
    std::size_t next_x = end_x;
    std::size_t next_y = end_y;
    for (std::size_t k = run.size(); k-- > 0;) {
        Item& item = run[k];
        if (item.paired) {
            const Item& partner = run[item.partner];
            if (item.edit == Edit::remove) next_y = partner.after_index;
            if (item.edit == Edit::add) next_x = partner.before_index;
        } else if (item.edit == Edit::remove) {
            item.after_index = next_y;
        } else {
            item.before_index = next_x;
        }
    }
    const std::size_t first = out.changes.size();
    for (std::size_t k = 0; k < run.size(); ++k) {
        const Item& item = run[k];
        if (item.paired && item.edit == Edit::remove) continue;
        Change change{ChangeKind::removed, item.before_index, item.after_index};
        if (item.paired) {
            change.kind = ChangeKind::changed;
            change.before_index = run[item.partner].before_index;
            change.before = entry_at(before, change.before_index);
            change.after = entry_at(after, item.after_index);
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
    const auto by_after = [](const Change& l, const Change& r) { return l.after_index < r.after_index; };
    const auto lines = out.changes.begin() + static_cast<std::ptrdiff_t>(first);
    if (!std::is_sorted(lines, out.changes.end(), by_after)) std::stable_sort(lines, out.changes.end(), by_after);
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
    std::size_t k = 0;
    for (;;) {
        // Most of a review is kept: eight edits at a time over a run of keeps.
        const std::size_t kept_from = k;
        static_assert(static_cast<int>(Edit::keep) == 0);
        for (std::uint64_t eight = 0; k + 8 <= script.size(); k += 8) {
            std::memcpy(&eight, script.data() + k, 8);
            if (eight != 0) break;
        }
        while (k < script.size() && script[k] == Edit::keep) ++k;
        x += k - kept_from;
        y += k - kept_from;
        if (k == script.size()) break;
        run.clear();
        for (; k < script.size() && script[k] != Edit::keep; ++k) {
            run.push_back({script[k], x, y});
            if (script[k] == Edit::remove) {
                ++x;
            } else {
                ++y;
            }
        }
        pair_changes(run, before.entries, after.entries);
        emit_run(run, before.entries, after.entries, x, y, out);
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
