#pragma once
// The run settings: fixed before loading, only read afterwards.

#include <cstdint>

#include "image/layout.h"
#include "image/records.h"

namespace orvane {

inline constexpr const char* kDefaultImageName = "autoload.bin";
inline constexpr const char* kDefaultTextName = "dump.txt";

enum class Direction { image_to_text, text_to_image };

// How the image is stored on disk, read (-ib, -ih, -is) or written (-ob, -oh, -os).
enum class ImageFile : std::uint8_t { binary, intel_hex, srecord };

struct RunSettings {
    std::uint32_t header_ID = kDefaultHeaderId;
    std::uint32_t offset_u32 = 0;
    std::uint16_t fill_value = 0xFFFF;  // only its low byte fills the shift bytes
    Direction direction = Direction::text_to_image;
    int input_index = 0;                       // position of the chosen input option word
    const char* output_filename = nullptr;     // an argument or a default name, used whole
    ImageFile image_file = ImageFile::binary;  // the image read, or the image written
    int output_index = 0;                      // position of the chosen output option word, 0: the default
    bool base_given = false;                   // -base, with a programmer file
    std::uint32_t base = 0;
    std::uint32_t record_length = kDefaultRecordLength;  // -rlen, written programmer files
};

}  // namespace orvane
