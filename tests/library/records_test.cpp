// liborvane's programmer files: the command's bytes both ways, every status,
// and a refusal's diagnostic at the offending field.

#include <gtest/gtest.h>
#include <orvane.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

// Turns a 16-byte image into Intel HEX and S-record text and back, and compares the results with
// fixed strings and positions. The tests mainly go through write() and read(): one library call
// each, its output copied into a Result and the library's buffer freed before returning. During
// that call collect() appends diagnostics to the same Result, so status, bytes and messages are
// checked together.
const std::string kImage("\xA5\xA5\xA5\xA5\x10\x00\x00\x00\x78\x56\x34\x12\xFF\xFF\xFF\xFF", 16);
// The data record's checksum is the two's complement of its bytes' sum: they add up to 0x7C4, and
// 0x100 - 0xC4 gives 3C.
const std::string kHex = ":020000040000FA\r\n:10000000A5A5A5A51000000078563412FFFFFFFF3C\r\n:00000001FF\r\n";
const std::string kSrec =
    "S0080000782E73313974\r\nS1130000A5A5A5A51000000078563412FFFFFFFF38\r\nS5030001FB\r\nS9030000FC\r\n";

struct Told {
    orvane_severity severity;
    std::size_t line;
    std::size_t column;
    std::size_t offset;
    std::string message;
};

void collect(void* context, const orvane_diagnostic* d) {
    static_cast<std::vector<Told>*>(context)->push_back({d->severity, d->line, d->column, d->offset, d->message});
}

struct Result {
    orvane_status status;
    std::string bytes;
    bool data_null;
    // Stays at this value unless the library stores an address, so a refused read can be shown to
    // leave it alone.
    std::uint32_t first = 0xDEADBEEF;
    std::vector<Told> told;
};

Result write(orvane_records format, const std::string& image, std::uint32_t base, std::uint32_t length,
             const char* header) {
    Result r{};
    // Starts non-null with size 99, so a null pointer found after the call must have been stored
    // by the library, on failure too.
    orvane_bytes out{reinterpret_cast<std::uint8_t*>(&r), 99};  // overwritten, never freed
    r.status = orvane_to_records(format, image.data(), image.size(), base, length, header, &out, collect, &r.told);
    r.bytes.assign(reinterpret_cast<const char*>(out.data), out.size);
    r.data_null = out.data == nullptr;
    orvane_bytes_free(&out);
    return r;
}

Result read(orvane_records format, const std::string& file, const std::uint32_t* base = nullptr) {
    Result r{};
    orvane_bytes out{reinterpret_cast<std::uint8_t*>(&r), 99};
    r.status = orvane_from_records(format, file.data(), file.size(), base, &out, &r.first, collect, &r.told);
    r.bytes.assign(reinterpret_cast<const char*>(out.data), out.size);
    r.data_null = out.data == nullptr;
    orvane_bytes_free(&out);
    return r;
}

TEST(LibraryRecords, WritesTheCommandsBytes) {
    Result hex = write(ORVANE_INTEL_HEX, kImage, 0, 0, "ignored");
    EXPECT_EQ(hex.status, ORVANE_OK);
    EXPECT_EQ(hex.bytes, kHex);
    Result srec = write(ORVANE_SRECORD, kImage, 0, ORVANE_DEFAULT_RECORD_LENGTH, "x.s19");
    EXPECT_EQ(srec.status, ORVANE_OK);
    EXPECT_EQ(srec.bytes, kSrec);
    EXPECT_TRUE(hex.told.empty() && srec.told.empty());
    EXPECT_EQ(write(ORVANE_SRECORD, kImage, 0, 0, nullptr).bytes.substr(0, 12), "S0030000FC\r\n");
}

TEST(LibraryRecords, ReadsBackWithItsAddress) {
    const std::uint32_t base = 0x08000000;
    // This base needs 32-bit addresses, and 5 bytes a record split the 16 into 5, 5, 5 and 1, so
    // reading has to join four records.
    const Result written = write(ORVANE_SRECORD, kImage, base, 5, "");
    const Result found = read(ORVANE_SRECORD, written.bytes);
    EXPECT_EQ(found.status, ORVANE_OK);
    EXPECT_EQ(found.bytes, kImage);
    EXPECT_EQ(found.first, base);
    EXPECT_EQ(read(ORVANE_SRECORD, written.bytes, &base).bytes, kImage);
    // One above the first data address: the byte at 0x08000000 would lie before the image's start.
    const std::uint32_t above = base + 1;
    EXPECT_EQ(read(ORVANE_SRECORD, written.bytes, &above).status, ORVANE_REFUSED);
    EXPECT_EQ(read(ORVANE_INTEL_HEX, kHex).bytes, kImage);
}

