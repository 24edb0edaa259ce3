/*
 * Turns each refusal of a command line or an input into an error message on the printer. The
 * functions share one helper, which takes a cause and a lambda that words the message, and which
 * does nothing when the printer is not explaining. Callers therefore need no test of their own
 * before they call. The functions return nothing and do not end the run.
 */
#include "cli/refusals.h"

#include <cinttypes>
#include <cstring>

#include "base/limits.h"
#include "base/numbers.h"
#include "cli/option_words.h"
#include "image/layout.h"
#include "image/records.h"

namespace orvane {
namespace {

// Runs `say` against a local list, then hands the whole list to the printer. `say` is skipped when
// nothing is explained, so it must do no work that the run depends on.
template <typename Say>
void explain(Printer& printer, Cause cause, Say say) {
    if (!printer.explaining()) return;
    Messages messages;
    Diagnostics log(messages, true);
    // Opened before `say` runs, so that what it logs falls under this cause.
    const Diagnostics::CauseScope scope(log, cause);
    say(log);
    printer.print(messages);
}

}  // namespace

void explain_usage(Printer& printer, Arguments args) {
    // One argument that is an option word lacks only its value.
    if (args.argc == 2 && is_option_word(args.argv[1])) {
        explain_option_refused(printer, args, 1, args.argv[1]);
        return;
    }
    explain(printer, {"nothing-to-convert", "a command line without an input"}, [](Diagnostics& log) {
        log.general(Severity::error, "nothing to convert: give -if and a config text, or -ib and an image");
    });
}

void explain_option_refused(Printer& printer, Arguments args, int position, const char* word) {
    explain(printer, {"option-value", "an option value that is missing or no number"}, [&](Diagnostics& log) {
        // Must return here: with no argument after the word, argv[position + 1] is not a value to
        // read.
        if (position + 1 >= args.argc) {
            log.general(Severity::error, "write the value of %s after it: it is the last argument", word);
            return;
        }
        const char* value = args.argv[position + 1];
        std::uint32_t number = 0;
        const NumberRead read = read_number(value, number);
        // A value that reads as a number gives no reason to show, so nothing is logged.
        if (read == NumberRead::ok) return;
        const bool hex = read == NumberRead::hex_refused;
        const std::size_t length = std::strlen(value);
        // Looks for the first character that is no digit, to name it in the message. Hex starts
        // after the "0x": in "0x1G" the search goes from 2 to 3 and stops at G. The length test
        // must come first, because strchr also finds the terminating null.
        std::size_t bad = hex ? 2 : 0;
        while (bad < length && (hex ? std::strchr("0123456789abcdefABCDEF", value[bad]) != nullptr
                                    : value[bad] >= '0' && value[bad] <= '9')) {
            ++bad;
        }
        // Gets the rest of the value and its length, not one byte, since a character may take
        // several bytes.
        const CharName name =
            name_character(reinterpret_cast<const std::uint8_t*>(value + bad), static_cast<std::int64_t>(length - bad));
        log.general(Severity::error, "write %s as decimal digits, or 0x and hex digits: %s in '%s' is no %s digit",
                    word, name.text, value, hex ? "hex" : "decimal");
    });
}

// Shows the value both as typed and as read, so that '0x100' is explained as 256.
void explain_fill_too_large(Printer& printer, const char* value, std::uint32_t fill) {
    explain(printer, {"fill-too-large", "a fill byte above 0xFF"}, [&](Diagnostics& log) {
        log.general(Severity::error, "write -fdb as 0 to 0xFF (255): '%s' is %" PRIu32 ", more than a byte holds",
                    value, fill);
    });
}

void explain_shift_too_large(Printer& printer, const char* value, std::uint32_t shift) {
    explain(printer, {"shift-too-large", "a shift count above 0xFFFF"}, [&](Diagnostics& log) {
        log.general(Severity::error,
                    "write -off as 0 to 0xFFFF (%" PRIu32 "): '%s' is %" PRIu32 ", more shift bytes than an image gets",
                    kMaxShiftBytes, value, shift);
    });
}

void explain_no_input(Printer& printer) {
    explain(printer, {"no-input", "a command line with neither -if nor -ib"}, [](Diagnostics& log) {
        log.general(Severity::error, "give the input: -if and a config text, or -ib and an image");
    });
}

void explain_too_large(Printer& printer, const char* name, std::uint64_t size, std::uint32_t limit) {
    explain(printer, {"input-too-large", "an input over the size limit"}, [&](Diagnostics& log) {
        log.about(Severity::error, name,
                  "the file is %" PRIu64 " bytes, over the limit of %" PRIu32 " bytes that an input may hold", size,
                  limit);
    });
}

void explain_record_length(Printer& printer, std::uint32_t length, std::uint32_t most) {
    explain(printer, {"record-length-out-of-range", "a record length the records cannot take"}, [&](Diagnostics& log) {
        log.general(Severity::error,
                    "write -rlen as 1 to %" PRIu32 ", the data bytes of a record: %" PRIu32 " is not%s", most, length,
                    most < kMaxSrecordLength ? " (S2 and S3 records have longer addresses)" : "");
    });
}

void explain_base_past_top(Printer& printer, std::uint32_t base, std::uint64_t size) {
    explain(printer, {"base-past-top", "an image that would pass address 0xFFFFFFFF"}, [&](Diagnostics& log) {
        // The highest base that fits is 2^32 minus the size: for 0x100 bytes it is 0xFFFFFF00,
        // which puts the last byte at 0xFFFFFFFF. The sum needs 64 bits, as 2^32 does not fit in
        // 32.
        log.general(Severity::error,
                    "write -base as at most 0x%08" PRIX64 ": from 0x%08" PRIX32 " the %" PRIu64
                    " bytes of the image pass address 0xFFFFFFFF",
                    (std::uint64_t{1} << 32) - size, base, size);
    });
}

// The size here is that of the image held in the records, not that of the file as in
// explain_too_large.
void explain_image_too_large(Printer& printer, const char* name, std::uint64_t size) {
    explain(printer, {"image-too-large", "a programmer file's image over the size limit"}, [&](Diagnostics& log) {
        log.about(Severity::error, name,
                  "the image its records hold is %" PRIu64 " bytes, over the limit of %" PRIu32
                  " bytes that an image may have",
                  size, kLoadLimit);
    });
}

}  // namespace orvane
