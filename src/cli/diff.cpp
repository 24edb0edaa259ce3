#include "cli/diff.h"

#include <algorithm>
#include <cinttypes>
#include <cstring>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "cli/refusals.h"
#include "config/compare.h"
#include "config/entries.h"
#include "config/input_kind.h"
#include "image/layout.h"

namespace orvane {
namespace {

constexpr int kFailed = -1;

// One side as loaded and read.
struct Side {
    const char* name;
    InputKind kind;
    Loaded loaded;
    TextEntries text;
    ImageEntries image;
    ComparedSide compared;
    // A text with changes to show: the entries its lines and notes name, where
    // each begins, then the text's end.
    std::vector<std::size_t> placed;
    std::vector<EntryPlace> places;
    // A programmer file: the image it holds, which is what is read, or the
    // characters a refusal's place counts in.
    std::vector<std::uint8_t> decoded;
    std::vector<std::uint8_t> source;

    // The place of entry `index`, or of the text's end past the last entry.
    const EntryPlace* place_of(std::size_t index) const {
        if (places.empty()) return nullptr;
        if (index >= text.starts.size()) return &places.back();
        const auto at = std::lower_bound(placed.begin(), placed.end(), index);
        if (at == placed.end() || *at != index) return nullptr;
        return &places[static_cast<std::size_t>(at - placed.begin())];
    }

