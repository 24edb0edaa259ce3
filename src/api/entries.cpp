/*
 * Turns texts and images into arrays of entries, and arrays of entries into images. Each public
 * call checks its arguments first, then reads or builds inside a try block, and hands its result
 * over in malloc memory as the last step, so a failed call leaves the output empty. text_entries
 * and image_entries do the reading for the public calls and for orvane_diff; they report what the
 * reader found before they act on its verdict. In strict mode further checks run around the
 * reading or before the building, and any of them can refuse.
 */
#include "api/entries.h"

#include <cstdlib>
#include <cstring>
#include <vector>

#include "api/diagnostics_adapter.h"
#include "api/strict.h"
#include "config/entries.h"
#include "config/explain.h"
#include "image/layout.h"

namespace orvane::api {
namespace {

std::vector<Entry> entry_list(Records entries) {
    std::vector<Entry> list(entries.size());
    for (std::size_t k = 0; k < entries.size(); ++k) list[k] = entry_at(entries, k);
    return list;
}

}  // namespace

// Messages are reported before the verdict is tested, so the notes and warnings of an accepted
// text are told too. The output vectors are filled before the last strict check; after a refusal
// they may hold entries and must not be used.
orvane_status text_entries(const CallSettings& s, std::span<const std::uint8_t> text, const Reporter& reporter,
                           std::vector<Entry>& entries, std::vector<EntryPlace>& places) {
    TextEntries read = read_text_entries({s.header_id, s.shift_count, s.fill}, text, reporter.on());
    if (s.strict()) {
        // Strict reading takes a final terminator line for the end marker (see
        // strict_text_entries): the note that it is one more entry is not so here.
        std::erase_if(read.messages, [](const Message& m) {
            // The id may be null, which strcmp cannot take, so it is tested first. The erasing has
            // to come before report, which hands on whatever is left.
            return m.cause.id != nullptr && std::strcmp(m.cause.id, kFinalTerminatorCause) == 0;
        });
    }
    report(read.messages, text.size(), reporter);
    if (read.verdict != Verdict::accepted) return ORVANE_REFUSED;
    entries = entry_list(read.entries);
    places = places_of(text, read.starts);
    // Dropping the last place keeps the two lists in step: places[k] is where entries[k] stands,
    // and orvane_read_text pairs them by index. Three entries come with four places, of which
    // three stay.
    places.pop_back();  // the text's end
    if (s.strict() && !strict_text_entries(entries, places, reporter)) return ORVANE_REFUSED;
    return ORVANE_OK;
}

orvane_status image_entries(const CallSettings& s, std::span<const std::uint8_t> image, const Reporter& reporter,
                            ImageEntries& read) {
    const ImageView view{image.data(), image.size()};
    // The strict checks sit on both sides of the reading: this one needs only the raw bytes and
    // can refuse before any entry is read, while strict_image_end needs the result of the reading.
    if (s.strict() && !strict_image_start(s, view, reporter)) return ORVANE_REFUSED;
    read = read_image_entries({s.header_id, s.shift_count, &kFieldWords}, view, reporter.on());
    report(read.messages, image.size(), reporter);
    if (read.verdict != Verdict::accepted) return ORVANE_REFUSED;
    if (s.strict() && !strict_image_end(read, view, reporter)) return ORVANE_REFUSED;
    return ORVANE_OK;
}

orvane_status give_bytes(const std::uint8_t* data, std::size_t size, orvane_bytes* out) {
    // With nothing to copy, `out` is left as it is, so the caller must have emptied it beforehand.
    if (size == 0) return ORVANE_OK;
    auto* copy = static_cast<std::uint8_t*>(std::malloc(size));
    if (copy == nullptr) return ORVANE_NO_MEMORY;
    std::memcpy(copy, data, size);
    *out = {copy, size};
    return ORVANE_OK;
}

orvane_status give_image(const CallSettings& s, std::span<const Entry> entries, orvane_bytes* out) {
    // Shift bytes, header, entries and the end marker, in the order they are written below. The
    // size counts kHeaderSize while the cursor moves kWordSize past the header, so the two must be
    // equal for the end marker to finish on the last byte. No limit is checked here;
    // orvane_build_image has take_entries bound the shift count and the number of entries first.
    const std::size_t size = s.shift_count + kHeaderSize + kEntrySize * entries.size() + kWordSize;
    auto* image = static_cast<std::uint8_t*>(std::malloc(size));
    if (image == nullptr) return ORVANE_NO_MEMORY;
    std::uint8_t* at = image;
    std::memset(at, s.fill, s.shift_count);
    at += s.shift_count;
    write_le32(s.header_id, at);
    at += kWordSize;
    for (const Entry& entry : entries) {
        write_le32(entry.field0, at);
        write_le32(entry.field1, at + kWordSize);
        at += kEntrySize;
    }
    // Written even when there are no entries; the image is then the shift bytes, the header and
    // this word.
    write_le32(kEndMarker, at);
    *out = {image, size};
    return ORVANE_OK;
}

}  // namespace orvane::api

