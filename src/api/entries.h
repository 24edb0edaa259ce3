#pragma once
// Entries in and out of the library: a text's or an image's entries read with
// the call's settings and checks, and an image built from entries. Each reader
// tells its diagnostics to the reporter; the status is what the caller gets.

#include <cstddef>
#include <span>
#include <vector>

#include "api/arguments.h"
#include "config/entries.h"
#include "image/entries.h"

namespace orvane::api {

// The entries of the image that `text` compiles to, with their places; under
// ORVANE_STRICT without a final terminator line, and refused as strict reading says.
orvane_status text_entries(const CallSettings& s, std::span<const std::uint8_t> text, const Reporter& reporter,
                           std::vector<Entry>& entries, std::vector<EntryPlace>& places);

// The entries of `image` as the dump reads them; under ORVANE_STRICT refused as
// strict reading says.
orvane_status image_entries(const CallSettings& s, std::span<const std::uint8_t> image, const Reporter& reporter,
                            ImageEntries& read);

// The image of `entries`, handed to the caller: the shift bytes, the header
// ID, the entries' words and the end marker, as the compilation writes them.
orvane_status give_image(const CallSettings& s, std::span<const Entry> entries, orvane_bytes* out);

// Hands `size` bytes to the caller in memory that orvane_bytes_free releases.
orvane_status give_bytes(const std::uint8_t* data, std::size_t size, orvane_bytes* out);

}  // namespace orvane::api
