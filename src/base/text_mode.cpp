#include "base/text_mode.h"

#include <cstring>

namespace orvane {
namespace {

constexpr std::uint8_t kCr = 0x0D;
constexpr std::uint8_t kLf = 0x0A;

// The bytes before the first 0x1A.
std::size_t text_length(const std::uint8_t* bytes, std::size_t size) {
    const void* end = size == 0 ? nullptr : std::memchr(bytes, kTextEnd, size);
    return end == nullptr ? size : static_cast<std::size_t>(static_cast<const std::uint8_t*>(end) - bytes);
}

}  // namespace

// memchr finds the CRs, so a line costs a search and a copy.
std::size_t text_mode(const std::uint8_t* bytes, std::size_t size, std::uint8_t* chars) {
    const std::uint8_t* from = bytes;
    const std::uint8_t* const end = bytes + text_length(bytes, size);
    std::uint8_t* to = chars;
    while (from != end) {
        const void* found = std::memchr(from, kCr, static_cast<std::size_t>(end - from));
        if (found == nullptr) break;
        const auto* cr = static_cast<const std::uint8_t*>(found);
        const auto run = static_cast<std::size_t>(cr - from);
        std::memcpy(to, from, run);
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
    if (rest != 0) std::memcpy(to, from, rest);
    return static_cast<std::size_t>(to + rest - chars);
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
