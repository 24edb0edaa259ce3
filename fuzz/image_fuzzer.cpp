// The image path: header check and dump of an in-memory image into in-memory
// text, then the compilation of that text back into an image.
//
// Input: one settings byte, then the image as loading delivers it.
//   bits 0-5: shift count 0..63, or with bit 6 set one of the far counts below
//   bit 7:    header ID 0xA5A5A5A5 instead of the image's own first word

#include <cstddef>
#include <cstdint>

#include "image/explain.h"
#include "round_trip.h"

namespace {

using namespace orvane;
using namespace orvane::fuzz;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const std::uint8_t control = data[0];
    std::size_t length = size - 1;
    if (length > kLoadLimit) length = kLoadLimit;  // loading refuses larger files
    const Bytes image(data + 1, data + 1 + length);

    const std::uint32_t offset = dump_shift_from(control);
    const ImageView view{image.data(), image.size()};
    const std::uint32_t header_ID =
        (control & 0x80) != 0 ? kDefaultHeaderId : read_le32_padded(image.data(), image.size());

    // The dump reads nothing outside the data; it is whole lines, every one an
    // entry line but a last terminator line.
    const Bytes text = dump_image(image, offset);
    require(text.size() % kDumpLineBytes == 0, "the dump is whole lines");
    for (std::size_t line = 0; line + kDumpLineBytes <= text.size(); line += kDumpLineBytes) {
        const bool last = line + kDumpLineBytes == text.size();
        require(text[line] == '{' && text[line + 24] == '}' && text[line + 26] == '\r' && text[line + 27] == '\n',
                "a line has the dump's shape");
        require(text[line + 25] == ',' || (last && text[line + 25] == ';'), "only the last line may end in \";\"");
    }
    const std::uint64_t first_entry = std::uint64_t{offset} + 4;
    const std::uint64_t most_lines = first_entry >= image.size() ? 0 : (image.size() - first_entry) / 8 + 1;
    require(text.size() / kDumpLineBytes <= most_lines,
            "no more lines than the data holds entries, and one terminator");

    // The explanations of the image direction read only the data too.
    Messages messages;
    Diagnostics explain(messages, true);
    explain_alignment(explain, view, offset, header_ID);
    warn_unchecked_header(explain, view, {header_ID, offset});
    // The dump stage gives the same text, and its explanations name bytes of the image.
    const Translation dumped = dump({header_ID, offset}, {image.data(), image.size()}, true);
    const std::span<const std::uint8_t> staged = dumped.bytes.view();
    for (const Message& message : dumped.messages) {
        require(message.offset <= image.size(), "an explanation names a byte of the image or its end");
    }
    if (!header_accepted(view, offset, header_ID)) {
        require(dumped.verdict == Verdict::refused && staged.empty(), "a refused header gives no text");
        explain_header_mismatch(explain, view, {header_ID, offset});
        return 0;
    }
    require(dumped.verdict == Verdict::accepted && Bytes(staged.begin(), staged.end()) == text,
            "the dump stage gives the dump");
    if (offset > kMaxShiftBytes) return 0;  // the writer refuses such counts
    const ImageSettings settings{header_ID, offset, 0xFF};
    check_dump_compiles_back(image, settings);
    return 0;
}
