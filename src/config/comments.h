#pragma once
// Comments in config text: '#' up to the end of its line.

#include <cstddef>
#include <cstdint>

namespace orvane {

// '#' up to the next LF or NUL becomes spaces, in place; a NUL outside a comment
// ends the walk, a NUL that ends a comment does not.
void blank_comments(std::uint8_t* text, std::size_t capacity);

}  // namespace orvane
