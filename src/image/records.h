#pragma once
// Programmer files: an image as Intel HEX or S-record text, and back. What the
// two formats share: the faults a reader finds and where, the data records a
// reader collects, and the one range they must cover together.

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace orvane {

enum class RecordFormat : std::uint8_t { intel_hex, srecord };

// What a reader refuses, each at the field it names.
enum class RecordFault : std::uint8_t {
    none,
    not_a_record,  // a line that does not begin with the record mark (':' or 'S')
    not_hex,       // a character that is no hexadecimal digit
    odd_digits,    // a digit left over: the bytes of a record are digit pairs
    bad_length,    // a byte count that disagrees with the bytes the line spells
    type_length,   // a byte count that the record type does not take
    bad_type,      // a record type the format does not have
    bad_address,   // an address record whose own address field is not 0000
    bad_checksum,
    bad_count,    // an S5/S6 count that differs from the data records before it
    after_end,    // anything but blank lines after the end record or terminator
    no_end,       // an Intel HEX file without its end record
    past_top,     // data past address 0xFFFFFFFF
    gap,          // the records leave a hole (or, with a base, begin after it)
    overlap,      // two records hold the same address
    before_base,  // data below the base address asked for
    too_large,    // more decoded bytes than the reader may give
};

// A place in the file: its byte, and the line and column (both from 1; the
// column counts bytes) that byte stands at.
struct RecordPlace {
    std::uint64_t offset = 0;
    std::uint32_t line = 0;
    std::uint32_t column = 0;
};

struct RecordRead {
    bool base_given = false;
    std::uint32_t base = 0;  // with base_given: the address of the image's first byte
    std::size_t limit = 0;   // the most decoded bytes taken
};

struct DecodedImage {
    RecordFault fault = RecordFault::none;
    RecordPlace place;                // where the fault is (none: unset)
    std::vector<std::uint8_t> image;  // fault none: the bytes of the range
    std::uint32_t first_address = 0;
    std::uint64_t size = 0;  // the range's length; too_large gives it too
    // Some facts for the explanation of a fault: the values found and expected.
    std::uint64_t found = 0;
    std::uint64_t expected = 0;
};

// Reads a whole file of either format.
DecodedImage decode_intel_hex(std::span<const std::uint8_t> file, const RecordRead& read);
DecodedImage decode_srecord(std::span<const std::uint8_t> file, const RecordRead& read);
DecodedImage decode_records(RecordFormat format, std::span<const std::uint8_t> file, const RecordRead& read);

// The largest record length each writer takes: Intel HEX 255, S-record 252,
// 251 or 250 with 2-, 3- or 4-byte addresses.
inline constexpr std::uint32_t kMaxIntelHexRecordLength = 255;
inline constexpr std::uint32_t kMaxSrecordLength = 252;  // with S1 records
inline constexpr std::uint32_t kDefaultRecordLength = 16;
// The S0 header holds at most this many bytes of the output's name.
inline constexpr std::size_t kMaxSrecordHeader = 64;

enum class EncodeFault : std::uint8_t { none, record_length, past_top };

struct RecordWrite {
    std::uint32_t base = 0;  // the address of the image's first byte
    std::uint32_t record_length = kDefaultRecordLength;
    std::span<const std::uint8_t> header;  // S-record: the S0 data (cut to kMaxSrecordHeader)
};

struct Encoded {
    EncodeFault fault = EncodeFault::none;
    std::uint32_t most_record_length = 0;  // record_length: the largest the image's addresses allow
    std::vector<std::uint8_t> text;        // fault none: the file, CR LF line ends
};

Encoded encode_intel_hex(std::span<const std::uint8_t> image, const RecordWrite& write);
Encoded encode_srecord(std::span<const std::uint8_t> image, const RecordWrite& write);
Encoded encode_records(RecordFormat format, std::span<const std::uint8_t> image, const RecordWrite& write);

// The largest S-record data length for an image of `size` bytes at `base`.
std::uint32_t most_srecord_length(std::uint32_t base, std::uint64_t size);

// True when an image of `size` bytes at `base` ends at or below 0xFFFFFFFF.
inline bool fits_below_top(std::uint32_t base, std::uint64_t size) {
    return std::uint64_t{base} + size <= std::uint64_t{1} << 32;
}

}  // namespace orvane
