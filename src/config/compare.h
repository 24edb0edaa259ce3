#pragma once
// Two configurations compared entry by entry, in order (the load applies the
// entries in order, and one register may rightly be written twice): an edit
// script of least length over the entries, where a removal and an addition of
// the same register at the same place are one change of its value; then what
// lies after the end marker, and the header IDs that were not checked.

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "image/dump.h"
#include "image/entries.h"

namespace orvane {

// One side as read: a text's entries without its final terminator entry, or an
// image's entries and what follows its end marker.
struct ComparedSide {
    Records entries;
    ImageView after_end{nullptr, 0};
    // An image read with a shift count other than 0, whose header ID nothing
    // checked: whether the image holds one, and its value.
    bool header_unchecked = false;
    bool has_header = false;
    std::uint32_t header_ID = 0;
};

enum class ChangeKind : std::uint8_t { changed, added, removed, after_end, header };

struct Change {
    ChangeKind kind;
    // Entries: 0-based indexes into the sides' entries. `before_index` for
    // changed and removed, `after_index` for changed and added; for the other
    // side the index where the entry would stand (the next entry's).
    std::size_t before_index = 0;
    std::size_t after_index = 0;
    Entry before{0, 0};  // header: field 0 holds the header ID
    Entry after{0, 0};
    // after_end: the bytes after the end marker on each side; header: 4, or 0
    // where the image ends before its header ID.
    std::uint64_t before_bytes = 0;
    std::uint64_t after_bytes = 0;
};

struct Comparison {
    std::vector<Change> changes;  // the entries' in script order, then after_end, then header
    std::size_t changed = 0;
    std::size_t added = 0;
    std::size_t removed = 0;
    bool same() const { return changes.empty(); }
};

// The side of a text compiled into `entries`.
ComparedSide text_side(Records entries);

Comparison compare_sides(const ComparedSide& before, const ComparedSide& after);

}  // namespace orvane
