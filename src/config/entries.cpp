#include "config/entries.h"

#include <utility>

#include "image/layout.h"

namespace orvane {

TextEntries read_text_entries(const ImageSettings& settings, std::span<const std::uint8_t> text, bool explain) {
    TextEntries result;
    Translation compiled = compile(settings, text, explain, &result.places);
    result.verdict = compiled.verdict;
    result.messages = std::move(compiled.messages);
    if (result.verdict != Verdict::accepted) return result;
    // The words between the header ID and the end marker, two to an entry.
    const std::span<const std::uint8_t> image = compiled.bytes.view();
    const std::uint8_t* words = image.data() + settings.offset_u32 + kHeaderSize;
    const std::size_t count = (image.size() - settings.offset_u32 - kHeaderSize - kWordSize) / kEntrySize;
    result.entries.resize(count);
    for (std::size_t k = 0; k < count; ++k) {
        result.entries[k] = {read_le32(words + kEntrySize * k), read_le32(words + kEntrySize * k + kWordSize)};
    }
    return result;
}

bool ends_with_terminator(std::span<const Entry> entries) {
    return !entries.empty() && entries.back() == Entry{kEndMarker, kEndMarker};
}

}  // namespace orvane
