// The C face of the programmer files: the same writers and readers the
// command's -oh, -os, -ih and -is run, with the library's argument checks.

#include <cstdlib>
#include <cstring>
#include <span>

#include "api/arguments.h"
#include "api/diagnostics_adapter.h"
#include "base/limits.h"
#include "image/records.h"
#include "image/records_stage.h"
#include "orvane.h"

namespace {

using orvane::api::Reporter;
using orvane::api::tell_argument;

// The checks below compare with the core's constants while their messages name the macros of
// orvane.h, so the two must be equal for a refusal to quote the limit it applied.
static_assert(ORVANE_MAX_RECORDS_SIZE == orvane::kRecordFileLimit);
static_assert(ORVANE_DEFAULT_RECORD_LENGTH == orvane::kDefaultRecordLength);

constexpr orvane_bytes kNoBytes{nullptr, 0};

// The format named, or false (told) for a value that is none. A C caller's
// orvane_records may hold any int, so it is looked at as an int.
bool format_of(int format, const Reporter& reporter, orvane::RecordFormat& taken) {
    // On false `taken` keeps what it held, so a caller must return without using it.
    switch (format) {
        case ORVANE_INTEL_HEX: taken = orvane::RecordFormat::intel_hex; return true;
        case ORVANE_SRECORD: taken = orvane::RecordFormat::srecord; return true;
        default: break;
    }
    tell_argument(reporter, "format is %d: ORVANE_INTEL_HEX or ORVANE_SRECORD", format);
    return false;
}

// Checks what both calls take: the output and the input's pointer.
bool pointers_taken(const void* input, std::size_t size, const orvane_bytes* out, const char* input_name,
                    const char* output_name, const Reporter& reporter) {
    // Checked before the input, because both entry points clear the output right after this
    // returns true. A NULL one has to be turned away before that write.
    if (out == nullptr) {
        tell_argument(reporter, "%s is NULL: it receives the %s", output_name, output_name);
        return false;
    }
    // NULL with size 0 passes and becomes an empty span further on; with any other size there
    // would be nothing to read the bytes from.
    if (input == nullptr && size != 0) {
        tell_argument(reporter, "%s is NULL with size %llu: only an empty one (size 0) may be NULL", input_name,
                      static_cast<unsigned long long>(size));
        return false;
    }
    return true;
}

// Copies the bytes into memory from malloc, because orvane_bytes_free releases them with free. It
// relies on the entry point having set `out` to {nullptr, 0}: an empty result is ORVANE_OK with
// that value left standing, and a failed allocation leaves it too.
orvane_status give(std::span<const std::uint8_t> bytes, orvane_bytes* out) {
    // Returns before malloc, which may answer NULL for 0 bytes; that would be taken for a failed
    // allocation.
    if (bytes.empty()) return ORVANE_OK;
    auto* copy = static_cast<std::uint8_t*>(std::malloc(bytes.size()));
    if (copy == nullptr) return ORVANE_NO_MEMORY;
    std::memcpy(copy, bytes.data(), bytes.size());
    *out = {copy, bytes.size()};
    return ORVANE_OK;
}

// Turns an image into record text. The encoder's fault is translated here into words about the
// caller's own arguments, which is why `record_length` and `base` are printed as they were given.
orvane_status to_records(orvane::RecordFormat format, const void* image, std::size_t size, std::uint32_t base,
                         std::uint32_t record_length, const char* header, orvane_bytes* file,
                         const Reporter& reporter) {
    if (const orvane_status checked = orvane::api::check_input_size(size, reporter); checked != ORVANE_OK) {
        return checked;
    }
    // strlen runs only on a header that is there, and leaves the final NUL out. The span points
    // into the caller's string, so nothing of it is copied at this step.
    const std::span<const std::uint8_t> name(reinterpret_cast<const std::uint8_t*>(header),
                                             header == nullptr ? 0 : std::strlen(header));
    // A record_length of 0 asks for the default. It is replaced on the way in, so the encoder gets
    // the default instead of a 0.
    const orvane::Encoded encoded =
        orvane::encode_records(format, {static_cast<const std::uint8_t*>(image), size},
                               {base, record_length == 0 ? orvane::kDefaultRecordLength : record_length, name});
    // Only `none` leaves with bytes. Each fault tells its reason, breaks out and shares the
    // ORVANE_BAD_ARGUMENT after the switch.
    switch (encoded.fault) {
        case orvane::EncodeFault::none: return give(encoded.text, file);
        case orvane::EncodeFault::record_length:
            tell_argument(reporter, "record_length is %u: these records take 1 to %u data bytes",
                          static_cast<unsigned>(record_length), static_cast<unsigned>(encoded.most_record_length));
            break;
        case orvane::EncodeFault::past_top:
            // The last address is base + size - 1. From base 0xFFFFFFF0 an image of 16 bytes ends
            // exactly at 0xFFFFFFFF, and one of 17 bytes ends past it.
            tell_argument(reporter, "base is 0x%08X: an image of %llu bytes ends past 0xFFFFFFFF from there",
                          static_cast<unsigned>(base), static_cast<unsigned long long>(size));
            break;
    }
    return ORVANE_BAD_ARGUMENT;
}

// Two limits apply, one on each side of the reading: the record text may not be over
// kRecordFileLimit, and the image it describes may not be over kLoadLimit. Both give
// ORVANE_TOO_LARGE, and the message says which one it was.
orvane_status from_records(orvane::RecordFormat format, const void* file, std::size_t size, const uint32_t* base,
                           orvane_bytes* image, uint32_t* first_address, const Reporter& reporter) {
    if (size > orvane::kRecordFileLimit) {
        tell_argument(reporter, "size is %llu bytes, over ORVANE_MAX_RECORDS_SIZE (%u bytes)",
                      static_cast<unsigned long long>(size), static_cast<unsigned>(orvane::kRecordFileLimit));
        return ORVANE_TOO_LARGE;
    }
    // The flag carries whether a base was given, since 0 is an address a caller may really mean
    // and cannot stand for "none".
    const orvane::RecordRead read{base != nullptr, base != nullptr ? *base : 0, orvane::kLoadLimit};
    const orvane::RecordsStage stage =
        orvane::read_records(format, {static_cast<const std::uint8_t*>(file), size}, read, reporter.on());
    // Reported before the verdict is looked at, so that the messages of a refused file reach the
    // caller as well as those of an accepted one.
    orvane::api::report(stage.messages, size, reporter);
    if (stage.verdict != orvane::Verdict::accepted) return ORVANE_REFUSED;
    // A size over the limit is not part of the verdict: the records were accepted, but their image
    // is not handed out. `stage.size` gives the number to tell.
    if (stage.too_large) {
        tell_argument(reporter, "the records hold an image of %llu bytes, over ORVANE_MAX_INPUT_SIZE (%u bytes)",
                      static_cast<unsigned long long>(stage.size), static_cast<unsigned>(orvane::kLoadLimit));
        return ORVANE_TOO_LARGE;
    }
    const orvane_status given = give(stage.image, image);
    // Written only once the bytes are handed over, so with any other status the caller's variable
    // keeps its old value. An empty image counts as handed over.
    if (given == ORVANE_OK && first_address != nullptr) *first_address = stage.first_address;
    return given;
}

}  // namespace