TEST(LibraryRecords, ARefusalNamesTheField) {
    const std::string bad = ":020000040000FA\r\n:10000000A5A5A5A51000000078563412FFFFFFFF3D\r\n:00000001FF\r\n";
    const Result r = read(ORVANE_INTEL_HEX, bad);
    EXPECT_EQ(r.status, ORVANE_REFUSED);
    EXPECT_TRUE(r.data_null);
    EXPECT_EQ(r.first, 0xDEADBEEFu);
    ASSERT_EQ(r.told.size(), 1u);
    EXPECT_EQ(r.told[0].severity, ORVANE_ERROR);
    EXPECT_EQ(r.told[0].line, 2u);
    // The first checksum digit: a colon, 8 digits of length, address and type, and 32 of data
    // stand before it. Those 41 and the 17 bytes of the first line give offset 58.
    EXPECT_EQ(r.told[0].column, 42u);
    EXPECT_EQ(r.told[0].offset, 58u);  // the byte of the file, its first CR counted
    EXPECT_EQ(r.told[0].message, "the checksum is 3D, the record's bytes make it 3C");
}

TEST(LibraryRecords, EveryOtherStatus) {
    struct Case {
        const char* name;
        Result result;
        orvane_status status;
        const char* words;  // the start of the one diagnostic
    };
    const std::string big_image(20481, '\0');
    std::string big_hex;
    {
        // This image is exactly at the limit, and the 13 characters cut off are the end record.
        // The record put before a new one holds a single byte at 0x5000, which is 20480, so the
        // image grows to 20481 bytes.
        const Result whole = write(ORVANE_INTEL_HEX, std::string(20480, '\x01'), 0, 255, nullptr);
        big_hex = whole.bytes.substr(0, whole.bytes.size() - 13) +
                  ":01500000"
                  "01AE\r\n:00000001FF\r\n";
    }
    // The conversions run while this table is built. From 0xFFFF the 16 bytes reach 0x1000E, which
    // needs S2's 3-byte address; with the checksum that leaves 251 of the 255 that the count byte
    // can give. From 0xFFFFFFF1 the sixteenth byte would fall at 0x100000000, one past 32 bits.
    const Case cases[] = {
        {"a format that is none", write(static_cast<orvane_records>(7), kImage, 0, 0, nullptr), ORVANE_BAD_ARGUMENT,
         "format is 7"},
        {"a record length over 255", write(ORVANE_INTEL_HEX, kImage, 0, 256, nullptr), ORVANE_BAD_ARGUMENT,
         "record_length is 256: these records take 1 to 255"},
        {"S2 records take 251", write(ORVANE_SRECORD, kImage, 0xFFFF, 252, nullptr), ORVANE_BAD_ARGUMENT,
         "record_length is 252: these records take 1 to 251"},
        {"past the top", write(ORVANE_INTEL_HEX, kImage, 0xFFFFFFF1, 0, nullptr), ORVANE_BAD_ARGUMENT,
         "base is 0xFFFFFFF1"},
        {"an image over the limit", write(ORVANE_INTEL_HEX, big_image, 0, 0, nullptr), ORVANE_TOO_LARGE,
         "size is 20481"},
        {"a file over the limit", read(ORVANE_SRECORD, std::string(ORVANE_MAX_RECORDS_SIZE + 1, '\n')),
         ORVANE_TOO_LARGE, "size is 1048577"},
        {"records of an image over the limit", read(ORVANE_INTEL_HEX, big_hex), ORVANE_TOO_LARGE,
         "the records hold an image of 20481 bytes"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.result.status, c.status) << c.name;
        EXPECT_TRUE(c.result.data_null) << c.name;
        ASSERT_EQ(c.result.told.size(), 1u) << c.name;
        // Searching backwards from position 0 can match only there, so this tests how the message
        // starts.
        EXPECT_EQ(c.result.told[0].message.rfind(c.words, 0), 0u) << c.name << ": " << c.result.told[0].message;
    }
    orvane_bytes out{};
    EXPECT_EQ(orvane_to_records(ORVANE_INTEL_HEX, nullptr, 1, 0, 0, nullptr, &out, nullptr, nullptr),
              ORVANE_BAD_ARGUMENT);
    EXPECT_EQ(orvane_from_records(ORVANE_SRECORD, "", 0, nullptr, nullptr, nullptr, nullptr, nullptr),
              ORVANE_BAD_ARGUMENT);
    // The empty file: no end record for Intel HEX, an empty image for S-record.
    EXPECT_EQ(orvane_from_records(ORVANE_INTEL_HEX, nullptr, 0, nullptr, &out, nullptr, nullptr, nullptr),
              ORVANE_REFUSED);
    EXPECT_EQ(orvane_from_records(ORVANE_SRECORD, nullptr, 0, nullptr, &out, nullptr, nullptr, nullptr), ORVANE_OK);
    EXPECT_EQ(out.data, nullptr);
}

}  // namespace
