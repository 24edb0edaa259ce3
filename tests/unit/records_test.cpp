// Intel HEX and S-record in memory: written byte for byte as hand-made files
// hold them, read back whatever order and case they come in, and every
// malformed record refused at its field.

#include "image/records.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace orvane {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Each char converts to uint8_t modulo 256, so a byte such as 0xC3 arrives as 195 even where char
// is signed.
Bytes bytes_of(const std::string& text) { return Bytes(text.begin(), text.end()); }
std::string text_of(const Bytes& bytes) { return std::string(bytes.begin(), bytes.end()); }

// Encodes and hands back the text for comparison with a literal. A fault is recorded with EXPECT,
// not ASSERT, so the caller still gets whatever text came back and its own comparison runs too.
// The defaults, 16 data bytes per record and the header "a.srec", are built into the expected
// strings below; changing either breaks them.
std::string encode(RecordFormat format, const Bytes& image, std::uint32_t base, std::uint32_t length = 16,
                   const std::string& header = "a.srec") {
    const Bytes name = bytes_of(header);
    const Encoded encoded = encode_records(format, image, {base, length, name});
    EXPECT_EQ(encoded.fault, EncodeFault::none);
    return text_of(encoded.text);
}

// Gives no base, so the decoder has to find the first address from the records themselves. The
// default limit of 20480 bytes is the one that the limit test goes past by a single byte.
DecodedImage decode(RecordFormat format, const std::string& text, std::size_t limit = 20480) {
    return decode_records(format, bytes_of(text), {.limit = limit});
}

// The separate base_given flag is what lets a base of 0 be told apart from no base at all.
DecodedImage decode_at(RecordFormat format, const std::string& text, std::uint32_t base) {
    return decode_records(format, bytes_of(text), {.base_given = true, .base = base, .limit = 20480});
}

TEST(RecordsWrite, IntelHexAsHandMade) {
    // The last byte of a record brings the sum of its bytes to 0 modulo 256. For the data record
    // 03+00+00+00+01+02+03 is 09, so the checksum is F7.
    EXPECT_EQ(encode(RecordFormat::intel_hex, {1, 2, 3}, 0), ":020000040000FA\r\n:03000000010203F7\r\n:00000001FF\r\n");
    // No record crosses a 64 KiB boundary, and the block changes with a 04 record.
    EXPECT_EQ(encode(RecordFormat::intel_hex, {0xAA, 0xBB, 0xCC, 0xDD}, 0xFFFE),
              ":020000040000FA\r\n:02FFFE00AABB9C\r\n:020000040001F9\r\n:02000000CCDD55\r\n:00000001FF\r\n");
    // Five bytes at a length of 2 split into 2, 2 and 1. The upper half of the base, 1234, goes
    // into the 04 record, and the data records carry only the lower 16 bits: 0000, 0002, 0004.
    EXPECT_EQ(encode(RecordFormat::intel_hex, {1, 2, 3, 4, 5}, 0x12340000, 2),
              ":020000041234B4\r\n:020000000102FB\r\n:020002000304F5\r\n:0100040005F6\r\n:00000001FF\r\n");
    // With no data there is no 04 record either, only the end record.
    EXPECT_EQ(encode(RecordFormat::intel_hex, {}, 0), ":00000001FF\r\n");
}

