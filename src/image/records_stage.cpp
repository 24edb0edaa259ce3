/*
 * Decodes a programmer file and turns the outcome into a stage: an image, a too-large mark, or a
 * refusal with its messages. read_records drives it, calling decode_records first and building the
 * explanation only after a refusal and only on request. The explanation needs two ways of counting
 * positions: the decoder's places count raw bytes, while the printed source has each CR LF as one
 * character. record_characters makes that second form, and explain_fault gets both the converted
 * position and the raw file.
 */
#include "image/records_stage.h"

#include <cinttypes>

namespace orvane {
namespace {

using ull = unsigned long long;

// What is wrong, in words, at the field the reader names.
void explain_fault(Diagnostics& log, std::int64_t at, RecordFormat format, const DecodedImage& d,
                   std::span<const std::uint8_t> file) {
    const bool hex = format == RecordFormat::intel_hex;
    // These three faults concern how records fit together, the others a record or the file's form.
    // records_refusal_line makes the same split, and the two must stay in step.
    const bool range =
        d.fault == RecordFault::gap || d.fault == RecordFault::overlap || d.fault == RecordFault::before_base;
    const Diagnostics::CauseScope scope(
        log, range ? Cause{"records-not-one-image", "records that do not cover one range from the base address"}
                   : Cause{"malformed-record", "a programmer file that breaks its format's rules"});
    // The formats below use %llu and %llX, which need exactly this type; a 64-bit integer may be a
    // different one on some platforms.
    const auto found = static_cast<ull>(d.found);
    const auto expected = static_cast<ull>(d.expected);
    switch (d.fault) {
        case RecordFault::not_a_record: {
            // The raw offset indexes `file`; `at` counts collapsed characters and would point too
            // early after any CR LF.
            const CharName c =
                name_character(file.data() + d.place.offset, static_cast<std::int64_t>(file.size() - d.place.offset));
            log.at(Severity::error, at, "a record begins with '%s', this line with %s", hex ? ":" : "S", c.text);
            break;
        }
        case RecordFault::not_hex: {
            const CharName c =
                name_character(file.data() + d.place.offset, static_cast<std::int64_t>(file.size() - d.place.offset));
            log.at(Severity::error, at, "%s is no hexadecimal digit: a record holds only digit pairs after '%s'",
                   c.text, hex ? ":" : "S and its type");
            break;
        }
        case RecordFault::odd_digits:
            log.at(Severity::error, at, "the record has an odd number of hexadecimal digits: each byte is two of them");
            break;
        case RecordFault::bad_length:
            log.at(Severity::error, at, "the byte count makes the record %llu bytes long, the line holds %llu",
                   expected, found);
            break;
        case RecordFault::type_length:
            // Intel HEX types take an exact count, so "or more" is added only for S-records whose
            // count isn't above the expected one.
            log.at(Severity::error, at, "this record type takes a byte count of %llu%s, not %llu", expected,
                   hex || found > expected ? "" : " or more", found);
            break;
        case RecordFault::bad_type:
            if (hex) {
                log.at(Severity::error, at, "record type %02llX is none of Intel HEX's (00 to 05)", found);
            } else {
                // For S-records the value found is the type's character, not a number as in Intel
                // HEX.
                const CharName c = name_char(static_cast<std::uint8_t>(d.found));
                log.at(Severity::error, at, "%s is no S-record type (S0 to S3, S5 to S9)", c.text);
            }
            break;
        case RecordFault::bad_address:
            log.at(Severity::error, at, "an address record's own address field is 0000, not %04llX", found);
            break;
        case RecordFault::bad_checksum:
            log.at(Severity::error, at, "the checksum is %02llX, the record's bytes make it %02llX", found, expected);
            break;
        case RecordFault::bad_count:
            log.at(Severity::error, at, "the count record says %llu data records, %llu come before it", found,
                   expected);
            break;
        case RecordFault::after_end:
            log.at(Severity::error, at, "only blank lines may follow the %s", hex ? "end record (01)" : "terminator");
            break;
        case RecordFault::no_end:
            log.at(Severity::error, at, "the file ends without its end record, :00000001FF");
            break;
        case RecordFault::past_top:
            // The value found is the address of the record's last byte, not the one after it.
            log.at(Severity::error, at, "the record's data reaches address 0x%llX, past 0xFFFFFFFF", found);
            break;
        case RecordFault::gap:
            // When the lowest record lies above a given base, the expected address is that base.
            log.at(Severity::error, at, "a gap: the image goes on at address 0x%08llX, this record begins at 0x%08llX",
                   expected, found);
            break;
        case RecordFault::overlap:
            log.at(Severity::error, at,
                   "an overlap: the image goes on at address 0x%08llX, this record begins at 0x%08llX", expected,
                   found);
            break;
        case RecordFault::before_base:
            log.at(Severity::error, at, "data at address 0x%08llX, below the base address 0x%08llX", found, expected);
            break;
        // read_records returns before it gets here with either of these.
        case RecordFault::none:
        case RecordFault::too_large: break;
    }
}

}  // namespace

const char* records_refusal_line(RecordFormat format, RecordFault fault) {
    if (fault == RecordFault::gap || fault == RecordFault::overlap || fault == RecordFault::before_base) {
        return "Its records aren't one contiguous image.\n";
    }
    return format == RecordFormat::intel_hex ? "It isn't an Intel HEX file.\n" : "It isn't an S-record file.\n";
}

// Drops the CR of each CR LF and notes the index its LF takes in the result. "A", CR, LF, "B"
// becomes three characters with 1 in `collapsed`. A CR without an LF after it is kept.
RecordCharacters record_characters(std::span<const std::uint8_t> file) {
    RecordCharacters source;
    source.characters.reserve(file.size());
    for (std::size_t k = 0; k < file.size(); ++k) {
        if (file[k] == '\r' && k + 1 < file.size() && file[k + 1] == '\n') {
            // Taken before the LF is appended, so the current size is the index the LF will get on
            // the next pass.
            source.collapsed.push_back(static_cast<std::uint32_t>(source.characters.size()));
            continue;
        }
        source.characters.push_back(file[k]);
    }
    return source;
}

RecordsStage read_records(RecordFormat format, std::span<const std::uint8_t> file, const RecordRead& read,
                          bool explain) {
    RecordsStage stage;
    DecodedImage decoded = decode_records(format, file, read);
    // Copied before the fault is looked at, because a too-large result still reports its size and
    // first address.
    stage.size = decoded.size;
    stage.first_address = decoded.first_address;
    if (decoded.fault == RecordFault::none) {
        stage.image = std::move(decoded.image);
        return stage;
    }
    // No message and no refusal here: the file's records are well formed, and the caller learns of
    // the limit from the flag.
    if (decoded.fault == RecordFault::too_large) {
        stage.too_large = true;
        return stage;
    }
    stage.verdict = Verdict::refused;
    Diagnostics log(stage.messages, explain);
    log.console("%s", records_refusal_line(format, decoded.fault));
    // The refusal line above is given either way; the copy of the characters is made only for an
    // explanation.
    if (!explain) return stage;
    RecordCharacters source = record_characters(file);
    std::int64_t line_start = 0;  // of the fault's line, in the characters
    for (std::uint32_t line = 1, k = 0; line < decoded.place.line; ++k) {
        if (source.characters[k] == '\n') {
            ++line;
            line_start = k + 1;
        }
    }
    // Kept by the stage: the printer shows the lines of its places from it.
    stage.source = std::move(source.characters);
    log.set_source(stage.source, OffsetMap(std::move(source.collapsed)));
    explain_fault(log, line_start + decoded.place.column - 1, format, decoded, file);
    return stage;
}

}  // namespace orvane
