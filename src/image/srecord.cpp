// S-record: "S", a type digit, then hexadecimal bytes: the count of the bytes
// that follow, a big-endian address of 2, 3 or 4 bytes (by type), the data and
// a checksum, the ones' complement of the sum of all of them but itself.

#include <algorithm>

#include "image/record_lines.h"

namespace orvane {
namespace {

constexpr std::uint32_t kMaxCount = 0xFF;  // the count byte covers address, data and checksum

// Address bytes by type digit; 0 for the reserved S4.
constexpr std::size_t kAddressBytes[10] = {2, 2, 3, 4, 0, 2, 3, 4, 3, 2};

// Picks the narrowest address field that holds `highest`: 0xFFFF still takes 2 bytes, 0x10000
// takes 3 and 0x1000000 takes 4.
std::size_t address_bytes_for(std::uint64_t highest) { return highest <= 0xFFFF ? 2 : highest <= 0xFFFFFF ? 3 : 4; }

// Appends one whole line with its CR LF. The count covers address, data and checksum, so type '9'
// with a 2-byte address of 0 and no data has count 3, sum 3 and checksum FC, which gives
// S9030000FC. The caller keeps the data short enough for the count to fit two digits.
void put_record(std::vector<std::uint8_t>& text, char type, std::uint32_t address, std::size_t address_bytes,
                std::span<const std::uint8_t> data) {
    const auto count = static_cast<std::uint32_t>(address_bytes + data.size() + 1);
    std::uint32_t sum = count;
    text.push_back('S');
    text.push_back(static_cast<std::uint8_t>(type));
    append_hex(text, count, 2);
    append_hex(text, address, static_cast<int>(2 * address_bytes));
    // The sum takes the address byte by byte, lowest first; the order does not matter to a sum.
    for (std::size_t k = 0; k < address_bytes; ++k) sum += address >> (8 * k) & 0xFF;
    for (const std::uint8_t byte : data) {
        append_hex(text, byte, 2);
        sum += byte;
    }
    append_hex(text, ~sum & 0xFF, 2);
    text.push_back('\r');
    text.push_back('\n');
}

// At most kMaxSrecordHeader bytes, never a UTF-8 character cut in two.
std::span<const std::uint8_t> header_of(std::span<const std::uint8_t> name) {
    if (name.size() <= kMaxSrecordHeader) return name;
    // `name[cut]` is the first byte left out. While it is a continuation byte (10xxxxxx) the cut
    // moves back, until it stands before the lead byte of that character, which is then dropped
    // whole.
    std::size_t cut = kMaxSrecordHeader;
    while (cut > 0 && (name[cut] & 0xC0) == 0x80) --cut;
    return name.first(cut);
}

}  // namespace

std::uint32_t most_srecord_length(std::uint32_t base, std::uint64_t size) {
    // An empty image has no last byte: with base 0, `base + size - 1` would wrap to the largest
    // 64-bit value and ask for 4 address bytes.
    const std::uint64_t highest = size == 0 ? base : base + size - 1;
    // The count less the checksum and the address leaves 252, 251 or 250 data bytes for addresses
    // of 2, 3 or 4 bytes.
    return kMaxCount - 1 - static_cast<std::uint32_t>(address_bytes_for(highest));
}

// Checks each line in a fixed order (type, hex digits, length, checksum, then meaning), and the
// first fault ends the reading. Data records are only gathered in `records` here; `assemble` turns
// them into the result.
DecodedImage decode_srecord(std::span<const std::uint8_t> file, const RecordRead& read) {
    RecordLines lines(file);
    RecordLine line;
    DataRecords records;
    std::vector<std::uint8_t> bytes;
    std::uint64_t data_records = 0;  // S1, S2 and S3, empty ones too, as a count record counts them
    bool ended = false;
    while (lines.next(line)) {
        if (line.blank()) continue;
        // After an S7, S8 or S9 record only blank lines may follow.
        if (ended) return refused({RecordFault::after_end, line.place(line.begin)});
        if (line.begin[0] != 'S') return refused({RecordFault::not_a_record, line.place(line.begin)});
        const std::uint8_t* type_field = line.begin + 1;
        // A line of "S" alone gives -1, so the range test refuses it before the table is indexed.
        const int type = type_field != line.end ? *type_field - '0' : -1;
        if (type < 0 || type > 9 || kAddressBytes[type] == 0) {
            return refused({RecordFault::bad_type, line.place(type_field)}, type_field != line.end ? *type_field : 0);
        }
        const std::size_t address_bytes = kAddressBytes[type];
        const std::uint8_t* count_field = line.begin + 2;
        if (const LineFault fault = read_hex_bytes(line, count_field, count_field, bytes)) return refused(fault);
        // The first byte counts those after it, so count 3 needs 4 bytes in all. The empty test
        // comes first because `bytes[0]` is read next; with no bytes, the expected number is the
        // smallest record of this type: count, address and checksum.
        if (bytes.empty() || bytes.size() != bytes[0] + std::size_t{1}) {
            return refused({RecordFault::bad_length, line.place(count_field)}, bytes.size(),
                           bytes.empty() ? address_bytes + 2 : bytes[0] + std::size_t{1});
        }
        // The count covers the address and the checksum at least; the types
        // after the data records have nothing more.
        const std::size_t least = address_bytes + 1;
        // Past this check there are at least `address_bytes + 2` bytes, so the address loop stays
        // in range and the data length below cannot wrap. An S1 record with count 3 has 4 bytes
        // and thus 4 - 2 - 2 = 0 data bytes.
        if (bytes[0] < least || (type >= 5 && bytes[0] != least)) {
            return refused({RecordFault::type_length, line.place(count_field)}, bytes[0], least);
        }
        std::uint32_t sum = 0;
        // The last byte is the checksum itself and stays out of the sum.
        for (std::size_t k = 0; k + 1 < bytes.size(); ++k) sum += bytes[k];
        const std::uint8_t checksum = ~sum & 0xFF;
        if (bytes.back() != checksum) {
            return refused({RecordFault::bad_checksum, line.place(line.end - 2)}, bytes.back(), checksum);
        }
        std::uint64_t address = 0;
        for (std::size_t k = 0; k < address_bytes; ++k) address = address << 8 | bytes[1 + k];
        const RecordPlace address_place = line.place(line.begin + 4);
        const std::span<const std::uint8_t> data(bytes.data() + 1 + address_bytes, bytes.size() - 2 - address_bytes);
        switch (type) {
            case 1:
            case 2:
            case 3:
                // In 64 bits the end cannot wrap. One byte at 0xFFFFFFFF ends exactly at 2^32 and
                // is taken; two are refused, with 0x100000000 given as the last address.
                if (address + data.size() > std::uint64_t{1} << 32) {
                    return refused({RecordFault::past_top, address_place}, address + data.size() - 1);
                }
                records.add(address, data, address_place);
                ++data_records;
                break;
            case 5:
            case 6:
                // In S5 and S6 the address field holds a count, compared with the data records
                // seen so far, not with those of the whole file.
                if (address != data_records) {
                    return refused({RecordFault::bad_count, address_place}, address, data_records);
                }
                break;
            case 7:
            case 8:
            case 9: ended = true; break;
            default: break;  // S0: a header, for people
        }
    }
    return records.assemble(read);
}

// Writes the S0 header, the data records in ascending order, a count record if the count fits one,
// and the end record. On a fault the text stays empty.
Encoded encode_srecord(std::span<const std::uint8_t> image, const RecordWrite& write) {
    Encoded encoded;
    if (!fits_below_top(write.base, image.size())) {
        encoded.fault = EncodeFault::past_top;
        return encoded;
    }
    // Set before the length is judged, so a `record_length` refusal also carries the limit.
    encoded.most_record_length = most_srecord_length(write.base, image.size());
    // Refusing 0 here also protects the division that counts the records.
    if (write.record_length < 1 || write.record_length > encoded.most_record_length) {
        encoded.fault = EncodeFault::record_length;
        return encoded;
    }
    const std::uint64_t highest = image.empty() ? write.base : write.base + image.size() - 1;
    const std::size_t address_bytes = address_bytes_for(highest);
    // Address widths of 2, 3 and 4 bytes pair S1 with S9, S2 with S8 and S3 with S7.
    const char data_type = static_cast<char>('1' + (address_bytes - 2));
    const char end_type = static_cast<char>('9' - (address_bytes - 2));
    std::vector<std::uint8_t>& text = encoded.text;
    // Rounded up: 100 bytes at 32 a record give 131 / 32 = 4 records, the last with 4 bytes.
    const std::size_t records = (image.size() + write.record_length - 1) / write.record_length;
    // Beyond address and data a record takes 8 characters (type 2, count 2, checksum 2, CR LF 2),
    // so 10 is ample. The fixed parts of the header, count and end records come to at most 12 + 14
    // + 16 = 42 of the 60.
    text.reserve(records * (2 * address_bytes + 10) + 2 * image.size() + 2 * kMaxSrecordHeader + 60);
    put_record(text, '0', 0, 2, header_of(write.header));
    // Held in 64 bits: after a last byte at 0xFFFFFFFF it steps to 2^32 without wrapping, and that
    // value is never written.
    std::uint64_t address = write.base;
    for (std::size_t at = 0; at < image.size();) {
        const std::size_t length = std::min<std::size_t>(write.record_length, image.size() - at);
        put_record(text, data_type, static_cast<std::uint32_t>(address), address_bytes, image.subspan(at, length));
        at += length;
        address += length;
    }
    // S5 holds a 16-bit count and S6 a 24-bit one; with more records than that, no count record is
    // written. An empty image gets an S5 of 0.
    if (records <= 0xFFFF) {
        put_record(text, '5', static_cast<std::uint32_t>(records), 2, {});
    } else if (records <= 0xFFFFFF) {
        put_record(text, '6', static_cast<std::uint32_t>(records), 3, {});
    }
    put_record(text, end_type, write.base, address_bytes, {});
    return encoded;
}

}  // namespace orvane