TEST(RecordsWrite, SrecordAsHandMade) {
    // The count covers address, data and checksum: 2+6+1 = 9 for the header, 2+3+1 = 6 for the
    // data. The checksum is the ones' complement of the sum's low byte: 06+01+02+03 = 0C gives F3.
    // S5 holds the number of data records.
    EXPECT_EQ(encode(RecordFormat::srecord, {1, 2, 3}, 0),
              "S0090000612E73726563BA\r\nS1060000010203F3\r\nS5030001FB\r\nS9030000FC\r\n");
    // The width of the highest address chooses S1, S2 or S3, and the terminator with it.
    EXPECT_EQ(encode(RecordFormat::srecord, {1, 2, 3}, 0x10000, 16, ""),
              "S0030000FC\r\nS207010000010203F1\r\nS5030001FB\r\nS804010000FA\r\n");
    // The last byte lies at 0x10000, so even the record at 0xFFFE, whose own address would fit S1,
    // is written as S2. The terminator repeats the base address.
    EXPECT_EQ(encode(RecordFormat::srecord, {1, 2, 3}, 0xFFFE, 2, ""),
              "S0030000FC\r\nS20600FFFE0102F9\r\nS20501000003F6\r\nS5030002FA\r\nS80400FFFEFE\r\n");
    // The last address there is: base plus size is exactly 2^32, which no longer fits in 32 bits,
    // yet the image must be accepted.
    EXPECT_EQ(encode(RecordFormat::srecord, {0x5A}, 0xFFFFFFFF, 16, ""),
              "S0030000FC\r\nS306FFFFFFFF5AA3\r\nS5030001FB\r\nS705FFFFFFFFFE\r\n");
}

TEST(RecordsWrite, HeaderIsTheNameCutTo64BytesWholeCharacters) {
    // A plain cut at 64 bytes would keep the first half of the last character, so the whole
    // character has to go and 63 bytes remain.
    const std::string name = std::string(63, 'n') + "\xC3\xA9";  // 65 bytes, the last character two of them
    const std::string text = encode(RecordFormat::srecord, {1}, 0, 16, name);
    EXPECT_EQ(text.substr(0, 4), "S042");  // 2 address bytes, 63 name bytes, the checksum
    EXPECT_EQ(text.find("\xC3"), std::string::npos);
}

TEST(RecordsWrite, RefusesRecordLengthsAndImagesPastTheTop) {
    const Bytes image(16);
    // `most` is expected on success and on refusal alike, so a caller can learn the permitted
    // length from a failed call.
    struct Case {
        RecordFormat format;
        std::uint32_t base;
        std::uint32_t length;
        EncodeFault fault;
        std::uint32_t most;
    };
    // An S-record count is one byte and includes address and checksum, so 255 leaves 252, 251 or
    // 250 data bytes for S1, S2 and S3. The image is 16 bytes long: from 0xFFF0 it ends at 0xFFFF
    // and S1 suffices, from 0xFFF1 it ends at 0x10000 and needs S2. Intel HEX counts data bytes
    // alone, hence 255 at every base. A base of 0xFFFFFFF0 still fits, and one more is past the
    // top.
    const Case cases[] = {
        {RecordFormat::intel_hex, 0, 0, EncodeFault::record_length, 255},
        {RecordFormat::intel_hex, 0, 255, EncodeFault::none, 255},
        {RecordFormat::intel_hex, 0, 256, EncodeFault::record_length, 255},
        {RecordFormat::srecord, 0, 252, EncodeFault::none, 252},
        {RecordFormat::srecord, 0, 253, EncodeFault::record_length, 252},
        {RecordFormat::srecord, 0xFFF0, 252, EncodeFault::none, 252},
        {RecordFormat::srecord, 0xFFF1, 252, EncodeFault::record_length, 251},
        {RecordFormat::srecord, 0xFFFFF1, 251, EncodeFault::record_length, 250},
        {RecordFormat::srecord, 0xFFFFFFF0, 250, EncodeFault::none, 250},
        {RecordFormat::srecord, 0xFFFFFFF1, 16, EncodeFault::past_top, 0},
        {RecordFormat::intel_hex, 0xFFFFFFF1, 16, EncodeFault::past_top, 255},
    };
    for (const Case& c : cases) {
        const Encoded encoded = encode_records(c.format, image, {c.base, c.length, {}});
        EXPECT_EQ(encoded.fault, c.fault) << c.base << " " << c.length;
        EXPECT_EQ(encoded.most_record_length, c.most) << c.base << " " << c.length;
        // A refused image must leave no partial text behind.
        if (c.fault != EncodeFault::none) {
            EXPECT_TRUE(encoded.text.empty());
        }
    }
}

