/*
 * Turns what check_image finds out about an image into explanations for the user, each under its
 * own cause name. check_image calls explain_alignment first, for a size that is no multiple of 8,
 * then either explain_header_mismatch for a refused image or the two warnings for an accepted one.
 * Nothing here changes the verdict, the image or the dump's text; the functions share only the
 * Diagnostics they write to, and each returns at once when explanations are off. The places and
 * counts they report have to agree with dump_into, which is why one function runs the dump itself
 * and another repeats its stopping rule.
 */
#include "image/explain.h"

#include <algorithm>
#include <cinttypes>
#include <cstring>
#include <vector>

#include "image/dump_line_vector.h"
#include "image/layout.h"

namespace orvane {
namespace {

// Up to eight bytes as "55 AA 00 00".
struct HexBytes {
    // Eight bytes take 8 * 2 digits, 7 spaces and the closing zero, 24 characters in all.
    char text[32];
};

// Bytes past the eighth are dropped without a sign, so callers pass at most that many. A count of
// 0 gives an empty string, because `out` starts zeroed.
HexBytes hex_bytes(const std::uint8_t* bytes, std::uint64_t count) {
    HexBytes out{};
    std::size_t at = 0;
    for (std::uint64_t k = 0; k < count && k < kEntrySize; ++k) {
        at += static_cast<std::size_t>(
            std::snprintf(out.text + at, sizeof out.text - at, k == 0 ? "%02X" : " %02X", bytes[k]));
    }
    return out;
}

// Where the four bytes of `header_ID` first stand in the image, other than at
// `skip`; -1 when nowhere.
std::int64_t find_header(ImageView image, std::uint32_t header_ID, std::uint64_t skip) {
    std::uint8_t wanted[kWordSize];
    write_le32(header_ID, wanted);
    // Steps by single bytes, since shift bytes can put the header at any offset. An image shorter
    // than a word never enters the loop and gives -1.
    for (std::uint64_t at = 0; at + kWordSize <= image.size; ++at) {
        if (at != skip && std::memcmp(image.bytes + at, wanted, kWordSize) == 0) return static_cast<std::int64_t>(at);
    }
    return -1;
}

// The dump's lines, and whether the last is the terminator line, from the dump itself.
struct DumpShape {
    std::uint64_t lines = 0;
    bool terminated = false;
};

// Passing dump_no_lines leaves every line to dump_into's own loop. The text is built only to be
// measured: 14 bytes with shift count 0 give one entry line and the terminator line, so length is
// 56 and lines is 2. When the dump is empty the length test comes first and keeps text[length - 3]
// from being read.
DumpShape shape_of_dump(ImageView image, std::uint32_t offset_u32) {
    std::vector<std::uint8_t> text(dump_capacity(image, offset_u32));
    const std::size_t length = dump_into(image, offset_u32, text.data(), dump_no_lines);
    // Each line ends in "," or ";" and CR LF.
    return {length / kDumpLineBytes, length != 0 && text[length - 3] == ';'};
}

}  // namespace

// Called only after header_accepted failed, which takes a shift count of 0, so the header is read
// from offset 0 here.
void explain_header_mismatch(Diagnostics& explain, ImageView image, const DumpSettings& settings) {
    if (!explain.on()) return;
    const std::uint32_t header_ID = settings.header_ID;
    const SettingWords& words = *settings.words;
    const Diagnostics::CauseScope scope(explain,
                                        {"header-mismatch", "an image that does not begin with the header ID"});
    // Missing bytes compare as zero, so an empty image is accepted with header ID 0; being here
    // means another ID was given.
    if (image.size == 0) {
        explain.about_input(Severity::error, 0, "read an empty image with %s 0, as one without entries",
                            words.header_ID);
        explain.about_input(Severity::note, 0, "the image is empty, so it holds no header ID 0x%08" PRIX32, header_ID);
        return;
    }
    // Padded like the check itself, so the value suggested is one the check accepts. An image of
    // just 55 AA reads as 0x0000AA55 and is shown as "55 AA", then 00 for each of the 2 missing
    // bytes.
    const std::uint32_t found = read_le32_padded(image.bytes, image.size);
    const HexBytes shown = hex_bytes(image.bytes, image.size < kWordSize ? image.size : kWordSize);
    char missing[64] = "";
    if (image.size < kWordSize) {
        std::snprintf(missing, sizeof missing, ", then 00 for each of the %u missing bytes",
                      static_cast<unsigned>(kWordSize - image.size));
    }
    // The fix first: the shift count where the header ID stands further on, else the header ID found.
    const std::int64_t at = find_header(image, header_ID, 0);
    // Offset 0 was skipped in the search, so a find is above 0 and serves directly as the shift
    // count.
    if (at > 0) {
        explain.about_input(Severity::error, 0,
                            "read it with %s %" PRId64 ": the bytes of 0x%08" PRIX32 " first stand at offset %" PRId64
                            "; or with %s 0x%08" PRIX32,
                            words.offset_u32, at, header_ID, at, words.header_ID, found);
    } else {
        explain.about_input(Severity::error, 0,
                            "read it with %s 0x%08" PRIX32 ", or with %s N when N shift bytes stand before its header",
                            words.header_ID, found, words.offset_u32);
    }
    explain.about_input(Severity::note, 0,
                        "the first four bytes read 0x%08" PRIX32 " (%s%s), not the header ID 0x%08" PRIX32, found,
                        shown.text, missing, header_ID);
}

void warn_unchecked_header(Diagnostics& explain, ImageView image, const DumpSettings& settings) {
    const std::uint32_t offset_u32 = settings.offset_u32;
    if (!explain.on() || offset_u32 == 0) return;
    const std::uint32_t header_ID = settings.header_ID;
    const SettingWords& words = *settings.words;
    const Diagnostics::CauseScope scope(
        explain, {"unchecked-header", "a header ID after shift bytes that is not the one given"});
    const std::uint64_t header_at = offset_u32;
    // The sum is 64-bit, so a shift count near 2^32 does not wrap. Returning here also guards the
    // four-byte read below.
    if (header_at + kWordSize > image.size) {
        explain.about_input(Severity::warning, image.size,
                            "the image is %" PRIu64 " bytes long, so after %" PRIu32
                            " shift bytes there is no header ID and no entry; the dump is empty",
                            image.size, offset_u32);
        return;
    }
    const std::uint32_t found = read_le32(image.bytes + header_at);
    if (found == header_ID) return;
    char shift[128] = "";
    const std::int64_t at = find_header(image, header_ID, header_at);
    // Offset 0 counts as a find here, unlike in the mismatch case: the header may stand at the
    // very start, and the advice is then a shift count of 0.
    if (at >= 0) {
        std::snprintf(shift, sizeof shift,
                      "; the bytes of 0x%08" PRIX32 " first stand at offset %" PRId64 ": %s %" PRId64, header_ID, at,
                      words.offset_u32, at);
    }
    // The HexBytes temporary lives until the end of this whole call, so its text may be passed as
    // a pointer.
    explain.about_input(
        Severity::warning, header_at,
        "the four bytes after the %" PRIu32 " shift bytes read 0x%08" PRIX32 " (%s), not the header ID 0x%08" PRIX32
        "; with shift bytes the header is not checked, so a wrong %s reads the entries from the wrong "
        "place%s",
        offset_u32, found, hex_bytes(image.bytes + header_at, kWordSize).text, header_ID, words.offset_u32, shift);
}

// Images of an unaligned size are left to explain_alignment, which reports their unread bytes, so
// the same bytes are not explained twice.
void warn_bytes_after_end(Diagnostics& explain, ImageView image, std::uint32_t offset_u32) {
    if (!explain.on() || !is_entry_aligned(image.size)) return;
    std::uint64_t position = static_cast<std::uint64_t>(offset_u32) + kHeaderSize;
    // Follows dump_into's rule: whole entries are read up to and including the first that holds
    // 0xFFFFFFFF in either word.
    for (; position + kEntrySize <= image.size; position += kEntrySize) {
        if (read_le32(image.bytes + position) == kEndMarker ||
            read_le32(image.bytes + position + kWordSize) == kEndMarker) {
            break;
        }
    }
    // If the loop ran out without such an entry, fewer than 8 bytes are left at position, so rest
    // lies past the end and the function returns. Otherwise rest is the first byte after the
    // ending entry: for an entry at offset 4 in a 24-byte image, rest is 12 and 12 bytes are left
    // out.
    const std::uint64_t rest = position + kEntrySize;
    if (rest >= image.size) return;
    // The terminator line and end marker of a round trip are words of 0xFFFFFFFF too.
    const bool only_end_words =
        (image.size - rest) % kWordSize == 0 &&
        std::all_of(image.bytes + rest, image.bytes + image.size, [](std::uint8_t b) { return b == 0xFF; });
    if (only_end_words) return;
    const Diagnostics::CauseScope scope(explain, {"bytes-after-end", "bytes after the entry that ends the dump"});
    explain.about_input(Severity::warning, rest,
                        "the dump stops after the entry at offset %" PRIu64
                        ", which holds 0xFFFFFFFF, and writes the terminator line; the %" PRIu64
                        " byte%s from offset %" PRIu64 " on are left out of the text",
                        position, image.size - rest, image.size - rest == 1 ? "" : "s", rest);
}

// Runs before check_image has tested the header, so it has to ask header_accepted itself.
void explain_alignment(Diagnostics& explain, ImageView image, std::uint32_t offset_u32, std::uint32_t header_ID) {
    if (!explain.on()) return;
    // A refused header is explained on its own; the dump then reads nothing.
    if (!header_accepted(image, offset_u32, header_ID)) return;
    const Diagnostics::CauseScope scope(explain, {"unaligned-image", "an image whose size is not a multiple of 8"});
    const DumpShape dump = shape_of_dump(image, offset_u32);
    const std::uint64_t first = static_cast<std::uint64_t>(offset_u32) + kHeaderSize;
    const std::uint64_t entries = dump.lines - (dump.terminated ? 1 : 0);
    // The terminator line stands for no entry bytes and is not counted, so read_to is where
    // dump_into stopped reading. For 14 bytes with shift count 0, the one entry ends at 12 and 2
    // bytes are left.
    const std::uint64_t read_to = first + entries * kEntrySize;
    char what[320];
    if (dump.lines == 0) {
        std::snprintf(what, sizeof what,
                      "after the header ID at offset %" PRIu32 " no whole entry is left, so the dump writes no line",
                      offset_u32);
    } else if (!dump.terminated) {
        // The image ends exactly on an entry boundary, as 12 bytes do with shift count 0:
        // dump_into tests for the end of the data before it would write a terminator line.
        std::snprintf(
            what, sizeof what,
            "the dump reads %" PRIu64 " entr%s from offset %" PRIu64
            "; the image ends right after the last one, with no end marker, so the dump has no terminator line",
            entries, entries == 1 ? "y" : "ies", first);
    } else if (image.size - read_to >= kEntrySize) {
        // With a whole entry's room still left, only a 0xFFFFFFFF word in the last entry read can
        // have stopped the dump.
        std::snprintf(what, sizeof what,
                      "the dump stops after the entry at offset %" PRIu64
                      ", which holds 0xFFFFFFFF, and writes the terminator line; the %" PRIu64
                      " bytes after it are not read",
                      read_to - kEntrySize, image.size - read_to);
    } else {
        const std::uint64_t left = image.size - read_to;
        // A proper end marker can turn up here when shift bytes make the size uneven: 1 shift
        // byte, the header, one entry and the marker are 17 bytes, with 4 left at offset 13.
        const bool marker = left == kWordSize && read_le32(image.bytes + read_to) == kEndMarker;
        std::snprintf(what, sizeof what,
                      "the dump reads %" PRIu64 " entr%s from offset %" PRIu64
                      ", then writes the terminator line in place of the last %" PRIu64
                      " byte%s (%s%s), which it does not read",
                      entries, entries == 1 ? "y" : "ies", first, left, left == 1 ? "" : "s",
                      hex_bytes(image.bytes + read_to, left).text, marker ? ": the end marker" : "");
    }
    // Shift bytes past the end put the header ID there too: the place is the image's end.
    explain.about_input(Severity::warning, std::min<std::uint64_t>(read_to, image.size),
                        "the image is %" PRIu64 " bytes long, not a multiple of 8; %s", image.size, what);
}

}  // namespace orvane
