#include "base/text_mode.h"

#include <cstring>

namespace orvane {
namespace {

constexpr std::uint8_t kCr = 0x0D;
constexpr std::uint8_t kLf = 0x0A;

// CR LF becomes LF from `from` up to `end` (the text's end), written from `to`
// on, which lies at or before `from` in the same buffer or in another one; gives
// where the characters end. memchr finds the CRs, so a line costs a search and
// a move.
std::uint8_t* collapse_line_ends(const std::uint8_t* from, const std::uint8_t* const end, std::uint8_t* to) {
    while (from != end) {
        const void* found = std::memchr(from, kCr, static_cast<std::size_t>(end - from));
        if (found == nullptr) break;
        const auto* cr = static_cast<const std::uint8_t*>(found);
        const auto run = static_cast<std::size_t>(cr - from);
        std::memmove(to, from, run);
        to += run;
        // A CR that is the last byte, or stands before the 0x1A, has no LF after it.
        if (cr + 1 != end && cr[1] == kLf) {
            *to++ = kLf;
            from = cr + 2;
        } else {
            *to++ = kCr;
            from = cr + 1;
        }
    }
    const auto rest = static_cast<std::size_t>(end - from);
    if (rest != 0) std::memmove(to, from, rest);
    return to + rest;
}

}  // namespace

std::size_t text_length(const std::uint8_t* bytes, std::size_t size) {
    const void* end = size == 0 ? nullptr : std::memchr(bytes, kTextEnd, size);
    return end == nullptr ? size : static_cast<std::size_t>(static_cast<const std::uint8_t*>(end) - bytes);
}

std::size_t text_mode(const std::uint8_t* bytes, std::size_t size, std::uint8_t* chars) {
    return static_cast<std::size_t>(collapse_line_ends(bytes, bytes + text_length(bytes, size), chars) - chars);
}

std::vector<std::uint32_t> collapsed_line_ends(const std::uint8_t* bytes, std::size_t size) {
    std::vector<std::uint32_t> at;
    const std::size_t length = text_length(bytes, size);
    for (std::size_t k = 0; k + 1 < length; ++k) {
        if (bytes[k] == kCr && bytes[k + 1] == kLf) {
            at.push_back(static_cast<std::uint32_t>(k - at.size()));
            ++k;
        }
    }
    return at;
}

}  // namespace orvane
