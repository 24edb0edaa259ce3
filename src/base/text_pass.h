#pragma once
// Text-mode reading over bytes already in memory, in place: the first 0x1A ends
// the text, CR LF becomes LF, and any other CR stays. A CR that is the last byte
// is left as it is: only the caller knows the byte after it.

#include <cstddef>
#include <cstdint>

namespace orvane {

struct TextPass {
    std::size_t length;  // of the text as text mode delivers it
    bool ended;          // a 0x1A was met: nothing after it belongs to the text
};

// On vectors where the build has them, sixteen bytes at a time.
TextPass text_pass(std::uint8_t* bytes, std::size_t size);

// The reference: a search for each CR and a move of the line before it.
TextPass text_pass_scalar(std::uint8_t* bytes, std::size_t size);

}  // namespace orvane
