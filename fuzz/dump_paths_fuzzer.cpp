// The dump's vector line making against its scalar reference: the same image
// dumped on the host's best vectors, on SSE2 and scalar must give the same
// bytes, for every shift count around the data, the far ones included, and one
// byte on from it, so that the vectors meet the data at every alignment.
//
// Input: one settings byte, then the image as loading delivers it (the seeds of
// image_fuzzer fit).
//   bits 0-5: shift count 0..63, or with bit 6 set one of the far counts below
//   bit 7:    unused

#include <cstddef>
#include <cstdint>

#include "round_trip.h"

namespace {

using namespace orvane;
using namespace orvane::fuzz;

Bytes dump(ImageView image, std::uint32_t offset, DumpPaths paths) {
    Bytes text(dump_capacity(image, offset));
    text.resize(dump_into(image, offset, text.data(), paths));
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
        const Bytes scalar = dump(view, shift, DumpPaths::scalar);
        require(dump(view, shift, DumpPaths::fast) == scalar, "the host's best vectors give the scalar dump");
        require(dump(view, shift, DumpPaths::sse2) == scalar, "the SSE2 vectors give the scalar dump");
    }
    return 0;
}
