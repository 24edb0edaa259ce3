/*
 * Cuts a record file into lines, turns their digits into bytes and joins the data records into one
 * image. A format's decoder pulls lines with RecordLines::next, converts each with read_hex_bytes
 * and hands the data to DataRecords::add. Only assemble, called after the last line, judges
 * whether the pieces meet without holes or overlaps. Places are measured in the file's raw bytes,
 * so a fault can be traced back to its byte.
 */
#include "image/record_lines.h"

#include <algorithm>
#include <cstring>

#include "base/numbers.h"

namespace orvane {

// An empty line counts as blank too, so a line that isn't blank has at least one byte to look at.
bool RecordLine::blank() const {
    return std::all_of(begin, end, [](std::uint8_t c) { return c == ' ' || c == '\t'; });
}

// A line feed at the very end of the file starts no further line, because `next_` then equals
// `end_`. At most one CR is dropped from a line; others stay in it as characters.
bool RecordLines::next(RecordLine& line) {
    if (next_ == end_) return false;
    const std::uint8_t* begin = next_;
    const auto* feed =
        static_cast<const std::uint8_t*>(std::memchr(begin, '\n', static_cast<std::size_t>(end_ - begin)));
    const std::uint8_t* stop = feed != nullptr ? feed : end_;
    next_ = feed != nullptr ? feed + 1 : end_;
    // CR LF arrives as LF here; so does a CR that ends the file.
    if (stop != begin && stop[-1] == '\r') --stop;
    line = {begin, stop, static_cast<std::uint64_t>(begin - start_), ++number_};
    last_ = line.place(stop);
    return true;
}

RecordPlace RecordLines::end_place() const {
    if (number_ == 0) return {0, 1, 1};
    return last_;
}

// Digits are checked before the count, so a stray character is reported as such even when it also
// makes the number odd. The even count is what lets the last loop read p[1] without passing the
// line's end.
LineFault read_hex_bytes(const RecordLine& line, const std::uint8_t* from, const std::uint8_t* count_field,
                         std::vector<std::uint8_t>& bytes) {
    bytes.clear();
    for (const std::uint8_t* p = from; p != line.end; ++p) {
        if (kHexDigitValues[*p] == kNotHexDigit) return {RecordFault::not_hex, line.place(p)};
    }
    if ((line.end - from) % 2 != 0) return {RecordFault::odd_digits, line.place(count_field)};
    for (const std::uint8_t* p = from; p != line.end; p += 2) {
        bytes.push_back(static_cast<std::uint8_t>(kHexDigitValues[p[0]] << 4 | kHexDigitValues[p[1]]));
    }
    return {};
}

void DataRecords::add(std::uint64_t address, std::span<const std::uint8_t> data, RecordPlace address_field) {
    if (data.empty()) return;  // covers nothing
    // `data_at` is the size of `data_` before the insert, so the record must be stored first.
    records_.push_back(
        {address, static_cast<std::uint32_t>(data.size()), static_cast<std::uint32_t>(data_.size()), address_field});
    data_.insert(data_.end(), data.begin(), data.end());
}

DecodedImage DataRecords::assemble(const RecordRead& read) const {
    DecodedImage decoded;
    if (records_.empty()) {
        decoded.first_address = read.base_given ? read.base : 0;
        return decoded;
    }
    // Records may come in any order: they are walked by address, and of two at
    // one address the later in the file is the one at fault.
    std::vector<std::uint32_t> order(records_.size());
    for (std::uint32_t k = 0; k < order.size(); ++k) order[k] = k;
    // Sorts indices, not records; stability keeps file order among equal addresses.
    std::stable_sort(order.begin(), order.end(),
                     [this](std::uint32_t a, std::uint32_t b) { return records_[a].address < records_[b].address; });
    const Record& lowest = records_[order.front()];
    if (read.base_given && lowest.address < read.base) {
        return refused({RecordFault::before_base, lowest.place}, lowest.address, read.base);
    }
    if (read.base_given && lowest.address > read.base) {
        return refused({RecordFault::gap, lowest.place}, lowest.address, read.base);
    }
    // `next` is the first address not yet covered. After 16 bytes at 0x100 it is 0x110: a record
    // at 0x120 leaves a gap, one at 0x108 overlaps.
    std::uint64_t next = lowest.address;
    for (const std::uint32_t k : order) {
        const Record& record = records_[k];
        if (record.address > next) return refused({RecordFault::gap, record.place}, record.address, next);
        if (record.address < next) return refused({RecordFault::overlap, record.place}, record.address, next);
        next = record.address + record.length;
    }
    decoded.first_address = static_cast<std::uint32_t>(lowest.address);
    decoded.size = next - lowest.address;
    // Tested before the resize, so an oversized range allocates no image. Its size and first
    // address are already set for the caller.
    if (decoded.size > read.limit) {
        decoded.fault = RecordFault::too_large;
        return decoded;
    }
    decoded.image.resize(static_cast<std::size_t>(decoded.size));
    // File order will do here, since the walk above proved that the records neither overlap nor
    // leave a byte unset.
    for (const Record& record : records_) {
        std::memcpy(decoded.image.data() + (record.address - lowest.address), data_.data() + record.data_at,
                    record.length);
    }
    return decoded;
}

DecodedImage refused(const LineFault& fault, std::uint64_t found, std::uint64_t expected) {
    DecodedImage decoded;
    decoded.fault = fault.fault;
    decoded.place = fault.place;
    decoded.found = found;
    decoded.expected = expected;
    return decoded;
}

// Highest digit first; digits of `value` above the requested number are dropped.
void append_hex(std::vector<std::uint8_t>& text, std::uint32_t value, int digits) {
    static constexpr char kDigits[] = "0123456789ABCDEF";
    for (int shift = 4 * (digits - 1); shift >= 0; shift -= 4) {
        text.push_back(static_cast<std::uint8_t>(kDigits[(value >> shift) & 0xF]));
    }
}

DecodedImage decode_records(RecordFormat format, std::span<const std::uint8_t> file, const RecordRead& read) {
    return format == RecordFormat::intel_hex ? decode_intel_hex(file, read) : decode_srecord(file, read);
}

Encoded encode_records(RecordFormat format, std::span<const std::uint8_t> image, const RecordWrite& write) {
    return format == RecordFormat::intel_hex ? encode_intel_hex(image, write) : encode_srecord(image, write);
}

}  // namespace orvane