TEST(RecordsRead, TakesOrderCaseLineEndsAndAddressRecords) {
    struct Case {
        const char* name;
        RecordFormat format;
        std::string text;
        Bytes image;
        std::uint32_t first;
    };
    // Worked values: the segment record's 1000 is multiplied by 16, so 0x10000 plus offset 0x0010
    // gives 0x10010. In the mixed case S3, S2 and S1 hold addresses 2, 1 and 0 and must be sorted
    // into AA 02 CC. The empty S1 at 0x10 is included in the S5 count of 2, but makes no gap after
    // the byte at 0. Blank lines are accepted, even after the end record.
    const Case cases[] = {
        {"records out of order, lower case, LF",
         RecordFormat::intel_hex,
         ":020000040001f9\n:02000200ccdd53\n:02000000aabb99\n\n:00000001ff\n\n  \n",
         {0xAA, 0xBB, 0xCC, 0xDD},
         0x10000},
        {"a segment record",
         RecordFormat::intel_hex,
         ":020000021000EC\r\n:0100100042AD\r\n:00000001FF",
         {0x42},
         0x10010},
        {"start records ignored",
         RecordFormat::intel_hex,
         ":0400000300001234B3\r\n:0400000500001234B1\r\n:0100000042BD\r\n:00000001FF\r\n",
         {0x42},
         0},
        {"no data", RecordFormat::intel_hex, ":00000001FF\r\n", {}, 0},
        {"S1, S2 and S3 mixed, no count, no terminator",
         RecordFormat::srecord,
         "S30600000002CC2B\nS20500000102F7\nS1040000AA51\n",
         {0xAA, 0x02, 0xCC},
         0},
        {"a count and a terminator, CR LF",
         RecordFormat::srecord,
         "S0030000FC\r\nS1060000010203F3\r\nS5030001FB\r\nS9030000FC\r\n",
         {1, 2, 3},
         0},
        {"an empty data record counts, covers nothing",
         RecordFormat::srecord,
         "S1030010EC\nS1040000AA51\nS5030002FA\n",
         {0xAA},
         0},
    };
    for (const Case& c : cases) {
        const DecodedImage decoded = decode(c.format, c.text);
        EXPECT_EQ(decoded.fault, RecordFault::none) << c.name;
        EXPECT_EQ(decoded.image, c.image) << c.name;
        EXPECT_EQ(decoded.first_address, c.first) << c.name;
        EXPECT_EQ(decoded.size, c.image.size()) << c.name;
    }
}

TEST(RecordsRead, BaseAddress) {
    const std::string text = encode(RecordFormat::intel_hex, {1, 2, 3}, 0x100);
    EXPECT_EQ(decode_at(RecordFormat::intel_hex, text, 0x100).image, (Bytes{1, 2, 3}));
    const DecodedImage before = decode_at(RecordFormat::intel_hex, text, 0x101);
    EXPECT_EQ(before.fault, RecordFault::before_base);
    EXPECT_EQ(before.place.line, 2u);
    EXPECT_EQ(before.place.column, 4u);
    // A given base must be matched exactly: with 0xFF the missing byte before 0x100 counts as a
    // gap and is not filled.
    EXPECT_EQ(decode_at(RecordFormat::intel_hex, text, 0xFF).fault, RecordFault::gap);
    // Without data the given base becomes the first address; the 0000 in the terminator does not
    // replace it.
    const DecodedImage empty = decode_at(RecordFormat::srecord, "S9030000FC\n", 0x40);
    EXPECT_EQ(empty.fault, RecordFault::none);
    EXPECT_EQ(empty.first_address, 0x40u);
}

