#pragma once
// Option lookup word by word, byte for byte and case-sensitive: the oracle
// that the driver's one pass over the arguments (cli/option_words.h) must agree with.

#include <cstddef>

namespace orvane {

// -1 when the texts share no first character (or either is empty), 0 when they
// are equal, otherwise the length of their common prefix.
int prefix_match(const char* candidate, const char* key);

// Walks `count` text pointers lying `stride` bytes apart from `first` (a count of
// 0 means 255), stopping early at a null pointer. Gives the index of the first
// entry equal to `key`, or -1.
int list_lookup(int count, const char* const* first, const char* key, std::size_t stride);

// Position (1 or more) of the first argument after the program name that equals
// `word`, or 0 when there is none. Option values are searched too.
int option_lookup(int argc, const char* const* argv, const char* word);

}  // namespace orvane
