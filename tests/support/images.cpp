#include "support/images.h"

#include <algorithm>

#include "image/dump.h"
#include "io/load.h"

namespace orvane::test {

std::string word(std::uint32_t value) {
    return {static_cast<char>(value & 0xFF), static_cast<char>((value >> 8) & 0xFF),
            static_cast<char>((value >> 16) & 0xFF), static_cast<char>(value >> 24)};
}

std::string dump_to_text(const std::string& image, std::uint32_t offset_u32) {
    LoadBuffer loaded;
    std::copy(image.begin(), image.end(), loaded.bytes.begin());
    MemorySink text;
    dump_entries({loaded.bytes.data(), image.size()}, offset_u32, text);
    std::string loaded_text;
    for (const std::uint8_t c : text.bytes()) {
        if (c != '\r') loaded_text += static_cast<char>(c);  // every CR of a dump comes before its LF
    }
    return loaded_text;
}

}  // namespace orvane::test