    bool is_text() const { return kind == InputKind::config_text; }
};

// Reads a loaded side as its conversion reads it, printing that conversion's
// lines and explanations. False when it is refused.
bool read_side(Side& side, const RunSettings& settings, Printer& printer) {
    const std::span<const std::uint8_t> bytes = side.loaded.bytes;
    printer.set_name(side.name);
    if (side.is_text()) {
        const ImageSettings image_settings{settings.header_ID, settings.offset_u32,
                                           static_cast<std::uint8_t>(settings.fill_value & 0xFF)};
        side.text = read_text_entries(image_settings, bytes, printer.explaining());
        printer.set_source(side.text.source);
        printer.print(side.text.messages);
        if (side.text.verdict != Verdict::accepted) return false;
        side.compared = text_side(side.text.entries);
        return true;
    }
    const ImageView view{bytes.data(), bytes.size()};
    side.image = read_image_entries({settings.header_ID, settings.offset_u32}, view, printer.explaining());
    printer.print(side.image.messages);
    if (side.image.verdict != Verdict::accepted) return false;
    ComparedSide& compared = side.compared;
    compared.entries = side.image.entries;
    compared.after_end = side.image.after_end;
    compared.header_unchecked = settings.offset_u32 != 0;
    compared.has_header = word_after_shift(view, settings.offset_u32, compared.header_ID);
    return true;
}

// The kind of programmer file, or binary for one that is none.
ImageFile records_of(InputKind kind) {
    return kind == InputKind::intel_hex  ? ImageFile::intel_hex
           : kind == InputKind::s_record ? ImageFile::srecord
                                         : ImageFile::binary;
}

// The before side: its kind is told from its bytes, so it is loaded before any
// line is printed, and then told as the conversion of that kind would tell it.
// `buffer` takes a programmer file; a text or an image is held to the load limit.
bool load_before(Side& side, std::span<std::uint8_t> buffer, const RunSettings& settings, const char* offset_text,
                 std::FILE* console, Printer& printer) {
    side.loaded = load(side.name, buffer);
    Loaded& loaded = side.loaded;
    if (loaded.failure == LoadFailure::cannot_open) {
        report_load_failure(loaded, "-diff", side.name, kLoadLimit, console, printer);
        return false;
    }
    side.kind = recognise_kind(loaded.bytes);
    // A text's conversion refuses a shift count its writer cannot count before it loads.
    if (side.is_text() && settings.offset_u32 > kMaxShiftBytes) {
        std::fputs("The offset value must be 0 ~ 0xffff.\n", console);
        explain_shift_too_large(printer, offset_text, settings.offset_u32);
        return false;
    }
    const ImageFile records = records_of(side.kind);
    if (records == ImageFile::binary && loaded.failure == LoadFailure::none && loaded.file_size > kLoadLimit) {
        loaded.failure = LoadFailure::too_large;
    }
    if (loaded.failure != LoadFailure::none) {
        report_load_failure(loaded, "-diff", side.name, records == ImageFile::binary ? kLoadLimit : kRecordFileLimit,
                            console, printer);
        return false;
    }
    // A programmer file's size line gives the image it holds, once it is read.
    if (records == ImageFile::binary) std::fprintf(console, "file size = %" PRIu64 " bytes\n", loaded.file_size);
    Messages messages;
    Diagnostics log(messages, printer.explaining());
    if (loaded.bytes.empty()) {
        log.about(Severity::note, side.name, "read as %s: the file is empty", kind_name(side.kind));
    } else {
        log.about(Severity::note, side.name, "read as %s: %s (the first byte is %s)", kind_name(side.kind),
                  kind_reason(side.kind), name_char(loaded.bytes[0]).text);
    }
    printer.print(messages);
    if (records != ImageFile::binary) {
        if (!read_records_file(records, side.name, loaded.bytes, settings, side.decoded, side.source, console,
                               printer)) {
            return false;
        }
        loaded.bytes = side.decoded;
        loaded.file_size = side.decoded.size();
        side.kind = InputKind::image;
    }
    // The dump stage explains what it makes of such an image.
    if (!side.is_text() && !is_entry_aligned(loaded.file_size)) {
        std::fprintf(console, "The %s file size is not aligned to 8 bytes.\n", side.name);
    }
    return true;
}

// The places of the entries `comparison` names on the text `side`.
void place_shown(const Comparison& comparison, bool before, bool with_offsets, Side& side) {
    const std::size_t entries = side.text.starts.size();
    for (const Change& change : comparison.changes) {
        const std::size_t index = before ? change.before_index : change.after_index;
        if (index < entries) side.placed.push_back(index);
    }
    std::sort(side.placed.begin(), side.placed.end());
    side.placed.erase(std::unique(side.placed.begin(), side.placed.end()), side.placed.end());
    std::vector<std::uint32_t> starts(side.placed.size());
    for (std::size_t k = 0; k < starts.size(); ++k) starts[k] = side.text.starts[side.placed[k]];
    side.places = places_of(side.loaded.bytes, starts, with_offsets);
}

// Lines made by hand into a buffer sized beforehand: a diff of two large
// inputs may print thousands.
char* write_hex(char* at, std::uint32_t word) {
    static constexpr char kDigits[] = "0123456789ABCDEF";
    *at++ = '0';
    *at++ = 'x';
    for (int k = 0; k < 8; ++k) *at++ = kDigits[(word >> (28 - 4 * k)) & 0xF];
    return at;
}

char* write_number(char* at, std::uint64_t number) {
    char digits[20];
    std::size_t count = 0;
    do {
        digits[count++] = static_cast<char>('0' + number % 10);
        number /= 10;
    } while (number != 0);
    while (count > 0) *at++ = digits[--count];
    return at;
}

template <std::size_t N>
char* write_text(char* at, const char (&text)[N]) {
    return std::copy_n(text, N - 1, at);
}

char* write_name(char* at, const char* name) { return std::copy_n(name, std::strlen(name), at); }

char* write_entry(char* at, const Entry& entry) {
    at = write_hex(at, entry.field0);
    at = write_text(at, " = ");
    return write_hex(at, entry.field1);
}

// The most a change's line takes besides the sides' names.
constexpr std::size_t kLineRoom = 160;

void put_hex(std::string& line, std::uint32_t word) {
    char text[10];
    line.append(text, write_hex(text, word));
}

void put_number(std::string& line, std::uint64_t number) {
    char digits[20];
    line.append(digits, write_number(digits, number));
}

void put_entry(std::string& line, const Entry& entry) {
    char text[24];
    line.append(text, write_entry(text, entry));
}

// "entry N", and " (NAME:LINE)" for an entry of a text.
char* write_entry_at(char* at, const Side& side, std::size_t index) {
    at = write_text(at, "entry ");
    at = write_number(at, index + 1);
    const EntryPlace* place = side.is_text() ? side.place_of(index) : nullptr;
    if (place != nullptr) {
        at = write_text(at, " (");
        at = write_name(at, side.name);
        *at++ = ':';
        at = write_number(at, place->place.line);
        *at++ = ')';
    }
    return at;
}

char* write_bytes(char* at, std::uint64_t count, bool other) {
    if (count == 0) return write_text(at, "none");
    at = write_number(at, count);
    return other ? write_text(at, " other bytes") : write_text(at, " bytes");
}

char* write_header(char* at, const Change& change, bool after) {
    if ((after ? change.after_bytes : change.before_bytes) == 0) return write_text(at, "none");
    return write_hex(at, after ? change.after.field0 : change.before.field0);
}

// Writes the change's line at `at`, which has kLineRoom and the sides' names
// of room; gives its end.
char* write_change(char* at, const Change& change, const Side& before, const Side& after) {
    switch (change.kind) {
        case ChangeKind::changed:
            at = write_text(at, "changed ");
            at = write_entry_at(at, after, change.after_index);
            at = write_text(at, ": ");
            at = write_entry(at, change.before);
            at = write_text(at, " -> ");
            at = write_hex(at, change.after.field1);
            break;
        case ChangeKind::removed:
            at = write_text(at, "removed ");
            at = write_entry_at(at, before, change.before_index);
            at = write_text(at, ": ");
            at = write_entry(at, change.before);
            break;
        case ChangeKind::added:
            at = write_text(at, "added ");
            at = write_entry_at(at, after, change.after_index);
            at = write_text(at, ": ");
            at = write_entry(at, change.after);
            break;
        case ChangeKind::after_end:
            at = write_text(at, "bytes after the end marker: ");
            at = write_bytes(at, change.before_bytes, false);
            at = write_text(at, " -> ");
            at = write_bytes(at, change.after_bytes, change.before_bytes == change.after_bytes);
            break;
        case ChangeKind::header:
            at = write_text(at, "header ID: ");
            at = write_header(at, change, false);
            at = write_text(at, " -> ");
            at = write_header(at, change, true);
            break;
    }
    *at++ = '\n';
    return at;
}

std::string summary_line(const Comparison& comparison) {
    if (comparison.changed + comparison.added + comparison.removed == 0) return "same entries\n";
    char line[96];
    std::snprintf(line, sizeof line, "%u changed, %u added, %u removed\n", static_cast<unsigned>(comparison.changed),
                  static_cast<unsigned>(comparison.added), static_cast<unsigned>(comparison.removed));
    return line;
}

// Where a change stands in the text side: at its entry there, or, for an entry
// the text does not hold, at the entry that follows (or the end of the text).
const EntryPlace& place_in(const Side& text, std::size_t index) {
    const EntryPlace* place = text.place_of(index);
    return place != nullptr ? *place : text.places.back();
}

// The change as a note at its place in the text side, so an editor's quickfix
// list walks the changes; a change beside the entries is told about the image.
Message change_note(const Change& change, const Side& before, const Side& after) {
    const bool after_is_text = after.is_text();
    const Side& text = after_is_text ? after : before;
    const Side& other = after_is_text ? before : after;
    Message note;
    note.severity = Severity::note;
    std::string words;
    const Entry& shown = change.kind == ChangeKind::removed ? change.before : change.after;
    const std::size_t own = after_is_text ? change.after_index : change.before_index;
    const std::size_t theirs = after_is_text ? change.before_index : change.after_index;
    switch (change.kind) {
        case ChangeKind::changed:
            words += "entry ";
            put_number(words, own + 1);
            words += ": ";
            put_hex(words, shown.field0);
            words += " = ";
            put_hex(words, after_is_text ? change.after.field1 : change.before.field1);
            words += ", and ";
            put_hex(words, after_is_text ? change.before.field1 : change.after.field1);
            words += std::string(" in ") + other.name + " (its entry ";
            put_number(words, theirs + 1);
            words += ')';
            break;
        case ChangeKind::added:
        case ChangeKind::removed:
            if ((change.kind == ChangeKind::added) == after_is_text) {
                words += "entry ";
                put_number(words, own + 1);
                words += ": ";
                put_entry(words, shown);
                words += std::string(", which ") + other.name + " does not hold";
            } else {
                words += std::string("here ") + other.name + " holds its entry ";
                put_number(words, theirs + 1);
                words += ": ";
                put_entry(words, shown);
                words += ", which this text does not";
            }
            break;
        case ChangeKind::after_end:
        case ChangeKind::header:
            note.subject = Subject::file;
            note.file = other.name;
            note.text = change.kind == ChangeKind::header
                            ? "the header ID differs, and -off skips its check"
                            : "the bytes after the end marker differ, which the dump leaves out";
            return note;
    }
    const EntryPlace& at = place_in(text, own);
    note.subject = Subject::place;
    note.line = at.place.line;
    note.column = at.place.column;
    note.offset = at.offset;
    note.text = std::move(words);
    return note;
}

void print_changes(const Comparison& comparison, const Side& before, const Side& after, std::FILE* console,
                   Printer& printer) {
    const bool notes = printer.explaining() && (before.is_text() || after.is_text());
    if (notes) {
        const Side& text = after.is_text() ? after : before;
        printer.set_name(text.name);
        printer.set_source(text.text.source);
    }
    const std::size_t room = kLineRoom + std::strlen(before.name) + std::strlen(after.name);
    const std::unique_ptr<char[]> buffer(new char[room * (comparison.changes.size() + 1)]);
    char* const out = buffer.get();
    char* at = out;
    for (const Change& change : comparison.changes) {
        at = write_change(at, change, before, after);
        if (!notes) continue;
        std::fwrite(out, 1, static_cast<std::size_t>(at - out), console);
        at = out;
        printer.print(change_note(change, before, after));
    }
    const std::string summary = summary_line(comparison);
    at = std::copy(summary.begin(), summary.end(), at);
    std::fwrite(out, 1, static_cast<std::size_t>(at - out), console);
}

}  // namespace

int run_diff(const DiffNames& names, RunState& state, std::FILE* console, Printer& printer,
             const std::function<bool()>& load_after) {
    const RunSettings& settings = state.settings;
    const std::unique_ptr<std::uint8_t[]> before_buffer(new std::uint8_t[kRecordFileLimit]);
    Side before{names.before, InputKind::config_text, {}, {}, {}, {}, {}, {}, {}, {}};
    if (!load_before(before, {before_buffer.get(), kRecordFileLimit}, settings, names.offset_text, console, printer) ||
        !read_side(before, settings, printer)) {
        return kFailed;
    }
    // A programmer file read with "-ih" or "-is" is the image it holds.
    const bool after_is_text = settings.direction == Direction::text_to_image;
    Side after{names.after, after_is_text ? InputKind::config_text : InputKind::image, {}, {}, {}, {}, {}, {}, {}, {}};
    if (!load_after()) return kFailed;
    after.loaded = state.loaded;
    if (!read_side(after, settings, printer)) return kFailed;

    const Comparison comparison = compare_sides(before.compared, after.compared);
    // The lines of a text's entries are counted only for the entries shown.
    for (Side* side : {&before, &after}) {
        if (side->is_text() && !comparison.same())
            place_shown(comparison, side == &before, printer.explaining(), *side);
    }
    print_changes(comparison, before, after, console, printer);
    return comparison.same() ? kSameStatus : kDifferStatus;
}

}  // namespace orvane