TEST(RecordsRead, RefusesEachMalformedRecordAtItsField) {
    // Lines and columns count from 1. In Intel HEX the byte count is at column 2, the address at
    // 4, the type at 8 and the data at 10; in S-records the type is at 2, the count at 3 and the
    // address at 5.
    struct Case {
        const char* name;
        RecordFormat format;
        std::string text;
        RecordFault fault;
        std::uint32_t line;
        std::uint32_t column;
    };
    constexpr auto hex = RecordFormat::intel_hex;
    constexpr auto srec = RecordFormat::srecord;
    // Some cases also fix which fault wins. A space or CR among the digits is reported as not_hex
    // at its own column. A missing end record is placed just behind the last character of the last
    // record, column 14 with or without a line end. Gaps and overlaps are placed at the later
    // record's address. S3 with a count of 4 is refused because four address bytes and a checksum
    // already need 5.
    const Case cases[] = {
        {"no record mark", hex, "\n 00000001FF\n", RecordFault::not_a_record, 2, 1},
        {"a digit that is none", hex, ":0100000G42BD\n:00000001FF\n", RecordFault::not_hex, 1, 9},
        {"a trailing space", hex, ":0100000042BD \n:00000001FF\n", RecordFault::not_hex, 1, 14},
        {"a lone CR inside", hex, ":0100000042\rBD\n:00000001FF\n", RecordFault::not_hex, 1, 12},
        {"an odd digit", hex, ":0100000042BD0\n:00000001FF\n", RecordFault::odd_digits, 1, 2},
        {"byte count too large", hex, ":0200000042BC\n:00000001FF\n", RecordFault::bad_length, 1, 2},
        {"too short for a record", hex, ":0000\n", RecordFault::bad_length, 1, 2},
        {"checksum", hex, ":0100000042BE\n:00000001FF\n", RecordFault::bad_checksum, 1, 12},
        {"record type 06", hex, ":00000006FA\n:00000001FF\n", RecordFault::bad_type, 1, 8},
        {"04 of three bytes", hex, ":03000004000000F9\n:00000001FF\n", RecordFault::type_length, 1, 2},
        {"end record with data", hex, ":0100000100FE\n", RecordFault::type_length, 1, 2},
        {"04 at an address", hex, ":020010040000EA\n:00000001FF\n", RecordFault::bad_address, 1, 4},
        {"no end record", hex, ":0100000042BD\n", RecordFault::no_end, 1, 14},
        {"no end record, no last line end", hex, ":0100000042BD", RecordFault::no_end, 1, 14},
        {"an empty file", hex, "", RecordFault::no_end, 1, 1},
        {"a record after the end", hex, ":00000001FF\n\n:0100000042BD\n", RecordFault::after_end, 3, 1},
        {"a gap, at the record after it", hex, ":0100000042BD\n:0100020042BB\n:00000001FF\n", RecordFault::gap, 2, 4},
        {"an overlap", hex, ":0200000042427A\n:0100010042BC\n:00000001FF\n", RecordFault::overlap, 2, 4},
        {"past the top", hex, ":02000004FFFFFC\n:02FFFF0042427C\n:00000001FF\n", RecordFault::past_top, 2, 4},
        {"S-record mark", srec, "s1040000AA51\n", RecordFault::not_a_record, 1, 1},
        {"S4", srec, "S1040000AA51\nS4030000FC\n", RecordFault::bad_type, 2, 2},
        {"a type that is no digit", srec, "SX030000FC\n", RecordFault::bad_type, 1, 2},
        {"a lone S", srec, "S\n", RecordFault::bad_type, 1, 2},
        {"S-record digit", srec, "S1040000AZ51\n", RecordFault::not_hex, 1, 10},
        {"S-record count", srec, "S1050000AA51\n", RecordFault::bad_length, 1, 3},
        {"S-record count too small for S3", srec, "S3040000AA51\n", RecordFault::type_length, 1, 3},
        {"S-record checksum", srec, "S1040000AA52\n", RecordFault::bad_checksum, 1, 11},
        {"a count that differs", srec, "S1040000AA51\nS5030002FA\n", RecordFault::bad_count, 2, 5},
        {"a terminator with data", srec, "S1040000AA51\nS9040000AA51\n", RecordFault::type_length, 2, 3},
        {"a record after the terminator", srec, "S9030000FC\nS1040000AA51\n", RecordFault::after_end, 2, 1},
        {"S-record gap", srec, "S1040000AA51\nS1040002AA4F\n", RecordFault::gap, 2, 5},
        {"S3 past the top", srec, "S307FFFFFFFFAAAAA8\n", RecordFault::past_top, 1, 5},
    };
    for (const Case& c : cases) {
        const DecodedImage decoded = decode(c.format, c.text);
        EXPECT_EQ(decoded.fault, c.fault) << c.name;
        if (c.fault == RecordFault::none) continue;
        EXPECT_EQ(decoded.place.line, c.line) << c.name;
        EXPECT_EQ(decoded.place.column, c.column) << c.name;
        // A refusal yields no image, even where earlier records were sound.
        EXPECT_TRUE(decoded.image.empty()) << c.name;
    }
}

