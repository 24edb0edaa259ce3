#pragma once
// A config text as stored, read the way the command reads its -if input: the
// first 0x1A ends it and CR LF arrives as LF (a lone CR stays). Kept with the
// map from the characters back to the bytes given, where diagnostics point.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "config/scan.h"
#include "io/load.h"

namespace orvane::api {

class TextInput {
public:
    // `size` is at most kLoadLimit.
    TextInput(const std::uint8_t* stored, std::uint32_t size);

    // The characters, then zeros through the guard byte, as loading leaves them.
    std::uint8_t* characters() { return buffer_.bytes.data(); }
    std::uint32_t length() const { return buffer_.loaded; }
    // What the scan reads: the characters, sized by the bytes given, as the
    // command's file size does.
    TextView view() const { return {buffer_.bytes.data(), buffer_.file_size}; }

    // The byte given for the character at `position`; a position at or past the
    // end is the end of the bytes given. A line end that was CR LF points at its CR.
    std::size_t offset_of(std::size_t position) const;

private:
    LoadBuffer buffer_;
    std::vector<std::uint32_t> dropped_;  // for each CR dropped, where its LF now stands
};

}  // namespace orvane::api
