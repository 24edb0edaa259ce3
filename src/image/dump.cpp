#include "image/dump.h"

#include <cstring>

#include "image/dump_line_vector.h"
#include "image/explain.h"
#include "image/layout.h"

namespace orvane {
namespace {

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
    std::memcpy(line, kShape, kDumpLineBytes);
    put_word(field0, line + 3);
    put_word(field1, line + 15);
    line[25] = static_cast<std::uint8_t>(closing);
}

}  // namespace

bool header_accepted(ImageView image, std::uint32_t offset_u32, std::uint32_t header_ID) {
    if (offset_u32 != 0) return true;
    return read_le32_padded(image.bytes, image.size) == header_ID;
}

bool check_image(const DumpSettings& settings, ImageView image, Diagnostics& log) {
    if (!is_entry_aligned(image.size)) explain_alignment(log, image, settings.offset_u32, settings.header_ID);
    if (!header_accepted(image, settings.offset_u32, settings.header_ID)) {
        log.console("It isn't an binary autoload file.\n");
        explain_header_mismatch(log, image, settings);
        return false;
    }
    warn_unchecked_header(log, image, settings);
    warn_bytes_after_end(log, image, settings.offset_u32);
    return true;
}

std::size_t dump_capacity(ImageView image, std::uint32_t offset_u32) {
    const std::uint64_t position = static_cast<std::uint64_t>(offset_u32) + kHeaderSize;
    if (position >= image.size) return 0;
    return static_cast<std::size_t>((image.size - position) / kEntrySize + 1) * kDumpLineBytes;
}

std::size_t dump_into(ImageView image, std::uint32_t offset_u32, std::uint8_t* text, DumpLines lines) {
    // 64-bit, so a shift count near 2^32 lies beyond any file instead of wrapping.
    std::uint64_t position = static_cast<std::uint64_t>(offset_u32) + kHeaderSize;
    std::uint8_t* line = text;
    bool ended = false;
    if (position < image.size) {
        // The lines of whole entries up to the first with an end-marker word; the
        // loop below then makes what is left as the rules say.
        const auto entries = static_cast<std::size_t>((image.size - position) / kEntrySize);
        const std::size_t made = lines(image.bytes + position, entries, line, ended);
        line += made * kDumpLineBytes;
        position += made * kEntrySize;
    }
    for (;;) {
        if (position >= image.size) break;
        if (image.size - position < kEntrySize || ended) {
            format_line(kEndMarker, kEndMarker, ';', line);
            line += kDumpLineBytes;
            break;
        }
        const std::uint32_t field0 = read_le32(image.bytes + position);
        const std::uint32_t field1 = read_le32(image.bytes + position + kWordSize);
        format_line(field0, field1, ',', line);
        line += kDumpLineBytes;
        ended = field0 == kEndMarker || field1 == kEndMarker;
        position += kEntrySize;
    }
    return static_cast<std::size_t>(line - text);
}

Translation dump(const DumpSettings& settings, std::span<const std::uint8_t> image, bool explain,
                 const Kernels& kernels) {
    Translation result;
    const ImageView view{image.data(), image.size()};
    Diagnostics log(result.messages, explain);
    if (!check_image(settings, view, log)) {
        result.verdict = Verdict::refused;
        return result;
    }
    result.bytes = OwnedBytes(dump_capacity(view, settings.offset_u32));
    result.bytes.set_size(dump_into(view, settings.offset_u32, result.bytes.data(), kernels.dump_lines));
    return result;
}

}  // namespace orvane
