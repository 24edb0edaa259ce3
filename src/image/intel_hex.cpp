// Intel HEX: ":" then hexadecimal bytes: the data length, a 16-bit address, the
// record type, the data and a checksum that makes all of them sum to 0 mod 256.
// Addresses past 16 bits come from an extended linear (04) or extended segment
// (02) address record that holds for the records after it.

#include <algorithm>

#include "image/record_lines.h"

namespace orvane {
namespace {

// The values are the type bytes as they stand in a record. They run without a hole and
// kStartLinear is the highest, which lets decode_intel_hex refuse unknown types with one
// comparison.
enum IntelHexType : std::uint8_t {
    kData = 0x00,
    kEndOfFile = 0x01,
    kExtendedSegment = 0x02,
    kStartSegment = 0x03,
    kExtendedLinear = 0x04,
    kStartLinear = 0x05,
};

constexpr std::size_t kFrame = 5;  // length, address (2), type, checksum
constexpr std::uint64_t kSegment = 0x10000;

// `address` goes out as four digits and the data length as two, so callers pass an address below
// 0x10000 and at most 255 bytes.
void put_record(std::vector<std::uint8_t>& text, std::uint8_t type, std::uint32_t address,
                std::span<const std::uint8_t> data) {
    std::uint32_t sum = static_cast<std::uint32_t>(data.size()) + (address >> 8) + (address & 0xFF) + type;
    text.push_back(':');
    append_hex(text, static_cast<std::uint32_t>(data.size()), 2);
    append_hex(text, address, 4);
    append_hex(text, type, 2);
    for (const std::uint8_t byte : data) {
        append_hex(text, byte, 2);
        sum += byte;
    }
    // The outer mask turns 0x100 into 00 when the sum is already a multiple of 256. The end record
    // sums to 1, so its checksum is FF.
    append_hex(text, (0x100 - (sum & 0xFF)) & 0xFF, 2);
    text.push_back('\r');
    text.push_back('\n');
}

// The data length of each type but data, which takes any.
std::size_t fixed_length(std::uint8_t type) {
    switch (type) {
        case kExtendedSegment:
        case kExtendedLinear: return 2;
        case kStartSegment:
        case kStartLinear: return 4;
        // The end record carries no data. Data records would get 0 here as well, so length_fits
        // must let them through before it asks.
        default: return 0;
    }
}

bool length_fits(std::uint8_t type, std::size_t length) { return type == kData || length == fixed_length(type); }

}  // namespace

// Checks each line in one pass and stops at the first fault. The order matters: length is proved
// before any field is read, and the checksum before type and address are believed. How the data
// records lie relative to each other is left to assemble, once the end record has been seen.
DecodedImage decode_intel_hex(std::span<const std::uint8_t> file, const RecordRead& read) {
    RecordLines lines(file);
    RecordLine line;
    DataRecords records;
    std::vector<std::uint8_t> bytes;
    std::uint64_t upper = 0;  // what the last 02 or 04 record adds to every address
    bool ended = false;
    while (lines.next(line)) {
        if (line.blank()) continue;
        if (ended) return refused({RecordFault::after_end, line.place(line.begin)});
        if (line.begin[0] != ':') return refused({RecordFault::not_a_record, line.place(line.begin)});
        const std::uint8_t* length_field = line.begin + 1;
        if (const LineFault fault = read_hex_bytes(line, length_field, length_field, bytes)) return refused(fault);
        // The size test comes first because a lone ':' leaves `bytes` empty, and bytes[0] must not
        // be read then. A record with 16 data bytes has to spell 16 + 5 = 21.
        if (bytes.size() < kFrame || bytes.size() != bytes[0] + kFrame) {
            return refused({RecordFault::bad_length, line.place(length_field)}, bytes.size(),
                           bytes.empty() ? kFrame : bytes[0] + kFrame);
        }
        std::uint32_t sum = 0;
        for (std::size_t k = 0; k + 1 < bytes.size(); ++k) sum += bytes[k];
        const std::uint8_t checksum = (0x100 - (sum & 0xFF)) & 0xFF;
        if (bytes.back() != checksum) {
            return refused({RecordFault::bad_checksum, line.place(line.end - 2)}, bytes.back(), checksum);
        }
        const std::uint8_t type = bytes[3];
        // The mark takes one character, the length two and the address four, so the type's digits
        // start at index 7.
        const std::uint8_t* type_field = line.begin + 7;
        if (type > kStartLinear) return refused({RecordFault::bad_type, line.place(type_field)}, type);
        const std::size_t length = bytes[0];
        if (!length_fits(type, length)) {
            return refused({RecordFault::type_length, line.place(length_field)}, length, fixed_length(type));
        }
        const std::uint32_t address = static_cast<std::uint32_t>(bytes[1]) << 8 | bytes[2];
        const RecordPlace address_place = line.place(line.begin + 3);
        // A view into `bytes`, which the next line overwrites; records.add copies the data before
        // that happens.
        const std::span<const std::uint8_t> data(bytes.data() + 4, length);
        if (type != kData && type != kEndOfFile && address != 0) {
            return refused({RecordFault::bad_address, address_place}, address);
        }
        // High byte first. The length test keeps data[1] in range for short records; only the 02
        // and 04 cases use the value.
        const std::uint32_t value = length >= 2 ? static_cast<std::uint32_t>(data[0]) << 8 | data[1] : 0;
        switch (type) {
            case kData:
                // Summed in 64 bits so that it can't wrap. Data may end exactly at the top:
                // 0xFFFF0000 + 0xFFFF + 1 is accepted, one byte more is refused with 0x100000000
                // as the address found.
                if (upper + address + length > std::uint64_t{1} << 32) {
                    return refused({RecordFault::past_top, address_place}, upper + address + length - 1);
                }
                records.add(upper + address, data, address_place);
                break;
            case kEndOfFile: ended = true; break;
            // Either kind of address record replaces the whole of `upper`, whichever kind set it
            // before. 0x1234 gives 0x12340 here and 0x12340000 in an 04 record.
            case kExtendedSegment: upper = std::uint64_t{value} << 4; break;
            case kExtendedLinear: upper = std::uint64_t{value} << 16; break;
            default: break;  // a start address means nothing to an image
        }
    }
    if (!ended) return refused({RecordFault::no_end, lines.end_place()});
    return records.assemble(read);
}

Encoded encode_intel_hex(std::span<const std::uint8_t> image, const RecordWrite& write) {
    Encoded encoded;
    encoded.most_record_length = kMaxIntelHexRecordLength;
    if (!fits_below_top(write.base, image.size())) {
        encoded.fault = EncodeFault::past_top;
        return encoded;
    }
    // A length of 0 would divide by zero in the reserve below and keep the loop from advancing.
    if (write.record_length < 1 || write.record_length > kMaxIntelHexRecordLength) {
        encoded.fault = EncodeFault::record_length;
        return encoded;
    }
    std::vector<std::uint8_t>& text = encoded.text;
    // A data record costs 13 characters besides its data, a block record 17, the end record 13.
    // Short records at block ends can exceed the estimate; the text then just grows.
    text.reserve((image.size() / write.record_length + 1) * (2 * kFrame + 3) + 2 * image.size() +
                 (image.size() / kSegment + 2) * 17 + 13);
    std::uint64_t address = write.base;
    // Block numbers stop at 0xFFFF, so this value matches none and the first data record gets an
    // 04 record before it, even at base 0.
    std::uint64_t upper = kSegment;  // no 64 KiB block yet
    for (std::size_t at = 0; at < image.size();) {
        if (address / kSegment != upper) {
            upper = address / kSegment;
            const std::uint8_t block[2] = {static_cast<std::uint8_t>(upper >> 8), static_cast<std::uint8_t>(upper)};
            put_record(text, kExtendedLinear, 0, block);
        }
        // No record crosses into the next 64 KiB block.
        const std::uint64_t room = kSegment - address % kSegment;
        // All three limits are at least 1 here, so the loop ends. At address 0x1FFF8 with a record
        // length of 16, `room` cuts the record to 8 bytes.
        const std::size_t length =
            static_cast<std::size_t>(std::min<std::uint64_t>({write.record_length, image.size() - at, room}));
        put_record(text, kData, static_cast<std::uint32_t>(address % kSegment), image.subspan(at, length));
        at += length;
        address += length;
    }
    put_record(text, kEndOfFile, 0, {});
    return encoded;
}

}  // namespace orvane
