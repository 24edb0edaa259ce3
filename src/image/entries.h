#pragma once
// An image's entries as the dump reads them, as values: what a comparison or a
// caller that checks registers works on, instead of the dump's text.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "base/diagnostics.h"
#include "base/records.h"
#include "base/translation.h"
#include "image/dump.h"

namespace orvane {

struct Entry {
    std::uint32_t field0;
    std::uint32_t field1;
    friend bool operator==(const Entry&, const Entry&) = default;
};

struct ImageEntries {
    Verdict verdict = Verdict::accepted;  // refused: the header ID does not match; nothing else is read
    // Every entry the dump writes a line for, in order, where it stands in the
    // image; an entry that holds a word 0xFFFFFFFF is the last, as in the dump.
    Records entries;
    // Where the entries end: the end marker's offset, or the image's size when
    // the image ends right after an entry.
    std::uint64_t end_at = 0;
    // What the dump never shows: the bytes after the entries, less a first four
    // that are the end marker FF FF FF FF.
    ImageView after_end{nullptr, 0};
    Messages messages;  // the dump's: the header refusal, and explanations when asked for
};

// Entry `k` of `entries`: field 0 and field 1, each little-endian.
Entry entry_at(Records entries, std::size_t k);

// Reads `image` as dump() does, with its acceptance and its explanations (the
// same records dump() gives); `entries` and `after_end` point into `image`.
ImageEntries read_image_entries(const DumpSettings& settings, ImageView image, bool explain);

// The word after the shift bytes, or false when the image ends before it.
bool word_after_shift(ImageView image, std::uint32_t offset_u32, std::uint32_t& word);

}  // namespace orvane
