#pragma once
// The run settings: fixed before loading, only read afterwards.

#include <cstdint>

#include "image/layout.h"

namespace orvane {

inline constexpr const char* kDefaultImageName = "autoload.bin";
inline constexpr const char* kDefaultTextName = "dump.txt";

enum class Direction { image_to_text, text_to_image };

struct RunSettings {
    std::uint32_t header_ID = kDefaultHeaderId;
    std::uint32_t offset_u32 = 0;
    std::uint16_t fill_value = 0xFFFF;  // only its low byte fills the shift bytes
    Direction direction = Direction::text_to_image;
    int input_index = 0;                    // position of the chosen input option word
    const char* output_filename = nullptr;  // an argument or a default name, used whole
};

}  // namespace orvane
