#include "image/dump.h"

#include <cerrno>
#include <cstring>

#include "base/diagnostics.h"
#include "image/explain.h"
#include "image/layout.h"
#include "io/file.h"

namespace orvane {
namespace {

constexpr std::size_t kLineLength = 27;  // 26 characters and the LF

// Formats "{0x%08lX,[0x%08lX]}" plus the closing "," or ";" and LF by hand: the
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
    static constexpr char kShape[] = "{0x00000000,[0x00000000]},\n";
    std::memcpy(line, kShape, kLineLength);
    put_word(field0, line + 3);
    put_word(field1, line + 15);
    line[25] = static_cast<std::uint8_t>(closing);
}

void write_line(ByteSink& text, std::uint32_t field0, std::uint32_t field1, char closing) {
    std::uint8_t line[kLineLength];
    format_line(field0, field1, closing, line);
    text.write(line, kLineLength);
}

}  // namespace

bool header_accepted(ImageView image, std::uint32_t offset_u32, std::uint32_t header_ID) {
    if (offset_u32 != 0) return true;
    return read_le32(image.bytes) == header_ID;
}

void dump_entries(ImageView image, std::uint32_t offset_u32, ByteSink& text) {
    // 64-bit, so a shift count near 2^32 lies beyond any file instead of wrapping.
    std::uint64_t position = static_cast<std::uint64_t>(offset_u32) + kHeaderSize;
    bool ended = false;
    for (;;) {
        if (position >= image.size) return;
        if (image.size - position < kEntrySize || ended) {
            write_line(text, kEndMarker, kEndMarker, ';');
            return;
        }
        const std::uint32_t field0 = read_le32(image.bytes + position);
        const std::uint32_t field1 = read_le32(image.bytes + position + kWordSize);
        write_line(text, field0, field1, ',');
        ended = field0 == kEndMarker || field1 == kEndMarker;
        position += kEntrySize;
    }
}

int run_dump(const DumpRequest& request, std::FILE* console, Diagnostics* explain) {
    if (!header_accepted(request.image, request.offset_u32, request.header_ID)) {
        std::fputs("It isn't an binary autoload file.\n", console);
        explain_header_mismatch(explain, request.image, request.header_ID);
        return -1;
    }
    warn_unchecked_header(explain, request.image, request.offset_u32, request.header_ID);
    OutputFile output;
    if (!output.open(request.output_filename, FileMode::text)) {
        const int reason = errno;
        std::fprintf(console, "The %s file can't open.\n", request.output_filename);
        explain_file_failure(explain, request.output_filename, FileStep::open, reason);
        return -1;
    }
    dump_entries(request.image, request.offset_u32, output);
    if (!output.close()) {
        const int reason = errno;
        std::fprintf(console, "The %s file can't write.\n", request.output_filename);
        explain_file_failure(explain, request.output_filename, FileStep::write, reason);
        return -1;
    }
    std::fputs("\nOkay!!\n", console);
    return 0;
}

}  // namespace orvane
