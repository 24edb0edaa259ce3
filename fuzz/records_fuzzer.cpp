// Programmer files: an image written as Intel HEX and as S-record reads back to
// the same bytes at the same address, and the readers take any bytes without
// crashing; what they accept is one range that writes and reads back the same.
//
// Input: six control bytes, then the image.
//   byte 0:    bit 0 S-record instead of Intel HEX; bit 1 read back with -base
//   bytes 1-4: the base address, little-endian
//   byte 5:    the record length (0 is refused)
// The whole input, control bytes and all, is also read as a file of each format.

#include <cstddef>
#include <cstdint>

#include "image/layout.h"
#include "image/records.h"
#include "round_trip.h"

namespace {

using namespace orvane;
using namespace orvane::fuzz;

constexpr std::size_t kControl = 6;

void check_accepted_writes_back(RecordFormat format, const DecodedImage& decoded) {
    require(decoded.size <= kLoadLimit && decoded.image.size() == decoded.size,
            "the image is the range, within the limit");
    require(fits_below_top(decoded.first_address, decoded.size), "the range lies below the top");
    const Encoded again = encode_records(format, decoded.image, {decoded.first_address, kDefaultRecordLength, {}});
    require(again.fault == EncodeFault::none, "an accepted range writes again");
    const DecodedImage back = decode_records(format, again.text, {true, decoded.first_address, kLoadLimit});
    require(back.fault == RecordFault::none && back.image == decoded.image, "and reads back the same");
}

void read_whole_input(RecordFormat format, const std::uint8_t* data, std::size_t size) {
    const DecodedImage decoded = decode_records(format, {data, size}, {.limit = kLoadLimit});
    if (decoded.fault == RecordFault::none) {
        check_accepted_writes_back(format, decoded);
    } else {
        require(decoded.image.empty(), "a refusal gives no image");
        require(decoded.fault == RecordFault::too_large || decoded.place.offset <= size,
                "a refusal's place lies in the file or at its end");
        require(decoded.fault == RecordFault::too_large || decoded.place.line >= 1, "a refusal names a line");
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    read_whole_input(RecordFormat::intel_hex, data, size);
    read_whole_input(RecordFormat::srecord, data, size);
    if (size < kControl) return 0;
    const RecordFormat format = (data[0] & 1) != 0 ? RecordFormat::srecord : RecordFormat::intel_hex;
    const bool with_base = (data[0] & 2) != 0;
    const std::uint32_t base = read_le32(data + 1);
    std::size_t length = size - kControl;
    if (length > kLoadLimit) length = kLoadLimit;
    const Bytes image(data + kControl, data + kControl + length);

    const Encoded encoded = encode_records(format, image, {base, data[5], {data + kControl, length}});
    if (!fits_below_top(base, image.size())) {
        require(encoded.fault == EncodeFault::past_top, "an image past the top is refused");
        return 0;
    }
    if (data[5] == 0 || data[5] > encoded.most_record_length) {
        require(encoded.fault == EncodeFault::record_length, "a record length out of range is refused");
        return 0;
    }
    require(encoded.fault == EncodeFault::none, "an image that fits is written");
    const DecodedImage back =
        decode_records(format, encoded.text, {.base_given = with_base, .base = base, .limit = kLoadLimit});
    require(back.fault == RecordFault::none, "what the writer writes, the reader takes");
    require(back.image == image, "image -> records -> image gives the same bytes");
    require(image.empty() ? back.first_address == (with_base ? base : 0) : back.first_address == base,
            "at the same address");
    return 0;
}
