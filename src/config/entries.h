#pragma once
// A config text's entries as the compilation reads them, each with the place
// of its "{": what a comparison or a caller that checks registers works on.

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "base/translation.h"
#include "config/compile.h"
#include "image/entries.h"

namespace orvane {

struct TextEntries {
    Verdict verdict = Verdict::accepted;  // refused: exactly where compile() refuses the text
    OwnedBytes image;                     // the image compiled
    Records entries;                      // accepted: every entry, in order, in `image`
    // accepted: where each entry's "{" stands among the characters text mode
    // delivers, one per entry; places_of() gives their lines
    std::vector<std::uint32_t> starts;
    Messages messages;                 // compile()'s records: traces, value errors, explanations
    std::vector<std::uint8_t> source;  // with explanations: the characters their places count in
};

// Compiles `text` (its bytes as stored) with `settings` and reads the entries
// back from the image made, so acceptance and explanations are a conversion's.
TextEntries read_text_entries(const ImageSettings& settings, std::span<const std::uint8_t> text, bool explain);

// Where an entry of a text begins: the place of its "{" as explanations count
// it (CR LF is one line end), and that byte in the file as given.
struct EntryPlace {
    Place place;
    std::uint64_t offset;
};

// The places of `starts` (ascending positions among the characters of `text`
// as text mode delivers them), and last the place of the text's end, where
// an entry after the last would stand: one pass over the text. Without
// `with_offsets` every offset is 0 (the file's CR LF pairs are not looked for).
std::vector<EntryPlace> places_of(std::span<const std::uint8_t> text, std::span<const std::uint32_t> starts,
                                  bool with_offsets = true);

// A final {0xFFFFFFFF,[0xFFFFFFFF]} entry ends a text the way the end marker ends
// an image (the dump writes it as its terminator line).
bool ends_with_terminator(Records entries);

}  // namespace orvane
