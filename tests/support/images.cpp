/*
 * Builds little-endian words by shifting, and turns an image into text through the dump stage.
 */
#include "support/images.h"

#include "image/layout.h"
#include "support/stages.h"

namespace orvane::test {

std::string word(std::uint32_t value) {
    // word(0x12345678) gives the bytes 78 56 34 12.
    return {static_cast<char>(value & 0xFF), static_cast<char>((value >> 8) & 0xFF),
            static_cast<char>((value >> 16) & 0xFF), static_cast<char>(value >> 24)};
}

std::string dump_to_text(const std::string& image, std::uint32_t offset_u32) {
    std::string loaded_text;
    // Binding the loop to the member keeps the whole temporary result alive until the loop ends.
    for (const char c : dump_image(image, {kDefaultHeaderId, offset_u32}).bytes) {
        if (c != '\r') loaded_text += c;  // every CR of a dump comes before its LF
    }
    return loaded_text;
}

}  // namespace orvane::test
