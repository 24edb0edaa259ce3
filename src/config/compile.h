#pragma once
// Config text to autoload image, in memory: the compile stage. It takes the
// bytes of a config text file as stored, reads them as text mode delivers them
// and blanks the comments, writes the shift bytes and the header ID, runs the
// syntax check, turns each value into a little-endian word at its value end,
// and closes the image with the end marker.

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "base/diagnostics.h"
#include "base/verdict.h"
#include "config/scan.h"

namespace orvane {

struct ImageSettings {
    std::uint32_t header_ID;
    std::uint32_t offset_u32;  // at most kMaxShiftBytes; the driver refuses more
    std::uint8_t fill_byte;
};

// The most bytes the image of a text of `text_size` bytes can take: the shift
// bytes, the header ID, a word per byte of text (every value ends at a "," or
// "]" of its own) and the end marker.
std::size_t image_capacity(const ImageSettings& settings, std::size_t text_size);

struct Compiled {
    // refused: the image is made all the same (up to where the scan stopped,
    // with the end marker), for "tmp.1st".
    Verdict verdict = Verdict::accepted;
    std::size_t size = 0;  // the bytes of image written
    Messages messages;     // in order: traces, value errors, and explanations when asked for
};

// Where an entry of a text begins: the place of its "{" as explanations count
// it, and that byte in the file as given.
struct EntryPlace {
    Place place;
    std::uint64_t offset;
};

// Compiles `text` into `image`, which the caller owns and sizes by
// image_capacity(). A text over the load limit is too_large and nothing is
// looked at. `options` chooses the scan's ways through the text (the image and
// the messages are the same either way) and whether to explain. With
// `entry_places`, an accepted text also gives there where each of its entries
// begins, one for each entry of the image.
Compiled compile(const ImageSettings& settings, std::span<const std::uint8_t> text, std::span<std::uint8_t> image,
                 ScanOptions options = {}, std::vector<EntryPlace>* entry_places = nullptr);

}  // namespace orvane
