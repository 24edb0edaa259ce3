#include "config/comments.h"

#include <cstring>

namespace orvane {

// memchr finds the next NUL, '#' and LF a block at a time; a text without
// comments costs one search for its end and one for a '#'.
void blank_comments(std::uint8_t* text, std::size_t capacity) {
    std::size_t k = 0;
    while (k < capacity) {
        const auto* nul = static_cast<const std::uint8_t*>(std::memchr(text + k, 0, capacity - k));
        const std::size_t end = nul != nullptr ? static_cast<std::size_t>(nul - text) : capacity;
        const auto* hash = static_cast<std::uint8_t*>(std::memchr(text + k, '#', end - k));
        if (hash == nullptr) return;  // the walk ends at that NUL (or at the capacity)
        const std::size_t from = static_cast<std::size_t>(hash - text);
        const auto* lf = static_cast<const std::uint8_t*>(std::memchr(text + from, '\n', end - from));
        const std::size_t to = lf != nullptr ? static_cast<std::size_t>(lf - text) : end;
        std::memset(text + from, ' ', to - from);
        k = to + 1;  // past the LF or NUL that ended the comment
    }
}

}  // namespace orvane