namespace {

using orvane::api::CallSettings;
using orvane::api::Reporter;

// Entries in memory that orvane_entries_free releases; `fill` sets each.
template <typename Fill>
orvane_status give_entries(std::size_t count, orvane_entries* out, Fill fill) {
    // No entries is a success that leaves `out` as take_reading emptied it.
    if (count == 0) return ORVANE_OK;
    auto* data = static_cast<orvane_entry*>(std::malloc(count * sizeof(orvane_entry)));
    if (data == nullptr) return ORVANE_NO_MEMORY;
    // malloc memory is uninitialised, so each slot is set before `out` is pointed at it. The
    // callbacks capture the caller's locals by reference, which is sound because they run only
    // inside this loop.
    for (std::size_t k = 0; k < count; ++k) data[k] = fill(k);
    *out = {data, count};
    return ORVANE_OK;
}

// The checks of orvane_read_text and orvane_read_image, as take_arguments makes
// them for bytes out.
orvane_status take_reading(const orvane_settings* s, const void* input, std::size_t size, orvane_entries* out,
                           const char* input_name, const Reporter& reporter, CallSettings& settings) {
    // The real output is emptied here, since take_arguments sees only `unused`. That one is passed
    // as null when `out` is null, which gives the refusal its usual words with the name "entries".
    if (out != nullptr) *out = {nullptr, 0};
    orvane_bytes unused{};
    const orvane_status taken = orvane::api::take_arguments(s, input, size, out != nullptr ? &unused : nullptr,
                                                            {input_name, "entries", "size"}, reporter, settings);
    if (taken != ORVANE_OK) return taken;
    // Comes after the argument checks, so a null input with an oversized size is
    // ORVANE_BAD_ARGUMENT and not ORVANE_TOO_LARGE.
    return orvane::api::check_input_size(size, reporter);
}

std::span<const std::uint8_t> bytes_of(const void* data, std::size_t size) {
    return {static_cast<const std::uint8_t*>(data), size};
}

}  // namespace

extern "C" {

void orvane_entries_free(orvane_entries* e) {
    if (e == nullptr) return;
    std::free(e->data);
    *e = {nullptr, 0};
}

orvane_status orvane_read_text(const orvane_settings* s, const void* text, size_t size, orvane_entries* entries,
                               orvane_diagnostic_fn fn, void* context) {
    const Reporter reporter{fn, context};
    CallSettings settings{};
    const orvane_status taken = take_reading(s, text, size, entries, "text", reporter, settings);
    if (taken != ORVANE_OK) return taken;
    try {
        // take_reading does not look at the shift count, so it is checked here before the text is
        // read.
        if (const orvane_status checked = orvane::api::check_shift_count(settings.shift_count, reporter);
            checked != ORVANE_OK) {
            return checked;
        }
        std::vector<orvane::Entry> read;
        std::vector<orvane::EntryPlace> places;
        const orvane_status status = orvane::api::text_entries(settings, bytes_of(text, size), reporter, read, places);
        if (status != ORVANE_OK) return status;
        return give_entries(read.size(), entries, [&](std::size_t k) {
            return orvane_entry{read[k].field0, read[k].field1, places[k].place.line, places[k].place.column,
                                static_cast<std::size_t>(places[k].offset)};
        });
    } catch (...) {
        return ORVANE_NO_MEMORY;
    }
}

orvane_status orvane_read_image(const orvane_settings* s, const void* image, size_t size, orvane_entries* entries,
                                orvane_diagnostic_fn fn, void* context) {
    const Reporter reporter{fn, context};
    CallSettings settings{};
    const orvane_status taken = take_reading(s, image, size, entries, "image", reporter, settings);
    if (taken != ORVANE_OK) return taken;
    try {
        orvane::ImageEntries read;
        const orvane_status status = orvane::api::image_entries(settings, bytes_of(image, size), reporter, read);
        if (status != ORVANE_OK) return status;
        // Offset of the first entry in the caller's bytes. With a shift count of 3, entry 2 is
        // given the offset 3 + kHeaderSize + 2 * kEntrySize. Its line and column are 0, as an
        // image has no lines.
        const std::size_t first = static_cast<std::size_t>(settings.shift_count) + orvane::kHeaderSize;
        return give_entries(read.entries.size(), entries, [&](std::size_t k) {
            const orvane::Entry entry = orvane::entry_at(read.entries, k);
            return orvane_entry{entry.field0, entry.field1, 0, 0, first + orvane::kEntrySize * k};
        });
    } catch (...) {
        return ORVANE_NO_MEMORY;
    }
}

orvane_status orvane_build_image(const orvane_settings* s, const orvane_entry* entries, size_t count,
                                 orvane_bytes* image, orvane_diagnostic_fn fn, void* context) {
    const Reporter reporter{fn, context};
    CallSettings settings{};
    const orvane_status taken = orvane::api::take_entries(s, entries, count, image, reporter, settings);
    if (taken != ORVANE_OK) return taken;
    try {
        const std::span<const orvane_entry> given(entries, count);
        // Strict refusals come before the image is allocated, so `image` is still empty when they
        // return.
        if (settings.strict() && !orvane::api::strict_built_entries(given, settings.shift_count, reporter)) {
            return ORVANE_REFUSED;
        }
        std::vector<orvane::Entry> words(count);
        // Only the two fields go into the image; the line, column and offset of a given entry are
        // not written. A null `entries` with count 0 makes an empty span, and the loop does not
        // run.
        for (std::size_t k = 0; k < count; ++k) words[k] = {given[k].field0, given[k].field1};
        return orvane::api::give_image(settings, words, image);
    } catch (...) {
        return ORVANE_NO_MEMORY;
    }
}

}  // extern "C"
