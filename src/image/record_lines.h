#pragma once
// What the Intel HEX and S-record readers share: the file cut into lines, the
// hexadecimal bytes of one record, and the data records gathered into the one
// range they must cover.

#include <cstdint>
#include <span>
#include <vector>

#include "image/records.h"

namespace orvane {

// One line of a record file, without its line end (LF or CR LF).
struct RecordLine {
    const std::uint8_t* begin = nullptr;
    const std::uint8_t* end = nullptr;
    std::uint64_t offset = 0;  // of its first byte in the file
    std::uint32_t number = 0;  // from 1

    // Nothing but spaces and tabs: no record.
    bool blank() const;
    RecordPlace place(const std::uint8_t* at) const {
        return {offset + static_cast<std::uint64_t>(at - begin), number, static_cast<std::uint32_t>(at - begin) + 1};
    }
};

class RecordLines {
public:
    explicit RecordLines(std::span<const std::uint8_t> file)
        : next_(file.data()), end_(file.data() + file.size()), start_(file.data()) {}
    // The next line, or false at the end of the file.
    bool next(RecordLine& line);
    // Just past the last line's records, for a fault about the file as a whole.
    RecordPlace end_place() const;

private:
    const std::uint8_t* next_;
    const std::uint8_t* end_;
    const std::uint8_t* start_;
    std::uint32_t number_ = 0;
    RecordPlace last_{};
};

// A fault at a place, or none.
struct LineFault {
    RecordFault fault = RecordFault::none;
    RecordPlace place;
    explicit operator bool() const { return fault != RecordFault::none; }
};

// The bytes that the hexadecimal digits from `from` to the line's end spell,
// into `bytes`: every character a digit, and an even number of them (an odd one
// out is a bad length at `count_field`).
LineFault read_hex_bytes(const RecordLine& line, const std::uint8_t* from, const std::uint8_t* count_field,
                         std::vector<std::uint8_t>& bytes);

// The data records of a file, gathered in file order.
class DataRecords {
public:
    // `address_field` is where the record's address stands, the place of any
    // fault about where its data lies.
    void add(std::uint64_t address, std::span<const std::uint8_t> data, RecordPlace address_field);
    std::size_t count() const { return records_.size(); }
    // The one contiguous range the records cover, checked against `read`.
    DecodedImage assemble(const RecordRead& read) const;

private:
    struct Record {
        std::uint64_t address;
        std::uint32_t length;
        std::uint32_t data_at;  // in data_
        RecordPlace place;
    };
    std::vector<Record> records_;
    std::vector<std::uint8_t> data_;
};

// A decoded image that is only a fault.
DecodedImage refused(const LineFault& fault, std::uint64_t found = 0, std::uint64_t expected = 0);

// Upper-case hexadecimal digits of `value`, `digits` of them, appended.
void append_hex(std::vector<std::uint8_t>& text, std::uint32_t value, int digits);

}  // namespace orvane
