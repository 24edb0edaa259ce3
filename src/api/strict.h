#pragma once
// Strict reading (ORVANE_STRICT): the checks a product would otherwise add
// itself, so that an image it accepts dumps and compiles back to the same bytes.
// Each refusal is told with its reason and where it is.

#include <span>
#include <vector>

#include "api/arguments.h"
#include "config/entries.h"
#include "image/dump.h"
#include "image/entries.h"

namespace orvane::api {

// Before the dump's own checks: an image too short for its shift bytes, a
// header ID and the end marker, a shift byte that is not the fill, a header ID
// that does not match after shift bytes (with none, the dump's own check
// tells it). False when refused.
bool strict_image_start(const CallSettings& s, ImageView image, const Reporter& reporter);

// After the dump read the entries: anything after the end (an entry holding
// 0xFFFFFFFF that is not the last, bytes after the end marker), and an image
// that ends before its end marker. False when refused.
bool strict_image_end(const ImageEntries& read, ImageView image, const Reporter& reporter);

// An accepted text's entries: one holding 0xFFFFFFFF before the last is
// refused (the dump of the image would stop there), a final
// {0xFFFFFFFF,[0xFFFFFFFF]} is taken away (the end marker stands for it).
// False when refused. `places` are the entries' own, one each.
bool strict_text_entries(std::vector<Entry>& entries, std::vector<EntryPlace>& places, const Reporter& reporter);

// The entries given to orvane_build_image: one holding 0xFFFFFFFF before the
// last is refused. False when refused.
bool strict_built_entries(std::span<const orvane_entry> entries, std::uint32_t shift_count, const Reporter& reporter);

}  // namespace orvane::api
