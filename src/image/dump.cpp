#include "image/dump.h"

#include <cstring>

#include "image/layout.h"

namespace orvane {
namespace {

constexpr std::size_t kLineLength = kDumpLineLength;
// Lines gather here on their way to the sink: one write per block of lines.
constexpr std::size_t kLinesPerBlock = 64;

// Formats "{0x%08lX,[0x%08lX]}" plus the closing "," or ";" and CR LF by hand: the
// dump of a full image is thousands of lines, and this keeps it a plain copy,
// two hexadecimal digits per byte of each word.
struct HexPairs {
    char pair[256][2];
};

constexpr HexPairs make_hex_pairs() {
    constexpr char kDigits[] = "0123456789ABCDEF";
    HexPairs pairs{};
    for (int b = 0; b < 256; ++b) {
        pairs.pair[b][0] = kDigits[b >> 4];
        pairs.pair[b][1] = kDigits[b & 0xF];
    }
    return pairs;
}

constexpr HexPairs kHexPairs = make_hex_pairs();

void put_word(std::uint32_t word, std::uint8_t* digits) {
    for (int k = 0; k < 4; ++k) {
        std::memcpy(digits + 2 * k, kHexPairs.pair[(word >> (24 - 8 * k)) & 0xFF], 2);
    }
}

void format_line(std::uint32_t field0, std::uint32_t field1, char closing, std::uint8_t* line) {
    static constexpr char kShape[] = "{0x00000000,[0x00000000]},\r\n";
    std::memcpy(line, kShape, kLineLength);
    put_word(field0, line + 3);
    put_word(field1, line + 15);
    line[25] = static_cast<std::uint8_t>(closing);
}

// Lines built in a block, handed to the sink a block at a time.
class LineBlock {
public:
    explicit LineBlock(ByteSink& text) : text_(text) {}
    ~LineBlock() { flush(); }
    LineBlock(const LineBlock&) = delete;
    LineBlock& operator=(const LineBlock&) = delete;

    void add(std::uint32_t field0, std::uint32_t field1, char closing) {
        if (used_ == sizeof block_) flush();
        format_line(field0, field1, closing, block_ + used_);
        used_ += kLineLength;
    }

private:
    void flush() {
        if (used_ != 0) text_.write(block_, used_);
        used_ = 0;
    }

    ByteSink& text_;
    std::size_t used_ = 0;
    std::uint8_t block_[kLinesPerBlock * kLineLength];  // written up to used_
};

}  // namespace

bool header_accepted(ImageView image, std::uint32_t offset_u32, std::uint32_t header_ID) {
    if (offset_u32 != 0) return true;
    return read_le32(image.bytes) == header_ID;
}

void dump_entries(ImageView image, std::uint32_t offset_u32, ByteSink& text) {
    // 64-bit, so a shift count near 2^32 lies beyond any file instead of wrapping.
    std::uint64_t position = static_cast<std::uint64_t>(offset_u32) + kHeaderSize;
    bool ended = false;
    LineBlock lines(text);
    for (;;) {
        if (position >= image.size) return;
        if (image.size - position < kEntrySize || ended) {
            lines.add(kEndMarker, kEndMarker, ';');
            return;
        }
        const std::uint32_t field0 = read_le32(image.bytes + position);
        const std::uint32_t field1 = read_le32(image.bytes + position + kWordSize);
        lines.add(field0, field1, ',');
        ended = field0 == kEndMarker || field1 == kEndMarker;
        position += kEntrySize;
    }
}

}  // namespace orvane
