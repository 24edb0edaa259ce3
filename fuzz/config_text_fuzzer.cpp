// The config text path: text mode, comment blanking, scan and compilation of an in-memory
// text into an in-memory image, then the round trip through the dump.
//
// Input: one settings byte, then the bytes of a text file as stored.
//   bits 0-4: shift count 0..31;  bit 5: shift count 65535 instead
//   bit 6:    header ID 0x0000AA55 instead of 0xA5A5A5A5
//   bit 7:    fill byte 0x00 instead of 0xFF

#include <cstddef>
#include <cstdint>

#include "base/diagnostics.h"
#include "round_trip.h"

namespace {

using namespace orvane;
using namespace orvane::fuzz;

bool has_all_ones_word_before_last_entry(const Bytes& image, std::size_t entries_from, std::size_t entries) {
    for (std::size_t e = 0; e + 1 < entries; ++e) {
        for (std::size_t w = 0; w < 2; ++w) {
            if (read_le32(image.data() + entries_from + 8 * e + 4 * w) == kEndMarker) return true;
        }
    }
    return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const ImageSettings settings = settings_from(data[0]);
    std::size_t length = size - 1;
    if (length > kLoadLimit) length = kLoadLimit;  // loading refuses larger files

    const CompiledText compiled = compile_text(settings, data + 1, length);
    const Bytes& image = compiled.image;
    {
        // Explanations are for people only: with them on, the image, the verdict
        // and the console lines stay the same, and each explanation's place lies
        // in the text.
        const CompiledText explained = compile_text(settings, data + 1, length, {.explain = true});
        require(explained.accepted == compiled.accepted && explained.image == image,
                "explanations change no byte and no verdict");
        Messages console;
        for (const Message& message : explained.messages) {
            if (message.subject == Subject::console) console.push_back(message);
            if (message.subject == Subject::place) {
                require(message.line >= 1 && message.column >= 1 && message.offset <= length,
                        "an explanation's place lies in the text");
            }
        }
        require(console.size() == compiled.messages.size(), "explanations change no console line");
        for (std::size_t k = 0; k < console.size(); ++k) {
            require(console[k].text == compiled.messages[k].text, "explanations change no console line");
        }
    }
    const Bytes start = image_start(settings);
    const std::size_t offset = settings.offset_u32;
    require(image.size() >= offset + 8, "every image has its shift bytes, header ID and end marker");
    require(std::equal(start.begin(), start.end(), image.begin()),
            "the image begins with the shift bytes and the header ID");
    require(read_le32(image.data() + image.size() - 4) == kEndMarker, "the image ends in the end marker");
    require((image.size() - offset) % 4 == 0, "the image after the shift bytes is whole words");
    if (!compiled.accepted) return 0;

    // An accepted text writes whole entries, each of both fields.
    require((image.size() - offset - 8) % 8 == 0, "an accepted text gives whole entries");
    const std::size_t entries = (image.size() - offset - 8) / 8;
    const Bytes back = check_dump_compiles_back(image, settings);
    if (back.empty()) return 0;  // the dump is too long to be read back
    if (!has_all_ones_word_before_last_entry(image, offset + 4, entries)) {
        Bytes expected = image;
        append_ff(expected, 8);
        require(back == expected, "the dump of an accepted text's image compiles back to it and eight bytes 0xFF");
    }
    return 0;
}
