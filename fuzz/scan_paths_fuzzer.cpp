// The scan's bulk path against its reference: the compilation of one text
// file on every row of the kernel table the processor runs (base/kernels.h)
// against the reference row, which takes every character through the checks.
// All must give the same console text, verdict and image bytes, and with
// explanations on the same explanations, record for record; explanations
// change neither the image nor the console.
//
// Input: one settings byte, then the bytes of a text file as stored (the seeds
// of config_text_fuzzer fit).
//   bits 0-4: shift count 0..31;  bit 5: shift count 65535 instead
//   bit 6:    header ID 0x0000AA55 instead of 0xA5A5A5A5
//   bit 7:    fill byte 0x00 instead of 0xFF

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>

#include "base/kernels.h"
#include "round_trip.h"

namespace {

using namespace orvane;
using namespace orvane::fuzz;

std::string console_of(const Messages& messages) {
    std::string text;
    for (const Message& message : messages) {
        if (message.subject == Subject::console) text += message.text;
    }
    return text;
}

// The records every row must agree on: every one, in order, with its place,
// byte offset and words.
bool same_records(const Messages& a, const Messages& b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](const Message& x, const Message& y) {
        return x.subject == y.subject && x.severity == y.severity && x.trace == y.trace && x.line == y.line &&
               x.column == y.column && x.offset == y.offset && x.file == y.file && x.text == y.text;
    });
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const std::uint8_t control = data[0];
    std::size_t length = size - 1;
    if (length > kLoadLimit) length = kLoadLimit;  // loading refuses larger files
    // Exactly the file's bytes, so that a read past them is caught.
    const Bytes file(data + 1, data + 1 + length);

    const ImageSettings settings = settings_from(control);
    const Kernels& reference = kernels_here().back();
    std::string plain_console;
    Bytes plain_image;
    for (const bool explain : {false, true}) {
        const CompiledText reference_image =
            compile_text(settings, file.data(), length, {.kernels = &reference, .explain = explain});
        for (const Kernels& row : kernels_here()) {
            const CompiledText image =
                compile_text(settings, file.data(), length, {.kernels = &row, .explain = explain});
            require(image.image == reference_image.image, "every row compiles the same image");
            require(same_records(image.messages, reference_image.messages),
                    explain ? "every row explains alike" : "every row compiles with the same messages");
            require(image.accepted == reference_image.accepted, "every row accepts the same texts");
        }
        if (!explain) {
            plain_console = console_of(reference_image.messages);
            plain_image = reference_image.image;
        } else {
            require(console_of(reference_image.messages) == plain_console && reference_image.image == plain_image,
                    "explanations change neither the image nor the console");
        }
    }
    return 0;
}
