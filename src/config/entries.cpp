#include "config/entries.h"

#include <cstring>
#include <utility>

#include "base/text_mode.h"
#include "image/layout.h"

namespace orvane {

TextEntries read_text_entries(const ImageSettings& settings, std::span<const std::uint8_t> text, bool explain) {
    TextEntries result;
    Translation compiled = compile(settings, text, explain, &result.starts);
    result.verdict = compiled.verdict;
    result.messages = std::move(compiled.messages);
    result.source = std::move(compiled.source);
    if (result.verdict != Verdict::accepted) return result;
    // The words between the header ID and the end marker, two to an entry.
    const std::size_t words_at = settings.offset_u32 + kHeaderSize;
    result.image = std::move(compiled.bytes);
    result.entries = {result.image.data() + words_at, (result.image.size() - words_at - kWordSize) / kEntrySize};
    return result;
}

std::vector<EntryPlace> places_of(std::span<const std::uint8_t> text, std::span<const std::uint32_t> starts) {
    std::vector<std::uint8_t> chars(text.size());
    const std::size_t count = text_mode(text.data(), text.size(), chars.data());
    std::vector<EntryPlace> places;
    places.reserve(starts.size() + 1);
    // A line of the characters is a line of the file: a CR LF collapses only
    // at its end, so within a line a character's byte is the line's first
    // byte and the distance.
    const auto next_break = [](const std::uint8_t* bytes, std::size_t from, std::size_t size) {
        const void* at = std::memchr(bytes + from, '\n', size - from);
        return at != nullptr ? static_cast<std::size_t>(static_cast<const std::uint8_t*>(at) - bytes) : size;
    };
    std::uint32_t line = 1;
    std::size_t line_start = 0;
    std::uint64_t line_byte = 0;
    std::size_t line_end = next_break(chars.data(), 0, count);
    const auto place_at = [&](std::size_t position) {
        while (line_end < position) {
            ++line;
            line_start = line_end + 1;
            line_byte = next_break(text.data(), static_cast<std::size_t>(line_byte), text.size()) + 1;
            line_end = next_break(chars.data(), line_start, count);
        }
        return EntryPlace{{line, static_cast<std::uint32_t>(position - line_start) + 1},
                          line_byte + (position - line_start)};
    };
    for (const std::uint32_t start : starts) places.push_back(place_at(start));
    // Past a last line break is on no line: the end's place is that line break.
    places.push_back(place_at(count > 0 && chars[count - 1] == '\n' ? count - 1 : count));
    return places;
}

bool ends_with_terminator(Records entries) {
    return !entries.empty() && entry_at(entries, entries.size() - 1) == Entry{kEndMarker, kEndMarker};
}

}  // namespace orvane
