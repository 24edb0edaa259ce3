// orvane_diff: the command's -diff comparison as a call. Each side is read as
// orvane_read_text or orvane_read_image reads it; the changes are the ones the
// command prints, as values.

#include <cinttypes>
#include <cstdlib>
#include <cstring>
#include <span>
#include <vector>

#include "api/arguments.h"
#include "api/entries.h"
#include "config/compare.h"
#include "config/input_kind.h"
#include "image/layout.h"

namespace {

using orvane::api::CallSettings;
using orvane::api::Reporter;

// One side as read: its entries where they stand, and a text's lines.
struct Side {
    bool text = false;
    std::vector<std::uint8_t> words;  // a text's entries as the image holds them
    std::vector<orvane::EntryPlace> places;
    orvane::ImageEntries image;
    orvane::ComparedSide compared;

    // An index past the last place gives 0 instead of reading outside the vector, and so does any
    // index of an image, whose entries have no lines.
    std::size_t line_of(std::size_t index) const {
        return text && index < places.size() ? places[index].place.line : 0;
    }
};

// A null pointer becomes an empty span whatever the size. compare has by then refused null with a
// nonzero size on either side, so no stated bytes are dropped here.
std::span<const std::uint8_t> bytes_of(const void* data, std::size_t size) {
    if (data == nullptr) return {};
    return {static_cast<const std::uint8_t*>(data), size};
}

// The kind as the caller passed it: a C caller's orvane_kind may hold any int,
// so it is looked at as an int until it is known to be one of the kinds.
orvane_status read_side(const CallSettings& s, std::span<const std::uint8_t> bytes, int kind, const char* name,
                        const Reporter& reporter, Side& side) {
    // Only a kind left to the bytes is recognised. A caller who names ORVANE_KIND_TEXT or
    // ORVANE_KIND_IMAGE skips this block, and with it the refusal of programmer files.
    if (kind == ORVANE_KIND_FROM_BYTES) {
        const orvane::InputKind found = orvane::recognise_kind(bytes);
        // A programmer file's image, and its address, are the caller's to choose.
        if (found == orvane::InputKind::intel_hex || found == orvane::InputKind::s_record) {
            orvane::api::tell_argument(reporter, "%s is %s: read it with orvane_from_records first", name,
                                       orvane::kind_name(found));
            return ORVANE_REFUSED;
        }
        // Whatever is not recognised as a configuration text is read as an image, so unknown bytes
        // are judged by the image reader.
        kind = found == orvane::InputKind::config_text ? ORVANE_KIND_TEXT : ORVANE_KIND_IMAGE;
    }
    // A recognised kind passes this by construction; the test is for the int a caller gave
    // directly. It must come before side.text is set, as that would take any other value for an
    // image.
    if (kind != ORVANE_KIND_TEXT && kind != ORVANE_KIND_IMAGE) {
        orvane::api::tell_argument(reporter, "%s_kind is %d, no orvane_kind", name, kind);
        return ORVANE_BAD_ARGUMENT;
    }
    // Runs ahead of both readers, so neither is handed more than the load limit. The status goes
    // back as it is and compare stops at the first side that fails.
    if (const orvane_status size = orvane::api::check_input_size(bytes.size(), reporter); size != ORVANE_OK) {
        return size;
    }
    side.text = kind == ORVANE_KIND_TEXT;
    if (!side.text) {
        const orvane_status read = orvane::api::image_entries(s, bytes, reporter, side.image);
        if (read != ORVANE_OK) return read;
        const orvane::ImageView view{bytes.data(), bytes.size()};
        side.compared.entries = side.image.entries;
        side.compared.after_end = side.image.after_end;
        // Any nonzero shift count marks the header as unchecked for the comparison; with a count
        // of 0 the flag is false.
        side.compared.header_unchecked = s.shift_count != 0;
        side.compared.has_header = orvane::word_after_shift(view, s.shift_count, side.compared.header_ID);
        return ORVANE_OK;
    }
    // Only a text gets here, the image branch having returned above.
    if (const orvane_status shift = orvane::api::check_shift_count(s.shift_count, reporter); shift != ORVANE_OK) {
        return shift;
    }
    std::vector<orvane::Entry> entries;
    const orvane_status read = orvane::api::text_entries(s, bytes, reporter, entries, side.places);
    if (read != ORVANE_OK) return read;
    // The parsed entries are laid out again as little-endian words, so that a text can be compared
    // in the same form as an image. Entry k starts at kEntrySize * k, with field1 kWordSize
    // further on: for k = 2, field0 goes to 2 * kEntrySize and field1 to 2 * kEntrySize +
    // kWordSize. The buffer belongs to the Side and is sized once, before text_side is given its
    // address.
    side.words.resize(entries.size() * orvane::kEntrySize);
    for (std::size_t k = 0; k < entries.size(); ++k) {
        orvane::write_le32(entries[k].field0, side.words.data() + orvane::kEntrySize * k);
        orvane::write_le32(entries[k].field1, side.words.data() + orvane::kEntrySize * k + orvane::kWordSize);
    }
    side.compared = orvane::text_side({side.words.data(), entries.size()});
    return ORVANE_OK;
}

// Starts from a zeroed orvane_change, so whatever does not apply to a kind of change stays 0. The
// sides are needed only to turn entry indexes into line numbers.
orvane_change change_of(const orvane::Change& change, const Side& before, const Side& after) {
    orvane_change out{};
    switch (change.kind) {
        case orvane::ChangeKind::changed: out.kind = ORVANE_CHANGED; break;
        case orvane::ChangeKind::added: out.kind = ORVANE_ADDED; break;
        case orvane::ChangeKind::removed: out.kind = ORVANE_REMOVED; break;
        case orvane::ChangeKind::after_end: out.kind = ORVANE_AFTER_END; break;
        case orvane::ChangeKind::header: out.kind = ORVANE_HEADER; break;
    }
    out.before_index = change.before_index;
    out.after_index = change.after_index;
    const bool entry = change.kind == orvane::ChangeKind::changed || change.kind == orvane::ChangeKind::added ||
                       change.kind == orvane::ChangeKind::removed;
    if (entry && change.kind != orvane::ChangeKind::added) out.before_line = before.line_of(change.before_index);
    if (entry && change.kind != orvane::ChangeKind::removed) out.after_line = after.line_of(change.after_index);
    out.before_field0 = change.before.field0;
    out.before_field1 = change.before.field1;
    out.after_field0 = change.after.field0;
    out.after_field1 = change.after.field1;
    out.before_bytes = static_cast<std::size_t>(change.before_bytes);
    out.after_bytes = static_cast<std::size_t>(change.after_bytes);
    return out;
}

// One side of a call as given, NULL only with size 0.
struct Given {
    const void* data;
    std::size_t size;
    int kind;
};

orvane_status compare(const orvane_settings* s, Given before, Given after, orvane_changes* changes,
                      const Reporter& reporter) {
    CallSettings settings{};
    // take_arguments expects an orvane_bytes output, which this call does not have. It is given
    // this one when `changes` is set and null otherwise, so its null check still answers for
    // `changes`. It empties only this local value; orvane_diff empties the real output.
    orvane_bytes unused{};
    // The settings and the before side as every call checks them, then the after side.
    const orvane_status taken =
        orvane::api::take_arguments(s, before.data, before.size, changes != nullptr ? &unused : nullptr,
                                    {"before", "changes", "before_size"}, reporter, settings);
    if (taken != ORVANE_OK) return taken;
    if (changes == nullptr) return ORVANE_BAD_ARGUMENT;  // take_arguments has told it
    if (after.data == nullptr && after.size != 0) {
        orvane::api::tell_argument(reporter,
                                   "after is NULL with after_size %" PRIu64 ": it may be NULL only with after_size 0",
                                   static_cast<std::uint64_t>(after.size));
        return ORVANE_BAD_ARGUMENT;
    }
    // Both sides stay alive until the last change is converted, because change_of reads their
    // places.
    Side old_side;
    Side new_side;
    if (const orvane_status read =
            read_side(settings, bytes_of(before.data, before.size), before.kind, "before", reporter, old_side);
        read != ORVANE_OK) {
        return read;
    }
    if (const orvane_status read =
            read_side(settings, bytes_of(after.data, after.size), after.kind, "after", reporter, new_side);
        read != ORVANE_OK) {
        return read;
    }
    const orvane::Comparison comparison = orvane::compare_sides(old_side.compared, new_side.compared);
    // Equal sides are a success with no changes: the output keeps the null pointer and size 0 from
    // orvane_diff, and nothing is allocated.
    if (comparison.changes.empty()) return ORVANE_OK;
    // Taken from malloc because orvane_changes_free releases it with std::free. The output is set
    // only once every element is filled, so a failed allocation leaves it empty.
    auto* data = static_cast<orvane_change*>(std::malloc(comparison.changes.size() * sizeof(orvane_change)));
    if (data == nullptr) return ORVANE_NO_MEMORY;
    for (std::size_t k = 0; k < comparison.changes.size(); ++k) {
        data[k] = change_of(comparison.changes[k], old_side, new_side);
    }
    *changes = {data, comparison.changes.size()};
    return ORVANE_OK;
}

}  // namespace

extern "C" {

// Resetting the struct makes a second call on it harmless, as std::free accepts null. A copy of
// the struct made earlier still holds the old pointer and must not be freed again.
void orvane_changes_free(orvane_changes* c) {
    if (c == nullptr) return;
    std::free(c->data);
    *c = {nullptr, 0};
}

// Empties the output before any check, so every failure leaves it empty. The catch turns an
// exception into a status, since none may pass into a C caller.
orvane_status orvane_diff(const orvane_settings* s, const void* before, size_t before_size, orvane_kind before_kind,
                          const void* after, size_t after_size, orvane_kind after_kind, orvane_changes* changes,
                          orvane_diagnostic_fn fn, void* context) {
    if (changes != nullptr) *changes = {nullptr, 0};
    try {
        return compare(s, {before, before_size, before_kind}, {after, after_size, after_kind}, changes, {fn, context});
    } catch (...) {
        // Nothing in the core throws but the allocator.
        return ORVANE_NO_MEMORY;
    }
}

}  // extern "C"
