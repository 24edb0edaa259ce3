#pragma once
// A config text's entries as the compilation reads them, each with the place
// of its "{": what a comparison or a caller that checks registers works on.

#include <cstdint>
#include <span>
#include <vector>

#include "base/translation.h"
#include "config/compile.h"
#include "image/entries.h"

namespace orvane {

struct TextEntries {
    Verdict verdict = Verdict::accepted;  // refused: exactly where compile() refuses the text
    std::vector<Entry> entries;           // accepted: every entry, in order, as the image holds them
    std::vector<EntryPlace> places;       // accepted: where each entry begins, one per entry
    Messages messages;                    // compile()'s records: traces, value errors, explanations
};

// Compiles `text` (its bytes as stored) with `settings` and reads the entries
// back from the image made, so acceptance and explanations are a conversion's.
TextEntries read_text_entries(const ImageSettings& settings, std::span<const std::uint8_t> text, bool explain);

// A final {0xFFFFFFFF,[0xFFFFFFFF]} entry ends a text the way the end marker ends
// an image (the dump writes it as its terminator line).
bool ends_with_terminator(std::span<const Entry> entries);

}  // namespace orvane