extern "C" {

// The output is cleared before the format is checked, so any failure after that point leaves
// {nullptr, 0}. The clearing overwrites what `file` held without freeing it; bytes from an earlier
// call must be released first.
orvane_status orvane_to_records(orvane_records format, const void* image, size_t size, uint32_t base,
                                uint32_t record_length, const char* header, orvane_bytes* file, orvane_diagnostic_fn fn,
                                void* context) {
    const Reporter reporter{fn, context};
    if (!pointers_taken(image, size, file, "image", "file", reporter)) return ORVANE_BAD_ARGUMENT;
    *file = kNoBytes;
    orvane::RecordFormat taken{};
    if (!format_of(format, reporter, taken)) return ORVANE_BAD_ARGUMENT;
    // No exception may cross into a C caller. The output is written only by give(), after the
    // encoding, so an allocation that throws before then leaves it empty.
    try {
        return to_records(taken, image, size, base, record_length, header, file, reporter);
    } catch (...) {
        // Nothing in the core throws but the allocator.
        return ORVANE_NO_MEMORY;
    }
}

// Keeps the same order as orvane_to_records: pointers, cleared output, format, then the work.
// `base` and `first_address` may both be NULL.
orvane_status orvane_from_records(orvane_records format, const void* file, size_t size, const uint32_t* base,
                                  orvane_bytes* image, uint32_t* first_address, orvane_diagnostic_fn fn,
                                  void* context) {
    const Reporter reporter{fn, context};
    if (!pointers_taken(file, size, image, "file", "image", reporter)) return ORVANE_BAD_ARGUMENT;
    *image = kNoBytes;
    orvane::RecordFormat taken{};
    if (!format_of(format, reporter, taken)) return ORVANE_BAD_ARGUMENT;
    try {
        return from_records(taken, file, size, base, image, first_address, reporter);
    } catch (...) {
        return ORVANE_NO_MEMORY;
    }
}

}  // extern "C"