TEST(RecordsRead, LimitAppliesToTheDecodedImage) {
    // One byte over the default limit. The text is more than twice as long, as each byte takes two
    // digits, so the limit cannot be measured on it.
    const Bytes image(20481, 0x5A);
    for (const RecordFormat format : {RecordFormat::intel_hex, RecordFormat::srecord}) {
        const std::string text = encode(format, image, 0);
        const DecodedImage decoded = decode(format, text);
        EXPECT_EQ(decoded.fault, RecordFault::too_large);
        // The full size is reported even on refusal, and a limit equal to that size lets the image
        // through.
        EXPECT_EQ(decoded.size, 20481u);
        EXPECT_EQ(decode(format, text, 20481).image, image);
    }
}

TEST(RecordsRoundTrip, EverySizeAndBaseThatFits) {
    Bytes image(20480);
    // k * 131 alone repeats every 256 bytes; adding k >> 8 makes neighbouring blocks differ, so a
    // block put in the wrong place shows up. Index 1 gives 131, index 257 gives 132.
    for (std::size_t k = 0; k < image.size(); ++k) image[k] = static_cast<std::uint8_t>(k * 131 + (k >> 8));
    // Chosen around the edges: from 0xB000 the largest image ends exactly at 0xFFFF, 0xFFFFFF -
    // 100 runs across the 24-bit limit, and the last base puts the final byte of 20480 at
    // 0xFFFFFFFF.
    const std::uint32_t bases[] = {0, 1, 0xFFFF, 0xB000, 0xFFFFFF - 100, 0x12345678, 0xFFFFFFFF - 20479};
    const std::size_t sizes[] = {0, 1, 8, 255, 256, 4097, 20480};
    for (const RecordFormat format : {RecordFormat::intel_hex, RecordFormat::srecord}) {
        for (const std::uint32_t base : bases) {
            for (const std::size_t size : sizes) {
                // An image past the top is refused by the encoder and would trip the ASSERT below.
                if (!fits_below_top(base, size)) continue;
                const Bytes part(image.begin(), image.begin() + static_cast<std::ptrdiff_t>(size));
                // The longest S-record length, at most 252, is also below the Intel HEX limit of
                // 255, so the same three lengths serve both formats.
                for (const std::uint32_t length : {1u, 16u, most_srecord_length(base, size)}) {
                    const Encoded encoded = encode_records(format, part, {base, length, {}});
                    ASSERT_EQ(encoded.fault, EncodeFault::none);
                    const DecodedImage back = decode_records(format, encoded.text, {true, base, 20480});
                    ASSERT_EQ(back.fault, RecordFault::none) << base << " " << size << " " << length;
                    EXPECT_EQ(back.image, part);
                    // An empty image has no data record to carry an address, so the base can be
                    // recovered from the text only when there is at least one byte.
                    if (size != 0) {
                        const DecodedImage found = decode_records(format, encoded.text, {.limit = 20480});
                        EXPECT_EQ(found.first_address, base);
                    }
                }
            }
        }
    }
}

}  // namespace
}  // namespace orvane
