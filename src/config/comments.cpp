#include "config/comments.h"

#include <cstring>

namespace orvane {
namespace {

// Where the first `byte` from `from` on (below `end`) stands, or `end`.
std::size_t find(const std::uint8_t* text, std::size_t from, std::size_t end, std::uint8_t byte) {
    const void* found = std::memchr(text + from, byte, end - from);
    return found != nullptr ? static_cast<std::size_t>(static_cast<const std::uint8_t*>(found) - text) : end;
}

}  // namespace

// memchr finds the next '#', then looks back for a NUL before it, and the LF
// that ends the comment, then back for a NUL before that: a text without
// comments costs one search, and each byte is searched at most twice.
void blank_comments(std::uint8_t* text, std::size_t capacity) {
    std::size_t k = 0;
    while (k < capacity) {
        const std::size_t from = find(text, k, capacity, '#');
        if (from == capacity) return;                // no comment ahead
        if (find(text, k, from, 0) != from) return;  // the walk ends at a NUL before it
        const std::size_t lf = find(text, from, capacity, '\n');
        const std::size_t to = find(text, from, lf, 0);  // a NUL ends the comment too
        std::memset(text + from, ' ', to - from);
        k = to + 1;  // past the LF or NUL that ended the comment
    }
}

}  // namespace orvane
