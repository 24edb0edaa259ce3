#pragma once
// Loading, the run's first stage: the whole input file into memory before
// anything is translated, closed again before any output is opened.

#include <cstdint>
#include <span>

#include "base/limits.h"
#include "io/file.h"

namespace orvane {

enum class LoadFailure : std::uint8_t { none, cannot_open, too_large, cannot_read };

struct Loaded {
    std::span<const std::uint8_t> bytes;  // the file as stored, in the caller's buffer
    std::uint64_t file_size = 0;          // the length when opened; known unless cannot_open
    LoadFailure failure = LoadFailure::none;
    FileReason reason;  // cannot_open, cannot_read: why
};

// Reads the file `name` into `buffer`, whose size is the largest file taken
// (kLoadLimit for the command); a longer one is too_large and is not read.
// Prints nothing: the caller tells the size and names the direction.
Loaded load(const char* name, std::span<std::uint8_t> buffer);

}  // namespace orvane
