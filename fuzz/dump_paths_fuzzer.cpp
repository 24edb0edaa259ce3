// The dump's lines on every row of the kernel table the processor runs
// (base/kernels.h) against the reference row, which makes every line by the
// dump's rules: the same image must give the same bytes, for every shift count around the data, the far ones included,
// and one byte on from it, so that the vectors meet the data at every alignment.
//
// Input: one settings byte, then the image as loading delivers it (the seeds of
// image_fuzzer fit).
//   bits 0-5: shift count 0..63, or with bit 6 set one of the far counts below
//   bit 7:    unused

#include <cstddef>
#include <cstdint>

#include "base/kernels.h"
#include "round_trip.h"

namespace {

using namespace orvane;
using namespace orvane::fuzz;

Bytes dump(ImageView image, std::uint32_t offset, const Kernels& row) {
    Bytes text(dump_capacity(image, offset));
    text.resize(dump_into(image, offset, text.data(), row.dump_lines));
    return text;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const std::uint8_t control = data[0];
    std::size_t length = size - 1;
    if (length > kLoadLimit) length = kLoadLimit;  // loading refuses larger files
    // Exactly the image's bytes, so that a read past them is caught.
    const Bytes image(data + 1, data + 1 + length);
    const ImageView view{image.data(), image.size()};

    const std::uint32_t offset = dump_shift_from(control);
    // Every entry one byte on as well: the vectors meet the data at every alignment.
    for (const std::uint32_t shift : {offset, offset + 1}) {
        const Bytes reference = dump(view, shift, kernels_here().back());
        for (const Kernels& row : kernels_here()) {
            require(dump(view, shift, row) == reference, "every row gives the reference dump");
        }
    }
    return 0;
}
