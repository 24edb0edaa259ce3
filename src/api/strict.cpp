/*
 * Decides whether an image, a text's entries or a caller's entries would survive a dump and a
 * compilation unchanged, and tells the first reason found when they would not. An image is checked
 * twice: strict_image_start looks at its front before the entries are read, and strict_image_end
 * needs the position where that reading stopped. The checks on entries share one rule with it: the
 * end marker's word may stand only in the last entry, since a dump stops there. No state is kept
 * between calls, and only strict_text_entries changes what it is given.
 */
#include "api/strict.h"

#include <cinttypes>
#include <cstring>

#include "config/entries.h"
#include "image/layout.h"

namespace orvane::api {
namespace {

// One field is enough: an entry with 0xFFFFFFFF in either place stops the dump.
bool holds_end_word(std::uint32_t field0, std::uint32_t field1) { return field0 == kEndMarker || field1 == kEndMarker; }

// An image has bytes and no lines, so line and column are 0, which no place in a text has, as
// those count from 1.
Spot at_byte(std::uint64_t offset) { return {0, 0, static_cast<std::size_t>(offset)}; }

}  // namespace

// The order matters: the length is settled first, and the loop and the header read after it index
// the image without a further bounds check.
bool strict_image_start(const CallSettings& s, ImageView image, const Reporter& reporter) {
    // Widened to 64 bits so that the sum below cannot wrap for a large shift_count. With 16 shift
    // bytes, a 4-byte header ID and a 4-byte marker, the smallest image is 24 bytes.
    const std::uint64_t shift = s.shift_count;
    const std::uint64_t smallest = shift + kHeaderSize + kWordSize;
    if (image.size < smallest) {
        // The place told is the image's size, the offset at which the missing bytes would begin.
        tell_error(reporter, at_byte(image.size),
                   "the image is %" PRIu64 " bytes long, less than the %" PRIu64 " that its shift_count of %" PRIu64
                   " shift bytes, the header ID and the end marker take (ORVANE_STRICT)",
                   image.size, smallest, shift);
        return false;
    }
    for (std::uint64_t k = 0; k < shift; ++k) {
        if (image.bytes[k] == s.fill) continue;
        tell_error(reporter, at_byte(k),
                   "the shift byte at offset %" PRIu64
                   " is 0x%02X, not fill 0x%02X (ORVANE_STRICT): the image was "
                   "written with another fill or another shift_count",
                   k, image.bytes[k], s.fill);
        return false;
    }
    if (shift == 0) return true;  // the dump's own check, and its words
    const std::uint32_t found = read_le32(image.bytes + shift);
    if (found == s.header_id) return true;
    tell_error(reporter, at_byte(shift),
               "the four bytes after the %" PRIu64 " shift bytes read 0x%08" PRIX32 ", not header_id 0x%08" PRIX32
               " (ORVANE_STRICT checks the header ID at any shift_count)",
               shift, found, s.header_id);
    return false;
}

// Sorts what lies after the entries into one accepted case and four refusals. `end_at` must not be
// past the image's size, because the subtraction is unsigned.
bool strict_image_end(const ImageEntries& read, ImageView image, const Reporter& reporter) {
    const std::uint64_t end = read.end_at;
    const std::uint64_t left = image.size - end;
    // The length is tested before the read, so a tail shorter than a word is never read as one.
    const bool marker = left >= kWordSize && read_le32(image.bytes + end) == kEndMarker;
    // The one way to pass: the marker is there and is the last thing in the image. With `end` at
    // 20 in an image of 24 bytes, `left` is 4 and nothing follows.
    if (marker && left == kWordSize) return true;
    // Tells whether the last entry read is one that makes the dump stop. The test for an empty
    // list comes first, as size() - 1 would wrap.
    const bool stopped =
        !read.entries.empty() && holds_end_word(entry_at(read.entries, read.entries.size() - 1).field0,
                                                entry_at(read.entries, read.entries.size() - 1).field1);
    if (marker) {
        tell_error(reporter, at_byte(end + kWordSize),
                   "%" PRIu64 " byte%s follow the end marker at offset %" PRIu64
                   ", which the dump leaves out (ORVANE_STRICT)",
                   left - kWordSize, left - kWordSize == 1 ? "" : "s", end);
    } else if (stopped && left >= kEntrySize) {
        // Points back at the entry that caused the stop, one entry size before `end`. With less
        // than a whole entry left there is no entry after it, and the two messages below describe
        // the tail instead.
        tell_error(reporter, at_byte(end - kEntrySize),
                   "the entry at offset %" PRIu64
                   " holds 0xFFFFFFFF, the end marker's word, but is not the last: the "
                   "dump stops after it and leaves the %" PRIu64 " bytes from offset %" PRIu64 " out (ORVANE_STRICT)",
                   end - kEntrySize, left, end);
    } else if (left == 0) {
        tell_error(reporter, at_byte(end),
                   "the image ends at offset %" PRIu64 ", right after an entry, before its end marker (ORVANE_STRICT)",
                   end);
    } else {
        tell_error(reporter, at_byte(end),
                   "the image ends with %" PRIu64 " byte%s at offset %" PRIu64
                   " that are no end marker FF FF FF FF (ORVANE_STRICT)",
                   left, left == 1 ? "" : "s", end);
    }
    return false;
}

bool strict_text_entries(std::vector<Entry>& entries, std::vector<EntryPlace>& places, const Reporter& reporter) {
    // Entry and place are removed together, because the loop uses one index for both lists. Only
    // one such entry is taken away; a second one before it stays and is then the last.
    if (!entries.empty() && entries.back() == Entry{kEndMarker, kEndMarker}) {
        entries.pop_back();
        places.pop_back();
    }
    // Written as k + 1 < size() because size() - 1 would wrap for an empty list. The last entry is
    // left out on purpose: nothing after it could be lost.
    for (std::size_t k = 0; k + 1 < entries.size(); ++k) {
        if (!holds_end_word(entries[k].field0, entries[k].field1)) continue;
        const EntryPlace& place = places[k];
        tell_error(reporter, {place.place.line, place.place.column, static_cast<std::size_t>(place.offset)},
                   "this entry holds 0xFFFFFFFF, the end marker's word, but is not the last: the dump of the image "
                   "stops after it, so the %" PRIu64 " entr%s after it would not come back (ORVANE_STRICT)",
                   static_cast<std::uint64_t>(entries.size() - k - 1), entries.size() - k - 1 == 1 ? "y" : "ies");
        return false;
    }
    return true;
}

// Unlike the check for a text, this one leaves a final entry of two end words in place, as the
// span is only read.
bool strict_built_entries(std::span<const orvane_entry> entries, std::uint32_t shift_count, const Reporter& reporter) {
    for (std::size_t k = 0; k + 1 < entries.size(); ++k) {
        if (!holds_end_word(entries[k].field0, entries[k].field1)) continue;
        // There is no text to point into, so the place is where the entry would stand in the built
        // image: after the shift bytes, the header ID and the k entries before it.
        tell_error(reporter, at_byte(static_cast<std::uint64_t>(shift_count) + kHeaderSize + kEntrySize * k),
                   "entries[%" PRIu64
                   "] holds 0xFFFFFFFF, the end marker's word, but is not the last: the image would read "
                   "back without the %" PRIu64 " entr%s after it (ORVANE_STRICT)",
                   static_cast<std::uint64_t>(k), static_cast<std::uint64_t>(entries.size() - k - 1),
                   entries.size() - k - 1 == 1 ? "y" : "ies");
        return false;
    }
    return true;
}

}  // namespace orvane::api
